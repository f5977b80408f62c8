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

// Reads the partner's master row into q by `sql` (a read that breaks fails the row as
// readStoreReported does) and checks it: no row fails the row with `notFound`, a row of another
// group with "Supplier is NOT SET As an InterCompany Group: " and its group code. The group is
// compared as stored on both sides: a group with trailing blanks is another group.
bool readInterCompanyPartner(host::Server& S, host::TriggerRecord& T, db::Query& q, const std::string& sql,
                             const char* table, const char* routine, const std::string& notFound);

}  // namespace icdocs
