/*
 * Downloads the vouchers of one order from head office through a ChunkedTransfer. The handler
 * describes the table and its condition, counts the source rows, and runs the transfer only when
 * there are some, logging progress along the way.
 */
#include <string>

#include "host/copy/ChunkedTransfer.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyRecords.h"

namespace loyalty {

// One voucher order replaced at the store by head office's, 200 vouchers per command inside
// one store transaction: a refused voucher leaves the store's order as it was, not half new.
bool posvon_Process_VoucherOrder(host::Server& S) {
    const host::TriggerRecord& T = S.RemoteTrigger;
    host::svr_WriteLog(S, host::tagged(T, " - Voucher Order Processing"));
    host::svr_WriteLog(S, host::tagged(T, " - Account : " + T.Account + " - Order No: " + T.DocNo));
    auto progress = [&S](std::size_t sent, std::size_t total) {
        host::svr_WriteLog(S, "Voucher Order: Downloading Vouchers: " + std::to_string(sent) + "/" + std::to_string(total));
    };

    host::TransferJob job;
    job.direction = host::Direction::Download;
    job.table.table = "POSVouchers";
    job.table.where = " WHERE Account = " + host::quoted(T.Account) + " AND OrderNo = " + host::quoted(T.DocNo);
    job.table.columns = host::replaceColumns(records::Voucher);
    job.table.readError = host::tagged(T, " SQL Error Reading POSVouchers : \r");
    job.replaceTarget = true;
    // An order of 450 vouchers goes out as chunks of 200, 200 and 50.
    job.chunkRows = 200;
    // The callback holds `progress` by reference, so that lambda must outlive the transfer; it
    // does, being declared before it in the same function.
    job.onChunk = [&progress](const host::TransferProgress& p) { progress(p.sent, p.total); };
    host::ChunkedTransfer transfer(S, std::move(job));
    if (!transfer.count()) return false;
    // This check has to come before run(): with replaceTarget set, an order that head office does
    // not hold would otherwise reach the replacement with no vouchers to put in place of the
    // store's.
    if (transfer.total() == 0) {
        host::svr_WriteLog(S, "Voucher Order: " + T.Account + "[" + T.DocNo + "] - NO Vouchers Found");
        return false;
    }
    if (!transfer.run()) return false;
    progress(transfer.sent(), transfer.total());
    host::svr_WriteLog(S, "Voucher Order: Vouchers Downloaded");
    host::svr_WriteLog(S, " ");
    host::svr_WriteLog(S, host::tagged(T, " - VOucher Order Processing...DONE"));
    return true;
}

}  // namespace loyalty
