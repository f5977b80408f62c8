/*
 * Checks how one member's data moves from a store to head office and on to the other stores, in
 * three forms: the member with categories and cards, a document with its point transactions, and a
 * points redemption. In each, a row in the store's queue makes Process_Local_Triggers write head
 * office's tables and queue one row per receiving store in SVRTrig. A second fixture tied to the
 * same head office then runs Process_Remote_Triggers to install the data. Other tests cover a
 * missing source, a refused queue row and an unreadable store list.
 */
#include <gtest/gtest.h>

#include "host/queue/SysTOLMControl.h"
#include "loyalty/LoyaltyTestKit.h"
#include "support/TriggerQueue.h"

using namespace loyaltytest;
using testsupport::Backend;
using testsupport::ServerFixture;

namespace {

const std::map<std::string, std::string> Member1001 = {{"CO", "'01'"}, {"VIPNo", "1001"}, {"SourceBranch", "'001'"}};

// The stores of the loyalty programme as store 001 knows them: two active stores besides
// itself, an inactive one and one without a branch.
void seedStores(const fs::path& store) {
    // Only 002 and 005 should hear of a member change: 001 is the sender, 003 is inactive and the
    // last row has no branch. The document test also relies on that last row.
    script(store, "INSERT INTO POSVIPStores (CO, Branch, Status) VALUES ('01','001','A'),('01','002','A'),"
                  "('02','005','A'),('01','003','I'),('01','','A')");
}

// Head office has member 1001 from an earlier upload: two categories, a card, and a document
// with three point transactions under one key.
void seedHeadOffice(const fs::path& head) {
    // Company 07 and branch 070 differ from the store's 01 and 001, so an upload that overwrote
    // them would be noticed.
    seed(head, "GSMVIPMembers", {{"CO", "'07'"}, {"VIPNo", "1001"}, {"SourceBranch", "'070'"}}, 1, "head");
    seed(head, "GSMVIPMemCats", {{"CO", "'01'"}, {"VIPNo", "1001"}, {"VIPCatCode", "'C{i}'"}}, 2, "head");
    seed(head, "GSMVIPMemCards", {{"CO", "'01'"}, {"VIPNo", "1001"}, {"OldCardNo", "'K1'"}}, 1, "head");
    std::map<std::string, std::string> doc = {
        {"CO", "'01'"}, {"VIPNo", "1001"}, {"SourceBranch", "'001'"}, {"TxTp", "'POSINV'"}, {"DocNo", "'D1'"}};
    seed(head, "GSMVIPDocs", doc, 1, "head");
    // The three transactions share one key and differ only in points: 10, 5 and -3. Code that took
    // the key for unique would keep just one of them.
    doc["Points"] = "CASE {i} WHEN 1 THEN 10 WHEN 2 THEN 5 ELSE -3 END";
    seed(head, "GSMVIPTxan", doc, 3, "head");
}

// Store 001 changed the member and dropped category C2.
void seedChangedMember(const fs::path& store) {
    seed(store, "POSVIPMembers", Member1001, 1, "changed");
    seed(store, "POSVIPMemCats", {{"CO", "'01'"}, {"VIPNo", "1001"}, {"VIPCatCode", "'C1'"}}, 1, "changed");
    seed(store, "POSVIPMemCards", {{"CO", "'01'"}, {"VIPNo", "1001"}, {"OldCardNo", "'K1'"}}, 1, "changed");
}

// The member number travels as text in Account; the row needs no other key.
long long queueMember(ServerFixture& f) {
    return testsupport::addTrigger(f.storeDb(), {.TxTp = "VIPVM1", .Account = "1001"});
}

}  // namespace

// The member's road runs on both ways the server reaches a database.
class VipMemberTransfer : public ::testing::TestWithParam<Backend> {};

