#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/ReplaceRows.h"
#include "host/Server.h"
#include "support/TestSupport.h"

using namespace host;
using testsupport::ServerFixture;

namespace {

// Set-up in SQLite's own dialect: tables, triggers and seed rows of a test database.
void script(const std::filesystem::path& db, const std::string& sql) {
    testsupport::openRaw(db)->executeScript(sql);
}

struct ValueCase {
    const char* what;
    ReplaceColumn column;
    db::Cell cell;
    const char* expected;
};

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(ReplaceRows, ValuesReachSqlQuotedInFixedNotationAndFlagsAsBits) {
    const ValueCase cases[] = {
        {"apostrophe doubled", col::text("Name"), std::string("O'Brien"), "'O''Brien'"},
        {"NUL dropped", col::text("Name"), std::string("a\0b", 3), "'ab'"},
        {"NULL text", col::text("Name"), std::nullopt, "''"},
        {"text cut by characters", col::text("Name").cut(3), std::string("\xC3\xA9t\xC3\xA9s"), "'\xC3\xA9t\xC3\xA9'"},
        {"integer", col::integer("N"), std::string("42"), "'42'"},
        {"NULL integer", col::integer("N"), std::nullopt, "'0'"},
        {"small number not in exponent form", col::number("R"), std::string("1.0e-05"), "'0.00001'"},
        {"large number not in exponent form", col::number("R"), std::string("1e+20"), "'100000000000000000000'"},
        {"number keeps 15 digits", col::number("R"), std::string("0.1"), "'0.1'"},
        {"NULL number", col::number("R"), std::nullopt, "'0'"},
        {"yes stored as -1 is written 1", col::flag("F"), std::string("-1"), "1"},
        {"yes", col::flag("F"), std::string("1"), "1"},
        {"no", col::flag("F"), std::string("0"), "0"},
        {"NULL flag", col::flag("F"), std::nullopt, "0"},
        {"fixed value ignores the row", col::fixed("CO", "0'1"), std::string("zz"), "'0''1'"},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(replaceValue(c.column, db::Field(&c.cell)), c.expected) << c.what;
    }
}

// The later downloads of this shape: a whole group table read without a company, written
// under the trigger's company with fixed and renamed columns, beside a table that may be
// empty and a header of which only the first row counts.
class ReplaceRowsJob : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto db : {f.headDb(), f.storeDb()}) {
            script(db,
                              "CREATE TABLE Cards (CO TEXT, CardType TEXT, Descr TEXT, Rate REAL, Ext TEXT);"
                              "CREATE TABLE Levels (CO TEXT, Code TEXT, Description TEXT);"
                              "CREATE TABLE Hdr (CO TEXT, Code TEXT)");
        }
        script(f.headDb(),
                          "INSERT INTO Cards VALUES ('HQ','B','Bronze card',0.000001,'x'),('HQ','A','Gold',2.5,'y');"
                          "INSERT INTO Hdr VALUES ('01','H1'),('01','H2')");
        script(f.storeDb(),
                          "INSERT INTO Cards VALUES ('77','OLD','old card',1,'');"
                          "INSERT INTO Levels VALUES ('01','L1','old level');"
                          "INSERT INTO Hdr VALUES ('01','H0')");
        f.connect();
        f.S().RemoteTrigger.CO = "01";
    }

    ReplaceJob job() {
        ReplaceTable cards;
        cards.table = "Cards";
        cards.orderBy = "CardType";
        cards.columns = {col::fixed("CO", "01"), col::text("CardType"), col::text("Descr").from("Descr").cut(6),
                         col::number("Rate"), col::fixed("Ext", "")};
        cards.readError = "SQL Error Reading : Cards\r";
        ReplaceTable levels;
        levels.table = "Levels";
        levels.where = " WHERE CO = '01'";
        levels.columns = {col::text("CO"), col::text("Code"), col::text("Description")};
        levels.rowsRequired = false;
        ReplaceTable header;
        header.table = "Hdr";
        header.where = " WHERE CO = '01'";
        header.columns = {col::text("CO"), col::text("Code")};
        header.firstRowOnly = true;
        ReplaceJob j;
        j.tables = {cards, levels, header};
        j.notFound = "[GSMVCT] - Source Data not Found";
        j.writeFailed = "[GSMVCT] - Failed to add data";
        return j;
    }

    std::string rows(const std::string& sql) {
        std::string out;
        for (const auto& row : testsupport::select(f.storeDb(), sql).rows) {
            for (const auto& cell : row) out += (cell ? *cell : "NULL") + "|";
            out += "\n";
        }
        return out;
    }

    ServerFixture f;
};

