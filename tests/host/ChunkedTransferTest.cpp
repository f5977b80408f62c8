#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "host/copy/ChunkedTransfer.h"
#include "host/copy/PagedRead.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"

using namespace host;
using testsupport::Backend;
using testsupport::fileText;
using testsupport::queryRows;
using testsupport::script;
using testsupport::ServerFixture;

namespace {

// `count` balance rows of company 01, branch 001 at the store (RecIDs 1 to count), a row of
// another branch, and head office holding old rows of the branch beside another branch's.
void balances(ServerFixture& f, int count) {
    for (auto db : {f.headDb(), f.storeDb()})
        script(db, "CREATE TABLE Bal (RecID INTEGER PRIMARY KEY AUTOINCREMENT, CO TEXT, Branch TEXT, Item TEXT,"
                   " Qty REAL, Note TEXT)");
    script(f.storeDb(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                            std::to_string(count) +
                            ") INSERT INTO Bal (CO, Branch, Item, Qty, Note) SELECT '01', '001', 'I' || i, i / 8.0,"
                            " 'it''s ' || i FROM n;"
                            "INSERT INTO Bal (CO, Branch, Item, Qty, Note) VALUES ('01', '002', 'OTHER', 1, '')");
    script(f.headDb(), "INSERT INTO Bal (CO, Branch, Item, Qty, Note) VALUES ('01','001','OLD1',1,''),"
                       "('01','001','OLD2',2,''),('01','002','KEPT',3,'')");
}

TransferJob upload(ServerFixture& f) {
    TransferJob job;
    job.table.table = "Bal";
    job.table.where = keyWhere({{"CO", "01"}, {"Branch", "001"}});
    job.table.columns = {col::text("CO"), col::text("Branch"), col::text("Item"), col::number("Qty"),
                         col::text("Note")};
    job.table.readError = "SQL Error Reading : Bal\r";
    job.replaceTarget = true;
    job.chunkRows = 100;
    job.pageRows = 300;  // pages and chunks out of step
    Server& S = f.S();
    job.onChunk = [&S](const TransferProgress& p) {
        svr_WriteLog(S, "Bal Upload : Records Uploaded : " + std::to_string(p.sent) + "/" + std::to_string(p.total));
    };
    return job;
}

const char* const Cols = "SELECT CO, Branch, Item, Qty, Note FROM Bal ";

}  // namespace

class ChunkedTransferPaths : public ::testing::TestWithParam<Backend> {
protected:
    ChunkedTransferPaths() : f(GetParam()) {}
    void SetUp() override {
        balances(f, 2500);
        f.connect();
    }
    std::string head() { return queryRows(f.headDb(), std::string(Cols) + "ORDER BY RecID"); }
    ServerFixture f;
};

TEST_P(ChunkedTransferPaths, SendsEveryRowInChunksAndLogsEachFullChunk) {
    TransferJob job = upload(f);
    job.pageRows = 70;  // 700 keys a read: four key reads, each after the last RecID of the one before
    ChunkedTransfer transfer(f.S(), job);
    ASSERT_TRUE(transfer.count());
    EXPECT_EQ(transfer.total(), 2500u);
    ASSERT_TRUE(transfer.run()) << f.S().LastErrorText;
    EXPECT_EQ(transfer.sent(), 2500u);

    EXPECT_EQ(queryRows(f.headDb(), std::string(Cols) + "WHERE Branch = '001' ORDER BY Qty"),
              queryRows(f.storeDb(), std::string(Cols) + "WHERE Branch = '001' ORDER BY Qty"));
    EXPECT_EQ(queryRows(f.headDb(), "SELECT Item FROM Bal WHERE Branch = '002'"), "KEPT|\n");
    std::vector<std::string> progress;
    for (const std::string& line : f.view().log)
        if (line.find("Records Uploaded") != std::string::npos) progress.push_back(line);
    ASSERT_EQ(progress.size(), 25u);
    EXPECT_NE(progress[0].find("Bal Upload : Records Uploaded : 100/2500"), std::string::npos) << progress[0];
    EXPECT_NE(progress[24].find("2500/2500"), std::string::npos) << progress[24];
    EXPECT_TRUE(f.view().reports.empty());
}

TEST_P(ChunkedTransferPaths, AFailureInTheLastChunkLeavesNothingOfTheTransfer) {
    script(f.headDb(), "CREATE TRIGGER Refuse BEFORE INSERT ON Bal WHEN NEW.Item = 'I2450' "
                       "BEGIN SELECT RAISE(ABORT, 'balance refused'); END");
    std::string before = head();
    ChunkedTransfer transfer(f.S(), upload(f));
    ASSERT_TRUE(transfer.count());

    EXPECT_FALSE(transfer.run());

    EXPECT_EQ(head(), before);
    EXPECT_NE(f.S().LastErrorText.find("balance refused"), std::string::npos) << f.S().LastErrorText;
    ASSERT_EQ(f.view().reports.size(), 1u);
    EXPECT_EQ(f.view().reports[0].xErrorNo, "900001");
    // The operator gets the command that failed: the last chunk, not the whole transfer.
    std::string saved = fileText(f.dir.path() / "prog" / "SQL" / "SQLError-RemoteDB.TXT");
    EXPECT_EQ(saved.rfind("INSERT INTO Bal ( [CO], [Branch], [Item], [Qty], [Note] ) VALUES ( "
                          "'01','001','I2401','300.125','it''s 2401') ;",
                          0),
              0u)
        << saved.substr(0, 200);
    EXPECT_EQ(saved.find("I2400'"), std::string::npos);
    // The connection is usable and holds no transaction.
    f.S().SQLBatch = {"INSERT INTO Bal (CO, Branch, Item) VALUES ('01','003','NEXT') ;"};
    EXPECT_TRUE(f.S().gData.rem_ExecSQL(1));
    EXPECT_EQ(queryRows(f.headDb(), "SELECT Item FROM Bal WHERE Branch = '003'"), "NEXT|\n");
}

TOLM_ON_BOTH_BACKENDS(ChunkedTransferPaths);

class ChunkedTransfer_ : public ::testing::Test {
protected:
    void SetUp() override {
        balances(f, 250);
        f.connect();
    }
    std::string head() { return queryRows(f.headDb(), std::string(Cols) + "ORDER BY RecID"); }
    ServerFixture f;
};

// Failures that are not the target's own still roll the whole transfer back: a row that
// cannot be written through the one failure path (reported), a source that breaks off after
// its first page as a failed read (its text, no report: nothing was refused).
TEST_F(ChunkedTransfer_, ASourceOrRowFailureMidwayLeavesNothing) {
    struct Case {
        const char* what;
        std::function<void(TransferJob&)> spoil;
        const char* message;
        bool readFailed;
    } cases[] = {  // the last one drops the store's table
        {"a row that is not a number where one is due",
         [](TransferJob& job) { job.table.columns.push_back(col::number("Note").from("Note")); },
         "it's 1", false},
        {"source table gone after the first page",
         [this](TransferJob& job) {
             auto insert = std::make_shared<InsertBuilder>(job.table);
             job.statements = [this, insert, n = 0](const db::Query& row, std::vector<std::string>& out) mutable {
                 if (++n == 120) script(f.storeDb(), "DROP TABLE Bal");
                 out.push_back(insert->sql(row));
             };
         },
         "SQL Error Reading : Bal\r", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string before = head();
        f.view().reports.clear();
        TransferJob job = upload(f);
        job.pageRows = 100;
        c.spoil(job);
        ChunkedTransfer transfer(f.S(), job);
        EXPECT_FALSE(transfer.run());
        EXPECT_NE(transfer.message().find(c.message), std::string::npos) << transfer.message();
        EXPECT_EQ(head(), before);
        EXPECT_EQ(transfer.readFailed(), c.readFailed);
        EXPECT_EQ(f.view().reports.size(), c.readFailed ? 0u : 1u);
    }
}

// Chunk by chunk: each chunk commits on its own, a refused chunk ends the transfer and the
// chunks before it stay. For upserts, which the next trigger repeats safely.
TEST_F(ChunkedTransfer_, PerChunkCommitKeepsTheChunksBeforeAFailure) {
    script(f.headDb(), "CREATE TRIGGER Refuse BEFORE INSERT ON Bal WHEN NEW.Item = 'I150' "
                       "BEGIN SELECT RAISE(ABORT, 'balance refused'); END");
    TransferJob job = upload(f);
    job.replaceTarget = false;
    job.commit = TransferCommit::PerChunk;
    ChunkedTransfer transfer(f.S(), job);
    ASSERT_TRUE(transfer.count());
    EXPECT_FALSE(transfer.run());
    EXPECT_EQ(transfer.sent(), 100u);
    EXPECT_EQ(testsupport::scalar(f.headDb(), "SELECT COUNT(*) FROM Bal WHERE Item LIKE 'I%'"), "100");
    EXPECT_EQ(f.view().reports.size(), 1u);
    EXPECT_TRUE(f.view().logged("Bal Upload : Records Uploaded : 100/250"));
    EXPECT_FALSE(f.view().logged("200/250"));
}

// The reads as the server sends them, taken from its statement log: the first key read starts
// at the beginning with no bound, each later one after the last RecID read.
TEST_F(ChunkedTransfer_, KeyReadsAsSent) {
    ServerSetup setup = f.S().setup();
    setup.statementLog = (f.dir.path() / "statements.log").string();
    Server logged(setup);
    ASSERT_TRUE(logged.gData.ConnectDB_VLX(f.connector(), f.dbFolder(), "store.db", "", ""));
    ASSERT_TRUE(logged.gData.ConnectDB_Remote(f.connector(), f.dbFolder(), "head.db", "", ""));
    TransferJob job = upload(f);
    job.pageRows = 10;  // 100 keys a read
    ChunkedTransfer transfer(logged, job);
    ASSERT_TRUE(transfer.run()) << logged.LastErrorText;

    std::vector<std::string> keyReads;
    for (const auto& r : testsupport::statementLogRecords(setup.statementLog))
        if (r.text.find("SELECT TOP") == 0) keyReads.push_back(r.text);
    const std::string read = "SELECT TOP (100) [RecID] FROM Bal WITH (NOLOCK) WHERE ([CO] = '01' AND [Branch] = '001')";
    EXPECT_EQ(keyReads, (std::vector<std::string>{read + " ORDER BY [RecID]",
                                                   read + " AND [RecID] > '100' ORDER BY [RecID]",
                                                   read + " AND [RecID] > '200' ORDER BY [RecID]"}));
    EXPECT_EQ(testsupport::scalar(f.headDb(), "SELECT COUNT(*) FROM Bal WHERE Branch = '001'"), "250");
}

TEST_F(ChunkedTransfer_, CountAndPagesKeepTheKeyConditionWhole) {
    TransferJob job = upload(f);
    job.table.where = " WHERE Branch = '002' OR Branch = '001'";
    EXPECT_EQ(host::PagedRead::keySql(job.table.sourceName(), job.table.where, 50, 7),
              "SELECT TOP (50) [RecID] FROM Bal WITH (NOLOCK) WHERE (Branch = '002' OR Branch = '001') AND "
              "[RecID] > '7' ORDER BY [RecID]");
    // The first page has no lower bound: no number stands for "before every RecID" in an int
    // column (SQL Server refuses a text that overflows it).
    EXPECT_EQ(host::PagedRead::keySql(job.table.sourceName(), job.table.where, 50, std::nullopt),
              "SELECT TOP (50) [RecID] FROM Bal WITH (NOLOCK) WHERE (Branch = '002' OR Branch = '001') "
              "ORDER BY [RecID]");
    job.table.where = "";
    EXPECT_EQ(host::PagedRead::keySql(job.table.sourceName(), job.table.where, 50, std::nullopt),
              "SELECT TOP (50) [RecID] FROM Bal WITH (NOLOCK) ORDER BY [RecID]");
    EXPECT_EQ(host::PagedRead::keySql(job.table.sourceName(), job.table.where, 50, 7),
              "SELECT TOP (50) [RecID] FROM Bal WITH (NOLOCK) WHERE [RecID] > '7' ORDER BY [RecID]");
    job.table.where = " WHERE Branch = '002' OR Branch = '001'";
    ChunkedTransfer transfer(f.S(), job);
    ASSERT_TRUE(transfer.count());
    EXPECT_EQ(transfer.total(), 251u);

    script(f.storeDb(), "DROP TABLE Bal");
    ChunkedTransfer broken(f.S(), upload(f));
    EXPECT_FALSE(broken.count());
    EXPECT_EQ(broken.message().rfind("SQL Error Reading : Bal\r", 0), 0u);
    EXPECT_TRUE(f.view().logged("SQL Error Reading : Bal\r"));
}
