#include <gtest/gtest.h>

#include <functional>

#include "host/Server.h"
#include "stock/StockReference.h"
#include "platform/db/SqliteConnection.h"
#include "support/TestSupport.h"

using namespace host;
using testsupport::ServerFixture;

namespace {

// Set-up in SQLite's own dialect: tables, triggers and seed rows of a test database.
void script(const std::filesystem::path& db, const std::string& sql) {
    testsupport::openRaw(db)->executeScript(sql);
}

namespace fs = std::filesystem;

enum class WhenEmpty { KeepAndFail, ClearAndFail, KeepAndSucceed };

struct Member {
    std::string txTp;
    std::vector<std::string> tables;
    std::function<bool(Server&)> handler;
    WhenEmpty whenEmpty;
    std::string notFound;  // ReturnMsg when head office has no rows of the company
    std::string readText;  // ReturnMsg begins with it when the head-office read fails
};

const std::vector<Member>& members() {
    static const std::vector<Member> all = {
        {"STKC0X", {"STKCategory0"}, stock::stkc0_Process, WhenEmpty::KeepAndFail,
         "[STKC0X] - Source Data not Found : SC1", "SQL Error Reading : STKCategory0\r"},
        {"STKC1X", {"STKCategory1"}, stock::stkc1_Process, WhenEmpty::KeepAndFail,
         "[STKC1X] - Source Data not Found : SC1", "SQL Error Reading : STKCategory1\r"},
        {"STKC2X", {"STKCategory2"}, stock::stkc2_Process, WhenEmpty::KeepAndFail,
         "[STKC2X] - Source Data not Found : SC1", "SQL Error Reading : STKCategory2\r"},
        {"STKC3X", {"STKCategory3"}, stock::stkc3_Process, WhenEmpty::KeepAndFail,
         "[STKC3X] - Source Data not Found : SC1", "SQL Error Reading : STKCategory3\r"},
        {"STKC4X", {"STKCategory4"}, stock::stkc4_Process, WhenEmpty::KeepAndFail,
         "[STKC4X] - Source Data not Found : SC1", "SQL Error Reading : STKCategory4\r"},
        {"STKDEP", {"STKDept", "STKSubDept"}, stock::stkdep_Process, WhenEmpty::KeepAndFail,
         "[STKDEP] - Department Source Data not Found", "[STKDEP] SQL Error Reading STKDept : \r"},
        {"STKPSX", {"STKPack"}, stock::stkps_Process, WhenEmpty::KeepAndSucceed,
         "[STKPSX] - Source Data not Found : SC1", "SQL Error Reading : STKPack\r"},
        {"STKPRP", {"STKProperty"}, stock::stkprp_Process, WhenEmpty::KeepAndFail,
         "[STKPRP] - Stock Property Source Data not Found", "SQL Error Reading : STKProperty\r"},
        {"STKVRX", {"STKVariant"}, stock::stkvr_Process, WhenEmpty::KeepAndFail,
         "[STKVRX] - Source Data not Found : SC1", "Error - Reading STKVariant : SC1\r"},
        {"STKBRD", {"STKBrands"}, stock::stkbrd_Process, WhenEmpty::ClearAndFail, "[STKBRD] - Source Data not Found",
         "SQL Error Reading STKBrands: "},
        {"STKUOM", {"STKUOMUnits"}, stock::stkuom_Process, WhenEmpty::ClearAndFail,
         "[STKUOM] - Source Data not Found", "SQL Error Reading [STKUOMUnits] : "},
        {"STKUMC", {"STKUOMConversion"}, stock::stkumc_Process, WhenEmpty::ClearAndFail,
         "[STKUMC] - Source Data not Found", "SQL Error Reading stkucands: "},
        {"STKPCT", {"STKUOMContainer"}, stock::stkpct_Process, WhenEmpty::ClearAndFail,
         "[STKPCT] - Source Data not Found", "SQL Error Reading stkpcands: "},
        {"STKPKG", {"STKUOMPackage"}, stock::stkpkg_Process, WhenEmpty::ClearAndFail,
         "[STKPKG] - Source Data not Found", "SQL Error Reading stkpkands: "},
    };
    return all;
}

std::vector<std::pair<std::string, std::string>> columnsOf(const fs::path& db, const std::string& table) {
    std::vector<std::pair<std::string, std::string>> columns;
    for (const auto& row : db::NativeSqliteLink(db.string()).fetch("PRAGMA table_info(" + table + ")").rows)
        if (*row[1] != "RecID") columns.emplace_back(*row[1], *row[2]);
    return columns;
}

// Rows of one company in any reference table, every column filled after its declared type:
// texts name their row and origin, numbers carry decimals, the bit column alternates.
void seed(const fs::path& db, const std::string& table, const std::string& co, int count, const std::string& origin) {
    auto columns = columnsOf(db, table);
    std::string names, sql;
    for (const auto& [name, type] : columns) names += (names.empty() ? "" : ",") + name;
    for (int i = 1; i <= count; ++i) {
        std::string values;
        int ordinal = 0;
        for (const auto& [name, type] : columns) {
            ++ordinal;
            std::string v;
            if (name == "CO") v = "'" + co + "'";
            else if (name == "Returnable") v = std::to_string(i % 2);
            else if (type == "INTEGER") v = std::to_string(i * 100 + ordinal);
            else if (type == "REAL") v = std::to_string(i) + ".125";
            else v = "'" + origin + "''s " + name + " " + std::to_string(i) + "'";
            values += (values.empty() ? "" : ",") + v;
        }
        sql += "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ");";
    }
    script(db, "BEGIN;" + sql + "COMMIT;");
}

