#pragma once
#include <string>

namespace host {

struct Server;

// Empties every text of AuditRow and zeroes its two values.
void svr_ClearAudit(Server& S);

// Appends the INSERT of AuditRow, under the company and branch of the head-office trigger
// being handled, to SQL batch 1 (without clearing it). Checks nothing and runs nothing: the
// caller runs batch 1 on the store connection. Texts are cut to the widths of the audit
// table, so that one long description cannot fail the caller's whole batch.
void svr_AddAuditSQL(Server& S);

// The statement svr_AddAuditSQL appends, for a caller that hands its statements to a helper
// running the batch (a replacement's statements after its rows).
std::string svr_AuditSQL(Server& S);

}  // namespace host
