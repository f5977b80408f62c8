/*
 * Copies one voucher's paid state from head office to the store: the keys come from the trigger,
 * the row from the remote connection, and the resulting upsert runs as SQL batch 1.
 */
#include <exception>

#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyRecords.h"
#include "loyalty/RedeemedVoucher.h"

namespace loyalty {

// A voucher redeemed elsewhere: its paid state comes down from head office.
bool posvvr_Process_VoucherRedeemed(host::Server& S) {
    const host::TriggerRecord& T = S.RemoteTrigger;
    RedeemedVoucher voucher;
    if (!redeemedVoucherKeys(S, T, voucher)) return false;
    db::Query row;
    if (!readRedeemedVoucher(S, S.gData.RemoteDB.get(), T.TxTp, voucher, row)) return false;
    try {
        host::sfg_AddSQL(S, paidStateUpsert(records::Voucher).sql(row), "NEW");
    } catch (const std::exception& e) {
        // Building the SQL can throw, so the batch is emptied to keep a leftover statement out of
        // a later run.
        host::sfg_ClearSQL(S);
        host::svr_WriteLog(S, "[" + T.TxTp + "] - Voucher : " + voucher.voucherNo + " - " + e.what(), host::LogKind::Error);
        return false;
    }
    return S.gData.vlx_ExecSQL(1);
}

}  // namespace loyalty
