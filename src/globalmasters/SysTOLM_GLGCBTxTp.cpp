#include "globalmasters/CreditorLedger.h"

namespace globalmasters {

using namespace host::col;

// The cash-book transaction types have no company: the store's table is head office's whole.
bool glgcbt_Process(host::Server& S) {
    host::ReplaceJob job = ledgerJob(S, "GLGCBTxTp", {text("TxTp"), text("Description"), text("DrCr"), text("VATInd")});
    job.tables[0].where.clear();
    return host::replaceRows(S, std::move(job));
}

}  // namespace globalmasters
