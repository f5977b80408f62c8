/*
 * Moves sets of rows between a head office and a store database through ReplaceRows jobs, then
 * checks the target's rows, the trigger's text, the reports and the saved batch. One test feeds
 * single cells to replaceValue; the rest use three fixtures whose SetUp creates the same tables on
 * both sides with differing rows, so a result shows where it came from. ReplaceRowsJob and
 * ReplaceRowsRecordSet run jobs built by job() directly, with head office as the source.
 * ReplaceRowsUpload registers a handler and lets Process_Local_Triggers run it, with the store as
 * the source.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/copy/ReplaceRows.h"
#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "platform/db/Error.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

using namespace host;
using testsupport::fileText;
using testsupport::queryRows;
using testsupport::script;
using testsupport::ServerFixture;

namespace {

// One source cell and the exact SQL text expected for it. The cell holds text even for numbers and
// flags, and std::nullopt stands for a database NULL.
struct ValueCase {
    const char* what;
    ReplaceColumn column;
    db::Cell cell;
    const char* expected;
};

}  // namespace

TEST(ReplaceRows, ValuesReachSqlQuotedInFixedNotationAndFlagsAsBits) {
    // Two inputs need care when edited. The text with a NUL is built with its length 3, because
    // the literal alone would already end at the NUL and the case would prove nothing. The
    // accented letter takes two bytes in UTF-8, so cutting to 3 must keep five bytes; a cut by
    // bytes would lose the second accented letter.
    const ValueCase cases[] = {
        {"apostrophe doubled", col::text("Name"), std::string("O'Brien"), "'O''Brien'"},
        {"text ends at a NUL", col::text("Name"), std::string("a\0b", 3), "'a'"},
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
        // The cards belong to company HQ and B is inserted before A, so neither the company nor
        // the order can come out right by accident. Levels gets no row here, and Hdr gets two rows
        // under one key.
        script(f.headDb(),
                          "INSERT INTO Cards VALUES ('HQ','B','Bronze card',0.000001,'x'),('HQ','A','Gold',2.5,'y');"
                          "INSERT INTO Hdr VALUES ('01','H1'),('01','H2')");
        // The old card belongs to company 77, so it disappears only if the delete on Cards carries
        // no company condition.
        script(f.storeDb(),
                          "INSERT INTO Cards VALUES ('77','OLD','old card',1,'');"
                          "INSERT INTO Levels VALUES ('01','L1','old level');"
                          "INSERT INTO Hdr VALUES ('01','H0')");
        f.connect();
        f.S().RemoteTrigger.CO = "01";
    }

    // Builds a new job on each call, so a test can change its copy freely. The order of the tables
    // matters to the tests: Cards is index 0, Levels 1 and Hdr 2, the numbers used with tables[]
    // and failedTable().
    ReplaceJob job() {
        ReplaceTable cards;
        cards.table = "Cards";
        cards.orderBy = "CardType";
        // Head office's row HQ, B, 'Bronze card', x becomes 01, B, 'Bronze' and an empty Ext: the
        // fixed columns ignore the source, and the cut keeps six characters.
        cards.columns = {col::fixed("CO", "01"), col::text("CardType"), col::text("Descr").from("Descr").cut(6),
                         col::number("Rate"), col::fixed("Ext", "")};
        // Only a prefix: the database's own error text follows the carriage return in the
        // trigger's message.
        cards.readError = "SQL Error Reading : Cards\r";
        ReplaceTable levels;
        levels.table = "Levels";
        levels.where = " WHERE CO = '01'";
        levels.columns = {col::text("CO"), col::text("Code"), col::text("Description")};
        // Lets the empty source pass: the store's old level is deleted and nothing is inserted,
        // where a required table would end the job as NotFound.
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

    // Turns a store query into one text, each cell followed by a bar and each row by a line feed.
    // A NULL prints as NULL, so it can be told from an empty text, which leaves nothing before its
    // bar.
    std::string rows(const std::string& sql) {
        std::string out;
        for (const auto& row : testsupport::select(f.storeDb(), sql).rows) {
            for (const auto& cell : row) out += (cell ? *cell : "NULL") + "|";
            out += "\n";
        }
        return out;
    }

    // GoogleTest builds a new fixture object for each test, so rows changed or tables dropped in
    // one test are not seen by the next.
    ServerFixture f;
};

TEST_F(ReplaceRowsJob, ReplacesEveryTableOfTheJobInOneRun) {
    ASSERT_TRUE(replaceRows(f.S(), job())) << f.S().RemoteTrigger.ReturnMsg;
    EXPECT_EQ(rows("SELECT CO, CardType, Descr, Rate, Ext FROM Cards ORDER BY CardType"),
              "01|A|Gold|2.5||\n01|B|Bronze|0.000001||\n");
    EXPECT_EQ(rows("SELECT * FROM Levels"), "");
    EXPECT_EQ(rows("SELECT * FROM Hdr"), "01|H1|\n");
    EXPECT_EQ(f.S().RemoteTrigger.ReturnMsg, "");
    // After a successful run no statements may remain in the server's batch, or a later run could
    // meet them.
    EXPECT_TRUE(f.S().SQLBatch.empty());
}

TEST_F(ReplaceRowsJob, AFailedReadLeavesTheStoreAsItWas) {
    script(f.headDb(), "DROP TABLE Cards");
    f.S().RemoteTrigger.ReturnMsg = "left from the row";
    // Only read() is called, so the failure has to be known before anything is written. The text
    // put into ReturnMsg above must be replaced, not added to.
    RowReplacement replacement(f.S(), job());
    EXPECT_FALSE(replacement.read());
    EXPECT_EQ(replacement.result(), ReplaceResult::ReadFailed);
    // rfind with position 0 can match only at the start, so this is a test for the prefix.
    EXPECT_EQ(f.S().RemoteTrigger.ReturnMsg.rfind("SQL Error Reading : Cards\r", 0), 0u);
    EXPECT_NE(f.S().RemoteTrigger.ReturnMsg.find("no such table"), std::string::npos);
    EXPECT_TRUE(f.view().logged("SQL Error Reading : Cards\r"));
    EXPECT_EQ(rows("SELECT CardType FROM Cards"), "OLD|\n");
}

TEST_F(ReplaceRowsJob, ARefusedRowKeepsTheOldRowsOfEveryTable) {
    // Hdr is the last table, so the old rows are already deleted when its insert is refused.
    // RAISE(ABORT) undoes just the failing statement in SQLite and leaves the transaction open;
    // the old rows return only if the whole transaction is rolled back.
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
    // Compared to the blank: the where text brings its own leading blank, which gives two before
    // WHERE, and a table without a condition has two blanks before its semicolon.
    EXPECT_EQ(saved.rfind("DELETE FROM Cards  ;\r\nDELETE FROM Levels  WHERE CO = '01' ;", 0), 0u) << saved;
    EXPECT_NE(saved.find("INSERT INTO Cards ( [CO], [CardType], [Descr], [Rate], [Ext] ) VALUES ( "
                         "'01','B','Bronze','0.000001','')"),
              std::string::npos)
        << saved;
}

// Returned as a failure, or raised for the pass to write back when the job asks for that.
TEST_F(ReplaceRowsJob, AHeadOfficeRowWithoutAListedColumnRunsNothing) {
    for (bool raise : {false, true}) {
        SCOPED_TRACE(raise);
        ReplaceJob j = job();
        // Hdr is the last table, so Cards and Levels have valid rows by then, and still none of
        // their statements may run.
        j.tables[2].columns.push_back(col::text("NoSuchColumn"));
        j.raiseUnbuildableRow = raise;
        std::string raised;
        try {
            // If a job that should raise merely returns false, this check passes, but raised stays
            // empty and the comparison after the catch fails.
            EXPECT_FALSE(replaceRows(f.S(), j));
        } catch (const db::Error& e) {
            raised = e.what();
        }
        EXPECT_EQ(raised, raise ? "[GSMVCT] - Failed to add data\rField 'NoSuchColumn' not found" : "");
        EXPECT_EQ(f.S().RemoteTrigger.ReturnMsg.rfind("[GSMVCT] - Failed to add data\r", 0), 0u);
        EXPECT_TRUE(f.S().SQLBatch.empty());
        EXPECT_EQ(rows("SELECT CardType FROM Cards"), "OLD|\n");
    }
}

TEST_F(ReplaceRowsJob, AMissingSourceKeepsOrClearsAsTheJobSays) {
    // Levels is empty at head office too, but its rows are not required. That is why the failed
    // table is expected to be 2 and not 1.
    script(f.headDb(), "DELETE FROM Hdr");
    // The keeping case has to come first: the clearing case empties the store, and OLD and H0
    // would be gone for a case after it.
    for (WhenSourceEmpty when : {WhenSourceEmpty::KeepStoreRows, WhenSourceEmpty::ClearStoreRows}) {
        ReplaceJob j = job();
        j.whenEmpty = when;
        RowReplacement replacement(f.S(), j);
        EXPECT_FALSE(replacement.read());
        EXPECT_EQ(replacement.result(), ReplaceResult::NotFound);
        EXPECT_EQ(replacement.failedTable(), 2u);
        EXPECT_EQ(f.S().RemoteTrigger.ReturnMsg, "[GSMVCT] - Source Data not Found");
        bool kept = when == WhenSourceEmpty::KeepStoreRows;
        // Clearing reaches every table of the job, not just the one whose source is empty: Cards
        // loses its row although head office still has cards.
        EXPECT_EQ(rows("SELECT CardType FROM Cards"), kept ? "OLD|\n" : "");
        EXPECT_EQ(rows("SELECT Code FROM Hdr"), kept ? "H0|\n" : "");
    }
}

// An upload: the store's rows of the trigger's company and branch replace head office's,
// through the store pass as a store handler runs it.
class ReplaceRowsUpload : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto db : {f.headDb(), f.storeDb()})
            script(db, "CREATE TABLE Balances (RecID INTEGER PRIMARY KEY AUTOINCREMENT, CO TEXT, Branch TEXT, "
                       "Item TEXT, Qty REAL)");
        // Item Z belongs to branch 002 and must not travel, just as KEPT at head office must
        // survive.
        script(f.storeDb(), "INSERT INTO Balances (CO, Branch, Item, Qty) VALUES ('01','001','A',1.5),"
                            "('01','001','B',-2),('01','002','Z',9)");
        script(f.headDb(), "INSERT INTO Balances (CO, Branch, Item, Qty) VALUES ('01','001','OLD',7),"
                           "('01','002','KEPT',3)");
        testsupport::prepareController(f);
        f.S().Handlers.set("stkbal_Process", [](Server& S) {
            ReplaceTable balances;
            balances.table = "Balances";
            // Built inside the handler, so the key is that of the trigger row being processed. The
            // same condition picks the store rows to send and the head office rows to delete.
            // RecID is left out of the columns, so head office numbers the new rows itself.
            balances.where = keyWhere({{"CO", S.LocalTrigger.CO}, {"Branch", S.LocalTrigger.Branch}});
            balances.columns = {col::text("CO"), col::text("Branch"), col::text("Item"), col::number("Qty")};
            balances.readError = "SQL Error Reading : Balances\r";
            ReplaceJob job;
            job.direction = Direction::Upload;
            job.tables = {balances};
            job.notFound = tagged(S.LocalTrigger, " - Source Data not Found");
            return replaceRows(S, job);
        });
        testsupport::Trig trigger;
        trigger.TxTp = "STKBAL";
        row = testsupport::addTrigger(f.storeDb(), trigger);
    }

    // Ordered by RecID, which AUTOINCREMENT never reuses: KEPT holds 2, so the uploaded rows get
    // higher numbers and are listed after it.
    std::string headRows() { return queryRows(f.headDb(), "SELECT CO, Branch, Item, Qty FROM Balances ORDER BY RecID"); }

    ServerFixture f;
    long long row = 0;
};

TEST_F(ReplaceRowsUpload, StoreRowsReplaceTheHeadOfficeRowsOfTheBranch) {
    Process_Local_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.storeDb(), row);
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully.");
    EXPECT_EQ(headRows(), "01|002|KEPT|3|\n01|001|A|1.5|\n01|001|B|-2|\n");
    EXPECT_TRUE(f.view().reports.empty());
}

TEST_F(ReplaceRowsUpload, ARefusedRowLeavesHeadOfficeAsItWasAndFailsTheStoreRowWithTheDatabasesWords) {
    // Refusing item B alone lets the delete of OLD run first, so an unchanged table proves a
    // rollback and not just a job that never began.
    script(f.headDb(), "CREATE TRIGGER Refuse BEFORE INSERT ON Balances WHEN NEW.Item = 'B' "
                       "BEGIN SELECT RAISE(ABORT, 'balance refused'); END");
    std::string before = headRows();

    Process_Local_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.storeDb(), row);
    EXPECT_EQ(out.Status, "2");
    // This job sets no writeFailed text, so the trigger row carries the database's message instead
    // of a fixed one.
    EXPECT_NE(out.ReturnMsg.find("balance refused"), std::string::npos) << out.ReturnMsg;
    EXPECT_EQ(headRows(), before);
    ASSERT_EQ(f.view().reports.size(), 1u);
    EXPECT_EQ(f.view().reports[0].xErrorNo, "900001");
    // The file is named for the target: an upload writes to head office, while the download tests
    // find theirs under Vorlane.
    std::string saved = fileText(f.dir.path() / "prog" / "SQL" / "SQLError-RemoteDB.TXT");
    EXPECT_EQ(saved.rfind("DELETE FROM Balances  WHERE [CO] = '01' AND [Branch] = '001' ;", 0), 0u) << saved;
}

TEST_F(ReplaceRowsUpload, NoStoreRowsFailsTheRowAndLeavesHeadOfficeAlone) {
    // The row of branch 002 stays, so the table is not empty; it is the trigger's key that finds
    // nothing.
    script(f.storeDb(), "DELETE FROM Balances WHERE Branch = '001'");
    std::string before = headRows();

    Process_Local_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.storeDb(), row);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "[STKBAL] - Source Data not Found");
    EXPECT_EQ(headRows(), before);
}

// The record-set shapes: a header and its details of which both must exist, lists that may
// be empty, a two-sided link replaced only on the side the source has, the handler's closing
// update and audit row in the same transaction, a table copied with every column.
class ReplaceRowsRecordSet : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto db : {f.headDb(), f.storeDb()})
            script(db, "CREATE TABLE Hdr (RecID INTEGER PRIMARY KEY AUTOINCREMENT, CO TEXT, DocNo TEXT, Status TEXT);"
                       "CREATE TABLE Det (RecID INTEGER PRIMARY KEY AUTOINCREMENT, CO TEXT, DocNo TEXT, SeqNo INTEGER,"
                       " Amount REAL, Weight REAL, Note TEXT);"
                       "CREATE TABLE Links (CO TEXT, Item TEXT, Alt TEXT);"
                       "CREATE TABLE Audit (Note TEXT)");
        // The details get RecID 40 and 41, far above what the store would assign, so a copied
        // RecID is easy to spot. The second has a NULL Weight and Note to follow through the copy.
        script(f.headDb(), "INSERT INTO Hdr (CO, DocNo, Status) VALUES ('01','7','A');"
                           "INSERT INTO Det (RecID, CO, DocNo, SeqNo, Amount, Weight, Note) VALUES (40,'01','7',1,2.5,1.5,'x'),"
                           "(41,'01','7',2,0.000001,NULL,NULL);"
                           "INSERT INTO Links VALUES ('01','I1','J1'),('01','I1','J2')");
        script(f.storeDb(), "INSERT INTO Hdr (CO, DocNo, Status) VALUES ('01','7','old'),('01','8','A');"
                            "INSERT INTO Det (CO, DocNo, SeqNo, Amount, Note) VALUES ('01','7',9,1,'old');"
                            "INSERT INTO Links VALUES ('01','I1','OLD'),('01','K9','I1')");
        f.connect();
        testsupport::setTrigger(f.S().RemoteTrigger, "CRDRBX");
    }

    ReplaceJob job() {
        std::string key = keyWhere({{"CO", "01"}, {"DocNo", "7"}});
        ReplaceTable header;
        header.table = "Hdr";
        header.where = key;
        header.columns = {col::text("CO"), col::text("DocNo"), col::text("Status")};
        header.notFound = "[CRDRBX] - Source Data not Found\rMaster NOT FOUND";
        header.firstRowOnly = true;
        ReplaceTable details;
        details.table = "Det";
        details.where = key;
        details.orderBy = "SeqNo";
        // All columns are taken from the source, and the list below only gives the kind of those
        // that need one: Amount is written as a number in fixed notation.
        details.everyColumn = true;
        details.columns = {col::number("Amount")};
        details.notFound = "[CRDRBX] - Source Data not Found\rDetails NOT FOUND";
        ReplaceTable forward;
        forward.table = "Links";
        forward.where = keyWhere({{"Item", "I1"}});
        forward.columns = {col::text("CO"), col::text("Item"), col::text("Alt")};
        forward.onlyWhenSourceHasRows = true;
        // The copy keeps the columns and onlyWhenSourceHasRows; just the key changes, from links
        // that start at I1 to links that point to it.
        ReplaceTable backward = forward;
        backward.where = keyWhere({{"Alt", "I1"}});
        ReplaceJob j;
        j.tables = {header, details, forward, backward};
        // Closes every header of the company. Run after the inserts it would also close document
        // 7, which must keep status A.
        j.statementsBetween = {"UPDATE Hdr SET Status = 'C' WHERE CO = '01'"};
        j.statementsAfter = {"INSERT INTO Audit VALUES ('replaced 7')"};
        j.writeFailed = "[CRDRBX] - Failed to add data";
        return j;
    }

    std::string store(const std::string& sql) { return queryRows(f.storeDb(), sql); }

    ServerFixture f;
};

TEST_F(ReplaceRowsRecordSet, ReplacesTheSetWithTheHandlersStatementsInOneTransaction) {
    ASSERT_TRUE(replaceRows(f.S(), job())) << f.S().RemoteTrigger.ReturnMsg;
    // The closing update runs between the deletes and the inserts: the other document is
    // closed, the replaced one keeps head office's status.
    EXPECT_EQ(store("SELECT DocNo, Status FROM Hdr ORDER BY DocNo"), "7|A|\n8|C|\n");
    // Every column but RecID, the decimal in fixed notation; a NULL in a column without a listed
    // kind stays NULL (SQL Server refuses '' for a decimal column).
    EXPECT_EQ(store("SELECT CO, DocNo, SeqNo, Amount, Weight, Note FROM Det ORDER BY SeqNo"),
              "01|7|1|2.5|1.5|x|\n01|7|2|0.000001|NULL|NULL|\n");
    EXPECT_EQ(store("SELECT COUNT(*) FROM Det WHERE RecID IN (40, 41)"), "0|\n");
    // Head office has only the forward side of the link: the store's other side stays.
    EXPECT_EQ(store("SELECT Item, Alt FROM Links ORDER BY Item, Alt"), "I1|J1|\nI1|J2|\nK9|I1|\n");
    EXPECT_EQ(store("SELECT Note FROM Audit"), "replaced 7|\n");
}

TEST_F(ReplaceRowsRecordSet, ARefusedRowTakesTheClosingUpdateAndTheAuditRowWithIt) {
    std::string before = store("SELECT * FROM Hdr") + store("SELECT * FROM Det") + store("SELECT * FROM Links");
    // The audit row is the last statement, so deletes, update and inserts have all succeeded
    // before the refusal. The comparison takes every column, RecID included, so rows deleted and
    // written again would show.
    script(f.storeDb(), "CREATE TRIGGER Refuse BEFORE INSERT ON Audit BEGIN SELECT RAISE(ABORT, 'no audit'); END");
    EXPECT_FALSE(replaceRows(f.S(), job()));
    EXPECT_EQ(f.S().RemoteTrigger.ReturnMsg, "[CRDRBX] - Failed to add data");
    EXPECT_EQ(store("SELECT * FROM Hdr") + store("SELECT * FROM Det") + store("SELECT * FROM Links"), before);
}

TEST_F(ReplaceRowsRecordSet, EachRequiredTableHasItsOwnNotFoundAndTheStoreIsUntouched) {
    std::string before = store("SELECT * FROM Hdr") + store("SELECT * FROM Det");
    struct Case {
        const char* emptied;
        std::size_t table;
        const char* message;
    } cases[] = {{"Hdr", 0, "[CRDRBX] - Source Data not Found\rMaster NOT FOUND"},
                 {"Det", 1, "[CRDRBX] - Source Data not Found\rDetails NOT FOUND"}};
    for (const Case& c : cases) {
        // Parks the rows in Saved and puts them back at the end of the turn, so each case runs
        // with only its own table empty.
        script(f.headDb(), std::string("CREATE TABLE Saved AS SELECT * FROM ") + c.emptied + "; DELETE FROM " +
                               c.emptied);
        ReplaceOutcome out = runReplacement(f.S(), job());
        EXPECT_EQ(out.kind, ReplaceResult::NotFound) << c.emptied;
        EXPECT_EQ(out.table, c.table) << c.emptied;
        EXPECT_EQ(out.message, c.message);
        // The handler places this outcome itself: the trigger's text is its own.
        EXPECT_EQ(f.S().RemoteTrigger.ReturnMsg, "");
        EXPECT_EQ(store("SELECT * FROM Hdr") + store("SELECT * FROM Det"), before);
        script(f.headDb(), std::string("INSERT INTO ") + c.emptied + " SELECT * FROM Saved; DROP TABLE Saved");
    }
}

TEST_F(ReplaceRowsRecordSet, InsertOnlyAddsToTheTargetAndAnEmptyLinkSideChangesNothing) {
    script(f.headDb(), "DELETE FROM Links");
    ReplaceJob j = job();
    j.insertOnly = true;
    j.statementsBetween.clear();
    ASSERT_TRUE(replaceRows(f.S(), j)) << f.S().RemoteTrigger.ReturnMsg;
    // Document 7 now appears twice, the old header first and the new one last, because nothing was
    // deleted. With the closing update removed, the old headers also keep their status.
    EXPECT_EQ(store("SELECT DocNo, Status FROM Hdr ORDER BY RecID"), "7|old|\n8|A|\n7|A|\n");
    EXPECT_EQ(store("SELECT SeqNo FROM Det ORDER BY RecID"), "9|\n1|\n2|\n");
    EXPECT_EQ(store("SELECT Item, Alt FROM Links ORDER BY Item, Alt"), "I1|OLD|\nK9|I1|\n");
}
