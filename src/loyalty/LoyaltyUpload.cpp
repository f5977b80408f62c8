#include "loyalty/LoyaltyUpload.h"

#include <exception>

#include "host/DataModules.h"
#include "host/Log.h"
#include "host/Server.h"
#include "host/SqlBatch.h"
#include "loyalty/LoyaltyTransfer.h"

namespace loyalty {

bool commitUpload(host::Server& S, FanOut form, const std::string& routine) {
    host::TriggerRecord& T = S.LocalTrigger;
    // The document upload tells the operator about its store list and its fan-out rows.
    const bool talk = form == FanOut::Document;
    auto say = [&](const std::string& text) {
        if (talk) host::svr_WriteLog(S, "[" + T.TxTp + "] - " + text);
    };
    std::vector<LoyaltyStore> stores;
    say("Reading POSVIPStores");
    if (!readActiveStores(S, routine, stores)) {
        host::sfg_ClearSQL(S);
        return false;
    }
    say("Reading POSVIPStores - DONE");
    say(std::string("Writing ") + fanOutCode(form) + " to Branches");
    std::vector<std::string> fanOut;
    try {
        fanOut = fanOutRows(S, form, stores);
    } catch (const std::exception& e) {
        host::sfg_ClearSQL(S);
        return failRow(S, T, "[" + T.TxTp + "] - Failed to write " + fanOutCode(form) + " triggers: " + e.what());
    }
    host::sfg_ClearSQL2(S);
    for (const std::string& sql : fanOut) host::sfg_AddSQL2(S, sql);

    // Two commands in one transaction, so that a refusal says which part it was.
    auto failed = [&](const std::string& message) {
        host::sfg_ClearSQL(S);
        host::sfg_ClearSQL2(S);
        return failRow(S, T, message);
    };
    host::BatchTransaction transaction(S, host::BatchTarget::HeadOffice);
    if (!transaction.begin() || !transaction.run(S.SQLBatch)) return failed("[" + T.TxTp + "] - Failed to add data");
    bool told = transaction.run(S.SQLBatch2);
    say(std::string("Writing ") + fanOutCode(form) + " to Branches - DONE");
    if (!told) return failed(fanOutFailure(S, form));
    if (!transaction.commit()) return failed("[" + T.TxTp + "] - Failed to add data");
    T.Status = "9";
    return true;
}

}  // namespace loyalty
