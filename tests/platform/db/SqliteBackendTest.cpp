// The same T-SQL run on every path to a SQLite file the server knows: the native SQLite handle
// and (where the driver is installed) unixODBC with the SQLite3 ODBC driver. Each body runs once
// per path, so the two cannot drift apart.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/ConnectionFactory.h"
#include "platform/db/Error.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/SqliteJournal.h"
#include "platform/db/StatementLog.h"
#include "platform/os/Clock.h"
#include "support/BinaryValues.h"
#include "support/TestSupport.h"

namespace {

using db::ResultSet;

std::string cell(const ResultSet& r, std::size_t row, const std::string& column) {
    int c = r.columnIndex(column);
    if (c < 0 || row >= r.rows.size()) return "<missing>";
    const db::Cell& v = r.rows[row][static_cast<std::size_t>(c)];
    return v ? *v : "<null>";
}

class SqliteBackend : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        file = dir.path() / "company.db";
        testsupport::createDatabase(file, "company");
        testsupport::openRaw(file)->executeScript(
            "CREATE TABLE Brands (RecID INTEGER PRIMARY KEY AUTOINCREMENT, CO TEXT COLLATE TSQL NOT NULL,"
            " BrandID TEXT COLLATE TSQL NOT NULL, BrandName TEXT COLLATE TSQL DEFAULT '', Units NUMERIC DEFAULT 0);");
        connection = open();
    }

    std::unique_ptr<db::Connection> open(const std::string& statementLog = "") {
        db::ConnectOptions options;
        options.clock = &clock;
        options.statementLog = statementLog;
        return db::openConnection("Provider=" + GetParam() + ";Data Source=" + dir.str() +
                                      ";Initial Catalog=company.db;",
                                  options);
    }

    std::string scalar(const std::string& sql) {
        ResultSet r = connection->query(sql);
        if (r.rows.empty() || r.rows[0].empty()) return "<none>";
        return r.rows[0][0] ? *r.rows[0][0] : "<null>";
    }

    void addTriggers(int count, const std::string& branch = "001") {
        std::string batch;
        for (int i = 0; i < count; ++i)
            batch += "INSERT INTO SVRTrig ([CO], [Branch], [TxTp], [Status]) VALUES ('01', '" + branch +
                     "', 'STKBRD', '0') ;\r\n";
        connection->execute(batch);
    }

    testsupport::TempDir dir;
    std::filesystem::path file;
    os::FixedClock clock{{2026, 3, 14, 10, 30, 5, 0}};
    std::unique_ptr<db::Connection> connection;
};

// The claim statement as the trigger pass writes it.
std::string claim(const std::string& id) {
    return "UPDATE SVRTrig SET [Status] = 'P', [ProcessDate] = '2026/03/14', [ProcessTime] = '10:30:05', "
           "[ProcessMacID] = '" + id + "' WHERE [RecID] IN ( SELECT TOP(200) [RecID] FROM SVRTrig  WHERE [CO] = '01' "
           "  AND [Branch] = '001'   AND [TxTp] <> 'OTLSVR'   AND [Status] = '0'   AND [TxTp] NOT LIKE ('GSM%') ) ;";
}

TEST_P(SqliteBackend, RunsTheServersBatchShapes) {
    connection->execute(
        "INSERT INTO SYSNumbers ([CO], [Branch], [Module], [TxType], [LastNumber]) VALUES ('01', '001', 'DEB', "
        "'INV', '41') ;\r\n"
        "INSERT INTO Brands ([CO], [BrandID], [BrandName]) VALUES ('01', 'B1', 'Old name') ;\r\n"
        "INSERT INTO Brands ([CO], [BrandID], [BrandName]) VALUES ('02', 'B9', 'Other company') ;");
    // The upsert, once through each branch.
    for (const char* id : {"B1", "B2"})
        connection->execute(std::string("IF EXISTS ( SELECT [RecID] FROM Brands WITH (NOLOCK) WHERE [CO] = '01' "
                                        "  AND [BrandID] = '") +
                            id + "' ) UPDATE Brands SET [BrandName] = 'Name " + id + "', [Units] = '2.5' WHERE [CO] = '01'"
                            "   AND [BrandID] = '" + id + "' ELSE INSERT INTO Brands ( [CO], [BrandID], [BrandName], "
                            "[Units] ) VALUES ( '01', '" + id + "', 'New " + id + "', '0.25' ) ;");
    ResultSet brands = connection->query(
        "SELECT T0.[BrandID], CONCAT(T0.[BrandName], NULL, ' / ', T0.[CO]) AS [Label], T0.Units FROM Brands T0 WITH "
        "(NOLOCK) WHERE T0.[CO] = '01' ORDER BY T0.[BrandID]");
    ASSERT_EQ(brands.rows.size(), 2u);
    EXPECT_EQ(cell(brands, 0, "BrandID"), "B1");
    EXPECT_EQ(cell(brands, 0, "Label"), "Name B1 / 01");
    EXPECT_EQ(cell(brands, 0, "Units"), "2.5");
    EXPECT_EQ(cell(brands, 1, "Label"), "New B2 / 01");
    EXPECT_EQ(cell(brands, 1, "Units"), "0.25");

    // Quirk of the SQLite ODBC driver: it hands every value over in SQLite's own text form, so a
    // computed REAL reads "11.0" (and a tiny one "1.0e-05") there, but "11" on the native handle,
    // which writes numbers as the server does. Numbers are read with asFloat on every path.
    ResultSet sum = connection->query("SELECT SUM([Units]) * 4 AS [Total] FROM Brands WHERE [CO] = '01'");
    ASSERT_EQ(sum.rows.size(), 1u);
    EXPECT_EQ(db::Field(&sum.rows[0][0]).asFloat(), 11.0);
    if (GetParam() == "SQLITE") {
        EXPECT_EQ(cell(sum, 0, "Total"), "11");
    }

    ResultSet number = connection->query("EXEC VORLANE_GENERATE_NUMBER '01','001','DEB','INV'");
    ASSERT_EQ(number.rows.size(), 1u);
    EXPECT_EQ(cell(number, 0, "NUMBER"), "42");

    EXPECT_EQ(scalar("SELECT current_timestamp as SDate"), "2026/03/14 10:30:05");

    connection->execute("TRUNCATE TABLE [dbo].[Brands] ;");
    EXPECT_EQ(scalar("SELECT COUNT(*) AS N FROM [dbo].Brands"), "0");
}

