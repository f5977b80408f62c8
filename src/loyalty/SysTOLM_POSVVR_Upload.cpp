#include <exception>

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TSvrTrig.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyRecords.h"
#include "loyalty/RedeemedVoucher.h"
#include "platform/os/Format.h"

namespace loyalty {

namespace {

// Every trading branch of every company at head office (head-office branches aside). A read
// that fails is reported; false.
bool readTradingBranches(host::Server& S, db::Query& branches) {
    const host::ReadStatus read = host::readQueryReported(
        S, host::tableReadReport("SysBranch", "posvvu_Write_BranchTriggers"), branches, S.gData.RemoteDB,
        "SELECT CO, Branch  FROM SysBranch WITH (NOLOCK) WHERE TradingBranch = " + host::quoted("Y") +
            " AND BranchCategory <> " + host::quoted("H") + " ORDER BY CO, Branch");
    return read.ok;
}

// One "POSVVR" row per trading branch but this server's own, added to batch 1.
bool addBranchTriggers(host::Server& S, db::Query& branches, const RedeemedVoucher& voucher) {
    host::TSvrTrig writer(S, S.gData.RemoteDB.get());
    for (branches.first(); !branches.eof(); branches.next()) {
        std::string co = branches.text("CO"), branch = branches.text("Branch");
        if (co == S.LoginCO && branch == S.LoginBranch) continue;
        writer.Prepare();
        writer.zCO = co;
        writer.zBranch = branch;
        writer.zTxTp = "POSVVR";
        writer.zStockCode = voucher.voucherNo;
        writer.zAccount = voucher.account;
        writer.zDocNo = voucher.orderNo;
        writer.zCreateDate = host::sfg_GetToday(S, 0);
        writer.zCreateTime = host::sfg_GetTimeNow(S);
        writer.zCreateUser = S.ProgramUser;
        writer.zCreateMacID = os::leftChars(S.MachineID, 20);
        std::string result = writer.GenerateSQL();
        if (result != "0") {
            host::svr_WriteLog(S, "[" + S.LocalTrigger.TxTp + "] - POSVVR trigger for " + co + "/" + branch + ": " +
                                      result,
                               host::LogKind::Error);
            return false;
        }
        host::sfg_AddSQL(S, writer.zReturnSQL);
    }
    return true;
}

}  // namespace

// A voucher redeemed here goes to head office together with one "POSVVR" row for every other
// trading branch, in one head-office transaction: either every branch will hear of the
// redemption or head office has not taken it.
bool posvvu_Upload_VoucherRedeemed(host::Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    RedeemedVoucher voucher;
    if (!redeemedVoucherKeys(S, T, voucher)) return false;
    db::Query row;
    if (!readRedeemedVoucher(S, S.gData.Vorlane.get(), T.TxTp, voucher, row)) return false;
    db::Query branches;
    if (!readTradingBranches(S, branches)) return false;
    if (branches.recordCount() == 0) {
        host::svr_WriteLog(S, "[" + T.TxTp + "] - No trading branch found at head office", host::LogKind::Error);
        return false;
    }
    try {
        host::sfg_AddSQL(S, paidStateUpsert(records::VoucherUpload).sql(row), "NEW");
        if (!addBranchTriggers(S, branches, voucher)) {
            host::sfg_ClearSQL(S);
            return false;
        }
    } catch (const std::exception& e) {
        host::sfg_ClearSQL(S);
        host::svr_WriteLog(S, "[" + T.TxTp + "] - Voucher : " + voucher.voucherNo + " - " + e.what(), host::LogKind::Error);
        return false;
    }
    if (!S.gData.rem_ExecSQL(1)) return false;
    T.Status = "9";
    return true;
}

}  // namespace loyalty
