#pragma once
// Whose a goods-received voucher is. A buyer's voucher stores the supplier, its own type and the
// document's number, but neither the selling branch nor the document's kind, and every branch of
// the seller numbers its own documents: the number alone can name several documents. The row
// that makes a voucher records it; where no record speaks, the values the voucher copied decide.
#include <string>

#include "platform/db/Query.h"

namespace host {
struct Server;
}

namespace icdocs {

// The document a voucher is being made from, as its row names it.
struct VoucherOfDocument {
    std::string sourceCO;         // the selling company
    std::string sourceTxTp;       // the document's kind: a sale makes a receipt, any other a return
    std::string supplierAccount;  // the seller's account at the buyer
    std::string grvTxTp;          // "STKGRV" or "STKRTD"
};

// True when the buyer holds the voucher of the document whose header is on remQuery6 and whose
// lines are on remQuery7. False with `failed` when a read broke, or when the data cannot tell
// whether one of the vouchers of the number is this document's (the row's message names it).
// When a record of this document names its voucher, the current row takes that record over.
bool documentHasVoucher(host::Server& S, const VoucherOfDocument& doc, bool& failed);

// What the row that made voucher `grvNo` of type `grvTxTp` at `co`/`branch` keeps in its
// APIResponse: head office's queue then says which voucher each routed document made.
std::string voucherRecord(const std::string& grvNo, const std::string& grvTxTp, const std::string& co,
                          const std::string& branch);

// The WHERE clause of the lines of the document header on `head`: they are stored under the
// header's own branch, which may be a share branch.
std::string documentLinesWhere(const db::Query& head);

}  // namespace icdocs