// Every batch goes into the statement log as the server wrote it, before translation: line
// breaks, quotes, text that looks like a record's header, markers, and what the translator
// refuses, each a record of its own with its kind and the process's command line.
TEST_P(SqliteBackend, KeepsEveryBatchInTheStatementLogAsItCame) {
    const std::filesystem::path log = dir.path() / "statements.log";
    auto logged = open(log.string());
    const std::string batch = "INSERT INTO Brands ([CO], [BrandID], [BrandName]) VALUES ('01', 'B1', 'a;b') ;\r\n"
                              "UPDATE Brands SET [BrandName] = '\x1etolmsvr-statement 3 batch\nx' WHERE [BrandID] = 'B1'";
    logged->execute(batch);
    const std::string select = "SELECT TOP (1) [BrandName] FROM Brands WITH (NOLOCK) WHERE [BrandID] = 'B1'";
    logged->query(select);
    const std::string bound = "UPDATE Brands SET [BrandName] = :Name WHERE [BrandID] = 'B1'";
    logged->execute(bound, {{"Name", "x"}});
    const std::string refused = "MERGE Brands USING Brands AS b ON 1 = 1 WHEN MATCHED THEN DELETE";
    EXPECT_THROW(logged->execute(refused), db::Error);
    connection->execute("DELETE FROM Brands");  // a connection without a log keeps none

    auto records = testsupport::statementLogRecords(log);
    ASSERT_EQ(records.size(), 4u);
    const std::pair<std::string, std::string> expected[] = {
        {"batch", batch}, {"query", select}, {"bound", bound}, {"batch", refused}};
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].kind, expected[i].first);
        EXPECT_EQ(records[i].text, expected[i].second);
        EXPECT_EQ(records[i].pid, static_cast<long>(::getpid()));
        EXPECT_NE(records[i].source.find(::testing::UnitTest::GetInstance()->current_test_info()->name()),
                  std::string::npos)
            << records[i].source;
    }

    try {
        open((dir.path() / "missing" / "statements.log").string());
        ADD_FAILURE() << "opened with a log that cannot be written";
    } catch (const db::Error& e) {
        EXPECT_NE(std::string(e.what()).find("missing/statements.log"), std::string::npos) << e.what();
    }
}

TEST_P(SqliteBackend, ClaimTakesTwoHundredAtATime) {
    addTriggers(250);
    addTriggers(3, "002");
    connection->execute(claim("1111111"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SVRTrig WHERE [ProcessMacID] = '1111111' AND [Status] = 'P'"), "200");
    connection->execute(claim("2222222"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SVRTrig WHERE [ProcessMacID] = '2222222' AND [Status] = 'P'"), "50");
    connection->execute(claim("3333333"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SVRTrig WHERE [ProcessMacID] = '3333333'"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SVRTrig WHERE [Branch] = '002' AND [Status] = '0'"), "3");
}

TEST_P(SqliteBackend, ComparesAsSqlServerDoes) {
    addTriggers(12);
    connection->execute("UPDATE SVRTrig SET [Text1] = 'abc', [Text2] = 'it''s; done' WHERE [RecID] = '12'");
    // Quoted numbers compare as numbers in a numeric column; text ignores case and trailing blanks.
    EXPECT_EQ(scalar("SELECT [RecID] FROM SVRTrig WHERE [Text1] = 'ABC  '"), "12");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SVRTrig WHERE [RecID] IN ('12', '3')"), "2");
    EXPECT_EQ(scalar("SELECT [Text2] FROM SVRTrig WHERE [RecID] = '12'"), "it's; done");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SVRTrig WHERE [Text1] LIKE 'AB%'"), "1");
    // A double-quoted name is a name, as on SQL Server: misspelt, it fails instead of being
    // read as the text 'Stauts' (which would match every row here).
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SVRTrig WHERE \"Status\" = '0'"), "12");
    EXPECT_THROW(scalar("SELECT COUNT(*) FROM SVRTrig WHERE \"Stauts\" <> '0'"), db::Error);
    EXPECT_THROW(connection->execute("UPDATE SVRTrig SET [Status] = '9' WHERE \"Stauts\" <> '0'"), db::Error);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SVRTrig WHERE [Status] = '9'"), "0");
}

// Letter case counts for nothing in the Latin, Greek and Cyrillic letters the suite's names
// use, as on SQL Server; accents and every other difference still count.
TEST_P(SqliteBackend, TextEqualityIgnoresLetterCaseBeyondAscii) {
    struct Case {
        const char* stored;
        const char* sought;
        bool equal;
    };
    const Case cases[] = {
        {"ÜNAL", "ünal", true},        {"ŁÓDŹ", "łódź", true},       {"ΑΘΉΝΑ", "αθήνα", true},
        {"МОСКВА", "москва", true},    {"ЁЖ", "ёж", true},           {"Ÿ", "ÿ", true},
        {"café  ", "CAFÉ", true},      {"Ünal", "ÜNAL   ", true},    {"é", "e", false},
        {"CAFÉ", "CAFE", false},       {"straße", "STRASSE", false}, {"Ünal", "Unal", false},
        {"ünal", "ünalı", false},      {"Ω", "ω ", true},            {"ÿ", "y", false},
    };
    int id = 0;
    for (const Case& c : cases)
        connection->execute("INSERT INTO Brands ([CO], [BrandID], [BrandName]) VALUES ('01', '" +
                            std::to_string(++id) + "', N'" + c.stored + "')");
    id = 0;
    for (const Case& c : cases)
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Brands WHERE [BrandID] = '" + std::to_string(++id) +
                         "' AND [BrandName] = N'" + c.sought + "'"),
                  c.equal ? "1" : "0")
            << c.stored << " = " << c.sought;
}

