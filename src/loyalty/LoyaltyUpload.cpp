#include "loyalty/LoyaltyUpload.h"

#include <exception>
#include <optional>

#include "host/server/DataModules.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/window/SystemError.h"
#include "host/writers/SqlBatch.h"
#include "loyalty/LoyaltyTransfer.h"

namespace loyalty {

bool commitUpload(host::Server& S, FanOut form, const std::string& routine) {
    host::TriggerRecord& T = S.LocalTrigger;
    // The document upload tells the operator about its write, its store list and its fan-out
    // rows (it says "Writing Target Data" itself, before it builds the write).
    const bool talk = form == FanOut::Document;
    auto say = [&](const std::string& text) {
        if (talk) host::svr_WriteLog(S, "[" + T.TxTp + "] - " + text);
    };
    auto failed = [&](const std::string& message) {
        host::sfg_ClearSQL(S);
        host::sfg_ClearSQL2(S);
        return failRow(S, T, message);
    };
    // Head office's rows go first, then the store list is read and the news of them written,
    // all in one head-office transaction: run as two commands, so that a refusal says which
    // part it was.
    std::optional<host::BatchTransaction> transaction(std::in_place, S, host::BatchTarget::HeadOffice);
    bool wrote = transaction->begin() && transaction->run(S.SQLBatch);
    say("Writing Target Data - DONE");
    if (!wrote) return failed("[" + T.TxTp + "] - Failed to add data");

    std::vector<LoyaltyStore> stores;
    std::string failure;
    say("Reading POSVIPStores");
    if (!readActiveStores(S, stores, failure)) {
        // Head office's rows are rolled back before the report, which waits for the operator
        // and must not hold head office's locks while it waits. A store list that cannot be
        // read tells no store; the row says why.
        transaction.reset();
        host::sfg_ClearSQL(S);
        host::sfg_SystemError(S, "999999", failure, host::QueryLibraryUnit, routine);
        T.ReturnMsg = failure;
        return false;
    }
    say("Reading POSVIPStores - DONE");
    say(std::string("Writing ") + fanOutCode(form) + " to Branches");
    std::vector<std::string> fanOut;
    try {
        fanOut = fanOutRows(S, form, stores);
    } catch (const std::exception& e) {
        return failed("[" + T.TxTp + "] - Failed to write " + fanOutCode(form) + " triggers: " + e.what());
    }
    host::sfg_ClearSQL2(S);
    for (const std::string& sql : fanOut) host::sfg_AddSQL2(S, sql);
    bool told = transaction->run(S.SQLBatch2);
    say(std::string("Writing ") + fanOutCode(form) + " to Branches - DONE");
    if (!told) return failed(fanOutFailure(S, form));
    if (!transaction->commit()) return failed("[" + T.TxTp + "] - Failed to add data");
    T.Status = "9";
    return true;
}

}  // namespace loyalty
