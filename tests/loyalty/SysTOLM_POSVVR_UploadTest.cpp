/*
 * Checks how a redeemed voucher travels from a store to head office and on to the other branches.
 * Each test seeds both databases, queues a POSVVU row at the store, runs Process_Local_Triggers
 * and judges the result by that row's Status and by the tables. The first test goes on to let two
 * more stores work off the POSVVR rows in head office's queue. Seeding comes first, because a
 * trigger copies what the tables hold when it runs.
 */
#include <gtest/gtest.h>

#include "host/queue/SysTOLMControl.h"
#include "loyalty/LoyaltyTestKit.h"
#include "support/TriggerQueue.h"

using namespace loyaltytest;
using testsupport::ServerFixture;

namespace {

const char* const PaidState = "Status,PaidDate,PaidTillNo,PaidTxTp,PaidDocNo,Cashed,DTODate,DTOTime,DTOUser,DTOMacID";

// The piece after the last comma is added outside the loop, so "a,b" gives a and b, and an empty
// list gives one empty item.
std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
        out.push_back(list.substr(start, comma - start));
    out.push_back(list.substr(start));
    return out;
}

// Every voucher column but the one head office does not take.
std::vector<std::string> uploadColumns(const fs::path& db) {
    std::vector<std::string> out;
    for (const auto& [name, type] : columnsOf(db, "POSVouchers"))
        if (name != "BufferPeriod") out.push_back(name);
    return out;
}

// Head office knows five trading branches of two companies, a head-office branch and one that
// does not trade.
void seedBranches(ServerFixture& head) {
    script(head.headDb(), "INSERT INTO SysBranch (CO, Branch, TradingBranch, BranchCategory) VALUES "
                          "('01','001','Y',''),('01','002','Y',''),('01','003','Y','H'),('01','004','N',''),"
                          "('02','001','Y','S'),('02','009','Y','')");
}

// These are SQL expressions, not plain values: 'V''1' stores the voucher number V'1. The quote
// would break a statement that pasted the number in unescaped.
const std::map<std::string, std::string> VoucherKey = {
    {"VoucherNo", "'V''1'"}, {"Account", "'ACC'"}, {"OrderNo", "77"}};

// StockCode carries the voucher number, here with its single plain quote, and DocNo the order
// number as text.
long long queueUpload(ServerFixture& f, const std::string& docNo) {
    return testsupport::addTrigger(f.storeDb(), {.TxTp = "POSVVU", .StockCode = "V'1", .DocNo = docNo, .Account = "ACC"});
}

}  // namespace

