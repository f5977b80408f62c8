/*
 * Tells by its group code whether an account is an inter-company partner, and fails the trigger
 * row through ReturnMsg when the master row is missing or outside the group.
 */
#include "icdocs/InterCompanyPartner.h"

#include "host/config/SysParameters.h"
#include "host/server/Server.h"
#include "icdocs/RowFailure.h"
#include "platform/os/Format.h"

namespace icdocs {

bool inInterCompanyGroup(host::Server& S, const std::string& groupCode) {
    const std::string group = os::trim(host::sld_GetParam(S, "CO", 64));
    return !group.empty() && groupCode == group;
}

bool readInterCompanyPartner(host::Server& S, host::TriggerRecord& T, db::Query& q, const std::string& sql,
                             const char* table, const char* routine, const std::string& notFound) {
    if (!readStoreReported(S, T, q, sql, table, routine)) return false;
    if (q.eof()) {
        T.ReturnMsg = notFound;
        return false;
    }
    // The caller's sql has to select GroupCode. The check uses the first row of the result only.
    if (!inInterCompanyGroup(S, q.text("GroupCode"))) {
        T.ReturnMsg = "Supplier is NOT SET As an InterCompany Group: " + q.text("GroupCode");
        return false;
    }
    return true;
}

}  // namespace icdocs