// The collation sorts exactly as the lower-cased texts sort byte for byte: what it holds equal
// sorts together, and bytes that are not UTF-8 keep their own place.
TEST_P(SqliteBackend, TextOrderIsTheOrderOfTheLowerCasedText) {
    std::string values;
    for (const char* name : {"ünal", "ÜNAL", "Unal", "unal", "Zebra", "zebra", "éclair", "Eclair", "ÉCLAIR",
                             "ƒ", "z", "_under", "Ωmega", "ωmega", "Яблоко", "яблоко", "ёж", "Ёж", "ab", "AB ", ""})
        values += std::string(values.empty() ? "" : ", ") + "('01', 'x', '" + name + "')";
    // Texts that are not UTF-8 cannot be written in T-SQL; the raw handle puts them in.
    auto raw = testsupport::openRaw(file);
    raw->executeScript("INSERT INTO Brands (CO, BrandID, BrandName) VALUES " + values +
                       ", ('01', 'x', CAST(X'C361' AS TEXT)), ('01', 'x', CAST(X'C341' AS TEXT))"
                       ", ('01', 'x', CAST(X'FF' AS TEXT)), ('01', 'x', CAST(X'C3C39C' AS TEXT))"
                       ", ('01', 'x', CAST(X'C3' AS TEXT));"
                       // Trailing blanks count for one side only, so they are taken off the other.
                       "UPDATE Brands SET BrandID = RTRIM(BrandName, ' ');"
                       // The same texts lower-cased, in a column that compares them byte by byte.
                       "CREATE TABLE Lowered AS SELECT RecID, LOWER(BrandID) AS K FROM Brands;");
    auto order = [&](const std::string& table, const std::string& key) {
        ResultSet r = connection->query("SELECT [RecID] FROM " + table + " ORDER BY " + key + ", [RecID]");
        std::string ids;
        for (std::size_t i = 0; i < r.rows.size(); ++i) ids += cell(r, i, "RecID") + " ";
        return ids;
    };
    // Equal pairs were stored small letters first: a collation that held them apart would
    // put the capitals first.
    EXPECT_EQ(order("Brands", "[BrandName]"), order("Lowered", "[K]"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Brands WHERE [BrandName] = N'ÜNAL'"), "2");
    raw->executeScript("UPDATE Brands SET CO = '02' WHERE BrandName = CAST(X'C341' AS TEXT);"
                       "UPDATE Brands SET CO = '03' WHERE BrandName = CAST(X'C3' AS TEXT);");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Brands WHERE [CO] = '02'"), "2");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Brands WHERE [CO] = '03'"), "1");
}

TEST_P(SqliteBackend, UpperAndLowerChangeEveryCasedLetter) {
    struct Case {
        const char* call;
        const char* result;
    };
    const Case cases[] = {
        {"UPPER(N'ünal çağ ÿ')", "ÜNAL ÇAĞ Ÿ"},
        {"LOWER(N'ÀÉÎÕÜ ŁŹŻŒ')", "àéîõü łźżœ"},
        {"UPPER(N'άλφα σς')", "ΆΛΦΑ ΣΣ"},
        {"LOWER(N'ΆΛΦΑ ΣΩ')", "άλφα σω"},
        {"UPPER(N'ёжик щ')", "ЁЖИК Щ"},
        {"LOWER(N'ЁЖИК Щ')", "ёжик щ"},
        // No single capital, or one that depends on the language: left alone.
        {"UPPER(N'straße ı µ')", "STRAßE ı µ"},
        {"LOWER(N'İ')", "İ"},
        {"UPPER(N'日本 abc')", "日本 ABC"},
        {"UPPER(12)", "12"},
        {"UPPER(NULL)", "<null>"},
    };
    for (const Case& c : cases) EXPECT_EQ(scalar(std::string("SELECT ") + c.call), c.result) << c.call;
}

