/*
 * Turns the five keys of a document into a WHERE clause and into log lines, so a transfer selects
 * and reports the document by the same values.
 */
#include "loyalty/LoyaltyDocument.h"

#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"

namespace loyalty {

// Begins with a blank and its own WHERE, so it goes straight after a table name.
std::string DocumentKeys::condition() const {
    return " WHERE VIPNo = " + host::quoted(VIPNo) + " AND TxTp = " + host::quoted(TxTp) +
           " AND DocNo = " + host::quoted(DocNo) + " AND CO = " + host::quoted(CO) +
           " AND SourceBranch = " + host::quoted(Branch);
}

void DocumentKeys::log(host::Server& S, const std::string& triggerTxTp) const {
    const std::string tag = "[" + triggerTxTp + "] - ";
    host::svr_WriteLog(S, tag + "VIPNo: " + VIPNo);
    host::svr_WriteLog(S, tag + "TxTp: " + TxTp);
    host::svr_WriteLog(S, tag + "DocNo: " + DocNo);
    host::svr_WriteLog(S, tag + "Company: " + CO);
    host::svr_WriteLog(S, tag + "Branch: " + Branch);
}

}  // namespace loyalty