// A company's rows of a table as text, in a stable order, without the identity column.
std::string companyRows(const fs::path& db, const std::string& table, const std::string& co) {
    std::string names;
    for (const auto& [name, type] : columnsOf(db, table)) names += (names.empty() ? "" : ",") + name;
    std::string out;
    for (const auto& row : testsupport::select(db, "SELECT " + names + " FROM " + table + " WHERE CO = '" + co +
                                                       "' ORDER BY " + names)
                               .rows) {
        for (const auto& cell : row) out += (cell ? *cell : "NULL") + "|";
        out += "\n";
    }
    return out;
}

void setTrigger(Server& S, const std::string& txTp) {
    S.RemoteTrigger = {};
    S.RemoteTrigger.CO = "01";
    S.RemoteTrigger.Branch = "001";
    S.RemoteTrigger.TxTp = txTp;
    S.RemoteTrigger.StockCode = "SC1";
}

}  // namespace

TEST(StockReference, EachReplacesItsTablesForTheTriggersCompanyOnly) {
    for (const Member& m : members()) {
        SCOPED_TRACE(m.txTp);
        ServerFixture f;
        for (const std::string& t : m.tables) {
            seed(f.headDb(), t, "01", 3, "head");
            seed(f.headDb(), t, "02", 2, "head");
            seed(f.storeDb(), t, "01", 2, "old");
            seed(f.storeDb(), t, "02", 2, "other");
        }
        f.connect();
        setTrigger(f.S(), m.txTp);
        f.S().RemoteTrigger.ReturnMsg = "stale";

        EXPECT_TRUE(m.handler(f.S())) << f.S().RemoteTrigger.ReturnMsg;
        EXPECT_EQ(f.S().RemoteTrigger.ReturnMsg, "");
        for (const std::string& t : m.tables) {
            EXPECT_EQ(companyRows(f.storeDb(), t, "01"), companyRows(f.headDb(), t, "01")) << t;
            EXPECT_NE(companyRows(f.storeDb(), t, "01"), "") << t;
            EXPECT_EQ(companyRows(f.storeDb(), t, "02").find("head"), std::string::npos) << t;
            EXPECT_NE(companyRows(f.storeDb(), t, "02").find("other"), std::string::npos) << t;
        }
        EXPECT_TRUE(f.view().reports.empty());
    }
}

TEST(StockReference, AHeadOfficeWithoutRowsOfTheCompanyKeepsOrClearsAsEachTableDoes) {
    for (const Member& m : members()) {
        SCOPED_TRACE(m.txTp);
        ServerFixture f;
        for (const std::string& t : m.tables) {
            seed(f.headDb(), t, "02", 2, "head");
            seed(f.storeDb(), t, "01", 2, "old");
        }
        f.connect();
        setTrigger(f.S(), m.txTp);
        std::string before = companyRows(f.storeDb(), m.tables[0], "01");

        bool ok = m.handler(f.S());

        EXPECT_EQ(ok, m.whenEmpty == WhenEmpty::KeepAndSucceed);
        EXPECT_EQ(f.S().RemoteTrigger.ReturnMsg, m.notFound);
        EXPECT_TRUE(f.view().logged(m.notFound));
        EXPECT_EQ(companyRows(f.storeDb(), m.tables[0], "01"), m.whenEmpty == WhenEmpty::ClearAndFail ? "" : before);
    }
}

