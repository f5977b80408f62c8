#pragma once
// What the redeemed-voucher download and upload share: the voucher's keys from the trigger,
// its read, and the update-or-insert that carries its paid state.
#include <string>

#include "host/writers/Upsert.h"
#include "platform/db/Query.h"

namespace host {
struct Server;
struct TriggerRecord;
}  // namespace host

namespace loyalty {

struct RedeemedVoucher {
    std::string voucherNo;  // StockCode, trimmed
    std::string account;    // Account, trimmed
    std::string orderNo;    // DocNo as the decimal digits of a signed 32-bit number
};

// The voucher's keys. A DocNo that is not a whole number within the signed 32-bit range names
// no voucher order: logged, false, and the handler writes nothing.
bool redeemedVoucherKeys(host::Server& S, const host::TriggerRecord& trigger, RedeemedVoucher& voucher);

// Reads the voucher on one connection. False, logged, when it is missing or the read fails.
bool readRedeemedVoucher(host::Server& S, db::Connection& connection, const std::string& txTp,
                         const RedeemedVoucher& voucher, db::Query& row);

// The voucher's update-or-insert: an existing copy takes the paid state and its stamp only,
// a missing one the whole row of the layout.
host::Upsert paidStateUpsert(const host::Layout& layout);

}  // namespace loyalty
