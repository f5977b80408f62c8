/*
 * Checks that a store replaces its copy of a voucher order with head office's, or keeps the old
 * copy untouched when that cannot be done. A POSVON row in head office's queue names the order by
 * account and number, and Process_Remote_Triggers, run as the store, fetches the vouchers in
 * chunks.
 */
#include <gtest/gtest.h>

#include "host/queue/SysTOLMControl.h"
#include "loyalty/LoyaltyTestKit.h"
#include "support/TriggerQueue.h"

using namespace loyaltytest;
using testsupport::ServerFixture;

namespace {

// {i} stands for the row's number in the seeding, so 450 rows give V-1 to V-450, and the store's
// three old rows reuse V-1 to V-3.
const Values Order501 = {{"Account", "'VCHACC'"}, {"OrderNo", "501"}, {"VoucherNo", "'V-' || {i}"}};

long long queueOrder(ServerFixture& f) {
    return testsupport::addTrigger(f.headDb(), {.TxTp = "POSVON", .DocNo = "501", .Account = "VCHACC"});
}

}  // namespace

TEST(VoucherOrder, AnOrderOf450VouchersArrivesInChunksOf200) {
    ServerFixture f;
    seed(f.headDb(), "POSVouchers", Order501, 450, "head");
    seed(f.storeDb(), "POSVouchers", Order501, 3, "old");
    seed(f.storeDb(), "POSVouchers", Values{{"Account", "'VCHACC'"}, {"OrderNo", "502"}}, 2, "other order");
    prepareStore(f, f, "01", "001");
    long long row = queueOrder(f);

    host::Process_Remote_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), row);
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(tableRows(f.storeDb(), "POSVouchers", "OrderNo = 501"), tableRows(f.headDb(), "POSVouchers"));
    // Order 502 has the same account, so clearing the old rows must go by order number as well.
    EXPECT_EQ(count(f.storeDb(), "POSVouchers", "OrderNo = 502"), "2");
    // 450 vouchers make chunks of 200, 200 and 50; the count shown is the running total.
    for (const char* line : {"Voucher Order: Downloading Vouchers: 200/450", "Voucher Order: Downloading Vouchers: 400/450",
                             "Voucher Order: Downloading Vouchers: 450/450", "[POSVON] - VOucher Order Processing...DONE"})
        EXPECT_TRUE(f.view().logged(line)) << line;
}

TEST(VoucherOrder, ARefusedVoucherKeepsTheStoresOrderWhole) {
    ServerFixture f;
    seed(f.headDb(), "POSVouchers", Order501, 450, "head");
    seed(f.storeDb(), "POSVouchers", Order501, 3, "old");
    // Counted in numeric order, voucher 301 lies beyond the first 200, so a failure there must
    // also undo a chunk already written.
    refuseInsert(f.storeDb(), "POSVouchers", "NEW.VoucherNo = 'V-301'", "voucher refused");
    std::string before = tableRows(f.storeDb(), "POSVouchers");
    prepareStore(f, f, "01", "001");
    long long row = queueOrder(f);

    host::Process_Remote_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), row);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "ERROR - POS Voucher Orders : Generated Vouchers Ranging NOT processed");
    EXPECT_EQ(tableRows(f.storeDb(), "POSVouchers"), before);
}

TEST(VoucherOrder, AnOrderHeadOfficeDoesNotHaveLeavesTheStoresVouchers) {
    ServerFixture f;
    seed(f.storeDb(), "POSVouchers", Order501, 3, "old");
    std::string before = tableRows(f.storeDb(), "POSVouchers");
    prepareStore(f, f, "01", "001");
    long long row = queueOrder(f);

    host::Process_Remote_Triggers(f.S());

    // An empty source is a failure; treating it as an empty order would wipe the store's three
    // vouchers.
    EXPECT_EQ(testsupport::triggerOutcome(f.headDb(), row).Status, "2");
    EXPECT_TRUE(f.view().logged("Voucher Order: VCHACC[501] - NO Vouchers Found"));
    EXPECT_EQ(tableRows(f.storeDb(), "POSVouchers"), before);
}
