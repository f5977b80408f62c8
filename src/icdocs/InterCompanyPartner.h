#pragma once
// The partner of an inter-company document is the company's own debtor or creditor whose group
// is the company's inter-company group; its account code is also its company's and branch's.
#include <string>

#include "platform/db/Query.h"

namespace host {
struct Server;
struct TriggerRecord;
}  // namespace host

namespace icdocs {

// Whether a debtor's or creditor's group code names the company's inter-company group
// (company parameter 64). The parameter is trimmed, the group compared as stored: a group with
// surrounding blanks is another group. A company whose parameter is blank has no inter-company
// group, so no group code names it, a blank one neither: a blank matched with a blank would
// route every ordinary sale of an ungrouped debtor to another company. The sending and the
// receiving side both decide by this, so a document one side routes the other side accepts.
bool inInterCompanyGroup(host::Server& S, const std::string& groupCode);

// Reads the partner's master row into q by `sql` (a read that breaks fails the row as
// readStoreReported does) and checks it: no row fails the row with `notFound`, a row that is
// not in the inter-company group with "Supplier is NOT SET As an InterCompany Group: " and its
// group code.
bool readInterCompanyPartner(host::Server& S, host::TriggerRecord& T, db::Query& q, const std::string& sql,
                             const char* table, const char* routine, const std::string& notFound);

}  // namespace icdocs
