/*
 * Checks the refresh of a store's loyalty tables from head office. The table in masters()
 * describes each transaction type: its table pairs, its seed keys and the outcome it must have.
 * Most tests seed both databases, prepare the controller, queue rows at head office, run
 * Process_Remote_Triggers once, then read back each row's status and message and the store's
 * tables. Where old rows must survive, the store is read before the run and compared afterwards.
 * One test calls the progress level routine directly, so it fills the session's trigger itself.
 */
#include <gtest/gtest.h>

#include "host/queue/SysTOLMControl.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyTestKit.h"
#include "support/TriggerQueue.h"

using namespace loyaltytest;
using testsupport::ServerFixture;

namespace {

// The order of tables matters: the test without head-office rows compares the first one, and the
// refusal is placed on the last one.
struct Master {
    std::string txTp;
    std::vector<std::pair<std::string, std::string>> tables;  // store table, head-office table
    // The values carry their own SQL quotes. VIPRewardCode is SC1 because that is the StockCode
    // queue() puts on each row.
    std::map<std::string, std::string> headKey;               // fixed values of the head-office rows
    std::string companyWritten;                               // the CO the store rows get
    // An SQL condition, used as it stands to find the other row and inside NOT (...) to find the
    // refreshed ones.
    std::string storeOther;                                   // a store row the refresh must not see...
    bool otherKept;                                           // ...kept (keyed refresh) or dropped (whole table)
    bool stamped;                                             // the store stamps its own change columns
    std::string refuseColumn;                                 // a copied text column of the last table
    // Left empty when a refresh without head-office rows succeeds and empties the store tables.
    std::string emptyMessage;                                 // the row's message with no head-office rows
    // Followed by the type and reason, as in "VIP Stores Download FAILED: [VIPSTO] - Failed to add
    // data".
    std::string failurePrefix;                                // the dispatcher's prefix to ReturnMsg
    bool setsStatus;                                          // success is written with an empty message
};

// Built once and kept in a fixed order, because the tests match masters()[i] with the i-th queued
// row.
const std::vector<Master>& masters() {
    static const std::vector<Master> all = {
        {"GSMVCT", {{"POSVIPCardTypes", "GSMVIPCardTypes"}}, {{"CO", "'09'"}}, "01", "CO = '02'", false, false,
         "CardType", "VIP CardType Download FAILED: [GSMVCT] - Source Data not Found : SC1",
         "VIP CardType Download FAILED: ", false},
        {"GSMVCA", {{"POSVIPCategory", "GSMVIPCategory"}}, {{"CO", "'09'"}}, "01", "CO = '02'", false, false,
         "VIPCatCode", "VIP Category Download FAILED: [GSMVCA] - Source Data not Found : SC1",
         "VIP Category Download FAILED: ", false},
        {"GSMVCR", {{"POSVIPContracts", "GSMVIPContracts"}}, {{"CO", "'09'"}}, "01", "CO = '02'", false, false,
         "VIPContCode", "VIP Contracts Download FAILED: [GSMVCR] - Source Data not Found",
         "VIP Contracts Download FAILED: ", false},
        {"GSMVPK", {{"POSVIPPackage", "GSMVIPPackage"}}, {{"CO", "'09'"}}, "01", "CO = '02'", false, false,
         "VIPPackCode", "VIP Packages Download FAILED: [GSMVPK] - Source Data not Found",
         "VIP Packages Download FAILED: ", false},
        {"VIPSTO", {{"POSVIPStores", "GSMVIPStores"}}, {{"CO", "'09'"}}, "09", "CO = '02'", false, false, "COName",
         "VIP Stores Download FAILED: [VIPSTO] - Source Data not Found : SC1", "VIP Stores Download FAILED: ", false},
        {"GSMVPL",
         {{"POSVIPProgress", "GSMVIPProgress"}, {"POSVIPProgressSub", "GSMVIPProgressSub"}},
         {{"CO", "'09'"}, {"Code", "'L{i}'"}, {"SubCode", "'S{i}'"}},
         "01",
         "CO = '02'",
         false,
         true,
         "Description",
         "",
         "VIP Progress Levels FAILED: ",
         false},
        {"VIPPR1",
         {{"POSVIPRewardHdr", "POSVIPRewardHdr"},
          {"POSVIPRewardDet", "POSVIPRewardDet"},
          {"POSVIPRewardCats", "POSVIPRewardCats"}},
         {{"CO", "'01'"}, {"Branch", "'001'"}, {"VIPRewardCode", "'SC1'"}},
         "01",
         "VIPRewardCode = 'R2'",
         true,
         false,
         "Description",
         "VIP Reward Promotions FAILED: POSVIPReward Hdr Data NOT FOUND: SC1",
         "VIP Reward Promotions FAILED: ",
         true},
    };
    return all;
}

// The columns the refresh copies from head office as they are.
std::vector<std::string> copied(const fs::path& db, const std::string& table, const Master& m) {
    // The names come from the store table but are also used to read the head-office table, so each
    // one returned must exist in both.
    std::vector<std::string> out;
    for (const auto& [name, type] : columnsOf(db, table)) {
        // The company may change on the way, for example 09 at head office and 01 in the store, so
        // it is checked separately through companyWritten.
        if (name == "CO") continue;
        // Stamped columns hold the store's own values and would never match head office. The rfind
        // at position 0 is a prefix test.
        if (m.stamped && name.rfind("DTO", 0) == 0) continue;
        out.push_back(name);
    }
    return out;
}

// A reward promotion has one header.
int headRows(const std::string& table) { return table == "POSVIPRewardHdr" ? 1 : 3; }

// Gives each store table two "old" rows that a refresh must replace and one "other" row that
// storeOther matches.
void seedStore(ServerFixture& f, const Master& m) {
    for (const auto& [store, head] : m.tables) {
        std::map<std::string, std::string> key = m.headKey;
        // Old rows sit under company 01 even where head office uses 09. The rest of the key stays,
        // so a keyed refresh finds them.
        if (key.count("CO")) key["CO"] = "'01'";
        seed(f.storeDb(), store, key, 2, "old");
        std::map<std::string, std::string> other = {{"CO", "'02'"}};
        // This row differs from the refreshed promotion only in its code, R2 against SC1, so a
        // delete by company and branch alone would be caught.
        if (m.otherKept) other = {{"CO", "'01'"}, {"Branch", "'001'"}, {"VIPRewardCode", "'R2'"}};
        seed(f.storeDb(), store, other, 1, "other");
    }
}

std::vector<long long> queue(ServerFixture& f) {
    std::vector<testsupport::Trig> rows;
    for (const Master& m : masters()) {
        testsupport::Trig t;
        t.TxTp = m.txTp;
        t.StockCode = "SC1";
        rows.push_back(t);
    }
    return testsupport::addTriggers(f.headDb(), rows);
}

}  // namespace

