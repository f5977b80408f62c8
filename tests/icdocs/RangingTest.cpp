#include <gtest/gtest.h>

#include "host/server/Server.h"
#include "icdocs/IcDocsKit.h"
#include "icdocs/RangingLayouts.h"
#include "icdocs/SysTOLM_GSMICRanging.h"
#include "support/LayoutSchema.h"

using namespace icdocstest;
using testsupport::exec;
using testsupport::scalar;

namespace {

// Branch 02 of company 02, ranging at price code R1 into warehouse W9, over its own head office.
struct Branch {
    Site site{"02", "02"};
    Branch() {
        setParam(site, "", 33, "R1");
        setParam(site, "02", 1, "W9");
    }
    bool range(int mode, const std::string& stockCode, const std::string& linkCode = "") {
        site.start(site);
        host::Server& S = site.S();
        S.gicrg_Mode = mode;
        S.gicrg_CO = "02";
        S.gicrg_Branch = "02";
        S.gicrg_StockCode = stockCode;
        S.gicrg_LinkCode = linkCode;
        return icdocs::gicrg_UpdateRange(S);
    }
    std::filesystem::path head() const { return site.f.headDb(); }
    std::filesystem::path store() const { return site.f.storeDb(); }
};

void globalItem(const std::filesystem::path& head, const std::string& code, const std::string& link,
                const std::string& type, int units) {
    exec(head, "INSERT INTO GSMMaster (StockCode, LinkCode, StockType, Description1, Units, SplitCodeItem) VALUES ('" +
                   code + "', '" + link + "', '" + type + "', 'Global " + code + link + "', " + std::to_string(units) +
                   ", 'N')");
    exec(head, "INSERT INTO GSMPrice (StockCode, LinkCode, PriceCode, Excl) VALUES ('" + code + "', '" + link +
                   "', 'R1', " + std::to_string(units * 10) + ")");
    exec(head, "INSERT INTO GSMAltBarcodes (StockCode, LinkCode, BarCode) VALUES ('" + code + "', '" + link + "', 'BC" +
                   link + "')");
}

}  // namespace

// The parent's own row gets its stock and balance rows and an audit row; every other row of
// the code the full add, in ascending units; the audits carry the caller's codes.
TEST(Ranging, AParentCodeRangesEveryRowOfItsCodeByUnits) {
    Branch b;
    globalItem(b.head(), "P1", "L6", "N", 6);
    globalItem(b.head(), "P1", "", "P", 1);
    globalItem(b.head(), "P1", "L2", "N", 2);

    ASSERT_TRUE(b.range(1, "P1")) << b.site.S().gicrg_ErrorText;

    for (const auto& db : {b.head(), b.store()}) {
        EXPECT_EQ(writtenRows(db, "STKMaster", "LinkCode, StockType, Description1"),
                  "|P|Global P1|\nL2|N|Global P1L2|\nL6|N|Global P1L6|\n");
        // A price rule is text in the price table: head office's blank stays blank, not 0.
        EXPECT_EQ(writtenRows(db, "STKPrice", "LinkCode, Excl, Pricerule"), "L2|20||\nL6|60||\n");
        EXPECT_EQ(writtenRows(db, "STKAltBarcodes", "BarCode"), "BCL2|\nBCL6|\n");
        EXPECT_EQ(writtenRows(db, "STKBalance", "StockCode, Wh"), "P1|W9|\n");
    }
    EXPECT_EQ(writtenRows(b.head(), "SVRTrig", "TxTp, LinkCode", "TxTp = 'STKSPA'"), "STKSPA|L2|\nSTKSPA|L6|\n");
    EXPECT_EQ(scalar(b.head(), "SELECT COUNT(*) FROM SysAudit WHERE FormCode = 'GSMRGA' AND StockCode = 'P1' AND "
                               "LinkCode = '' AND Description1 = 'Global P1'"),
              "3");
    EXPECT_EQ(scalar(b.store(), "SELECT COUNT(*) FROM SVRTrig"), "0");
}

