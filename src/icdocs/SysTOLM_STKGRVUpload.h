#pragma once
// A store's finished goods-received vouchers ("STKGRV") and returns to suppliers ("STKRTD")
// are added to head office with their claims, rebates, serial numbers, charges, discounts and
// supplier documents, once: a voucher head office holds is never written again. A return to a
// supplier of the company's inter-company group also hands the supplier's server a "GSMCRN"
// trigger, committed with the return, so the supplier parks a credit note for it.
#include "host/copy/ReplaceRows.h"

namespace host {
struct Server;
struct TriggerRecord;
}  // namespace host

namespace icdocs {

// The upload of the voucher the store trigger names (CO, Branch, Account, TxTp, DocNo = the
// voucher number): its eight tables added at head office, its line discounts read only.
host::ReplaceJob grvUploadJob(const host::TriggerRecord& T);

// Store "STKGRV" / "STKRTD": "9" when uploaded or already at head office; otherwise the
// trigger's ReturnMsg says what failed and head office holds nothing of the voucher.
bool stolm_stkgrv_Upload_GRV(host::Server& S);

}  // namespace icdocs