TEST(StockReference, AFailedHeadOfficeReadFailsTheTriggerAndKeepsTheStoreRows) {
    for (const Member& m : members()) {
        SCOPED_TRACE(m.txTp);
        ServerFixture f;
        for (const std::string& t : m.tables) seed(f.storeDb(), t, "01", 2, "old");
        script(f.headDb(), "DROP TABLE " + m.tables[0]);
        f.connect();
        setTrigger(f.S(), m.txTp);
        std::string before = companyRows(f.storeDb(), m.tables[0], "01");

        EXPECT_FALSE(m.handler(f.S()));

        const std::string& msg = f.S().RemoteTrigger.ReturnMsg;
        EXPECT_EQ(msg.rfind(m.readText, 0), 0u) << msg;
        EXPECT_NE(msg.find("no such table"), std::string::npos) << msg;
        EXPECT_EQ(companyRows(f.storeDb(), m.tables[0], "01"), before);
    }
}

TEST(StockReference, DepartmentsWithoutSubDepartmentsAtHeadOfficeLoseTheStoresSubDepartments) {
    ServerFixture f;
    seed(f.headDb(), "STKDept", "01", 2, "head");
    seed(f.storeDb(), "STKDept", "01", 1, "old");
    seed(f.storeDb(), "STKSubDept", "01", 3, "old");
    seed(f.storeDb(), "STKSubDept", "02", 1, "other");
    f.connect();
    setTrigger(f.S(), "STKDEP");

    EXPECT_TRUE(stock::stkdep_Process(f.S()));
    EXPECT_EQ(companyRows(f.storeDb(), "STKDept", "01"), companyRows(f.headDb(), "STKDept", "01"));
    EXPECT_EQ(companyRows(f.storeDb(), "STKSubDept", "01"), "");
    EXPECT_NE(companyRows(f.storeDb(), "STKSubDept", "02"), "");
}

TEST(StockReference, PackSizesLogTheirCountBeforeReplacing) {
    ServerFixture f;
    seed(f.headDb(), "STKPack", "01", 3, "head");
    f.connect();
    setTrigger(f.S(), "STKPSX");
    EXPECT_TRUE(stock::stkps_Process(f.S()));
    EXPECT_TRUE(f.view().logged("[STKPSX] - Clearing Target Data"));
    EXPECT_TRUE(f.view().logged("[STKPSX] - Adding New Target Data : 3 Records "));
}

TEST(StockReference, ARefusedRowLeavesTheStoresPreviousRows) {
    ServerFixture f;
    seed(f.headDb(), "STKBrands", "01", 3, "head");
    seed(f.storeDb(), "STKBrands", "01", 2, "old");
    script(f.storeDb(),
                      "CREATE TRIGGER Refuse BEFORE INSERT ON STKBrands WHEN NEW.BrandName LIKE '%3' "
                      "BEGIN SELECT RAISE(ABORT, 'brand refused'); END");
    f.connect();
    setTrigger(f.S(), "STKBRD");
    std::string before = companyRows(f.storeDb(), "STKBrands", "01");

    EXPECT_FALSE(stock::stkbrd_Process(f.S()));
    EXPECT_EQ(companyRows(f.storeDb(), "STKBrands", "01"), before);
    ASSERT_EQ(f.view().reports.size(), 1u);
    EXPECT_NE(f.view().reports[0].xMessage.find("brand refused"), std::string::npos);
}

TEST(StockReference, AVariantTableOf2500RowsGoesAsOneBatch) {
    ServerFixture f;
    seed(f.headDb(), "STKVariant", "01", 2500, "head");
    seed(f.storeDb(), "STKVariant", "01", 4, "old");
    // The last row is refused: cut into portions, the first 1,999 rows would have stayed.
    script(f.storeDb(),
                      "CREATE TRIGGER Refuse BEFORE INSERT ON STKVariant WHEN NEW.VariantCode LIKE '% 2500' "
                      "BEGIN SELECT RAISE(ABORT, 'variant refused'); END");
    f.connect();
    setTrigger(f.S(), "STKVRX");
    std::string before = companyRows(f.storeDb(), "STKVariant", "01");

    EXPECT_FALSE(stock::stkvr_Process(f.S()));
    EXPECT_EQ(companyRows(f.storeDb(), "STKVariant", "01"), before);

    script(f.storeDb(), "DROP TRIGGER Refuse");
    EXPECT_TRUE(stock::stkvr_Process(f.S()));
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM STKVariant WHERE CO = '01'"), "2500");
    EXPECT_EQ(companyRows(f.storeDb(), "STKVariant", "01"), companyRows(f.headDb(), "STKVariant", "01"));
}
