/*
 * Exercises how a stock item travels from head office to a store and how it is removed there, from
 * the queued trigger to the rows, audits and till rows it leaves. A test seeds the databases, may
 * break or restrict one of them with a script, runs a trigger through the shop helper and then
 * compares tables, so seeding has to precede the run. Downloads are checked for what follows head
 * office, what stays the store's own and what a failure undoes; removals for whether an item is
 * deleted, archived or left active.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "platform/os/Format.h"
#include "stock/StockLayouts.h"
#include "support/StockRows.h"
#include "support/TestSupport.h"

using testsupport::exec;
using testsupport::scalar;
using testsupport::TrigOutcome;
namespace layouts = stock::layouts;

namespace {

using Shop = testsupport::StockShop;

// Inheriting the shop lets a test call its helpers directly, and gives each test its own, since
// googletest builds a new fixture object per test.
class StockMasterDownload : public ::testing::Test, public Shop {};

using testsupport::putRow;
using testsupport::layoutRows;

}  // namespace

// The trigger names L1, yet both link codes of SC1 must arrive: the download works on the stock
// code. SC2 must stay behind, which the comparison with the store's whole table proves.
TEST_F(StockMasterDownload, ANewItemArrivesWithEveryLinkCodeBalancesSplitCodesAuditAndTillRows) {
    for (const char* link : {"L1", "L2"})
        putRow(f.headDb(), layouts::STKMaster, {{"StockCode", "SC1"}, {"LinkCode", link}, {"BeverageItem", "Y"}});
    putRow(f.headDb(), layouts::STKMaster, {{"StockCode", "SC2"}, {"LinkCode", "L1"}});
    for (const char* split : {"1", "2"})
        putRow(f.headDb(), layouts::STKMstSplitCodes, {{"StockCode", "SC1"}, {"LinkCode", "L1"}, {"SplitCode", split}});

    TrigOutcome out = run("STKMS1", "SC1", "L1");

    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully - Stock Code : SC1 [L1]");
    // Head office's rows but for the beverage mark, which a store sets for itself.
    std::string expected = layoutRows(f.headDb(), layouts::STKMaster, "StockCode = 'SC1'", "BeverageItem");
    EXPECT_EQ(layoutRows(f.storeDb(), layouts::STKMaster, "1 = 1", "BeverageItem"), expected);
    EXPECT_EQ(store("SELECT BeverageItem FROM STKMaster"), "N|\nN|\n");
    // One balance row per warehouse, W1 to W3, under a blank link code: balances belong to the
    // stock code, so two link codes do not make six rows.
    EXPECT_EQ(store("SELECT Wh, LinkCode, AP, OnHand, OnHand31, Damaged, LastGRVNo, Lastsupplier, Binloc1, Binloc5, "
                    "DTODate, DTOTime FROM STKBalance ORDER BY Wh"),
              "W1||0|0|0|0|0| | | |2026/03/14|10:30:00|\n"
              "W2||0|0|0|0|0| | | |2026/03/14|10:30:00|\n"
              "W3||0|0|0|0|0| | | |2026/03/14|10:30:00|\n");
    EXPECT_EQ(layoutRows(f.storeDb(), layouts::STKMstSplitCodes, "1 = 1"),
              layoutRows(f.headDb(), layouts::STKMstSplitCodes, "1 = 1"));
    // One audit row for the trigger, not one per link code.
    EXPECT_EQ(audits(), "STKMST|INSERT/UPDATE|INSERT/UPDATE STOCK ITEM|\n");
    EXPECT_EQ(store("SELECT CO, Branch, StockCode FROM SysAudit"), "01|001|SC1|\n");
    EXPECT_EQ(tillRows(), "0|001|T1|SC1|STKMST|\n0|001|T2|SC1|STKMST|\n");
    EXPECT_TRUE(f.view().reports.empty());
}

TEST_F(StockMasterDownload, AnExistingItemKeepsWhatTheStoreWorksOutAndItsArchivedStatus) {
    // A column that the download overwrites shows up by name in the loop below. Status is D here
    // against A at head office: a download must not revive an item the store has archived.
    const std::map<std::string, std::string> local = {
        {"StockType", "X"},      {"Binlocation", "BIN-7"},   {"LastCostExcl", "11.5"},  {"LastCostIncl", "12.5"},
        {"AvgCostExcl", "13.5"}, {"AvgCostIncl", "14.5"},    {"RebateAvgExcl", "0.75"}, {"RebateLastExcl", "0.25"},
        {"ItemID", "4711"},      {"SellBelowCost", "Y"},     {"BaseCostExcl", "3.5"},   {"BaseCostIncl", "4.5"},
        {"OnlineRange", "Z"},    {"BeverageItem", "Y"},      {"Status", "D"}};
    std::map<std::string, std::string> storeRow = local;
    storeRow.insert({{"StockCode", "SC1"}, {"LinkCode", "L1"}});
    putRow(f.storeDb(), layouts::STKMaster, storeRow, "store");
    putRow(f.storeDb(), layouts::STKMaster, {{"StockCode", "SC1"}, {"LinkCode", "L2"}, {"Status", "A"}}, "store");
    // Head office spells the code in lower case with a trailing blank; a match that missed it
    // would add a third row.
    putRow(f.headDb(), layouts::STKMaster, {{"StockCode", "sc1 "}, {"LinkCode", "L1"}, {"Status", "A"}});
    putRow(f.headDb(), layouts::STKMaster, {{"StockCode", "SC1"}, {"LinkCode", "L2"}, {"Status", "D"}});
    // An existing balance keeps its quantity and bin, 42 and B7, and takes the new date; W2 and W3
    // are missing and get empty rows.
    exec(f.storeDb(), "INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, Wh, OnHand, Binloc1, DTODate) "
                      "VALUES ('01','001','SC1','','W1', 42, 'B7', '2020/01/01')");

    ASSERT_EQ(run("STKMS", "SC1").Status, "9");

    // One row per link code still; the store's own columns stay, the rest follow head office.
    EXPECT_EQ(scalar(f.storeDb(), "SELECT COUNT(*) FROM STKMaster"), "2");
    for (const auto& [column, value] : local)
        EXPECT_EQ(scalar(f.storeDb(), "SELECT " + column + " FROM STKMaster WHERE LinkCode = 'L1'"), value) << column;
    EXPECT_EQ(store("SELECT Description1, Units, Weight FROM STKMaster WHERE LinkCode = 'L1'"),
              "head Description1|7|2.5|\n");
    // Head office archives the second link code: so does the store.
    EXPECT_EQ(scalar(f.storeDb(), "SELECT Status FROM STKMaster WHERE LinkCode = 'L2'"), "D");
    EXPECT_EQ(store("SELECT Wh, OnHand, Binloc1, DTODate FROM STKBalance ORDER BY Wh"),
              "W1|42|B7|2026/03/14|\nW2|0| |2026/03/14|\nW3|0| |2026/03/14|\n");
}

// K1 is a kit and a size item, so kit components and sizes are replaced along with the master row.
// One refused balance row must undo all of it.
TEST_F(StockMasterDownload, ARefusedStatementLeavesTheItemKitAndSizesAsTheyWere) {
    putRow(f.headDb(), layouts::STKMaster,
           {{"StockCode", "K1"}, {"StockType", "K"}, {"KitFunction", "1"}, {"SizeItem", "Y"}});
    putRow(f.headDb(), layouts::STKKitMaster, {{"StockCode", "K1"}, {"KitStockCode", "C1"}, {"KitQty", "2"}});
    putRow(f.headDb(), layouts::STKMstSizes, {{"StockCode", "K1"}, {"SizeCode", "M"}, {"Quantity", "3"}});
    putRow(f.storeDb(), layouts::STKMaster, {{"StockCode", "K1"}, {"StockType", "K"}, {"KitFunction", "1"}}, "store");
    putRow(f.storeDb(), layouts::STKKitMaster, {{"StockCode", "K1"}, {"KitStockCode", "OLD"}}, "store");
    putRow(f.storeDb(), layouts::STKMstSizes, {{"StockCode", "K1"}, {"SizeCode", "S"}, {"Quantity", "5"}}, "store");
    // Refusing W3 alone leaves W1 and W2 acceptable, so the empty balance table afterwards shows
    // that no partial set survives.
    testsupport::openRaw(f.storeDb())
        ->executeScript("CREATE TRIGGER Refuse BEFORE INSERT ON STKBalance WHEN NEW.Wh = 'W3' "
                        "BEGIN SELECT RAISE(ABORT, 'warehouse W3 is closed'); END");
    std::string before = layoutRows(f.storeDb(), layouts::STKMaster, "1 = 1") +
                         layoutRows(f.storeDb(), layouts::STKKitMaster, "1 = 1") +
                         layoutRows(f.storeDb(), layouts::STKMstSizes, "1 = 1");

    TrigOutcome out = run("STKMS", "K1");

    EXPECT_EQ(out.Status, "2");
    EXPECT_NE(out.ReturnMsg.find("warehouse W3 is closed"), std::string::npos) << out.ReturnMsg;
    EXPECT_EQ(layoutRows(f.storeDb(), layouts::STKMaster, "1 = 1") +
                  layoutRows(f.storeDb(), layouts::STKKitMaster, "1 = 1") +
                  layoutRows(f.storeDb(), layouts::STKMstSizes, "1 = 1"),
              before);
    EXPECT_EQ(store("SELECT * FROM STKBalance"), "");
    EXPECT_EQ(audits(), "");
    EXPECT_EQ(tillRows(), "");
    // The kit's costs were not recalculated over the old rows either.
    EXPECT_EQ(scalar(f.storeDb(), "SELECT VATCode FROM STKMaster"), "store VATCode");
}

// The other item keeps STKMaster readable and filled, so this is a plain miss, which fails with
// its own message and a log line, and not a read error.
TEST_F(StockMasterDownload, AnItemHeadOfficeDoesNotHaveWritesNothing) {
    putRow(f.headDb(), layouts::STKMaster, {{"StockCode", "OTHER"}});
    TrigOutcome out = run("STKMS", "SC1", "L1");
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "Source Data NOT FOUND");
    EXPECT_TRUE(f.view().logged("[STKMS] - Source Data not Found : SC1/L1"));
    EXPECT_EQ(store("SELECT COUNT(*) FROM STKMaster") + store("SELECT COUNT(*) FROM SysAudit") + tillRows(),
              "0|\n0|\n");
}

// K1 is a kit with sizes, so one item leads the download to every table in the list. Dropping a
// table makes its read fail; the master and audit tables must then still be empty, wherever in the
// sequence that read comes.
TEST(StockMasterReads, AFailedReadFailsTheTriggerBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        bool headOffice;
        const char* table;
        const char* message;  // the fresh ReturnMsg begins with it, the database's words follow
    };
    const Case cases[] = {
        {"warehouses", false, "SysWH", "SQL Error reading SysWH \r"},
        {"item", true, "STKMaster", "[stkms_GetSourceData] - ERROR Reading STKMaster - [K1] Link[]\r"},
        {"kit rows", true, "STKKitMaster", "ERROR Reading STKKitMaster - [K1] Link[]\r"},
        {"split codes", true, "STKMstSplitCodes",
         "[stkms_Write_SplitCodes] - ERROR Reading STKMstSplitCodes - [K1] Link[]\r"},
        {"sizes", true, "STKMstSizes", "[STKMS_RangeKitItems] - ERROR Reading STKMstSizes - [K1] Link[]\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shop shop;
        testsupport::ServerFixture& f = shop.f;
        putRow(f.headDb(), layouts::STKMaster,
               {{"StockCode", "K1"}, {"StockType", "K"}, {"KitFunction", "1"}, {"SizeItem", "Y"}});
        putRow(f.headDb(), layouts::STKKitMaster, {{"StockCode", "K1"}, {"KitStockCode", "C1"}});
        exec(c.headOffice ? f.headDb() : f.storeDb(), std::string("DROP TABLE ") + c.table);
        TrigOutcome out = shop.run("STKMS", "K1");
        EXPECT_EQ(out.Status, "2");
        EXPECT_EQ(out.ReturnMsg.rfind(c.message, 0), 0u) << out.ReturnMsg;
        EXPECT_NE(out.ReturnMsg.find("no such table"), std::string::npos) << out.ReturnMsg;
        EXPECT_EQ(shop.store("SELECT COUNT(*) FROM STKMaster") + shop.store("SELECT COUNT(*) FROM SysAudit"),
                  "0|\n0|\n");
    }
}

// The outcome depends on the store's quantity. S has 0 and is unknown to head office, so it stays;
// M has 5 and is unknown, so it goes. The store's l with a trailing blank matches L: it keeps its
// spelling and takes 4 and 9.5. XL is new and is added. Three rows remain, with quantities 0, 1
// and 4.
TEST_F(StockMasterDownload, ASizeItemKeepsTheStoreSizesItCountedNothingIn) {
    putRow(f.headDb(), layouts::STKMaster, {{"StockCode", "SZ"}, {"LinkCode", "L1"}, {"SizeItem", "Y"}});
    putRow(f.headDb(), layouts::STKMstSizes, {{"StockCode", "SZ"}, {"LinkCode", "L1"}, {"SizeCode", "L"},
                                              {"Quantity", "4"}, {"SellIncl", "9.5"}});
    putRow(f.headDb(), layouts::STKMstSizes, {{"StockCode", "SZ"}, {"LinkCode", "L1"}, {"SizeCode", "XL"},
                                              {"Quantity", "1"}});
    for (auto [size, quantity] : {std::pair{"S", "0"}, {"M", "5"}, {"l ", "0"}})
        putRow(f.storeDb(), layouts::STKMstSizes,
               {{"StockCode", "SZ"}, {"LinkCode", "L1"}, {"SizeCode", size}, {"Quantity", quantity}}, "store");

    ASSERT_EQ(run("STKMS", "SZ", "L1").Status, "9");

    EXPECT_EQ(store("SELECT SizeCode, Quantity, SellIncl, CostExcl FROM STKMstSizes ORDER BY Quantity, SizeCode"),
              "S|0|2.5|2.5|\nXL|1|2.5|2.5|\nl |4|9.5|2.5|\n");
}

TEST(StockMasterRemoval, WhatRemainsOfAnItemDependsOnItsStockTransactionsAndKits) {
    // The item's rows in every table the removal clears, and another item's beside them.
    const char* const tables[] = {"STKPrice",   "STKKitMaster",   "STKSerialMst",   "STKMstSizes", "STKBalance",
                                  "STKBalHist", "STKBalBins",     "STKBalHistBins", "STKAltBarcodes",
                                  "STKAltStockCodes", "STKAltSuppliers", "STKMstAssItems"};
    struct Case {
        const char* what;
        const char* setUp;  // SQLite script on the store
        const char* status;
        const char* itemStatus;  // the status of each link code afterwards; "" when deleted
        // Field name and description of the one audit row: two bars mean a row with both blank, an
        // empty string means no row.
        const char* audit;
    };
    // Three outcomes are possible while the tables can be read. Stock on hand or a transaction
    // archives the item with status D, use as a component in a kit leaves it at A, and otherwise
    // it is deleted along with its rows in the other tables. KIT has no STKMaster row here; its
    // component row alone holds SC1.
    const Case cases[] = {
        {"stock on hand", "UPDATE STKBalance SET OnHand = 3 WHERE StockCode = 'SC1'", "9", "D|\nD|\n",
         "DELETE|MARK ITEM AS ARCHIVED|"},
        {"transactions", "INSERT INTO STKTxan (CO, Branch, StockCode) VALUES ('01','001','SC1')", "9", "D|\nD|\n",
         "DELETE|MARK ITEM AS ARCHIVED|"},
        {"active kit component",
         "INSERT INTO STKKitMaster (CO, Branch, StockCode, KitStockCode) VALUES ('01','001','KIT','SC1')", "9",
         "A|\nA|\n", "||"},
        {"nothing holds it", "", "9", "", "DELETE|MARK ITEM AS DELETED|"},
        {"unreadable transactions", "DROP TABLE STKTxan", "2", "A|\nA|\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shop shop;
        auto db = shop.f.storeDb();
        for (const char* link : {"L1", "L2"})
            putRow(db, layouts::STKMaster, {{"StockCode", "SC1"}, {"LinkCode", link}, {"Status", "A"}}, "store");
        putRow(db, layouts::STKMaster, {{"StockCode", "SC2"}, {"Status", "A"}}, "store");
        for (const char* table : tables) {
            for (const char* code : {"SC1", "SC2"}) {
                testsupport::script(db, std::string("INSERT INTO ") + table + " (CO, Branch, StockCode) VALUES ('01','001','" +
                                            code + "')");
            }
        }
        // A row that names the item as the alternative of another item goes with it.
        testsupport::script(db, "INSERT INTO STKAltStockCodes (CO, Branch, StockCode, AltStockCode) "
                                "VALUES ('01','001','SC2','SC1')");
        // Runs after the seeding, because the stock-on-hand case updates a balance row that has to
        // exist.
        if (*c.setUp) testsupport::script(db, c.setUp);

        TrigOutcome out = shop.run("STKMSD", "SC1");

        EXPECT_EQ(out.Status, c.status) << out.ReturnMsg;
        if (*c.status == '2') { EXPECT_EQ(out.ReturnMsg, "Target Data - SQL Read Error on Database"); }
        EXPECT_EQ(shop.store("SELECT Status FROM STKMaster WHERE StockCode = 'SC1' ORDER BY LinkCode"), c.itemStatus);
        bool deleted = std::string(c.itemStatus).empty();
        // Archiving the item or leaving it active keeps its rows in every table, so the count is
        // either 0 or 1. The row of KIT and the extra one under SC2 do not enter it, since they
        // carry other stock codes.
        for (const char* table : tables) {
            std::string left = scalar(db, std::string("SELECT COUNT(*) FROM ") + table + " WHERE StockCode = 'SC1'");
            EXPECT_EQ(left, deleted ? "0" : "1") << table;
        }
        // That row is filed under SC2, so a delete by stock code alone would miss it.
        EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM STKAltStockCodes WHERE AltStockCode = 'SC1'"), deleted ? "0" : "1");
        EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM STKMaster WHERE StockCode = 'SC2'"), "1");
        EXPECT_EQ(shop.store("SELECT FieldName, FieldDesc FROM SysAudit"), *c.audit ? std::string(c.audit) + "\n" : "");
    }
}

// Removing an absent item succeeds with the normal message; with no change made there is nothing
// to audit.
TEST(StockMasterRemoval, AnItemTheStoreNeverHadIsDoneWithoutAnAuditRow) {
    Shop shop;
    TrigOutcome out = shop.run("STKMSD", "SC1", "L1");
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully - Stock Code : SC1 [L1]");
    EXPECT_EQ(shop.audits(), "");
}

TEST(StockMasterModes, InGlobalStockMasterModeNeitherLineReachesTheseHandlers) {
    Shop shop;
    // The parameter row has a blank branch and module, and still governs the shop's branch 001.
    exec(shop.f.storeDb(), "INSERT INTO SYSParameter (CO, Branch, ModCode, ParamNo, ParamValue) VALUES "
                           "('01', '', '', 65, 'G')");
    // The ordinary handlers would find these rows and write the item and the price, and would
    // delete SC9 at the store. The final checks show that none of this happened.
    putRow(shop.f.headDb(), layouts::STKMaster, {{"StockCode", "SC1"}});
    putRow(shop.f.headDb(), layouts::STKPrice, {{"StockCode", "SC1"}, {"PriceCode", "P1"}});
    putRow(shop.f.storeDb(), layouts::STKMaster, {{"StockCode", "SC9"}}, "store");
    // The global twins take the rows and find nothing of them in the group-wide tables.
    for (auto [txTp, code, message] :
         {std::tuple{"STKMS", "SC1", "Source Data NOT FOUND"},
          {"STKSP", "SC1", "[SysTOLM_GSMPrice - gsmsp_GetSourceData] : Source Data NOT FOUND"},
          {"STKMSD", "SC9", "Source Data NOT FOUND"}}) {
        TrigOutcome out = shop.run(txTp, code);
        EXPECT_EQ(out.ReturnMsg, message) << txTp;
    }
    EXPECT_EQ(shop.store("SELECT StockCode FROM STKMaster"), "SC9|\n");
    EXPECT_EQ(shop.store("SELECT COUNT(*) FROM STKPrice") + shop.audits(), "0|\n");
}

TEST_F(StockMasterDownload, AKitGetsItsComponentsOnceAndIsCostedFromThem) {
    for (const char* link : {"L1", "L2"}) {
        // Two link codes make two kit rows at the store, yet the components must arrive once. The
        // zero cost factor, extra costs and waste keep the result to the plain sum of the
        // components.
        putRow(f.headDb(), layouts::STKMaster, {{"StockCode", "K1"}, {"LinkCode", link}, {"StockType", "K"},
                                                {"KitFunction", "1"}, {"KitCostFactor", "0"}, {"KitCost1", "0"},
                                                {"KitCost2", "0"}, {"KitCost3", "0"}, {"KitWastePerc", "0"}});
    }
    for (auto [component, quantity] : {std::pair{"C1", "2"}, {"C2", "3"}})
        putRow(f.headDb(), layouts::STKKitMaster,
               {{"StockCode", "K1"}, {"KitStockCode", component}, {"KitLinkCode", ""}, {"KitQty", quantity},
                {"KitProdItem", "N"}});
    // This component is not in head office's kit and has to disappear.
    putRow(f.storeDb(), layouts::STKKitMaster, {{"StockCode", "K1"}, {"KitStockCode", "GONE"}}, "store");
    // The component costs exist only at the store, so the kit can be costed only from the store's
    // own figures.
    for (auto [component, cost] : {std::pair{"C1", "1.5"}, {"C2", "4"}})
        putRow(f.storeDb(), layouts::STKMaster,
               {{"StockCode", component}, {"LinkCode", ""}, {"VATCode", "S"}, {"AvgCostExcl", cost},
                {"RebateLastExcl", "0"}, {"RebateAvgExcl", "0"}},
               "store");

    ASSERT_EQ(run("STKMS", "K1").Status, "9");

    EXPECT_EQ(store("SELECT CO, Branch, KitStockCode, KitQty FROM STKKitMaster ORDER BY KitStockCode"),
              "01|001|C1|2|\n01|001|C2|3|\n");
    // 2 x 1.5 + 3 x 4 under the standard rate, on the kit row the recalculation finds first.
    EXPECT_EQ(store("SELECT AvgCostExcl, VATCode FROM STKMaster WHERE StockCode = 'K1' AND AvgCostExcl = 15"),
              "15|S|\n");
    // The first audit row comes from the download, the second from the costing.
    EXPECT_EQ(audits(), "STKMST|INSERT/UPDATE|INSERT/UPDATE STOCK ITEM|\n"
                        "STKMSA|AvgCostExcl|Costs Update from KITS Revaluation (K1)|\n");
}

// The production path is the ODBC driver manager: the item and its price arrive the same way
// through it, the existing link code found under another letter case.
class StockMasterPaths : public ::testing::TestWithParam<testsupport::Backend> {};

// The store's sc1 and l1 with a trailing blank is found as head office's SC1 / L1: it keeps its
// spelling and its item id 4711 and takes the 12 units. L2 is new and is inserted with head
// office's values, the item id 7 included.
TEST_P(StockMasterPaths, AnItemAndItsPriceArriveOnEitherPath) {
    Shop shop(GetParam());
    putRow(shop.f.headDb(), layouts::STKMaster, {{"StockCode", "SC1"}, {"LinkCode", "L1"}, {"Units", "12"}});
    putRow(shop.f.headDb(), layouts::STKMaster, {{"StockCode", "SC1"}, {"LinkCode", "L2"}});
    putRow(shop.f.storeDb(), layouts::STKMaster, {{"StockCode", "sc1"}, {"LinkCode", "l1 "}, {"ItemID", "4711"}},
           "store");
    // Blank link and price codes are valid key values here, so the price must arrive all the same.
    putRow(shop.f.headDb(), layouts::STKPrice, {{"StockCode", "SC1"}, {"LinkCode", ""}, {"PriceCode", ""},
                                                {"Incl", "0.1"}});

    EXPECT_EQ(shop.run("STKMS", "SC1").Status, "9");
    EXPECT_EQ(shop.run("STKSP", "SC1").Status, "9");

    EXPECT_EQ(shop.store("SELECT StockCode, LinkCode, Units, ItemID FROM STKMaster ORDER BY LinkCode"),
              "sc1|l1 |12|4711|\nSC1|L2|7|7|\n");
    // Three balances for two link codes: one per warehouse.
    EXPECT_EQ(shop.store("SELECT COUNT(*) FROM STKBalance") + shop.store("SELECT Incl FROM STKPrice"), "3|\n0.1|\n");
    EXPECT_EQ(shop.audits(), "STKMST|INSERT/UPDATE|INSERT/UPDATE STOCK ITEM|\n"
                             "STKPRC|SELLPRICE|Add/Update SELLING PRICE : |\n");
}

// A value-parameterised suite runs nothing until it is instantiated, so the test above depends on
// this line.
TOLM_ON_BOTH_BACKENDS(StockMasterPaths);

// A branch that keeps its stock under a shared stock branch: the removal finds and removes the
// item there, but its balances, transactions and kit rows are written under the trigger's
// branch, so what holds the item is looked for under both.
TEST(StockMasterRemoval, LooksTestsAndRemovesUnderTheSharedStockBranch) {
    struct Case {
        const char* what;
        const char* setUp;     // SQLite script on the store
        const char* statuses;  // Branch|Status of the item's rows afterwards
        const char* audit;
    };
    // The item lives in branch 000 and again in 001, the trigger's branch. Only the 000 row may
    // change: D when archived, gone when deleted. Whatever holds it is filed under 001, so a look
    // at 000 alone would delete it.
    const Case cases[] = {
        {"stock at the trigger's branch",
         "INSERT INTO STKBalance (CO, Branch, StockCode, Wh, OnHand) VALUES ('01', '001', 'SC1', 'W1', 5)",
         "000|D|\n001|A|\n", "DELETE|MARK ITEM AS ARCHIVED|\n"},
        {"transactions at the trigger's branch", "INSERT INTO STKTxan (CO, Branch, StockCode) VALUES ('01','001','SC1')",
         "000|D|\n001|A|\n", "DELETE|MARK ITEM AS ARCHIVED|\n"},
        {"an active kit at the trigger's branch",
         "INSERT INTO STKKitMaster (CO, Branch, StockCode, KitStockCode) VALUES ('01','001','KIT','SC1')",
         "000|A|\n001|A|\n", "||\n"},
        {"nothing holds it", "", "001|A|\n", "DELETE|MARK ITEM AS DELETED|\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shop shop;
        auto db = shop.f.storeDb();
        // Sends branch 001 to 000 for its stock, so it must be in place before the run.
        exec(db, "INSERT INTO SysBRShare (CO, Branch, SHSTK) VALUES ('01', '001', '000')");
        for (const char* branch : {"000", "001"}) {
            putRow(db, layouts::STKMaster, {{"StockCode", "SC1"}, {"Branch", branch}, {"Status", "A"}}, "store");
            exec(db, std::string("INSERT INTO STKPrice (CO, Branch, StockCode) VALUES ('01', '") + branch + "', 'SC1')");
        }
        if (*c.setUp) testsupport::script(db, c.setUp);

        EXPECT_EQ(shop.run("STKMSD", "SC1").Status, "9");

        EXPECT_EQ(shop.store("SELECT Branch, Status FROM STKMaster ORDER BY Branch"), c.statuses);
        // The expected text begins with 000 as long as the shared row survives, so the flag
        // follows from the case and needs no field of its own.
        bool deleted = std::string(c.statuses).rfind("000", 0) != 0;
        // The price follows the item in the shared branch; the price under 001 stays in every
        // case.
        EXPECT_EQ(shop.store("SELECT Branch FROM STKPrice ORDER BY Branch"), deleted ? "001|\n" : "000|\n001|\n");
        EXPECT_EQ(shop.store("SELECT FieldName, FieldDesc FROM SysAudit"), c.audit);
    }
}