TEST_P(VipMemberTransfer, AChangedMemberReachesHeadOfficeAndEveryOtherActiveStore) {
    ServerFixture store1(GetParam()), store2(GetParam());
    seedStores(store1.storeDb());
    seedHeadOffice(store1.headDb());
    seedChangedMember(store1.storeDb());
    prepareStore(store1, store1, "01", "001");
    long long upload = queueMember(store1);

    host::Process_Local_Triggers(store1.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(store1.storeDb(), upload);
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully.");
    // Head office keeps where the member joined; the rest is the store's.
    EXPECT_EQ(tableRows(store1.headDb(), "GSMVIPMembers", "", {"CO", "SourceBranch", "Name", "DTOMacID"}),
              "07|070|changed's Name 1|changed's DTOMacID 1|\n");
    // C2 is gone and C1 carries the store's date, so head office's categories are replaced as a
    // set and not merely added to.
    EXPECT_EQ(tableRows(store1.headDb(), "GSMVIPMemCats", "", {"VIPCatCode", "DTODate"}), "C1|changed's DTODate 1|\n");
    EXPECT_EQ(tableRows(store1.headDb(), "GSMVIPMemCards"), tableRows(store1.storeDb(), "POSVIPMemCards"));
    // One row per receiving store, each addressed by that store's own company and branch. Both are
    // still at status 0, because no store has run yet.
    EXPECT_EQ(tableRows(store1.headDb(), "SVRTrig", "", {"Status", "CO", "Branch", "TxTp", "Account", "StockCode", "DocNo"}),
              "0|01|002|VIPVMX|1001|||\n0|02|005|VIPVMX|1001|||\n");

    // The store of company 02 installs the member as head office has it, with its own company
    // on the categories and cards, and every point transaction of the document.
    prepareStore(store2, store1, "02", "005");
    host::Process_Remote_Triggers(store2.S());
    // A finished row in head office's queue has an empty ReturnMsg, whereas the store's own row
    // above says "Processed Successfully."
    EXPECT_EQ(count(store1.headDb(), "SVRTrig", "Branch = '005' AND Status = '9' AND ReturnMsg = ''"), "1");
    EXPECT_EQ(tableRows(store2.storeDb(), "POSVIPMembers"), tableRows(store1.headDb(), "GSMVIPMembers"));
    // Head office's rows say company 01, but the receiving store files categories and cards under
    // its own, 02.
    EXPECT_EQ(tableRows(store2.storeDb(), "POSVIPMemCats", "", {"CO", "VIPCatCode"}), "02|C1|\n");
    EXPECT_EQ(tableRows(store2.storeDb(), "POSVIPMemCards", "", {"CO", "OldCardNo"}), "02|K1|\n");
    // Unlike categories and cards, documents and transactions keep the company they came with, so
    // whole rows can be compared.
    EXPECT_EQ(tableRows(store2.storeDb(), "POSVIPDocs"), tableRows(store1.headDb(), "GSMVIPDocs"));
    EXPECT_EQ(tableRows(store2.storeDb(), "POSVIPTxan"), tableRows(store1.headDb(), "GSMVIPTxan"));
    EXPECT_EQ(tableRows(store2.storeDb(), "POSVIPTxan", "", {"Points"}), "-3|\n5|\n10|\n");
}

TEST_P(VipMemberTransfer, ARefusedFanOutRowLeavesHeadOfficeAsItWas) {
    ServerFixture f(GetParam());
    seedStores(f.storeDb());
    seedHeadOffice(f.headDb());
    seedChangedMember(f.storeDb());
    // The refusal hits store 005 only; the row for 002 would be accepted if it were written on its
    // own.
    refuseInsert(f.headDb(), "SVRTrig", "NEW.Branch = '005'", "queue refused");
    std::string before = tableRows(f.headDb(), "GSMVIPMembers") + tableRows(f.headDb(), "GSMVIPMemCats");
    prepareStore(f, f, "01", "001");
    long long upload = queueMember(f);

    host::Process_Local_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.storeDb(), upload);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg.rfind("[VIPVM1] - Failed to write VIPVMX triggers: ", 0), 0u) << out.ReturnMsg;
    EXPECT_NE(out.ReturnMsg.find("queue refused"), std::string::npos) << out.ReturnMsg;
    // The member had a new name and one category fewer to bring, so unchanged rows here mean that
    // the member's own update was undone along with the queue rows.
    EXPECT_EQ(tableRows(f.headDb(), "GSMVIPMembers") + tableRows(f.headDb(), "GSMVIPMemCats"), before);
    EXPECT_EQ(count(f.headDb(), "SVRTrig"), "0");
}