TEST_F(ReplaceRowsJob, ReplacesEveryTableOfTheJobInOneRun) {
    ASSERT_TRUE(replaceRows(f.S(), job())) << f.S().RemoteTrigger.ReturnMsg;
    EXPECT_EQ(rows("SELECT CO, CardType, Descr, Rate, Ext FROM Cards ORDER BY rowid"),
              "01|A|Gold|2.5||\n01|B|Bronze|0.000001||\n");
    EXPECT_EQ(rows("SELECT * FROM Levels"), "");
    EXPECT_EQ(rows("SELECT * FROM Hdr"), "01|H1|\n");
    EXPECT_EQ(f.S().RemoteTrigger.ReturnMsg, "");
    EXPECT_TRUE(f.S().SQLBatch.empty());
}

TEST_F(ReplaceRowsJob, AFailedReadLeavesTheStoreAsItWas) {
    script(f.headDb(), "DROP TABLE Cards");
    f.S().RemoteTrigger.ReturnMsg = "left from the row";
    RowReplacement replacement(f.S(), job());
    EXPECT_FALSE(replacement.read());
    EXPECT_EQ(replacement.result(), ReplaceResult::ReadFailed);
    EXPECT_EQ(f.S().RemoteTrigger.ReturnMsg.rfind("SQL Error Reading : Cards\r", 0), 0u);
    EXPECT_NE(f.S().RemoteTrigger.ReturnMsg.find("no such table"), std::string::npos);
    EXPECT_TRUE(f.view().logged("SQL Error Reading : Cards\r"));
    EXPECT_EQ(rows("SELECT CardType FROM Cards"), "OLD|\n");
}

TEST_F(ReplaceRowsJob, ARefusedRowKeepsTheOldRowsOfEveryTable) {
    script(f.storeDb(),
                      "CREATE TRIGGER Refuse BEFORE INSERT ON Hdr BEGIN SELECT RAISE(ABORT, 'row refused'); END");
    EXPECT_FALSE(replaceRows(f.S(), job()));
    EXPECT_EQ(f.S().RemoteTrigger.ReturnMsg, "[GSMVCT] - Failed to add data");
    EXPECT_EQ(rows("SELECT CardType FROM Cards"), "OLD|\n");
    EXPECT_EQ(rows("SELECT Code FROM Levels"), "L1|\n");
    EXPECT_EQ(rows("SELECT Code FROM Hdr"), "H0|\n");
    ASSERT_EQ(f.view().reports.size(), 1u);
    EXPECT_EQ(f.view().reports[0].xErrorNo, "900001");
    // The batch kept for the operator is the whole replacement, numbers in fixed notation.
    std::string saved = fileText(f.dir.path() / "prog" / "SQL" / "SQLError-Vorlane.TXT");
    EXPECT_EQ(saved.rfind("DELETE FROM Cards  ;\r\nDELETE FROM Levels  WHERE CO = '01' ;", 0), 0u) << saved;
    EXPECT_NE(saved.find("INSERT INTO Cards ( [CO], [CardType], [Descr], [Rate], [Ext] ) VALUES ( "
                         "'01','B','Bronze','0.000001','')"),
              std::string::npos)
        << saved;
}

TEST_F(ReplaceRowsJob, AHeadOfficeRowWithoutAListedColumnRunsNothing) {
    ReplaceJob j = job();
    j.tables[2].columns.push_back(col::text("NoSuchColumn"));
    EXPECT_FALSE(replaceRows(f.S(), j));
    EXPECT_EQ(f.S().RemoteTrigger.ReturnMsg.rfind("[GSMVCT] - Failed to add data\r", 0), 0u);
    EXPECT_TRUE(f.S().SQLBatch.empty());
    EXPECT_EQ(rows("SELECT CardType FROM Cards"), "OLD|\n");
}

TEST_F(ReplaceRowsJob, AMissingSourceKeepsOrClearsAsTheJobSays) {
    script(f.headDb(), "DELETE FROM Hdr");
    for (WhenSourceEmpty when : {WhenSourceEmpty::KeepStoreRows, WhenSourceEmpty::ClearStoreRows}) {
        ReplaceJob j = job();
        j.whenEmpty = when;
        RowReplacement replacement(f.S(), j);
        EXPECT_FALSE(replacement.read());
        EXPECT_EQ(replacement.result(), ReplaceResult::NotFound);
        EXPECT_EQ(replacement.failedTable(), 2u);
        EXPECT_EQ(f.S().RemoteTrigger.ReturnMsg, "[GSMVCT] - Source Data not Found");
        bool kept = when == WhenSourceEmpty::KeepStoreRows;
        EXPECT_EQ(rows("SELECT CardType FROM Cards"), kept ? "OLD|\n" : "");
        EXPECT_EQ(rows("SELECT Code FROM Hdr"), kept ? "H0|\n" : "");
    }
}