TEST_P(SqliteBackend, LikeIgnoresLetterCaseBeyondAscii) {
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"Ünal", "ü%", true},         {"ÜNAL", "_nal", true},          {"Москва", "МОСК__", true},
        {"Москва", "МОСК_", false},   {"café", "CAFE", false},         {"café", "%É", true},
        {"ΆΛΦΑ", "%λφα", true},       {"abcabc", "%b_a%c", true},      {"abcab", "%b_a%c", false},
        {"ab", "a%%", true},          {"", "%", true},                 {"", "_", false},
        {"日本", "__", true},         {"Straße", "STRA_E", true},      {"GSM01", "gsm%", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scalar(std::string("SELECT CASE WHEN N'") + c.text + "' LIKE N'" + c.pattern +
                         "' THEN 1 ELSE 0 END"),
                  c.matches ? "1" : "0")
            << c.text << " LIKE " << c.pattern;
    // ESCAPE makes a wildcard literal; it must be one character.
    EXPECT_EQ(scalar("SELECT CASE WHEN '50%off' LIKE '50!%%' ESCAPE '!' THEN 1 ELSE 0 END"), "1");
    EXPECT_EQ(scalar("SELECT CASE WHEN '50xoff' LIKE '50!%%' ESCAPE '!' THEN 1 ELSE 0 END"), "0");
    EXPECT_EQ(scalar("SELECT CASE WHEN N'É_b' LIKE N'é§_B' ESCAPE N'§' THEN 1 ELSE 0 END"), "1");
    EXPECT_EQ(scalar("SELECT CASE WHEN N'Éxb' LIKE N'é§_B' ESCAPE N'§' THEN 1 ELSE 0 END"), "0");
    EXPECT_EQ(scalar("SELECT CASE WHEN NULL LIKE 'a' THEN 1 ELSE 0 END"), "0");
    EXPECT_THROW(scalar("SELECT CASE WHEN 'a' LIKE 'a' ESCAPE '!!' THEN 1 ELSE 0 END"), db::Error);
    // The claim passes over GSM rows in any letter case.
    connection->execute(
        "INSERT INTO SVRTrig ([CO], [Branch], [TxTp], [Status]) VALUES ('01', '001', 'gsmPAY', '0') ;\r\n"
        "INSERT INTO SVRTrig ([CO], [Branch], [TxTp], [Status]) VALUES ('01', '001', 'GSMPAY', '0') ;\r\n"
        "INSERT INTO SVRTrig ([CO], [Branch], [TxTp], [Status]) VALUES ('01', '001', 'STKBRD', '0') ;");
    connection->execute(claim("1111111"));
    EXPECT_EQ(scalar("SELECT [TxTp] FROM SVRTrig WHERE [Status] = 'P'"), "STKBRD");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SVRTrig WHERE [Status] = '0'"), "2");
}

TEST_P(SqliteBackend, ABatchIsAppliedWholeOrNotAtAll) {
    addTriggers(1);
    const std::string refused =
        "UPDATE SVRTrig SET [Status] = '9' ;\r\nDECLARE @x INT ;\r\nDELETE FROM SVRTrig ;";
    try {
        connection->execute(refused);
        FAIL() << "refused batch ran";
    } catch (const db::Unsupported& e) {
        EXPECT_NE(std::string(e.what()).find("DECLARE"), std::string::npos) << e.what();
    }
    // Inside the caller's transaction too: nothing ran, the transaction is still the caller's.
    connection->begin();
    EXPECT_THROW(connection->execute(refused), db::Unsupported);
    connection->commit();
    EXPECT_EQ(scalar("SELECT [Status] FROM SVRTrig"), "0");

    // A statement that fails in the database undoes the statements before it.
    EXPECT_THROW(connection->execute("UPDATE SVRTrig SET [Status] = '9' ;\r\nINSERT INTO NoSuchTable (A) VALUES ('1') ;"),
                 db::Error);
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(scalar("SELECT [Status] FROM SVRTrig"), "0");

    // Cut at the NUL, the statement would empty the table.
    EXPECT_THROW(connection->execute(std::string("DELETE FROM SVRTrig\0 WHERE [RecID] = '999'", 42)), db::Error);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SVRTrig"), "1");
}

