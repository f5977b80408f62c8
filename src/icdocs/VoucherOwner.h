#pragma once
// Whose a goods-received voucher is. A buyer's voucher stores the supplier, its own type and the
// document's number, but neither the selling branch nor the document's kind, and every branch of
// the seller numbers its own documents: the number alone can name several documents. The row
// that makes a voucher records it; where no record speaks, the values the voucher copied decide.
#include <functional>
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

// True when the buyer holds the voucher of the document whose header is on remQuery6. False with
// `failed` when a read broke, or when the data cannot tell whether one of the vouchers of the
// number is this document's (the row's message names it). The document's own lines are read by
// `readLines` (onto remQuery7; false with the row's message when that fails) only where the
// values must decide: a record of this document settles it first, and the current row then
// takes that record over. On values it records a voucher only where they name this document and
// no other as its maker; an answer by elimination is no evidence and writes no record.
bool documentHasVoucher(host::Server& S, const VoucherOfDocument& doc, const std::function<bool()>& readLines,
                        bool& failed);

// What the row that made voucher `grvNo` of type `grvTxTp` at `co`/`branch` keeps in its
// APIResponse, of the parts trimmed: head office's queue then says which voucher each routed
// document made.
std::string voucherRecord(const std::string& grvNo, const std::string& grvTxTp, const std::string& co,
                          const std::string& branch);

// The WHERE clause of the lines of the document header on `head`: they are stored under the
// header's own branch, which may be a share branch.
std::string documentLinesWhere(const db::Query& head);

}  // namespace icdocs