// All masters run in one pass, so a refresh that disturbed another master's tables would show up
// here as well.
TEST(LoyaltyMasters, EachMasterRefreshesTheStoreFromHeadOffice) {
    ServerFixture f;
    for (const Master& m : masters()) {
        for (const auto& [store, head] : m.tables) seed(f.headDb(), head, m.headKey, headRows(head), "head");
        seedStore(f, m);
    }
    testsupport::prepareController(f);
    std::vector<long long> rows = queue(f);

    host::Process_Remote_Triggers(f.S());

    for (std::size_t i = 0; i < masters().size(); ++i) {
        const Master& m = masters()[i];
        SCOPED_TRACE(m.txTp);
        testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), rows[i]);
        EXPECT_EQ(out.Status, "9");
        EXPECT_EQ(out.ReturnMsg, m.setsStatus ? "" : "Processed Successfully");
        for (const auto& [store, head] : m.tables) {
            // Leaves out the other row but not the old ones. If the two old rows survived beside
            // three new ones, the count below would be 5 instead of 3.
            std::string mine = "NOT (" + m.storeOther + ")";
            auto columns = copied(f.storeDb(), store, m);
            EXPECT_EQ(tableRows(f.storeDb(), store, mine, columns), tableRows(f.headDb(), head, "", columns)) << store;
            std::string n = std::to_string(headRows(head));
            EXPECT_EQ(count(f.storeDb(), store, mine), n) << store;
            // The same count with the company added proves that every refreshed row got
            // companyWritten.
            EXPECT_EQ(count(f.storeDb(), store, "CO = '" + m.companyWritten + "' AND " + mine), n) << store;
            EXPECT_EQ(count(f.storeDb(), store, m.storeOther), m.otherKept ? "1" : "0") << store;
        }
    }
    EXPECT_TRUE(f.view().reports.empty());
}

