#include <gtest/gtest.h>

#include "host/Server.h"
#include "icdocs/IcDocsKit.h"
#include "icdocs/SysTOLM_GSMICRanging.h"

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
        EXPECT_EQ(rows(db, "STKMaster", "LinkCode, StockType, Description1"),
                  "|P|Global P1|\nL2|N|Global P1L2|\nL6|N|Global P1L6|\n");
        EXPECT_EQ(rows(db, "STKPrice", "LinkCode, Excl"), "L2|20|\nL6|60|\n");
        EXPECT_EQ(rows(db, "STKAltBarcodes", "BarCode"), "BCL2|\nBCL6|\n");
        EXPECT_EQ(rows(db, "STKBalance", "StockCode, Wh"), "P1|W9|\n");
    }
    EXPECT_EQ(rows(b.head(), "SVRTrig", "TxTp, LinkCode", "TxTp = 'STKSPA'"), "STKSPA|L2|\nSTKSPA|L6|\n");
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
        EXPECT_EQ(rows(db, "STKMaster", "Description1, Status"), "Renamed|X|\n");
    EXPECT_EQ(rows(b.store(), "STKMaster", "AvgCostExcl"), "3|\n");  // the branch keeps its costs
    EXPECT_EQ(scalar(b.head(), "SELECT COUNT(*) FROM SVRTrig"), "0");
    EXPECT_EQ(scalar(b.head(), "SELECT COUNT(*) FROM SysAudit WHERE FormCode = 'GSMRGU'"), "1");

    // An item head office does not hold at the branch: nothing to update.
    globalItem(b.head(), "N2", "", "N", 1);
    EXPECT_TRUE(b.range(2, "N2"));
    EXPECT_EQ(scalar(b.store(), "SELECT COUNT(*) FROM STKMaster WHERE StockCode = 'N2'"), "0");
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
