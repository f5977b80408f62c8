/*
 * Reads one document and its point transactions from the store, queues their head-office
 * statements and lets commitUpload finish the work. The document and at least one transaction must
 * exist. The batch has to be complete before commitUpload is called, since that call commits it,
 * and its result is the result of the upload.
 */
#include <exception>

#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyDocument.h"
#include "loyalty/LoyaltyTransfer.h"
#include "loyalty/LoyaltyUpload.h"

namespace loyalty {

using records::Side;

// A member's document with every one of its point transactions goes to head office, and
// every other active store is told to fetch it ("VIPVDD").
bool vipdocup_Upload_Documents(host::Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    const std::string tag = "[" + T.TxTp + "]";
    // The same keys serve both reads, so the transactions found belong to exactly this document.
    const DocumentKeys doc{T.CO, T.Branch, T.SubAccount, T.DocNo, T.Account};
    doc.log(S, T.TxTp);

    host::svr_WriteLog(S, tag + " - Reading Source Data");
    db::Connection& store = S.gData.Vorlane.get();
    db::Query document, txans;
    std::string error;
    if (!readRows(store, document, "POSVIPDocs", doc.condition(), "SQL Error Reading : POSVIPDocs: ", error) ||
        !readRows(store, txans, "POSVIPTxan", doc.condition(), "SQL Error Reading : POSVIPTxan: ", error)) {
        return failRow(S, T, error);
    }
    std::string detail;
    if (document.recordCount() == 0) detail = "POSVIPDocs Record NOT FOUND";
    // Appended rather than assigned, so that one message can name both: with neither found it
    // reads "POSVIPDocs Record NOT FOUND - POSVIPTxan Record NOT FOUND".
    if (txans.recordCount() == 0) detail += " - POSVIPTxan Record NOT FOUND";
    if (!detail.empty()) {
        host::svr_WriteLog(S, tag + " - Source Data not Found\r" + detail);
        T.ReturnMsg = tag + " - Source Data not Found: " + detail;
        return false;
    }
    host::svr_WriteLog(S, tag + " - Reading Source Data - DONE");

    host::svr_WriteLog(S, tag + " - Writing Target Data");
    host::sfg_ClearSQL(S);
    try {
        host::sfg_AddSQL(S, documentUpsert(Side::HeadOffice).sql(document));
        std::vector<std::string> statements;
        addTxanReplacement(txans, Side::HeadOffice, statements);
        addToBatch(S, statements);
    } catch (const std::exception& e) {
        // The document's upsert may already be queued when the transactions throw; clearing keeps
        // it from going out without them.
        host::sfg_ClearSQL(S);
        return failRow(S, T, tag + " - Failed to add data\r" + e.what());
    }
    // Head office's rows and the stores' trigger rows commit together.
    return commitUpload(S, FanOut::Document, "vipdocup_Write_BranchTriggers");
}

}  // namespace loyalty