// TEST_P bodies run only once their suite is instantiated with parameter values, which here choose
// the backend that GetParam() hands to each fixture.
TOLM_ON_BOTH_BACKENDS(VipMemberTransfer);

TEST(VipMemberSource, AMemberMissingAtTheSourceFailsWithoutWriting) {
    ServerFixture f;
    seedStores(f.storeDb());
    prepareStore(f, f, "01", "001");
    long long upload = queueMember(f);
    // This row is put into head office's queue by hand, so one test covers a missing member in
    // both directions.
    long long download = testsupport::addTrigger(f.headDb(), {.TxTp = "VIPVMX", .Account = "1001"});

    host::Process_Remote_Triggers(f.S());
    host::Process_Local_Triggers(f.S());

    EXPECT_EQ(testsupport::triggerOutcome(f.storeDb(), upload).ReturnMsg, "[VIPVM1] - Source Data not Found");
    EXPECT_EQ(testsupport::triggerOutcome(f.headDb(), download).ReturnMsg,
              "VIP Member Download FAILED: [VIPVMX] - Source Data not Found");
    // The download row itself remains in SVRTrig, so the count looks at waiting rows only: that
    // row has been dealt with, and the failed upload queued none.
    EXPECT_EQ(count(f.headDb(), "SVRTrig", "Status = '0'"), "0");
}

TEST(VipDocumentTransfer, ADocumentArrivesWithEveryTransactionAtHeadOfficeAndTheOtherStores) {
    ServerFixture store1, store2;
    seedStores(store1.storeDb());
    std::map<std::string, std::string> doc = {
        {"CO", "'01'"}, {"VIPNo", "1001"}, {"SourceBranch", "'001'"}, {"TxTp", "'POSINV'"}, {"DocNo", "'D1'"}};
    seed(store1.storeDb(), "POSVIPDocs", doc, 1, "pos");
    doc["Points"] = "CASE {i} WHEN 1 THEN 10 WHEN 2 THEN 5 ELSE -3 END";
    seed(store1.storeDb(), "POSVIPTxan", doc, 3, "pos");
    prepareStore(store1, store1, "01", "001");
    testsupport::Trig upload{.TxTp = "VIPVDC", .DocNo = "D1", .Account = "1001"};
    // SubAccount holds the document's own TxTp, POSINV, while the trigger's TxTp says what to do
    // with it.
    upload.SubAccount = "POSINV";

    // The second run sends the same document again. It must replace the three transactions at head
    // office, not bring them to six.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        long long row = testsupport::addTrigger(store1.storeDb(), upload);
        host::Process_Local_Triggers(store1.S());
        EXPECT_EQ(testsupport::triggerOutcome(store1.storeDb(), row).Status, "9");
        EXPECT_EQ(tableRows(store1.headDb(), "GSMVIPDocs"), tableRows(store1.storeDb(), "POSVIPDocs"));
        EXPECT_EQ(tableRows(store1.headDb(), "GSMVIPTxan"), tableRows(store1.storeDb(), "POSVIPTxan"));
        EXPECT_EQ(count(store1.headDb(), "GSMVIPTxan"), "3");
    }
    // Head office's rows are written before the store list is read and the stores are told.
    std::string steps;
    for (const std::string& line : store1.view().log) {
        std::size_t at = line.find("[VIPVDC] - ");
        // Keeps only the lines about writing and about the store list. The prefix "[VIPVDC] - " is
        // 11 characters long, hence at + 11 to keep just the text after it.
        if (at != std::string::npos && (line.find("Writing") != std::string::npos || line.find("POSVIPStores") != std::string::npos))
            steps += line.substr(at + 11) + "\n";
    }
    const std::string once = "Writing Target Data\nWriting Target Data - DONE\nReading POSVIPStores\n"
                             "Reading POSVIPStores - DONE\nWriting VIPVDD to Branches\nWriting VIPVDD to Branches - DONE\n";
    EXPECT_EQ(steps, once + once);
    // The two equal rows come from the two runs. StockCode and LinkCode carry the sending company
    // and branch, 01 and 001.
    EXPECT_EQ(tableRows(store1.headDb(), "SVRTrig", "Branch = '002'",
                     {"TxTp", "StockCode", "LinkCode", "Account", "SubAccount", "DocNo"}),
              "VIPVDD|01|001|1001|POSINV|D1|\nVIPVDD|01|001|1001|POSINV|D1|\n");
    // A blank branch is no store for the member forms, but the document row names it anyway.
    EXPECT_EQ(count(store1.headDb(), "SVRTrig", "Branch = ''"), "2");

    prepareStore(store2, store1, "01", "002");
    host::Process_Remote_Triggers(store2.S());
    EXPECT_EQ(count(store1.headDb(), "SVRTrig", "Branch = '002' AND Status = '9'"), "2");
    // Store 002 worked off both rows for the same document, and the second must not add its
    // transactions again.
    EXPECT_EQ(tableRows(store2.storeDb(), "POSVIPDocs"), tableRows(store1.storeDb(), "POSVIPDocs"));
    EXPECT_EQ(tableRows(store2.storeDb(), "POSVIPTxan"), tableRows(store1.storeDb(), "POSVIPTxan"));
}

