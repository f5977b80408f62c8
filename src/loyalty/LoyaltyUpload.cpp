#include "loyalty/LoyaltyUpload.h"

#include <exception>

#include "host/Log.h"
#include "host/Server.h"
#include "host/SqlBatch.h"

namespace loyalty {

bool commitUpload(host::Server& S, FanOut form, const std::string& routine) {
    host::TriggerRecord& T = S.LocalTrigger;
    std::vector<LoyaltyStore> stores;
    if (!readActiveStores(S, routine, stores)) {
        host::sfg_ClearSQL(S);
        return false;
    }
    std::vector<std::string> fanOut;
    try {
        fanOut = fanOutRows(S, form, stores);
    } catch (const std::exception& e) {
        host::sfg_ClearSQL(S);
        T.ReturnMsg = "[" + T.TxTp + "] - Failed to write " + fanOutCode(form) + " triggers: " + e.what();
        host::svr_WriteLog(S, T.ReturnMsg);
        return false;
    }
    for (const std::string& sql : fanOut) host::sfg_AddSQL(S, sql);
    if (!S.gData.rem_ExecSQL(1)) {
        T.ReturnMsg = "[" + T.TxTp + "] - Failed to add data";
        host::svr_WriteLog(S, T.ReturnMsg);
        return false;
    }
    T.Status = "9";
    return true;
}

}  // namespace loyalty