// The files write ahead and every commit is synced: a reader holding its snapshot does not hold
// up the writer (with the rollback journal this write would wait for the lock and then fail), and
// a file still on the rollback journal is refused with the fix rather than run less safely.
TEST_P(SqliteBackend, FilesWriteAheadAndAFileOnTheRollbackJournalIsRefused) {
    auto pragma = [&](const std::string& name) {
        return db::NativeSqliteLink(file.string()).fetch("PRAGMA " + name).rows.at(0).at(0).value_or("<null>");
    };
    EXPECT_EQ(pragma("journal_mode"), "wal");
    // synchronous is a setting of each connection; on the ODBC path opening checks it the same way.
    if (auto* native = dynamic_cast<db::SqliteConnection*>(connection.get())) {
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(native->handle(), "PRAGMA synchronous", -1, &stmt, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(stmt, 0), 2);  // FULL
        sqlite3_finalize(stmt);
    }
    addTriggers(1);
    {
        db::NativeSqliteLink reader(file.string());
        reader.run("BEGIN");
        EXPECT_EQ(reader.fetch("SELECT COUNT(*) FROM SVRTrig").rows.at(0).at(0), "1");
        addTriggers(1);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM SVRTrig"), "2");
        EXPECT_EQ(reader.fetch("SELECT COUNT(*) FROM SVRTrig").rows.at(0).at(0), "1");  // its snapshot
    }

    connection.reset();
    db::NativeSqliteLink(file.string()).run("PRAGMA journal_mode=DELETE");
    try {
        open();
        ADD_FAILURE() << "a file on the rollback journal was opened";
    } catch (const db::Error& e) {
        EXPECT_NE(std::string(e.what()).find("journal mode \"delete\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("company.db"), std::string::npos) << e.what();
    }
    db::createSqliteDatabase(file.string());  // puts an existing file back in WAL mode, rows kept
    EXPECT_EQ(open()->query("SELECT COUNT(*) AS N FROM SVRTrig").rows.at(0).at(0), "2");
}

// A file travels as a BLOB parameter, never through the SQL text, and is read back byte for
// byte: through ODBC a binary column is read as binary (as text the driver would hand over hex).
TEST_P(SqliteBackend, BinaryParametersGoInAndComeBackByteForByte) {
    testsupport::openRaw(file)->executeScript(
        "CREATE TABLE Files (CO TEXT COLLATE TSQL NOT NULL, Name TEXT COLLATE TSQL NOT NULL, Stamp TEXT, Data BLOB)");
    for (const auto& [name, bytes] : testsupport::awkwardBinaryValues()) {
        SCOPED_TRACE(name);
        connection->execute("INSERT INTO Files ([CO], [Name]) VALUES ('01', '" + name + "')");
        // A ':' inside a literal is text, not a marker; the marker's name ignores letter case.
        EXPECT_EQ(connection->execute("UPDATE Files SET Stamp = '10:30:00', Data = :imgBlob WHERE CO = '01' AND "
                                      "Name = '" + name + "'",
                                      {{"IMGBLOB", bytes}}),
                  1);
        db::ResultSet r = connection->query("SELECT Stamp, Data FROM Files WITH (NOLOCK) WHERE Name = '" + name + "'");
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0][0], db::Cell("10:30:00"));
        ASSERT_TRUE(r.rows[0][1].has_value());
        EXPECT_EQ(r.rows[0][1]->size(), bytes.size());
        EXPECT_TRUE(*r.rows[0][1] == bytes);  // not EXPECT_EQ: 5 MB in a failure message
        // Stored as a BLOB of its own length, whatever path wrote it.
        db::ResultSet stored = db::NativeSqliteLink(file.string())
                                   .fetch("SELECT typeof(Data), length(Data) FROM Files WHERE Name = '" + name + "'");
        EXPECT_EQ(stored.rows.at(0).at(0), db::Cell("blob"));
        EXPECT_EQ(stored.rows.at(0).at(1), db::Cell(std::to_string(bytes.size())));
    }
}

