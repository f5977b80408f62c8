/*
 * Queues SQL statements on a server, runs them against the store, head office and common
 * databases, and mostly makes those runs fail to see what is left behind. Tests fill SQLBatch or
 * SQLBatch2 through sfg_AddSQL or sfg_AddSQL2 on a ServerFixture, then call an executor; where one
 * takes a number, 1 means SQLBatch and the other numbers tried here mean SQLBatch2. A refused
 * batch is judged by its traces: the rows in the database, the emptied batch, the error file under
 * prog/SQL, the report handed to the view, and LastErrorText. Log line formatting and text quoting
 * are checked at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "host/server/DataModules.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "platform/BuildInfo.h"
#include "platform/db/OdbcConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/TranslatingConnection.h"
#include "support/TestSupport.h"

using namespace host;
using testsupport::ServerFixture;

// Case is ignored in the mode but blanks are not: "new" drops A, while "NEW " with its trailing
// blank appends, so C joins B. Statements are kept untrimmed, which is why " D " ends as " D  ;",
// its own blank followed by the one before the semicolon.
TEST(SqlBatch, NewInAnyCaseEmptiesFirstAndOtherModesAppend) {
    ServerFixture f;
    Server& S = f.S();
    sfg_AddSQL(S, "A");
    sfg_AddSQL(S, "B", "new");
    sfg_AddSQL(S, "C", "NEW ");
    sfg_AddSQL(S, " D ", "Old");
    EXPECT_EQ(S.SQLBatch, (std::vector<std::string>{"B ;", "C ;", " D  ;"}));
    sfg_AddSQL2(S, "X", "NeW");
    // The two batches are independent: emptying the second for X leaves the three statements of
    // the first. batchText puts a line break between statements and none after the last.
    EXPECT_EQ(batchText(S.SQLBatch2), "X ;");
    EXPECT_EQ(batchText(S.SQLBatch), "B ;\r\nC ;\r\n D  ;");
}

namespace {

// Reads in binary mode so the CR LF pairs between statements are compared exactly as written. A
// file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path errorFile(ServerFixture& f, const std::string& name) {
    return f.dir.path() / "prog" / "SQL" / name;
}

// Stops inside the last value: the caller adds the TxTp text and the closing "')".
const char* const Insert = "INSERT INTO SVRTrig (CO, Branch, TxTp) VALUES ('01','001','";

}  // namespace

TEST(SqlBatch, FailedStoreBatchRollsBackKeepsFileReportsAndKeepsMessage) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    // Written outside the batch and before it, so a rollback that works leaves exactly this row.
    // An empty table would not tell an undone batch from one that wiped older data.
    testsupport::exec(f.storeDb(), std::string(Insert) + "OLD')");
    sfg_AddSQL(S, std::string(Insert) + "AAA')", "NEW");
    sfg_AddSQL(S, std::string(Insert) + "BBB')");
    // The bad statement stands in the middle: AAA and BBB must be undone, and CCC and DDD must not
    // get in after it.
    sfg_AddSQL(S, "INSERT INTO NoSuchTable (X) VALUES ('1')");
    sfg_AddSQL(S, std::string(Insert) + "CCC')");
    sfg_AddSQL(S, std::string(Insert) + "DDD')");
    // Taken before the run, because the executor empties the batch even when it fails.
    std::string expectedText = batchText(S.SQLBatch);

    EXPECT_FALSE(S.gData.vlx_ExecSQL(1));

    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM SVRTrig"), "1");
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT TxTp FROM SVRTrig"), "OLD");
    EXPECT_TRUE(S.SQLBatch.empty());
    // The file holds the whole batch, including the statements that succeeded and those after the
    // failing one.
    EXPECT_EQ(readFile(errorFile(f, "SQLError-Vorlane.TXT")), expectedText);
    ASSERT_EQ(f.view().reports.size(), 1u);
    const SystemErrorReport& r = f.view().reports[0];
    EXPECT_EQ(r.xErrorNo, "900001");
    EXPECT_EQ(r.xPrgName, "DataVLX");
    EXPECT_EQ(r.xRoutine, "vlx_ExecSQL");
    EXPECT_NE(S.LastErrorText.find("NoSuchTable"), std::string::npos);
    // sfg_SystemError empties LastErrorText when it reports, yet here the text must still be there
    // after the report, since the caller reads it once the executor has returned false.
    EXPECT_EQ(r.xMessage, "\rSQL Error on Command[1] : \r" + S.LastErrorText);
    EXPECT_FALSE(S.gData.Vorlane.get().inTransaction());
}

TEST(SqlBatch, EveryExecutorReportsItsOwnWayAndKeepsItsOwnFile) {
    struct Case {
        const char* executor;
        // Chooses which batch the loop fills. For cmn it is not passed on: cmn_ExecSQL takes no
        // number and runs SQLBatch, hence the 1.
        int memoNo;
        const char* file;
        const char* number;
        // Only vlx shows the number it was called with, so 7 gives Command[7]; rem and cmn use the
        // same label whatever the number.
        const char* prefix;
        const char* program;
        const char* routine;
    } cases[] = {
        {"vlx", 0, "SQLError-Vorlane.TXT", "900001", "SQL Error on Command[0] : ", "DataVLX", "vlx_ExecSQL"},
        {"vlx", 2, "SQLError-Vorlane.TXT", "900001", "SQL Error on Command[2] : ", "DataVLX", "vlx_ExecSQL"},
        {"vlx", 7, "SQLError-Vorlane.TXT", "900001", "SQL Error on Command[7] : ", "DataVLX", "vlx_ExecSQL"},
        {"rem", 1, "SQLError-RemoteDB.TXT", "900001", "SQL Error on Command : ", "DataVLX", "rem_ExecSQL"},
        {"rem", 3, "SQLError-RemoteDB.TXT", "900001", "SQL Error on Command : ", "DataVLX", "rem_ExecSQL"},
        {"cmn", 1, "SQLError-Common.TXT", "900002", "SQL Error on Command : ", "DataCMN", "CommonSQL"},
    };
    // One fixture serves all the cases, so the reports are cleared in each round. The error files
    // are not: three vlx cases in a row write to the same one, and a file that grew instead of
    // being replaced would fail the comparison.
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.executor) + " " + std::to_string(c.memoNo));
        f.view().reports.clear();
        // The failing statement goes into the batch the executor is asked to run; the other
        // batch holds a statement that must stay untouched.
        bool second = c.memoNo != 1;
        (second ? sfg_AddSQL2 : sfg_AddSQL)(S, "UPDATE NoSuchTable SET X = 1", "NEW");
        (second ? sfg_AddSQL : sfg_AddSQL2)(S, "SELECT 'other batch'", "NEW");
        std::string otherBefore = batchText(second ? S.SQLBatch : S.SQLBatch2);
        // A leftover text that must be gone afterwards, which shows that the message comes from
        // this run.
        S.LastErrorText = "stale";

        std::string executor = c.executor;
        bool ok = executor == "vlx"   ? S.gData.vlx_ExecSQL(c.memoNo)
                  : executor == "rem" ? S.gData.rem_ExecSQL(c.memoNo)
                                      : S.cData.cmn_ExecSQL();
        EXPECT_FALSE(ok);
        EXPECT_TRUE((second ? S.SQLBatch2 : S.SQLBatch).empty());
        EXPECT_EQ(batchText(second ? S.SQLBatch : S.SQLBatch2), otherBefore);
        EXPECT_EQ(readFile(errorFile(f, c.file)), "UPDATE NoSuchTable SET X = 1 ;");
        ASSERT_EQ(f.view().reports.size(), 1u);
        const SystemErrorReport& r = f.view().reports[0];
        EXPECT_EQ(r.xErrorNo, c.number);
        EXPECT_EQ(r.xPrgName, c.program);
        EXPECT_EQ(r.xRoutine, c.routine);
        EXPECT_NE(S.LastErrorText.find("NoSuchTable"), std::string::npos);
        EXPECT_EQ(r.xMessage, "\r" + std::string(c.prefix) + "\r" + S.LastErrorText);
    }
}

// A new failure replaces the error file of its own connection and leaves the files of the others
// alone.
TEST(SqlBatch, EachConnectionKeepsOnlyItsLastFailedBatch) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    sfg_AddSQL(S, "DELETE FROM Missing1", "NEW");
    EXPECT_FALSE(S.gData.vlx_ExecSQL(1));
    sfg_AddSQL(S, "DELETE FROM Missing2", "NEW");
    sfg_AddSQL(S, "DELETE FROM Missing3");
    EXPECT_FALSE(S.gData.vlx_ExecSQL(1));
    sfg_AddSQL(S, "DELETE FROM Missing4", "NEW");
    EXPECT_FALSE(S.gData.rem_ExecSQL(1));

    // Missing1 is gone because the second failure overwrote it, and the later rem failure did not
    // touch this file.
    EXPECT_EQ(readFile(errorFile(f, "SQLError-Vorlane.TXT")), "DELETE FROM Missing2 ;\r\nDELETE FROM Missing3 ;");
    EXPECT_EQ(readFile(errorFile(f, "SQLError-RemoteDB.TXT")), "DELETE FROM Missing4 ;");
    // No common batch has failed here, and the file is not created ahead of a failure.
    EXPECT_FALSE(std::filesystem::exists(errorFile(f, "SQLError-Common.TXT")));
}

TEST(SqlBatch, UnwritableErrorFileStillRollsBackReportsAndFails) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    // With its directory gone the error file cannot be written, so the run has two faults to deal
    // with: the refused statement and the failed save.
    std::filesystem::remove_all(f.dir.path() / "prog" / "SQL");
    sfg_AddSQL(S, std::string(Insert) + "AAA')", "NEW");
    sfg_AddSQL(S, "INSERT INTO NoSuchTable (X) VALUES ('1')");

    EXPECT_FALSE(S.gData.vlx_ExecSQL(1));

    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM SVRTrig"), "0");
    EXPECT_TRUE(S.SQLBatch.empty());
    ASSERT_EQ(f.view().reports.size(), 1u);
    const SystemErrorReport& r = f.view().reports[0];
    EXPECT_EQ(r.xErrorNo, "900001");
    // rfind with position 0 tests that the message starts this way. The usual text comes first,
    // and after two carriage returns a further part tells of the file, so the save failure never
    // replaces the database's message.
    EXPECT_EQ(r.xMessage.rfind("\rSQL Error on Command[1] : \r" + S.LastErrorText + "\r\r", 0), 0u) << r.xMessage;
    EXPECT_NE(r.xMessage.find("SQLError-Vorlane.TXT"), std::string::npos);
    EXPECT_NE(S.LastErrorText.find("NoSuchTable"), std::string::npos);
    EXPECT_EQ(S.LastErrorText.find("SQLError"), std::string::npos) << "the caller gets the database's message";
    EXPECT_FALSE(S.gData.Vorlane.get().inTransaction());
}

TEST(SqlBatch, FailureToBeginOrCommitIsABatchFailureWithNoTransactionLeftOpen) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    {
        SCOPED_TRACE("transaction cannot begin");
        // The connection is already in a transaction, so the executor cannot begin its own. It
        // must still leave none open, or the next batch would meet the same obstacle.
        S.gData.Vorlane.get().begin();
        sfg_AddSQL(S, std::string(Insert) + "AAA')", "NEW");
        EXPECT_FALSE(S.gData.vlx_ExecSQL(1));
        EXPECT_FALSE(S.LastErrorText.empty());
        // Reports are not cleared between the blocks of this test, so the expected sizes are
        // running totals: 1 here, 2 after the failed commit, 3 after the lost connection.
        EXPECT_EQ(f.view().reports.size(), 1u);
        EXPECT_FALSE(S.gData.Vorlane.get().inTransaction());
    }
    {
        SCOPED_TRACE("commit fails");
        // The batch ends the transaction itself, so the executor's own commit has none left.
        sfg_AddSQL(S, std::string(Insert) + "BBB')", "NEW");
        sfg_AddSQL(S, "COMMIT");
        EXPECT_FALSE(S.gData.vlx_ExecSQL(1));
        EXPECT_FALSE(S.LastErrorText.empty());
        EXPECT_EQ(f.view().reports.size(), 2u);
        EXPECT_FALSE(S.gData.Vorlane.get().inTransaction());
    }
    {
        SCOPED_TRACE("connection closed");
        S.gData.CloseDB_Remote();
        sfg_AddSQL(S, std::string(Insert) + "CCC')", "NEW");
        EXPECT_FALSE(S.gData.rem_ExecSQL(1));
        EXPECT_EQ(S.LastErrorText, "Connection is closed");
        EXPECT_EQ(f.view().reports.size(), 3u);
        EXPECT_EQ(readFile(errorFile(f, "SQLError-RemoteDB.TXT")), std::string(Insert) + "CCC') ;");

        // The loss reported, the next batch on it fails and keeps its file unreported; once the
        // connection is made anew and lost again, it is reported again.
        sfg_AddSQL(S, std::string(Insert) + "DDD')", "NEW");
        EXPECT_FALSE(S.gData.rem_ExecSQL(1));
        EXPECT_EQ(S.LastErrorText, "Connection is closed");
        // Still 3: the second failure on the same lost connection adds no report, though its error
        // file and LastErrorText are updated as usual.
        EXPECT_EQ(f.view().reports.size(), 3u);
        EXPECT_EQ(readFile(errorFile(f, "SQLError-RemoteDB.TXT")), std::string(Insert) + "DDD') ;");

        // Only the loss is told once: the connection back under the link (as a driver that
        // reconnects on its own brings it), a batch the database refuses is a fault of its own
        // and is reported, and so is a failure from outside the database in a transfer.
        S.gData.RemoteDB.live = db::openConnection(S.gData.RemoteDB.ConnectionString, S.gData.RemoteDB.Options);
        sfg_AddSQL(S, "UPDATE NoSuchTable SET [X] = '1'", "NEW");
        EXPECT_FALSE(S.gData.rem_ExecSQL(1));
        EXPECT_EQ(f.view().reports.size(), 4u);
        // Drives the transaction by hand, the way a transfer does: begin it, then call fail with
        // the statements not yet sent and a message that comes from elsewhere than the database.
        BatchTransaction transfer(S, BatchTarget::HeadOffice);
        ASSERT_TRUE(transfer.begin());
        std::vector<std::string> pending{std::string(Insert) + "FFF')"};
        transfer.fail(pending, "the source read broke off");
        EXPECT_EQ(f.view().reports.size(), 5u);
        // Connecting again ends the silence about the earlier loss, so closing the connection once
        // more brings report number 6.
        f.connect();
        S.gData.CloseDB_Remote();
        sfg_AddSQL(S, std::string(Insert) + "EEE')", "NEW");
        EXPECT_FALSE(S.gData.rem_ExecSQL(1));
        EXPECT_EQ(f.view().reports.size(), 6u);
    }
}

namespace {

// Holds nothing itself: each test passes GetParam() to its own ServerFixture, which then works on
// that backend.
class SqlBatchPaths : public ::testing::TestWithParam<testsupport::Backend> {};

// A store connection on the fixture's path with SQLite's foreign keys checked (off unless a
// connection asks; the T-SQL the server sends cannot ask), over tables whose one key is checked
// only at commit.
void storeWithDeferredForeignKey(ServerFixture& f) {
    testsupport::exec(f.storeDb(), "CREATE TABLE Parent (ID TEXT PRIMARY KEY);"
                                   "CREATE TABLE Child (PID TEXT REFERENCES Parent (ID) DEFERRABLE INITIALLY DEFERRED);");
    const std::string file = f.storeDb().string();
    std::unique_ptr<db::SqliteLink> link;
    if (f.backend == testsupport::Backend::Native)
        link = std::make_unique<db::NativeSqliteLink>(file);
    else
        link = std::make_unique<db::SqliteOdbcLink>(
            "Driver={SQLite3};Database=" + file + ";LoadExt=" + build::SqliteExtension + ";NoCreat=1;", 0);
    link->run("PRAGMA foreign_keys = ON");
    // From here on the store executor works through this link, so its commits are the ones that
    // check the key.
    f.S().gData.Vorlane.live = std::make_unique<db::TranslatingConnection>(std::move(link), &f.clock(), "SQLite " + file);
}

}  // namespace

// A deferred foreign key is checked only when the transaction commits: every statement of the
// batch succeeds and the commit is what the database refuses. On either path that is a refused
// batch like any other: undone, kept in the error file, reported, its words the caller's.
TEST_P(SqlBatchPaths, ACommitThatFailsIsARefusedBatchAndTheConnectionGoesOn) {
    ServerFixture f(GetParam());
    f.connect();
    Server& S = f.S();
    storeWithDeferredForeignKey(f);
    const std::string orphan = "INSERT INTO Child (PID) VALUES ('no parent')";
    // Takes the running total of reports and the text expected in the error file. It reads the
    // tables through the database file, apart from the server's own connection, so uncommitted
    // rows would not be counted.
    auto refusedAsABatch = [&](std::size_t report, const std::string& kept) {
        EXPECT_NE(S.LastErrorText.find("FOREIGN KEY"), std::string::npos) << S.LastErrorText;
        EXPECT_FALSE(S.gData.Vorlane.get().inTransaction());
        EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM SVRTrig"), "0");
        EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM Child"), "0");
        EXPECT_EQ(readFile(errorFile(f, "SQLError-Vorlane.TXT")), kept);
        // Guards the calls to back() below, which need a report to exist. A failed ASSERT leaves
        // only this lambda; the test itself goes on.
        ASSERT_EQ(f.view().reports.size(), report);
        EXPECT_EQ(f.view().reports.back().xErrorNo, "900001");
        EXPECT_EQ(f.view().reports.back().xMessage, "\rSQL Error on Command[1] : \r" + S.LastErrorText);
    };
    {
        SCOPED_TRACE("one batch");
        sfg_AddSQL(S, std::string(Insert) + "AAA')", "NEW");
        sfg_AddSQL(S, orphan);
        std::string text = batchText(S.SQLBatch);
        EXPECT_FALSE(S.gData.vlx_ExecSQL(1));
        refusedAsABatch(1, text);
    }
    {
        SCOPED_TRACE("a transaction over several commands");
        BatchTransaction transaction(S, BatchTarget::Store);
        // These vectors do not pass through sfg_AddSQL, which would add the " ;", so the
        // statements carry it themselves to match the text expected in the file.
        std::vector<std::string> first{std::string(Insert) + "BBB') ;"}, second{orphan + " ;"};
        // The orphan row is accepted here because its key is deferred; only the commit below finds
        // the parent missing.
        EXPECT_TRUE(transaction.begin() && transaction.run(first) && transaction.run(second));
        EXPECT_FALSE(transaction.commit());
        refusedAsABatch(2, orphan + " ;");  // a commit names no command: the last one sent is kept
    }

    // After two refused commits the same connection must still take a good batch. Reading back CCC
    // also shows that AAA and BBB were undone.
    sfg_AddSQL(S, std::string(Insert) + "CCC')", "NEW");
    EXPECT_TRUE(S.gData.vlx_ExecSQL(1)) << S.LastErrorText;
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT TxTp FROM SVRTrig"), "CCC");
}

TOLM_ON_BOTH_BACKENDS(SqlBatchPaths);

// An empty batch counts as success. vlx and rem clear LastErrorText on the way, whereas cmn leaves
// it alone, so after cmn a leftover text says nothing about the run.
TEST(SqlBatch, EmptyBatchSucceedsWithoutTouchingTheDatabase) {
    ServerFixture f;
    f.connect();
    f.S().LastErrorText = "old";
    EXPECT_TRUE(f.S().gData.vlx_ExecSQL(1));
    EXPECT_EQ(f.S().LastErrorText, "");
    EXPECT_FALSE(f.S().gData.Vorlane.get().inTransaction());
    f.S().LastErrorText = "old";
    EXPECT_TRUE(f.S().gData.rem_ExecSQL(2));
    EXPECT_EQ(f.S().LastErrorText, "");
    f.S().LastErrorText = "old";
    EXPECT_TRUE(f.S().cData.cmn_ExecSQL());
    EXPECT_EQ(f.S().LastErrorText, "old");
    EXPECT_TRUE(f.view().reports.empty());
}

// The year is dropped from the date, so 2026/11/04 shows as 11/04. A kind outside the enum gets no
// mark, not even the blank that Info leaves: the line starts "->" instead of " ->".
TEST(Log, LineFormat) {
    EXPECT_EQ(formatLogLine("2026/11/04", "09:05:03", "x", LogKind::Error, LogDir::In), "! <- [11/04-09:05:03]  x");
    EXPECT_EQ(formatLogLine("2026/11/04", "09:05:03", "x", LogKind::Info, LogDir::None), "  [11/04-09:05:03]  x");
    EXPECT_EQ(formatLogLine("2026/11/04", "09:05:03", "", static_cast<LogKind>(5), LogDir::Out), "-> [11/04-09:05:03]  ");
    // A value with line breaks cannot forge another entry: control characters show escaped.
    EXPECT_EQ(formatLogLine("2026/11/04", "09:05:03", "[STK\r\n  [11/04-09:05:04]  Done\t\x1b\x7f]", LogKind::Info, LogDir::Out),
              " -> [11/04-09:05:03]  [STK\\r\\n  [11/04-09:05:04]  Done\\t\\x1B\\x7F]");
    // Unicode has line breaks beyond CR and LF: U+2028 and U+0085 are escaped too, while an
    // ordinary letter such as é passes unchanged.
    EXPECT_EQ(formatLogLine("2026/11/04", "09:05:03", "a\u2028b\u0085c \u00e9", LogKind::Info, LogDir::None),
              "  [11/04-09:05:03]  a\\u2028b\\u0085c \u00e9");
}

TEST(SqlBatch, QuotingDoublesQuotesAndEndsATextAtItsFirstNul) {
    EXPECT_EQ(host::quoted("it's"), "'it''s'");
    // The length is given because a std::string built from the literal alone would already stop at
    // the NUL. Of the five characters only A is kept, and the quote after the NUL goes with the
    // rest.
    EXPECT_EQ(host::quoted(std::string("A\0B'C", 5)), "'A'");
    EXPECT_EQ(host::quoted(std::string("\0x", 2)), "''");
}