// Head office is left unseeded, so each refresh finds its source tables present but empty.
TEST(LoyaltyMasters, NoHeadOfficeRowsFailsAndKeepsTheStoreRowsButEmptyProgressLevelsAreCopied) {
    ServerFixture f;
    for (const Master& m : masters()) seedStore(f, m);
    testsupport::prepareController(f);
    std::map<std::string, std::string> before;
    for (const Master& m : masters()) before[m.txTp] = tableRows(f.storeDb(), m.tables[0].first);
    std::vector<long long> rows = queue(f);

    host::Process_Remote_Triggers(f.S());

    for (std::size_t i = 0; i < masters().size(); ++i) {
        const Master& m = masters()[i];
        SCOPED_TRACE(m.txTp);
        testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), rows[i]);
        if (m.emptyMessage.empty()) {
            EXPECT_EQ(out.Status, "9");
            // Counted without a condition: the other company's row must be gone too.
            for (const auto& [store, head] : m.tables) EXPECT_EQ(count(f.storeDb(), store), "0") << store;
        } else {
            EXPECT_EQ(out.Status, "2");
            EXPECT_EQ(out.ReturnMsg, m.emptyMessage);
            EXPECT_EQ(tableRows(f.storeDb(), m.tables[0].first), before[m.txTp]);
        }
    }
}

// A failure part way through must undo the whole refresh, including the tables listed before the
// one that refuses.
TEST(LoyaltyMasters, ARefusedRowKeepsTheStoresOldRows) {
    ServerFixture f;
    for (const Master& m : masters()) {
        for (const auto& [store, head] : m.tables) seed(f.headDb(), head, m.headKey, headRows(head), "head");
        seedStore(f, m);
        // Matches head-office text ending in 3, so the seeded old rows don't trigger it. Aiming at
        // the third row rather than the first lets rows be written before the failure.
        refuseInsert(f.storeDb(), m.tables.back().first, "NEW." + m.refuseColumn + " LIKE 'head%3'", m.txTp + " refused");
    }
    testsupport::prepareController(f);
    std::map<std::string, std::string> before;
    // Keyed by store table, since a master with several tables must get each of them back.
    for (const Master& m : masters())
        for (const auto& [store, head] : m.tables) before[store] = tableRows(f.storeDb(), store);
    std::vector<long long> rows = queue(f);

    host::Process_Remote_Triggers(f.S());

    for (std::size_t i = 0; i < masters().size(); ++i) {
        const Master& m = masters()[i];
        SCOPED_TRACE(m.txTp);
        testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), rows[i]);
        EXPECT_EQ(out.Status, "2");
        EXPECT_EQ(out.ReturnMsg, m.failurePrefix + "[" + m.txTp + "] - Failed to add data");
        for (const auto& [store, head] : m.tables) EXPECT_EQ(tableRows(f.storeDb(), store), before[store]) << store;
    }
    // One report for each failed master, where the successful run leaves none.
    EXPECT_EQ(f.view().reports.size(), masters().size());
}

