/*
 * Identifies a redeemed voucher from its trigger, reads it from whichever connection the caller
 * passes, and prepares the upsert of its paid state. redeemedVoucherKeys has to succeed first,
 * because the read builds its condition from the three strings it fills in. Each failure is logged
 * here, so callers can simply return false.
 */
#include "loyalty/RedeemedVoucher.h"

#include <charconv>
#include <cstdint>

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace loyalty {

bool redeemedVoucherKeys(host::Server& S, const host::TriggerRecord& trigger, RedeemedVoucher& voucher) {
    // Filled in before the number is checked, because the failure message below quotes it.
    voucher.voucherNo = os::trim(trigger.StockCode);
    voucher.account = os::trim(trigger.Account);
    std::string digits = os::trim(trigger.DocNo);
    std::int32_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // All three tests are needed: an empty DocNo has no digits, "2147483648" overflows the 32-bit
    // range, and "12A" parses as 12 but stops before the end of the text.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        // Cutting such a number to 32 bits would name another order's voucher.
        host::svr_WriteLog(S, "[" + trigger.TxTp + "] - Voucher : " + voucher.voucherNo +
                                  " - Order No. is not a whole number within range: " + trigger.DocNo,
                           host::LogKind::Error);
        return false;
    }
    // Writing the parsed number back drops leading zeros, so "00123" is looked up as OrderNo
    // '123'.
    voucher.orderNo = std::to_string(number);
    return true;
}

bool readRedeemedVoucher(host::Server& S, db::Connection& connection, const std::string& txTp,
                         const RedeemedVoucher& voucher, db::Query& row) {
    const host::ReadStatus read = host::readQuery(
        row, connection,
        "SELECT * FROM POSVouchers WITH (NOLOCK)  WHERE VoucherNo = " + host::quoted(voucher.voucherNo) +
            " AND Account = " + host::quoted(voucher.account) + " AND OrderNo = " + host::quoted(voucher.orderNo));
    if (!read) {
        host::svr_WriteLog(S, "[" + txTp + "] SQL Error Reading POSVouchers : \r" + read.message);
        return false;
    }
    // A read that worked but matched nothing is logged apart from a database error, and both give
    // false.
    if (row.recordCount() > 0) return true;
    host::svr_WriteLog(S, "Voucher : " + voucher.voucherNo + "  NOT Found");
    return false;
}

host::Upsert paidStateUpsert(const host::Layout& layout) {
    host::Upsert upsert(layout, {"VoucherNo", "Account", "OrderNo"});
    upsert.updateJust({"Status", "PaidDate", "PaidTillNo", "PaidTxTp", "PaidDocNo", "Cashed", "DTODate", "DTOTime",
                       "DTOUser", "DTOMacID"});
    return upsert;
}

}  // namespace loyalty