TEST(Ranging, ARangeUpdateFollowsTheGlobalMasterAndQueuesNoTriggers) {
    Branch b;
    globalItem(b.head(), "N1", "", "N", 1);
    ASSERT_TRUE(b.range(1, "N1"));
    exec(b.head(), "UPDATE GSMMaster SET Description1 = 'Renamed', Status = 'X', AvgCostExcl = 5");
    exec(b.store(), "UPDATE STKMaster SET AvgCostExcl = 3");
    exec(b.head(), "DELETE FROM SVRTrig");

    ASSERT_TRUE(b.range(2, "N1")) << b.site.S().gicrg_ErrorText;

    for (const auto& db : {b.head(), b.store()})
        EXPECT_EQ(writtenRows(db, "STKMaster", "Description1, Status"), "Renamed|X|\n");
    EXPECT_EQ(writtenRows(b.store(), "STKMaster", "AvgCostExcl"), "3|\n");  // the branch keeps its costs
    EXPECT_EQ(scalar(b.head(), "SELECT COUNT(*) FROM SVRTrig"), "0");
    EXPECT_EQ(scalar(b.head(), "SELECT COUNT(*) FROM SysAudit WHERE FormCode = 'GSMRGU'"), "1");

    // A link code's update lands on the row head office found under it, never on the row of
    // the global item's blank link code.
    exec(b.head(), "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, Description1) VALUES "
                   "('02', '02', 'N1', 'L1', 'Old')");
    exec(b.head(), "UPDATE GSMMaster SET Description1 = 'Again'");
    ASSERT_TRUE(b.range(2, "N1", "L1")) << b.site.S().gicrg_ErrorText;
    EXPECT_EQ(writtenRows(b.head(), "STKMaster", "LinkCode, Description1"), "|Renamed|\nL1|Again|\n");

    // An item head office does not hold at the branch: nothing to update.
    globalItem(b.head(), "N2", "", "N", 1);
    EXPECT_TRUE(b.range(2, "N2"));
    EXPECT_EQ(scalar(b.store(), "SELECT COUNT(*) FROM STKMaster WHERE StockCode = 'N2'"), "0");
}

// What the ranging writes of each stock table is in the schema with its kind, and every
// column it does not write is left out by name.
TEST(Ranging, EveryStockColumnIsWrittenOrLeftOutByName) { testsupport::expectLayoutsInSchema(icdocs::ranging::all()); }

// A kit brings its components and a split-code item its split codes, to head office and the
// store alike, with the global values; how the branch costs a component it already has stays
// its own, and a new component takes the table's defaults for it.
TEST(Ranging, AKitBringsItsComponentsAndSplitCodes) {
    Branch b;
    globalItem(b.head(), "K1", "", "K", 1);
    exec(b.head(), "UPDATE GSMMaster SET SplitCodeItem = 'Y'");
    exec(b.head(), "INSERT INTO GSMKitMaster (StockCode, KitStockCode, KitLinkCode, KitQty, KitlinkQty, KitUnits, "
                   "KitfixedCost) VALUES ('K1', 'C1', '', 2.5, 1, 3, 'Y'), ('K1', 'C2', 'L1', 1, 0.5, 1, 'Y')");
    exec(b.head(), "INSERT INTO GSMMstSplitCodes (StockCode, SplitCode, Description1, Units, PriceExcl) VALUES "
                   "('K1', 1, 'Half', 2, 4.5), ('K1', 2, 'Quarter', 4, 2.25)");
    exec(b.store(), "INSERT INTO STKKitMaster (CO, Branch, StockCode, KitStockCode, KitLinkCode, KitQty, KitFixedCost, "
                    "KitWaste) VALUES ('02', '02', 'K1', 'C1', '', 1, 'N', '5')");

    ASSERT_TRUE(b.range(1, "K1")) << b.site.S().gicrg_ErrorText;

    for (const auto& db : {b.head(), b.store()}) {
        EXPECT_EQ(writtenRows(db, "STKKitMaster",
                       "CO, Branch, StockCode, KitStockCode, KitLinkCode, KitQty, KitLinkQty, KitUnits"),
                  "02|02|K1|C1||2.5|1|3|\n02|02|K1|C2|L1|1|0.5|1|\n");
        EXPECT_EQ(writtenRows(db, "STKMstSplitCodes",
                       "CO, Branch, StockCode, LinkCode, SplitCode, Description1, Units, PriceExcl"),
                  "02|02|K1||1|Half|2|4.5|\n02|02|K1||2|Quarter|4|2.25|\n");
    }
    EXPECT_EQ(writtenRows(b.store(), "STKKitMaster", "KitStockCode, KitFixedCost, KitWaste"), "C1|N|5|\nC2|||\n");
}