TEST(VipDocumentTransfer, ADocumentMissingAtTheStoreOrWithoutTransactionsIsNotUploaded) {
    struct Case {
        bool document;  // whether the store holds the document (never its transactions)
        std::string returnMsg;
    };
    // The message joins a part for the document and a part for the transactions. When the document
    // is there its part is empty, which leaves the two spaces after the colon.
    for (const Case& c : {Case{true, "[VIPVDC] - Source Data not Found:  - POSVIPTxan Record NOT FOUND"},
                          Case{false, "[VIPVDC] - Source Data not Found: POSVIPDocs Record NOT FOUND"
                                      " - POSVIPTxan Record NOT FOUND"}}) {
        SCOPED_TRACE(c.returnMsg);
        ServerFixture f;
        seedStores(f.storeDb());
        if (c.document)
            seed(f.storeDb(), "POSVIPDocs", {{"CO", "'01'"}, {"VIPNo", "1001"}, {"SourceBranch", "'001'"}, {"TxTp", "'POSINV'"}, {"DocNo", "'D1'"}}, 1, "pos");
        prepareStore(f, f, "01", "001");
        testsupport::Trig upload{.TxTp = "VIPVDC", .DocNo = "D1", .Account = "1001"};
        upload.SubAccount = "POSINV";
        long long row = testsupport::addTrigger(f.storeDb(), upload);

        host::Process_Local_Triggers(f.S());

        testsupport::TrigOutcome out = testsupport::triggerOutcome(f.storeDb(), row);
        EXPECT_EQ(out.Status, "2");
        EXPECT_EQ(out.ReturnMsg, c.returnMsg);
        // Both reads must succeed before anything is written, so a document without transactions
        // does not reach head office on its own.
        EXPECT_FALSE(f.view().logged("Writing Target Data"));
        EXPECT_EQ(count(f.headDb(), "GSMVIPDocs"), "0");
        EXPECT_EQ(count(f.headDb(), "SVRTrig"), "0");
    }
}

