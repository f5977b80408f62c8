/*
 * Looks up a redemption's transaction rows at head office by account and document number and
 * replaces the store's copies with them. A failed read and an empty result both end up in one
 * error text, which decides whether the batch is built at all. Status 9 is set only after the
 * batch has run.
 */
#include <exception>

#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/window/SystemError.h"
#include "host/writers/SqlBatch.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyTransfer.h"

namespace loyalty {

using records::Side;

namespace {
const char* const Redemption = "POSVRR";
}

// A points redemption made at another store comes down from head office with every row it has.
bool vipvrrdn_Download_PointsRedeem(host::Server& S) {
    host::TriggerRecord& T = S.RemoteTrigger;
    host::svr_WriteLog(S, "[" + T.TxTp + "] - Account No: " + T.Account);
    host::svr_WriteLog(S, "[" + T.TxTp + "] - Document No.: " + T.DocNo);

    db::Query rows;
    std::string error;
    const std::string where = redemptionCondition(T.Account, T.DocNo);
    // A failed read is also reported through sfg_SystemError; a redemption that is not there only
    // fails the row.
    if (!readRows(S.gData.RemoteDB.get(), rows, "GSMVIPTxan", where, "SQL Error on Table: GSMVIPTxan :-", error)) {
        host::sfg_SystemError(S, "999999", error, host::QueryLibraryUnit, "vipvrrdn_GetSourceData");
    } else if (rows.recordCount() == 0) {
        error = std::string("[") + Redemption + "] - Document No.: " + T.DocNo + " NOT FOUND";
    }
    if (!error.empty()) return failRow(S, T, error);

    host::sfg_ClearSQL(S);
    try {
        std::vector<std::string> statements;
        addTxanReplacement(rows, Side::Store, statements);
        addToBatch(S, statements);
    } catch (const std::exception& e) {
        // Clears the statements already queued, so none of a half-built replacement stays behind.
        host::sfg_ClearSQL(S);
        return failRow(S, T, "[" + T.TxTp + "] - Failed to download data\r" + e.what());
    }
    if (!S.gData.vlx_ExecSQL(1)) return failRow(S, T, "[" + T.TxTp + "] - Failed to download data");
    T.Status = "9";
    return true;
}

}  // namespace loyalty