// A read that breaks stops the ranging with its text before anything is written.
TEST(Ranging, AFailedReadWritesNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"DROP TABLE GSMKitMaster", "[gicrg_RangeKitItems] SQL Error on Table: GSMKitMaster :-"},
        {"DROP TABLE GSMAltBarcodes", "[gicrg_AddAltBarcodes] SQL Error on Table: GSMAltBarcodes :-"},
        {"DROP TABLE STKMaster", "[gicrg_FindStockItem] SQL Error on Table: STKMaster :-"},
    };
    for (const auto& [fault, message] : cases) {
        SCOPED_TRACE(fault);
        Branch b;
        globalItem(b.head(), "K1", "", "K", 1);
        exec(b.head(), fault);

        EXPECT_FALSE(b.range(1, "K1"));

        EXPECT_EQ(b.site.S().gicrg_ErrorText.rfind(message, 0), 0u) << b.site.S().gicrg_ErrorText;
        for (const char* table : {"STKMaster", "STKPrice", "STKBalance"})
            EXPECT_EQ(scalar(b.store(), std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
        EXPECT_EQ(scalar(b.head(), "SELECT COUNT(*) FROM SVRTrig"), "0");
        EXPECT_TRUE(b.site.S().SQLBatch.empty() && b.site.S().SQLBatch2.empty());
    }
}

namespace {

// Item N1 ranged at head office for branch 02 (two link codes) and for branch 03, with a row in
// each table a de-range touches; its balance in W1 is empty and in W2 `onHandW2`; `txans`
// stock transactions at branch 02. The store holds its own copy, which must stay.
struct Ranged {
    Branch b;
    Ranged(const std::string& type, double onHandW2, int txans, const std::string& co = "02") {
        globalItem(b.head(), "N1", "", type, 1);
        std::string both, head;
        for (const char* branch : {"02", "03"}) {
            for (const char* link : {"", "L6"}) {
                const std::string key = "'" + co + "', '" + branch + "', 'N1', '" + link + "'";
                both += "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, Status) VALUES (" + key + ", 'A');"
                        "INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode) VALUES (" + key + ", 'R1');"
                        "INSERT INTO STKAltBarcodes (CO, Branch, StockCode, LinkCode, BarCode) VALUES (" + key + ", 'B" +
                        link + "');"
                        "INSERT INTO STKBalHist (CO, Branch, StockCode, LinkCode, AP) VALUES (" + key + ", 1);";
            }
            const std::string key = "'" + co + "', '" + branch + "', 'N1'";
            head += "INSERT INTO STKBalance (CO, Branch, StockCode, WH, OnHand) VALUES (" + key + ", 'W1', 0), (" + key +
                    ", 'W2', " + std::to_string(onHandW2) + ");"
                    "INSERT INTO STKKitMaster (CO, Branch, StockCode, KitStockCode) VALUES (" + key + ", 'C1');"
                    "INSERT INTO STKMstSplitCodes (CO, Branch, StockCode, SplitCode) VALUES (" + key + ", 1);";
        }
        for (int i = 0; i < txans; ++i)
            head += "INSERT INTO STKTxan (CO, Branch, StockCode, TxTp) VALUES ('" + co + "', '02', 'N1', 'POSASL');";
        testsupport::script(b.store(), both);
        testsupport::script(b.head(), both + head);
    }
    bool deRange(const std::string& co = "02") {
        b.site.start(b.site);
        host::Server& S = b.site.S();
        S.gicrg_Mode = 3;
        S.gicrg_CO = co;
        S.gicrg_Branch = "02";
        S.gicrg_StockCode = "N1";
        S.gicrg_LinkCode = "";
        return icdocs::gicrg_UpdateRange(S);
    }
    // The item's rows of every table a de-range touches, at branch 02 of head office.
    std::string atBranch() {
        std::string all;
        for (const char* table : {"STKMaster", "STKPrice", "STKBalance", "STKBalHist", "STKKitMaster", "STKAltBarcodes",
                                  "STKMstSplitCodes"})
            all += std::string(table) + ":" + scalar(b.head(), std::string("SELECT COUNT(*) FROM ") + table +
                                                                    " WHERE Branch = '02' AND StockCode = 'N1'") + " ";
        return all;
    }
    std::string everything(const std::filesystem::path& db) {
        std::string all;
        for (const char* table : {"STKMaster", "STKPrice", "STKBalance", "STKBalHist", "STKKitMaster", "STKAltBarcodes",
                                  "STKMstSplitCodes", "SVRTrig", "SysAudit"})
            if (scalar(db, std::string("SELECT COUNT(*) FROM sqlite_master WHERE name = '") + table + "'") == "1")
                all += std::string(table) + ":\n" + testsupport::rowsWhere(db, table, "");
        return all;
    }
};

}  // namespace

// Stock anywhere at the branch marks the item "D", history alone "X"; an item with neither
// loses its stock rows but keeps its split codes. A normal code marks the row read, a parent
// every row of its code. Each goes with one "STKMSD" row and one audit row at head office;
// branch 03 and the store are left alone.
TEST(DeRanging, MarksOrDeletesByStockAndHistory) {
    struct Case {
        const char* name;
        const char* type;
        double onHandW2;
        int txans;
        const char* statuses;  // branch 02's rows by link code
        const char* counts;
    };
    const char* kept = "STKMaster:2 STKPrice:2 STKBalance:2 STKBalHist:2 STKKitMaster:1 STKAltBarcodes:2 STKMstSplitCodes:1 ";
    const Case cases[] = {
        {"stock in a second warehouse", "N", 4, 1, "|D|\nL6|A|\n", kept},
        {"negative stock", "N", -2, 0, "|D|\nL6|A|\n", kept},
        {"history only", "N", 0, 3, "|X|\nL6|A|\n", kept},
        {"neither", "N", 0, 0, "",
         "STKMaster:0 STKPrice:0 STKBalance:0 STKBalHist:0 STKKitMaster:0 STKAltBarcodes:0 STKMstSplitCodes:1 "},
        {"a parent with stock", "P", 1, 0, "|D|\nL6|D|\n", kept},
        {"a parent with history", "P", 0, 1, "|X|\nL6|X|\n", kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ranged r(c.type, c.onHandW2, c.txans);
        const std::string store = r.everything(r.b.store());
        const std::string other = testsupport::rowsWhere(r.b.head(), "STKMaster", " WHERE Branch = '03'");

        ASSERT_TRUE(r.deRange()) << r.b.site.S().gicrg_ErrorText;

        EXPECT_EQ(writtenRows(r.b.head(), "STKMaster", "LinkCode, Status", "Branch = '02'"), c.statuses);
        EXPECT_EQ(r.atBranch(), c.counts);
        EXPECT_EQ(writtenRows(r.b.head(), "SVRTrig", "Status, CO, Branch, TxTp, StockCode, LinkCode, Description1, PriceCode, Text1"),
                  "0|02|02|STKMSD|N1|||||\n");
        EXPECT_EQ(writtenRows(r.b.head(), "SysAudit", "CO, Branch, ModCode, FormCode, StockCode, FieldName, NewText"),
                  "02|02|GSM|GSMRGD|N1|RANGE|De-Range from Branch : 02|\n");
        EXPECT_EQ(testsupport::rowsWhere(r.b.head(), "STKMaster", " WHERE Branch = '03'"), other);
        EXPECT_EQ(r.everything(r.b.store()), store);
    }
}

// A de-range that cannot know the branch's stock or history, or cannot write its trigger or
// audit row, writes nothing and says why; batch 1 is left empty for the next call.
TEST(DeRanging, AFailureWritesNothing) {
    struct Case {
        const char* name;
        double onHandW2;
        const char* fault;  // at head office
        const char* co;
        const char* error;  // the start of gicrg_ErrorText
    };
    const Case cases[] = {
        {"on-hand read fails", 5, "DROP TABLE STKBalance", "02", "[gicrg_GetOnHand] SQL Error on Table: STKBalance :-\r"},
        {"history read fails", 0, "DROP TABLE STKTxan", "02", "[gicrg_FindTxans] SQL Error on Table: STKTxan :-\r"},
        {"not ranged at the branch", 0, "DELETE FROM STKMaster WHERE Branch = '02'", "02", "Item NOT Ranged at Branch : 02"},
        {"trigger row refused", 0, "", "", "1 - Company Code is Blank"},
        {"audit row refused by head office", 0,
         "CREATE TRIGGER refuse BEFORE INSERT ON SysAudit BEGIN SELECT RAISE(ABORT, 'audit refused'); END", "02",
         "[gicrg_DeRange_Item] Head Office Update Failed : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ranged r("N", c.onHandW2, 0, c.co);
        if (*c.fault) testsupport::script(r.b.head(), c.fault);
        const std::string before = r.everything(r.b.head());

        EXPECT_FALSE(r.deRange(c.co));

        const host::Server& S = r.b.site.S();
        EXPECT_EQ(S.gicrg_ErrorText.rfind(c.error, 0), 0u) << S.gicrg_ErrorText;
        EXPECT_EQ(r.everything(r.b.head()), before);
        EXPECT_TRUE(S.SQLBatch.empty());
    }
}
