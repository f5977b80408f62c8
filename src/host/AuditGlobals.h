#pragma once

namespace host {

// Globals of the record writers (the audit row).
struct AuditGlobals {};

}  // namespace host
