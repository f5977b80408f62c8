#include "icdocs/InterCompanyPartner.h"

#include "host/Server.h"
#include "host/SysParameters.h"
#include "icdocs/RowFailure.h"

namespace icdocs {

bool readInterCompanyPartner(host::Server& S, host::TriggerRecord& T, db::Query& q, const std::string& sql,
                             const char* table, const char* routine, const std::string& notFound) {
    if (!readStoreReported(S, T, q, sql, table, routine)) return false;
    if (q.eof()) {
        T.ReturnMsg = notFound;
        return false;
    }
    if (q.text("GroupCode") != host::sld_GetParam(S, "CO", 64)) {
        T.ReturnMsg = "Supplier is NOT SET As an InterCompany Group: " + q.text("GroupCode");
        return false;
    }
    return true;
}

}  // namespace icdocs