TEST(VoucherRedemption, ARedemptionReachesHeadOfficeAndEveryOtherTradingBranch) {
    ServerFixture store1, store2, store3;
    seedBranches(store1);
    seed(store1.storeDb(), "POSVouchers", VoucherKey, 1, "paid");
    seed(store2.storeDb(), "POSVouchers", VoucherKey, 1, "issued");
    // The second fixture supplies head office. Stores 2 and 3 are later pointed at store 1's, so
    // that all three share one queue.
    prepareStore(store1, store1, "01", "001");
    long long upload = queueUpload(store1, "77");

    host::Process_Local_Triggers(store1.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(store1.storeDb(), upload);
    EXPECT_EQ(out.Status, "9");
    auto columns = uploadColumns(store1.storeDb());
    EXPECT_EQ(tableRows(store1.headDb(), "POSVouchers", "", columns), tableRows(store1.storeDb(), "POSVouchers", "", columns));
    // The comparison above leaves BufferPeriod out, so its value at head office, 0, is pinned
    // here.
    EXPECT_EQ(tableRows(store1.headDb(), "POSVouchers", "", {"VoucherNo", "BufferPeriod"}), "V'1|0|\n");
    // Of the six branches seeded, 003 (category H), 004 (not trading) and the sender get no row.
    // Branch 001 of company 02 does get one, so the sender has to be told apart by company and
    // branch together.
    EXPECT_EQ(tableRows(store1.headDb(), "SVRTrig", "TxTp = 'POSVVR'",
                     {"CO", "Branch", "Status", "StockCode", "Account", "DocNo", "CreateUser", "CreateMacID"}),
              "01|002|0|V'1|ACC|77|ZODERO|TESTPC|\n02|001|0|V'1|ACC|77|ZODERO|TESTPC|\n"
              "02|009|0|V'1|ACC|77|ZODERO|TESTPC|\n");

    // Store 002 holds the voucher: only its paid state and stamp change.
    prepareStore(store2, store1, "01", "002");
    std::string untouchedBefore = tableRows(store2.storeDb(), "POSVouchers", "", {"Name", "Amount", "BufferPeriod"});
    host::Process_Remote_Triggers(store2.S());
    EXPECT_EQ(tableRows(store2.storeDb(), "POSVouchers", "", split(PaidState)),
              tableRows(store1.storeDb(), "POSVouchers", "", split(PaidState)));
    EXPECT_EQ(tableRows(store2.storeDb(), "POSVouchers", "", {"Name", "Amount", "BufferPeriod"}), untouchedBefore);
    EXPECT_EQ(count(store2.storeDb(), "POSVouchers"), "1");

    // Company 02's store 001 never had it: it gets head office's row whole.
    prepareStore(store3, store1, "02", "001");
    host::Process_Remote_Triggers(store3.S());
    EXPECT_EQ(tableRows(store3.storeDb(), "POSVouchers"), tableRows(store1.headDb(), "POSVouchers"));
    EXPECT_EQ(count(store1.headDb(), "SVRTrig", "TxTp = 'POSVVR' AND Status = '9'"), "2");
}

TEST(VoucherRedemption, AnOrderNumberOutsideThe32BitRangeFailsBeforeAnyWrite) {
    // One has a letter, one has no digits, and 4294967313 is 2^32 + 17, which would become order
    // 17 if it were cut to 32 bits.
    for (const char* docNo : {"12A", "4294967313", ""}) {
        SCOPED_TRACE(docNo);
        ServerFixture f;
        seedBranches(f);
        seed(f.storeDb(), "POSVouchers", VoucherKey, 1, "paid");
        prepareStore(f, f, "01", "001");
        long long row = queueUpload(f, docNo);

        host::Process_Local_Triggers(f.S());

        testsupport::TrigOutcome out = testsupport::triggerOutcome(f.storeDb(), row);
        EXPECT_EQ(out.Status, "2");
        EXPECT_EQ(out.ReturnMsg, "ERROR - POS Tarnwel Voucher Redeemed: Upload Vouchers Update NOT processed");
        EXPECT_EQ(count(f.headDb(), "POSVouchers"), "0");
        EXPECT_EQ(count(f.headDb(), "SVRTrig"), "0");
        EXPECT_TRUE(f.view().logged("Order No. is not a whole number within range: " + std::string(docNo)));
    }
}

TEST(VoucherRedemption, ARefusedBranchTriggerLeavesHeadOfficeWithoutTheVoucher) {
    ServerFixture f;
    seedBranches(f);
    seed(f.storeDb(), "POSVouchers", VoucherKey, 1, "paid");
    refuseInsert(f.headDb(), "SVRTrig", "NEW.Branch = '009'", "queue full");
    prepareStore(f, f, "01", "001");
    long long row = queueUpload(f, "77");

    host::Process_Local_Triggers(f.S());

    EXPECT_EQ(testsupport::triggerOutcome(f.storeDb(), row).Status, "2");
    // Only the insert for branch 009 was refused, yet the voucher and the rows for 01/002 and
    // 02/001 are missing too: head office's writes stand or fall together.
    EXPECT_EQ(count(f.headDb(), "POSVouchers"), "0");
    EXPECT_EQ(count(f.headDb(), "SVRTrig"), "0");
}

TEST(VoucherRedemption, TheOnlyTradingBranchWritesHeadOfficeAndTellsNoOne) {
    ServerFixture f;
    script(f.headDb(), "INSERT INTO SysBranch (CO, Branch, TradingBranch) VALUES ('01','001','Y')");
    seed(f.storeDb(), "POSVouchers", VoucherKey, 1, "paid");
    prepareStore(f, f, "01", "001");
    long long row = queueUpload(f, "77");

    host::Process_Local_Triggers(f.S());

    // Having nobody to tell counts as success, not as a failure for want of branches.
    EXPECT_EQ(testsupport::triggerOutcome(f.storeDb(), row).Status, "9");
    EXPECT_EQ(count(f.headDb(), "POSVouchers"), "1");
    EXPECT_EQ(count(f.headDb(), "SVRTrig"), "0");
}
