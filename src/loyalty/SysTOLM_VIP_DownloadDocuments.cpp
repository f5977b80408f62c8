/*
 * Reads one document and its point transactions from head office, then writes both to the store as
 * one batch. Both reads are checked before a statement is queued, so a failed read or a missing
 * row ends the call with nothing to undo. Status 9 is set only after the batch has run.
 */
#include <exception>

#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyDocument.h"
#include "loyalty/LoyaltyTransfer.h"

namespace loyalty {

using records::Side;

// A document uploaded at another store comes down from head office with every one of its
// point transactions, in one store transaction.
bool vipdocdn_Download_Documents(host::Server& S) {
    host::TriggerRecord& T = S.RemoteTrigger;
    const std::string tag = "[" + T.TxTp + "] - ";
    // The first two keys come from StockCode and LinkCode, in the places where the upload puts CO
    // and Branch.
    const DocumentKeys doc{T.StockCode, T.LinkCode, T.SubAccount, T.DocNo, T.Account};
    doc.log(S, T.TxTp);

    db::Connection& head = S.gData.RemoteDB.get();
    db::Query document, txans;
    std::string error;
    if (!readRows(head, document, "GSMVIPDocs", doc.condition(), "SQL Error Reading : GSMVIPDocs", error) ||
        !readRows(head, txans, "GSMVIPTxan", doc.condition(), "SQL Error Reading : GSMVIPTxan", error)) {
        return failRow(S, T, tag + error);
    }
    if (document.recordCount() == 0 || txans.recordCount() == 0) {
        return failRow(S, T, tag + (document.recordCount() == 0 ? "GSMVIPDocs Record NOT FOUND" : "GSMVIPTxan Record NOT FOUND"));
    }

    host::sfg_ClearSQL(S);
    try {
        host::sfg_AddSQL(S, documentUpsert(Side::Store).sql(document));
        std::vector<std::string> statements;
        addTxanReplacement(txans, Side::Store, statements);
        addToBatch(S, statements);
    } catch (const std::exception& e) {
        // Drops what was queued before the exception, so that a later run cannot execute half a
        // document.
        host::sfg_ClearSQL(S);
        return failRow(S, T, tag + "Failed to add data\r" + e.what());
    }
    if (!S.gData.vlx_ExecSQL(1)) return failRow(S, T, tag + "Failed to add data");
    T.Status = "9";
    return true;
}

}  // namespace loyalty
