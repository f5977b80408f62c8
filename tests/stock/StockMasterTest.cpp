#include <gtest/gtest.h>

#include <map>

#include "host/Server.h"
#include "host/SysTOLMControl.h"
#include "platform/os/Format.h"
#include "stock/StockLayouts.h"
#include "support/StockRows.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

using testsupport::exec;
using testsupport::scalar;
using testsupport::TrigOutcome;
namespace layouts = stock::layouts;

namespace {

// A head office and a store of company "01", branch "001": standard VAT 15%, three
// warehouses, two offline tills, the till triggers asked for (branch parameter 134 "Y").
class Shop {
public:
    Shop() {
        testsupport::seedCompany(f.storeDb(), "01", "001");
        exec(f.storeDb(), "INSERT INTO SYSParameter (CO, Branch, ModCode, ParamNo, ParamValue) VALUES "
                          "('01', '', '', 1, '15'), ('01', '001', '', 134, 'Y')");
        exec(f.storeDb(), "INSERT INTO SysTax (TaxCode, TaxRate) VALUES ('S', 15), ('Z', 0), ('E', 0)");
        exec(f.storeDb(), "INSERT INTO SysWH (CO, Branch, WH) VALUES ('01','001','W2'), ('01','001','W1'), "
                          "('01','001','W3'), ('01','002','X9')");
        exec(f.storeDb(), "INSERT INTO POSTillMaster (CO, Branch, TillNo, OfflineTill) VALUES "
                          "('01','001','T1','Y'), ('01','001','T2','Y'), ('01','001','T3','N')");
    }

    // Runs the head-office pass over one trigger and gives its outcome.
    TrigOutcome run(const std::string& txTp, const std::string& stockCode, const std::string& linkCode = "") {
        testsupport::prepareController(f);
        f.login("01", "001");
        testsupport::Trig t;
        t.TxTp = txTp;
        t.StockCode = stockCode;
        t.LinkCode = linkCode;
        long long id = testsupport::addTrigger(f.headDb(), t);
        host::Process_Remote_Triggers(f.S());
        return testsupport::triggerOutcome(f.headDb(), id);
    }

    std::string store(const std::string& sql) { return testsupport::rowsOf(f.storeDb(), sql); }
    std::string tillRows() {
        return store("SELECT Status, Branch, TillNo, StockCode, SubAccount FROM SVRTrig WHERE TxTp = 'OTLSVR' "
                     "ORDER BY TillNo");
    }
    std::string audits() { return store("SELECT FormCode, FieldName, FieldDesc FROM SysAudit ORDER BY RecID"); }

    testsupport::ServerFixture f;
};

class StockMasterDownload : public ::testing::Test, public Shop {};

using testsupport::putRow;
using testsupport::layoutRows;

}  // namespace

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
    EXPECT_EQ(store("SELECT Wh, LinkCode, AP, OnHand, OnHand31, Damaged, LastGRVNo, Lastsupplier, Binloc1, Binloc5, "
                    "DTODate, DTOTime FROM STKBalance ORDER BY Wh"),
              "W1||0|0|0|0|0| | | |2026/03/14|10:30:00|\n"
              "W2||0|0|0|0|0| | | |2026/03/14|10:30:00|\n"
              "W3||0|0|0|0|0| | | |2026/03/14|10:30:00|\n");
    EXPECT_EQ(layoutRows(f.storeDb(), layouts::STKMstSplitCodes, "1 = 1"),
              layoutRows(f.headDb(), layouts::STKMstSplitCodes, "1 = 1"));
    EXPECT_EQ(audits(), "STKMST|INSERT/UPDATE|INSERT/UPDATE STOCK ITEM|\n");
    EXPECT_EQ(store("SELECT CO, Branch, StockCode FROM SysAudit"), "01|001|SC1|\n");
    EXPECT_EQ(tillRows(), "0|001|T1|SC1|STKMST|\n0|001|T2|SC1|STKMST|\n");
    EXPECT_TRUE(f.view().reports.empty());
}

TEST_F(StockMasterDownload, AnExistingItemKeepsWhatTheStoreWorksOutAndItsArchivedStatus) {
    const std::map<std::string, std::string> local = {
        {"StockType", "X"},      {"Binlocation", "BIN-7"},   {"LastCostExcl", "11.5"},  {"LastCostIncl", "12.5"},
        {"AvgCostExcl", "13.5"}, {"AvgCostIncl", "14.5"},    {"RebateAvgExcl", "0.75"}, {"RebateLastExcl", "0.25"},
        {"ItemID", "4711"},      {"SellBelowCost", "Y"},     {"BaseCostExcl", "3.5"},   {"BaseCostIncl", "4.5"},
        {"OnlineRange", "Z"},    {"BeverageItem", "Y"},      {"Status", "D"}};
    std::map<std::string, std::string> storeRow = local;
    storeRow.insert({{"StockCode", "SC1"}, {"LinkCode", "L1"}});
    putRow(f.storeDb(), layouts::STKMaster, storeRow, "store");
    putRow(f.storeDb(), layouts::STKMaster, {{"StockCode", "SC1"}, {"LinkCode", "L2"}, {"Status", "A"}}, "store");
    putRow(f.headDb(), layouts::STKMaster, {{"StockCode", "sc1 "}, {"LinkCode", "L1"}, {"Status", "A"}});
    putRow(f.headDb(), layouts::STKMaster, {{"StockCode", "SC1"}, {"LinkCode", "L2"}, {"Status", "D"}});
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

TEST_F(StockMasterDownload, ARefusedStatementLeavesTheItemKitAndSizesAsTheyWere) {
    putRow(f.headDb(), layouts::STKMaster,
           {{"StockCode", "K1"}, {"StockType", "K"}, {"KitFunction", "1"}, {"SizeItem", "Y"}});
    putRow(f.headDb(), layouts::STKKitMaster, {{"StockCode", "K1"}, {"KitStockCode", "C1"}, {"KitQty", "2"}});
    putRow(f.headDb(), layouts::STKMstSizes, {{"StockCode", "K1"}, {"SizeCode", "M"}, {"Quantity", "3"}});
    putRow(f.storeDb(), layouts::STKMaster, {{"StockCode", "K1"}, {"StockType", "K"}, {"KitFunction", "1"}}, "store");
    putRow(f.storeDb(), layouts::STKKitMaster, {{"StockCode", "K1"}, {"KitStockCode", "OLD"}}, "store");
    putRow(f.storeDb(), layouts::STKMstSizes, {{"StockCode", "K1"}, {"SizeCode", "S"}, {"Quantity", "5"}}, "store");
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

TEST_F(StockMasterDownload, AnItemHeadOfficeDoesNotHaveWritesNothing) {
    putRow(f.headDb(), layouts::STKMaster, {{"StockCode", "OTHER"}});
    TrigOutcome out = run("STKMS", "SC1", "L1");
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "Source Data NOT FOUND");
    EXPECT_TRUE(f.view().logged("[STKMS] - Source Data not Found : SC1/L1"));
    EXPECT_EQ(store("SELECT COUNT(*) FROM STKMaster") + store("SELECT COUNT(*) FROM SysAudit") + tillRows(),
              "0|\n0|\n");
}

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
