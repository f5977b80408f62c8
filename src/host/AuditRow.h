#pragma once

namespace host {

struct Server;

// Empties every text of AuditRow and zeroes its two values.
void svr_ClearAudit(Server& S);

// Appends the INSERT of AuditRow, under the company and branch of the head-office trigger
// being handled, to SQL batch 1 (without clearing it). Checks nothing and runs nothing: the
// caller runs batch 1 on the store connection. Texts are cut to the widths of the audit
// table, so that one long description cannot fail the caller's whole batch.
void svr_AddAuditSQL(Server& S);

}  // namespace host