// A parameter that does not meet its marker is refused before anything runs.
TEST_P(SqliteBackend, ParametersMustMeetTheirMarkers) {
    testsupport::openRaw(file)->executeScript("CREATE TABLE Files (Name TEXT COLLATE TSQL, Data BLOB)");
    connection->execute("INSERT INTO Files ([Name]) VALUES ('a')");
    const std::string bytes("\x01\x02", 2);
    struct Case {
        std::string sql;
        std::vector<db::Parameter> params;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"UPDATE Files SET Data = :img", {{"other", bytes}}, "marker :img"},
        {"UPDATE Files SET Data = ':img'", {{"img", bytes}}, ":img is not in the SQL text"},
        {"UPDATE Files SET Data = :img, Name = ?", {{"img", bytes}}, "marker ?"},
        {"UPDATE Files SET Data = :img", {{"img", bytes}, {"IMG", bytes}}, "given twice"},
        {"UPDATE Files SET Data = :img ; DELETE FROM Files", {{"img", bytes}}, "parameters"},
        {"IF EXISTS (SELECT Name FROM Files) UPDATE Files SET Data = :img", {{"img", bytes}}, "parameters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            connection->execute(c.sql, c.params);
            ADD_FAILURE() << "ran";
        } catch (const db::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Files WHERE Data IS NULL"), "1");
    // Inside the caller's transaction the statement is the caller's to undo.
    connection->begin();
    connection->execute("UPDATE Files SET Data = :img", {{"img", bytes}});
    connection->rollback();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Files WHERE Data IS NULL"), "1");
}

TEST_P(SqliteBackend, DocumentNumbersAreNeverHandedOutTwice) {
    connection->execute(
        "INSERT INTO SYSNumbers ([CO], [Branch], [Module], [TxType], [LastNumber]) VALUES ('01', '001', 'DEB', "
        "'INV', '0')");
    auto draw = [&](const std::string& key) {
        return scalar("EXEC VORLANE_GENERATE_NUMBER " + key);
    };
    EXPECT_EQ(draw("'01','001','DEB','INV'"), "1");
    // The batch that would have used number 1 is rolled back: the next draw still moves on.
    connection->begin();
    connection->execute("INSERT INTO SVRTrig ([CO], [Branch], [TxTp], [DocNo]) VALUES ('01', '001', 'DEBINV', '1')");
    connection->rollback();
    EXPECT_EQ(draw("'01','001 ','deb','INV'"), "2");
    // No counter row: 0, and no row is invented.
    EXPECT_EQ(draw("'01','001','DEB','CRN'"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SYSNumbers"), "1");
    // Inside an open transaction the draw is refused rather than given back by a rollback.
    connection->begin();
    try {
        draw("'01','001','DEB','INV'");
        ADD_FAILURE() << "draw inside a transaction";
    } catch (const db::Error& e) {
        EXPECT_NE(std::string(e.what()).find("inside an open transaction"), std::string::npos) << e.what();
    }
    connection->rollback();
    EXPECT_THROW(connection->query("EXEC VORLANE_GENERATE_NUMBER '01','001'"), db::Error);
    EXPECT_THROW(connection->query("EXEC NO_SUCH_PROCEDURE '01'"), db::Unsupported);
    EXPECT_EQ(draw("'01','001','DEB','INV'"), "3");
}

// Every function and operator the translation lets through, with the result SQL Server gives.
TEST_P(SqliteBackend, EveryFunctionAndOperatorGivesSqlServersResult) {
    connection->execute(
        "INSERT INTO Brands ([CO], [BrandID], [BrandName], [Units]) VALUES ('01', 'apple', 'Apple Pie', '2') ;\r\n"
        "INSERT INTO Brands ([CO], [BrandID], [BrandName], [Units]) VALUES ('01', 'Pear ', NULL, '0.5') ;\r\n"
        "INSERT INTO Brands ([CO], [BrandID], [BrandName], [Units]) VALUES ('02', 'Zest', 'Zz', '-3') ;");
    const std::string row1 = " FROM Brands WHERE [RecID] = 1";
    struct Case {
        std::string sql, result;
    };
    const std::vector<Case> cases = {
        // + joins two texts and adds anything else, as SQL Server does.
        {"SELECT [BrandID] + [BrandName]" + row1, "appleApple Pie"},
        {"SELECT 'A' + [BrandID] + N'B'" + row1, "AappleB"},
        {"SELECT [Units] + 1" + row1, "3"},
        {"SELECT [Units] + '1.5'" + row1, "3.5"},
        {"SELECT 2 * [Units] + -1 - 1" + row1, "2"},
        {"SELECT [BrandID] + [BrandName] FROM Brands WHERE [RecID] = 2", "<null>"},
        {"SELECT COUNT(*) FROM Brands WHERE [BrandID] + 'X' = 'APPLEx'", "1"},
        // Function results compare as the text columns do: letter case and trailing blanks aside.
        {"SELECT COUNT(*) FROM Brands WHERE UPPER([BrandID]) = 'apple'", "1"},
        {"SELECT COUNT(*) FROM Brands WHERE LOWER([BrandID]) = 'PEAR'", "1"},
        {"SELECT COUNT(*) FROM Brands WHERE CONCAT([CO], [BrandID]) = '01APPLE'", "1"},
        {"SELECT COUNT(*) FROM Brands WHERE ISNULL([BrandName], 'none') = 'NONE'", "1"},
        {"SELECT COUNT(*) FROM Brands WHERE COALESCE(NULL, [BrandName]) = 'zz'", "1"},
        {"SELECT COUNT(*) FROM Brands WHERE (SELECT [BrandID]" + row1 + ") = 'APPLE'", "3"},
        {"SELECT COUNT(*) FROM Brands WHERE [BrandID] IN (SELECT [BrandID]" + row1 + ")", "1"},
        {"SELECT COUNT(*) FROM (SELECT [BrandID] FROM Brands) T WHERE EXISTS (SELECT 1" + row1 + ")", "3"},
        {"SELECT MIN([BrandID]) FROM Brands WHERE [BrandID] <> 'APPLE'", "Pear "},
        {"SELECT MAX([BrandID]) FROM Brands", "Zest"},
        {"SELECT ISNULL([BrandName], 'none') FROM Brands WHERE [RecID] = 2", "none"},
        {"SELECT ISNULL(SUM([Units]), 0) FROM Brands WHERE [CO] = '09'", "0"},
        {"SELECT COALESCE(NULL, [BrandName], 'x')" + row1, "Apple Pie"},
        {"SELECT CONCAT([BrandID], NULL, '-', [Units])" + row1, "apple-2"},
        {"SELECT LEN([BrandID]) FROM Brands WHERE [RecID] = 2", "4"},
        {"SELECT ABS([Units]) FROM Brands WHERE [RecID] = 3", "3"},
        {"SELECT COUNT(*) FROM Brands", "3"},
        {"SELECT SUM([Units]) FROM Brands WHERE [CO] = '01'", "2.5"},
        {"SELECT COUNT(*) FROM Brands WHERE [BrandID] LIKE 'APP%'", "1"},
        {"SELECT COUNT(*) FROM Brands WHERE [BrandID] IN ('APPLE', 'pear')", "2"},
        {"SELECT COUNT(*) FROM Brands WHERE [Units] BETWEEN '0' AND 2", "2"},
        {"SELECT COUNT(*) FROM Brands WHERE [BrandName] IS NULL", "1"},
        {"SELECT COUNT(*) FROM Brands WHERE [BrandName] IS NOT NULL AND NOT [CO] = '02'", "1"},
        {"SELECT COUNT(*) FROM Brands WHERE [Units] >= 0.5 AND [Units] <= 2 AND [Units] != 1", "2"},
        {"SELECT CASE WHEN [Units] > 1 THEN 'big' ELSE 'small' END" + row1, "big"},
        {"SELECT TOP 1 [BrandID] FROM Brands WITH (NOLOCK) ORDER BY [RecID] DESC", "Zest"},
        {"SELECT COUNT(*) FROM Brands WITH (UPDLOCK, HOLDLOCK) WHERE [BrandID] = 'apple'", "1"},
        {"SELECT GETDATE()", "2026/03/14 10:30:05"},
        {"SELECT current_timestamp", "2026/03/14 10:30:05"},
        // A span taken out leaves a blank: the neighbours stay two tokens (the second an alias).
        {"SELECT 'a'N'b'", "a"},
        {"SELECT GETDATE()'x'", "2026/03/14 10:30:05"},
        {"SELECT [a]]b] FROM (SELECT 7 AS [a]]b]) T", "7"},
    };
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(scalar(c.sql), c.result) << c.sql;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.sql << " -> " << e.what();
        }
    }
    // SQL Server cannot add a text that is no number to a number.
    EXPECT_THROW(scalar("SELECT [BrandID] + 1" + row1), db::Error);
    // A parameter marker without its value is refused, not stored as NULL.
    EXPECT_THROW(connection->execute("UPDATE Brands SET [BrandName] = :imgBlob WHERE [RecID] = 1"), db::Unsupported);
    EXPECT_EQ(scalar("SELECT [BrandName]" + row1), "Apple Pie");
}

// A text ends at its first NUL on every path, whichever program stored it.
TEST_P(SqliteBackend, ATextEndsAtItsFirstNul) {
    testsupport::openRaw(file)->executeScript(
        "INSERT INTO Brands (CO, BrandID, BrandName) VALUES ('01', 'A' || char(0) || 'BC', char(0) || 'x');");
    ResultSet r = connection->query("SELECT [BrandID], [BrandName] FROM Brands");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(cell(r, 0, "BrandID"), "A");
    EXPECT_EQ(cell(r, 0, "BrandName"), "");
}

// An infinity, which SQLite holds in a REAL or NUMERIC column and no other database does,
// arrives in SQLite's own words on every path, and the result says which columns are
// floating-point ones: a writer that meets it there refuses it naming the column, however the
// handler listed it.
TEST_P(SqliteBackend, AnInfinityArrivesInSqlitesWordsFromAColumnKnownToBeFloatingPoint) {
    testsupport::openRaw(file)->executeScript(
        "CREATE TABLE Costs (RecID INTEGER PRIMARY KEY AUTOINCREMENT, Code TEXT COLLATE TSQL, Qty INTEGER,"
        " Cost REAL, Units NUMERIC);"
        "INSERT INTO Costs (Code, Qty, Cost, Units) VALUES ('Inf', 1, 1e999, 2), ('B', 2, -1e999, 3), ('C', 3, 2.5, 4);");
    ResultSet r = connection->query("SELECT [Code], [Qty], [Cost], [Units] FROM Costs ORDER BY [RecID]");
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.floating, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(cell(r, 0, "Cost") + " " + cell(r, 1, "Cost") + " " + cell(r, 2, "Cost"), "Inf -Inf 2.5");
    EXPECT_EQ(db::Field(&r.rows[0][2]).asFloat(), std::numeric_limits<double>::infinity());
}

TEST_P(SqliteBackend, BalanceDueSumsWhatIsOlderThanTheDays) {
    connection->execute(
        "INSERT INTO DEBBalanceDue ([CO], [Branch], [Account], [AgeDays], [Amount]) VALUES ('01', '001', 'D1', '10', "
        "'100.5') ;\r\n"
        "INSERT INTO DEBBalanceDue ([CO], [Branch], [Account], [AgeDays], [Amount]) VALUES ('01', '001', 'D1', '45', "
        "'20.25') ;\r\n"
        "INSERT INTO DEBBalanceDue ([CO], [Branch], [Account], [AgeDays], [Amount]) VALUES ('01', '002', 'D1', '90', "
        "'7') ;");
    EXPECT_EQ(scalar("EXEC DEB_Get_BalanceDue '01','001','D1','30'"), "20.25");
    EXPECT_EQ(scalar("EXEC DEB_Get_BalanceDue '01','001','D1','0'"), "120.75");
    EXPECT_EQ(scalar("EXEC DEB_Get_BalanceDue '01','001','D2','0'"), "0");
}

// A write guarded by its WHERE learns from the count whether it landed. The count is the last
// statement's own, also after statements of other kinds: SQLite keeps the count of its last
// write until the next one, so a stale figure would show up as a wrong count here.
TEST_P(SqliteBackend, ExecuteCountsTheRowsTheLastStatementChanged) {
    addTriggers(5);
    connection->execute("UPDATE SVRTrig SET [Status] = 'P', [ProcessMacID] = '1111111' WHERE [RecID] IN ('2', '3', '4')");
    const std::string held = " AND [Status] = 'P' AND [ProcessMacID] = '1111111'";
    struct Case {
        const char* what;
        std::string batch;
        std::int64_t changed;
    } cases[] = {
        {"a claim that is held", "UPDATE SVRTrig SET [Status] = '2' WHERE [RecID] = '2'" + held, 1},
        {"the same claim again, now written", "UPDATE SVRTrig SET [Status] = '2' WHERE [RecID] = '2'" + held, 0},
        {"a row never claimed", "UPDATE SVRTrig SET [Status] = '2' WHERE [RecID] = '1'" + held, 0},
        {"no such row", "UPDATE SVRTrig SET [Status] = '2' WHERE [RecID] = '99'" + held, 0},
        {"several rows", "UPDATE SVRTrig SET [Text1] = 'seen' WHERE [Status] IN ('P', '2')", 3},
        {"a value set to what it is still counts", "UPDATE SVRTrig SET [Text1] = 'seen' WHERE [RecID] = '3'", 1},
        {"the last statement of a batch", "UPDATE SVRTrig SET [Text2] = 'a' ;\r\nUPDATE SVRTrig SET [Text2] = 'b' "
                                          "WHERE [RecID] = '99' ;", 0},
        {"a write after one that found nothing", "UPDATE SVRTrig SET [Text2] = 'a' WHERE [RecID] = '99' ;\r\n"
                                                 "UPDATE SVRTrig SET [Text2] = 'b' ;", 5},
        {"a statement that is not a write, after one", "DELETE FROM SVRTrig WHERE [RecID] = '5' ;\r\n"
                                                       "CREATE TABLE Scratch (A INTEGER) ;", 0},
        {"the branch an IF EXISTS took", "IF EXISTS ( SELECT [RecID] FROM SVRTrig WHERE [RecID] = '4' ) UPDATE SVRTrig "
                                         "SET [Text1] = 'x' WHERE [RecID] = '4' ELSE INSERT INTO Scratch (A) VALUES (1)", 1},
        {"an IF EXISTS that took no branch", "UPDATE SVRTrig SET [Text2] = 'c' ;\r\nIF EXISTS ( SELECT [RecID] FROM "
                                             "SVRTrig WHERE [RecID] = '99' ) DELETE FROM SVRTrig ;", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(connection->execute(c.batch), c.changed) << c.what;
    // Inside the caller's transaction, where the trigger write-back counts its update.
    connection->begin();
    EXPECT_EQ(connection->execute("UPDATE SVRTrig SET [Status] = '2' WHERE [RecID] = '3'" + held), 1);
    EXPECT_EQ(connection->execute("UPDATE SVRTrig SET [Status] = '2' WHERE [RecID] = '3'" + held), 0);
    connection->rollback();
    EXPECT_EQ(scalar("SELECT [Status] FROM SVRTrig WHERE [RecID] = '3'"), "P");
}

// The native handle takes one whole statement per command, as the SQLite ODBC driver does: a
// second one, or a text cut by a NUL, is refused, not silently left out.
TEST(NativeSqliteLink, RefusesASecondStatementInOneCommand) {
    testsupport::TempDir dir;
    std::filesystem::path file = dir.path() / "company.db";
    testsupport::createDatabase(file, "company");
    testsupport::exec(file, "INSERT INTO SVRTrig ([CO], [Status]) VALUES ('01', '0')");
    db::NativeSqliteLink link(file.string());
    EXPECT_THROW(link.run("UPDATE SVRTrig SET [Status] = '9'; DELETE FROM SVRTrig"), db::Error);
    EXPECT_THROW(link.fetch("SELECT [Status] FROM SVRTrig; DELETE FROM SVRTrig"), db::Error);
    EXPECT_THROW(link.run(std::string("DELETE FROM SVRTrig\0 WHERE [RecID] = 999", 40)), db::Error);
    EXPECT_EQ(testsupport::scalar(file, "SELECT COUNT(*) FROM SVRTrig"), "1");
    EXPECT_EQ(testsupport::scalar(file, "SELECT [Status] FROM SVRTrig"), "0");
    link.run("UPDATE SVRTrig SET [Status] = '9' ; -- done\n /* nothing more */ ");
    EXPECT_EQ(testsupport::scalar(file, "SELECT [Status] FROM SVRTrig"), "9");
}

// SQLite takes the process's settings only before its first database: a program that makes them
// too late hears so, instead of running on without them unawares.
TEST(ConfigureSqlite, TooLateIsRefusedAloud) {
    testsupport::TempDir dir;
    testsupport::createDatabase(dir.path() / "company.db", "company");
    EXPECT_THROW(db::configureSqlite(), std::logic_error);
}

INSTANTIATE_TEST_SUITE_P(Paths, SqliteBackend, ::testing::Values("SQLITE", "SQLITEODBC"),
                         [](const auto& info) { return info.param; });

}  // namespace

// Writers at once (each test process opens the log for itself) never mix their records.
TEST(StatementLog, WritersAtOnceAppendWholeRecords) {
    testsupport::TempDir dir;
    const std::filesystem::path log = dir.path() / "statements.log";
    const int writers = 8, each = 200;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&, w] {
            db::StatementLog out(log.string());
            for (int i = 0; i < each; ++i)  // up to 60 KB a record, over many lines
                out.write("batch", std::string(static_cast<std::size_t>((i * 997) % 60000), char('a' + w)) + "\n" +
                                       std::to_string(w) + ";" + std::to_string(i));
        });
    for (auto& t : threads) t.join();
    auto records = testsupport::statementLogRecords(log);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(writers * each));
    std::vector<int> next(writers, 0);
    for (const auto& r : records) {
        const int w = r.text[r.text.find('\n') + 1] - '0';
        ASSERT_TRUE(w >= 0 && w < writers) << r.text.substr(0, 80);
        const std::string body = r.text.substr(0, r.text.find('\n'));
        EXPECT_EQ(body.find_first_not_of(char('a' + w)), std::string::npos);
        EXPECT_EQ(r.text.substr(r.text.find('\n') + 1), std::to_string(w) + ";" + std::to_string(next[w]++));
    }
}
