/*
 * Reads the store's transaction rows of one redemption and queues their replacement at head
 * office. The error text doubles as the outcome of the read: a failed query or an empty result
 * fills it, and the batch is built only when it stays empty. commitUpload then finishes the
 * upload, so the batch must be complete by that point.
 */
#include <exception>

#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyTransfer.h"
#include "loyalty/LoyaltyUpload.h"

namespace loyalty {

using records::Side;

namespace {
const char* const Redemption = "POSVRR";
}

// A points redemption made here goes to head office with every row it has, and every other
// active store is told to fetch it ("VIPVRX").
bool vipvrrup_Upload_PointsRedeem(host::Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    const std::string tag = std::string("[") + Redemption + "] - ";
    host::svr_WriteLog(S, tag + "Account No: " + T.Account);
    host::svr_WriteLog(S, tag + "Document No.: " + T.DocNo);

    db::Query rows;
    std::string error;
    const std::string where = redemptionCondition(T.Account, T.DocNo);
    if (readRows(S.gData.Vorlane.get(), rows, "POSVIPTxan", where, "SQL Error on Table: POSVIPTxan :-", error) &&
        rows.recordCount() == 0)
        error = tag + "Document No.: " + T.DocNo + " NOT FOUND";
    if (!error.empty()) return failRow(S, T, error);

    host::sfg_ClearSQL(S);
    try {
        std::vector<std::string> statements;
        // Unlike the download, this passes Redemption as a fourth argument.
        addTxanReplacement(rows, Side::HeadOffice, statements, Redemption);
        addToBatch(S, statements);
    } catch (const std::exception& e) {
        // Drops what was queued before the exception.
        host::sfg_ClearSQL(S);
        return failRow(S, T, "[" + T.TxTp + "] - Failed to add data\r" + e.what());
    }
    return commitUpload(S, FanOut::PointsRedeem, "vipvrrup_Write_BranchTriggers");
}

}  // namespace loyalty