// Every branch numbers its own redemptions: store 002's R9 is no copy of store 001's.
TEST(VipPointsRedemption, ARedemptionTravelsToTheOtherStoreBesideThatStoresOwnOfTheSameNumber) {
    ServerFixture store1, store2;
    seedStores(store1.storeDb());
    Values r9 = {{"CO", "'01'"}, {"VIPNo", "1001"}, {"TxTp", "'POSVRR'"}, {"DocNo", "'R9'"}};
    Values own = r9, other = r9;
    own["SourceBranch"] = "'001'";
    // Gives -50 and -100, two transactions under one redemption number.
    own["Points"] = "-50 * {i}";
    other["SourceBranch"] = "'002'";
    other["Points"] = "-70";
    seed(store1.storeDb(), "POSVIPTxan", own, 2, "pos");
    // Store 002 holds a stale copy of store 001's R9 and its own R9, which head office has too.
    own["Points"] = "0";
    seed(store2.storeDb(), "POSVIPTxan", own, 1, "stale");
    seed(store2.storeDb(), "POSVIPTxan", other, 1, "s002");
    seed(store1.headDb(), "GSMVIPTxan", other, 1, "s002");
    prepareStore(store1, store1, "01", "001");
    long long upload = testsupport::addTrigger(store1.storeDb(), {.TxTp = "VIPVRR", .DocNo = "R9", .Account = "1001"});

    host::Process_Local_Triggers(store1.S());

    EXPECT_EQ(testsupport::triggerOutcome(store1.storeDb(), upload).Status, "9");
    EXPECT_EQ(tableRows(store1.headDb(), "GSMVIPTxan", "SourceBranch = '001'"), tableRows(store1.storeDb(), "POSVIPTxan"));
    // Store 001's two rows arrive and store 002's -70 stays. Clearing old rows by member, type and
    // number alone would have deleted it, as both stores use R9.
    EXPECT_EQ(tableRows(store1.headDb(), "GSMVIPTxan", "", {"SourceBranch", "Points"}), "001|-100|\n001|-50|\n002|-70|\n");
    // StockCode tells the receiving store the transaction type, POSVRR, since the row's own TxTp
    // is taken by VIPVRX.
    EXPECT_EQ(tableRows(store1.headDb(), "SVRTrig", "Branch = '002'", {"TxTp", "StockCode", "Account", "DocNo"}),
              "VIPVRX|POSVRR|1001|R9|\n");

    prepareStore(store2, store1, "01", "002");
    host::Process_Remote_Triggers(store2.S());
    // The stale row with 0 points must be gone; had the new rows merely been added, store 002
    // would hold four.
    EXPECT_EQ(tableRows(store2.storeDb(), "POSVIPTxan"), tableRows(store1.headDb(), "GSMVIPTxan"));
    EXPECT_EQ(tableRows(store2.storeDb(), "POSVIPTxan", "", {"SourceBranch", "Points"}), "001|-100|\n001|-50|\n002|-70|\n");
}

TEST(VipMemberSource, AStoreListThatCannotBeReadTellsNoStoreAndWritesNothing) {
    ServerFixture f;
    seedChangedMember(f.storeDb());
    // Dropping the table makes the read itself fail, which is a different case from a list with no
    // stores in it.
    script(f.storeDb(), "DROP TABLE POSVIPStores");
    prepareStore(f, f, "01", "001");
    long long upload = queueMember(f);

    host::Process_Local_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.storeDb(), upload);
    EXPECT_EQ(out.Status, "2");
    // Only the start is compared, as the database's own error text follows the carriage return.
    EXPECT_EQ(out.ReturnMsg.rfind("SQL Error on Table: POSVIPStores :-\r", 0), 0u) << out.ReturnMsg;
    ASSERT_EQ(f.view().reports.size(), 1u);
    EXPECT_EQ(f.view().reports[0].xRoutine, "vipmemup_Write_BranchTriggers");
    // Head office must not take a change that the other stores cannot be told about, so the member
    // is not written either.
    EXPECT_EQ(count(f.headDb(), "GSMVIPMembers"), "0");
    EXPECT_EQ(count(f.headDb(), "SVRTrig"), "0");
}
