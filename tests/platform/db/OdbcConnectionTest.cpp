// The SQL Server connection class over the real driver manager. No SQL Server runs here, so the
// SQLite ODBC driver stands in for it: the transaction handling (autocommit off, SQLEndTran)
// and the error reporting are the driver manager's and the class's own either way.
#include <gtest/gtest.h>

#include "platform/db/Error.h"
#include "platform/db/OdbcConnection.h"
#include "support/BinaryValues.h"
#include "support/TestSupport.h"

namespace {

class OdbcConnectionOverSqlite : public ::testing::TestWithParam<db::OdbcText> {
protected:
    void SetUp() override {
        file = dir.path() / "plain.db";
        testsupport::createDatabase(file, "company");
        connection = std::make_unique<db::OdbcConnection>("Driver={SQLite3};Database=" + file.string() + ";NoCreat=1;",
                                                          5, 30, "test", "", GetParam());
        connection->execute("CREATE TABLE T (A INTEGER, B TEXT)");
    }
    std::string count() { return *connection->query("SELECT COUNT(*) AS N FROM T").rows.at(0).at(0); }

    testsupport::TempDir dir;
    std::filesystem::path file;
    std::unique_ptr<db::OdbcConnection> connection;
};

}  // namespace

TEST_P(OdbcConnectionOverSqlite, CommitKeepsRollbackUndoesAndAutocommitReturns) {
    connection->begin();
    connection->execute("INSERT INTO T VALUES (1, 'kept')");
    connection->commit();
    connection->begin();
    connection->execute("INSERT INTO T VALUES (2, 'undone')");
    connection->rollback();
    EXPECT_EQ(count(), "1");
    // Back in autocommit: a lone statement is committed by itself, seen by another connection.
    connection->execute("INSERT INTO T VALUES (3, 'alone')");
    EXPECT_EQ(testsupport::scalar(file, "SELECT COUNT(*) FROM T"), "2");
    EXPECT_THROW(connection->commit(), db::Error);
    // Closing in the middle of a transaction undoes it and lets go of the file.
    connection->begin();
    connection->execute("INSERT INTO T VALUES (4, 'dropped')");
    connection->close();
    testsupport::exec(file, "INSERT INTO T VALUES (5, 'another writer')");
    EXPECT_EQ(testsupport::scalar(file, "SELECT COUNT(*) FROM T"), "3");
}

// The count a guarded write relies on, in the caller's transaction and in the batch's own. A
// searched UPDATE that matches nothing may end with SQL_NO_DATA instead of a count; a SELECT's
// result set is not a count of changed rows.
TEST_P(OdbcConnectionOverSqlite, ExecuteCountsTheRowsChanged) {
    EXPECT_EQ(connection->execute("INSERT INTO T VALUES (1, 'a')"), 1);
    connection->execute("INSERT INTO T VALUES (2, 'a')");
    connection->execute("INSERT INTO T VALUES (3, 'b')");
    EXPECT_EQ(connection->execute("UPDATE T SET B = 'c' WHERE A = 9"), 0);
    EXPECT_EQ(connection->execute("UPDATE T SET B = 'c' WHERE B = 'a'"), 2);
    connection->begin();
    EXPECT_EQ(connection->execute("UPDATE T SET B = 'd' WHERE A = 3 AND B = 'b'"), 1);
    EXPECT_EQ(connection->execute("UPDATE T SET B = 'd' WHERE A = 3 AND B = 'b'"), 0);
    connection->commit();
    EXPECT_EQ(connection->execute("SELECT A FROM T"), 0);
    EXPECT_EQ(connection->execute("DELETE FROM T"), 3);
}

// Quirks of the SQLite ODBC driver: one statement per command ("only one SQL statement
// allowed"; SQL Server takes the whole batch in one command, drained with SQLMoreResults); and
// no wide-character entry points, so the driver manager would squeeze wide texts into single
// bytes ("✓" came back as "\x13"): it is spoken to in UTF-8 through the narrow API.
TEST_P(OdbcConnectionOverSqlite, DriverErrorsBecomeTheMessageAndNothingStaysOpen) {
    try {
        connection->execute("INSERT INTO NoSuchTable VALUES (1)");
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_NE(std::string(e.what()).find("NoSuchTable"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(connection->inTransaction());
    // A driver may read the command only up to a NUL, which would make this delete every row.
    connection->execute("INSERT INTO T VALUES (1, 'kept')");
    EXPECT_THROW(connection->execute(std::string("DELETE FROM T\0 WHERE A = 2", 26)), db::Error);
    EXPECT_THROW(connection->query(std::string("SELECT * FROM T\0; DELETE FROM T", 31)), db::Error);
    EXPECT_EQ(count(), "1");
    const std::string text = GetParam() == db::OdbcText::Utf8 ? "Ünïcode ✓" : "Ünïcode";
    // Longer than one read of the driver's buffer: it arrives in pieces.
    const std::string longText(5000, 'x');
    db::ResultSet r = connection->query("SELECT '" + text + "' AS [Text], NULL AS [Nothing], 42 AS [Number], '" +
                                        longText + "' AS [Long]");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.columns, (std::vector<std::string>{"Text", "Nothing", "Number", "Long"}));
    EXPECT_EQ(r.rows[0][0], db::Cell(text));
    EXPECT_EQ(r.rows[0][1], std::nullopt);
    EXPECT_EQ(r.rows[0][2], db::Cell("42"));
    EXPECT_EQ(r.rows[0][3], db::Cell(longText));
    connection->close();
    EXPECT_FALSE(connection->connected());
    EXPECT_THROW(connection->query("SELECT 1"), db::Error);
}

// SQL Server's path binds a file as binary (SQLBindParameter) to a prepared statement and reads
// a binary column as binary; the SQLite ODBC driver stands in for the server here.
TEST_P(OdbcConnectionOverSqlite, BinaryParametersGoInAndComeBackByteForByte) {
    connection->execute("CREATE TABLE Files (Name TEXT, Data BLOB)");
    for (const auto& [name, bytes] : testsupport::awkwardBinaryValues()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(connection->execute("INSERT INTO Files (Name, Data) VALUES ('" + name + "', :file)", {{"file", bytes}}),
                  1);
        db::ResultSet r = connection->query("SELECT Data FROM Files WHERE Name = '" + name + "'");
        ASSERT_EQ(r.rows.size(), 1u);
        ASSERT_TRUE(r.rows[0][0].has_value());
        EXPECT_EQ(r.rows[0][0]->size(), bytes.size());
        EXPECT_TRUE(*r.rows[0][0] == bytes);
    }
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(testsupport::scalar(file, "SELECT COUNT(*) FROM Files"), "5");
}

INSTANTIATE_TEST_SUITE_P(Texts, OdbcConnectionOverSqlite, ::testing::Values(db::OdbcText::Wide, db::OdbcText::Utf8),
                         [](const auto& info) { return info.param == db::OdbcText::Wide ? "Wide" : "Utf8"; });