TEST(LoyaltyMasters, AFailedHeadOfficeReadSaysSoAndKeepsTheStoreRows) {
    ServerFixture f;
    // Must stay the GSMVCT entry: the table names, the queued type and the message below are
    // written out for it.
    const Master& m = masters()[0];
    seedStore(f, m);
    // A missing table makes the read itself fail, which must be told apart from a read that finds
    // no rows.
    script(f.headDb(), "DROP TABLE GSMVIPCardTypes");
    testsupport::prepareController(f);
    std::string before = tableRows(f.storeDb(), "POSVIPCardTypes");
    long long row = testsupport::addTrigger(f.headDb(), {.TxTp = "GSMVCT", .StockCode = "SC1"});

    host::Process_Remote_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), row);
    EXPECT_EQ(out.Status, "2");
    // Only the start is compared, up to the carriage return. The database's own error text follows
    // and is checked by a fragment.
    EXPECT_EQ(out.ReturnMsg.rfind("VIP CardType Download FAILED: SQL Error Reading : GSMVIPCardTypes\r", 0), 0u);
    EXPECT_NE(out.ReturnMsg.find("no such table"), std::string::npos);
    EXPECT_EQ(tableRows(f.storeDb(), "POSVIPCardTypes"), before);
}

TEST(LoyaltyMasters, ProgressLevelsAreCutToTheStoreWidthsAndStampedHere) {
    ServerFixture f;
    // Ten characters longer than the 50 the store keeps, so the cut is visible.
    std::string sixty(60, 'd');
    seed(f.headDb(), "GSMVIPProgress", {{"Description", "'" + sixty + "'"}, {"Code", "'L1'"}}, 1, "head");
    seed(f.headDb(), "GSMVIPProgressSub", {{"Description", "'" + sixty + "'"}}, 1, "head");
    // No queue is run here, so the session gets what the routine needs by hand: the user expected
    // in DTOUser and a cleared trigger holding just the company and type.
    f.connect();
    f.S().ProgramUser = "ZODERO";
    f.S().RemoteTrigger = {};
    f.S().RemoteTrigger.CO = "01";
    f.S().RemoteTrigger.TxTp = "GSMVPL";

    EXPECT_TRUE(loyalty::gsmvpl_Process_ProgressLevels(f.S()));
    for (const char* table : {"POSVIPProgress", "POSVIPProgressSub"}) {
        EXPECT_EQ(tableRows(f.storeDb(), table, "", {"CO", "Description", "DTODate", "DTOTime", "DTOUser", "DTOMacID"}),
                  "01|" + std::string(50, 'd') + "|2026/03/14|10:30:00|ZODERO|TESTPC|\n")
            << table;
    }
    EXPECT_EQ(tableRows(f.storeDb(), "POSVIPProgress", "", {"Code"}), "L1|\n");
}

// Head office has the header and categories but no details, so the refresh must fail without
// touching the store's header or details.
TEST(LoyaltyMasters, ARewardWithoutDetailsKeepsTheStoresPromotion) {
    ServerFixture f;
    std::map<std::string, std::string> key = {{"CO", "'01'"}, {"Branch", "'001'"}, {"VIPRewardCode", "'R1'"}};
    seed(f.headDb(), "POSVIPRewardHdr", key, 1, "head");
    seed(f.headDb(), "POSVIPRewardCats", key, 1, "head");
    for (const char* table : {"POSVIPRewardHdr", "POSVIPRewardDet", "POSVIPRewardCats"})
        seed(f.storeDb(), table, key, 1, "old");
    // Details first, then header; the comparison at the end joins them in the same order.
    std::string before = tableRows(f.storeDb(), "POSVIPRewardDet") + tableRows(f.storeDb(), "POSVIPRewardHdr");
    testsupport::prepareController(f);
    // Queued as VIPPR, while masters() uses VIPPR1; the failure message starts with the same
    // prefix.
    long long row = testsupport::addTrigger(f.headDb(), {.TxTp = "VIPPR", .StockCode = "R1"});

    host::Process_Remote_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), row);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "VIP Reward Promotions FAILED: POSVIPReward Det Data NOT FOUND: R1");
    EXPECT_TRUE(f.view().logged("[VIPPR] - Source Data not Found"));
    EXPECT_EQ(tableRows(f.storeDb(), "POSVIPRewardDet") + tableRows(f.storeDb(), "POSVIPRewardHdr"), before);
}
