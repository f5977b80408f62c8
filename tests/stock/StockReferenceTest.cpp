/*
 * Checks that a trigger queued at head office replaces a store's stock reference tables with head
 * office's rows of one company, leaving other companies' rows alone. One shared list describes
 * each trigger type by its tables, handler and expected texts, and several tests loop over it, so
 * a new entry is covered by adding it there. Some tests queue trigger rows and run a whole pass
 * with Process_Remote_Triggers; others connect, fill RemoteTrigger and call one handler directly.
 * Both databases are seeded first, and the outcome is then read from the store's tables, the
 * trigger and the view's log and reports.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "stock/StockReference.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

using namespace host;
using testsupport::companyRows;
using testsupport::queryRows;
using testsupport::script;
using testsupport::seed;
using testsupport::ServerFixture;

namespace {

namespace fs = std::filesystem;

// Keep and Clear speak of the store's rows of the company, Fail and Succeed of the trigger: status
// 2 or status 9. With ClearAndFail the store's rows are gone although the trigger counts as not
// processed.
enum class WhenEmpty { KeepAndFail, ClearAndFail, KeepAndSucceed };

// The list fills this struct by position, so the order of the fields matters. A new field belongs
// at the end with a default, as with detailed, which nine of the entries leave out.
struct Member {
    std::string txTp;
    // The first table has a special part: the tests for an empty or unreadable head office look at
    // tables[0] alone. Only STKDEP has a second one.
    std::vector<std::string> tables;
    // Called directly only where the handler's own ReturnMsg is of interest. In a queued pass the
    // dispatcher finds the handler by txTp, and this field plays no part.
    std::function<bool(Server&)> handler;
    WhenEmpty whenEmpty;
    std::string notFound;  // logged (and left in ReturnMsg) when head office has no rows of the company
    std::string readText;  // ReturnMsg begins with it when the head-office read fails
    std::string dispatcherText;  // the row's message when the handler fails (stock code "SC1")
    bool detailed = false;       // success is written with the stock code
};

// Built on the first call and shared by reference afterwards. Its order is part of the contract,
// because queueAll queues in this order and the tests pair rows[i] with members()[i].
const std::vector<Member>& members() {
    static const std::vector<Member> all = {
        {"STKC0X", {"STKCategory0"}, stock::stkc0_Process, WhenEmpty::KeepAndFail,
         "[STKC0X] - Source Data not Found : SC1", "SQL Error Reading : STKCategory0\r",
         "ERROR - Stock Category 0 NOT processed : SC1"},
        {"STKC1X", {"STKCategory1"}, stock::stkc1_Process, WhenEmpty::KeepAndFail,
         "[STKC1X] - Source Data not Found : SC1", "SQL Error Reading : STKCategory1\r",
         "ERROR - Stock Category 1 NOT processed : SC1"},
        {"STKC2X", {"STKCategory2"}, stock::stkc2_Process, WhenEmpty::KeepAndFail,
         "[STKC2X] - Source Data not Found : SC1", "SQL Error Reading : STKCategory2\r",
         "ERROR - Stock Category 2 NOT processed : SC1"},
        {"STKC3X", {"STKCategory3"}, stock::stkc3_Process, WhenEmpty::KeepAndFail,
         "[STKC3X] - Source Data not Found : SC1", "SQL Error Reading : STKCategory3\r",
         "ERROR - Stock Category 3 NOT processed : SC1"},
        {"STKC4X", {"STKCategory4"}, stock::stkc4_Process, WhenEmpty::KeepAndFail,
         "[STKC4X] - Source Data not Found : SC1", "SQL Error Reading : STKCategory4\r",
         "ERROR - Stock Category 4 NOT processed : SC1"},
        {"STKDEP", {"STKDept", "STKSubDept"}, stock::stkdep_Process, WhenEmpty::KeepAndFail,
         "[STKDEP] - Department Source Data not Found", "[STKDEP] SQL Error Reading STKDept : \r",
         "ERROR - Department Updates NOT processed"},
        {"STKPSX", {"STKPack"}, stock::stkps_Process, WhenEmpty::KeepAndSucceed,
         "[STKPSX] - Source Data not Found : SC1", "SQL Error Reading : STKPack\r",
         "ERROR - Stock Pack Size NOT processed : SC1"},
        {"STKPRP", {"STKProperty"}, stock::stkprp_Process, WhenEmpty::KeepAndFail,
         "[STKPRP] - Stock Property Source Data not Found", "SQL Error Reading : STKProperty\r",
         "ERROR - Stock Property NOT processed"},
        {"STKVRX", {"STKVariant"}, stock::stkvr_Process, WhenEmpty::KeepAndFail,
         "[STKVRX] - Source Data not Found : SC1", "Error - Reading STKVariant : SC1\r",
         "ERROR - Stock Variants NOT processed : SC1"},
        {"STKBRD", {"STKBrands"}, stock::stkbrd_Process, WhenEmpty::ClearAndFail, "[STKBRD] - Source Data not Found",
         "SQL Error Reading STKBrands: ",
         "ERROR - Product Brands Master file NOT processed : \rStock Code : SC1", true},
        {"STKUOM", {"STKUOMUnits"}, stock::stkuom_Process, WhenEmpty::ClearAndFail,
         "[STKUOM] - Source Data not Found", "SQL Error Reading [STKUOMUnits] : ",
         "ERROR - Unit of Measure Master file NOT processed : \rStock Code : SC1", true},
        {"STKUMC", {"STKUOMConversion"}, stock::stkumc_Process, WhenEmpty::ClearAndFail,
         "[STKUMC] - Source Data not Found", "SQL Error Reading stkucands: ",
         "ERROR - Unit of Measure Conversion file NOT processed : \rStock Code : SC1", true},
        {"STKPCT", {"STKUOMContainer"}, stock::stkpct_Process, WhenEmpty::ClearAndFail,
         "[STKPCT] - Source Data not Found", "SQL Error Reading stkpcands: ",
         "ERROR - Product Containers Master file NOT processed : \rStock Code : SC1", true},
        {"STKPKG", {"STKUOMPackage"}, stock::stkpkg_Process, WhenEmpty::ClearAndFail,
         "[STKPKG] - Source Data not Found", "SQL Error Reading stkpkands: ",
         "ERROR - Product Packages Master file NOT processed : \rStock Code : SC1", true},
    };
    return all;
}

// Every member's trigger, queued at head office for company "01" and branch "001".
std::vector<long long> queueAll(ServerFixture& f) {
    std::vector<testsupport::Trig> rows;
    for (const Member& m : members()) {
        testsupport::Trig t;
        t.TxTp = m.txTp;
        // The expected texts in members() hold "SC1" literally, so this code and those texts must
        // change together.
        t.StockCode = "SC1";
        rows.push_back(t);
    }
    // The row ids are used by position: the first id is the STKC0X trigger, the last the STKPKG
    // one.
    return testsupport::addTriggers(f.headDb(), rows);
}

}  // namespace

// Both sides hold two companies, so a delete or an insert that forgets the company shows up in the
// rows of company 02.
TEST(StockReference, OnePassReplacesEachTableForTheTriggersCompanyOnly) {
    ServerFixture f;
    for (const Member& m : members()) {
        for (const std::string& t : m.tables) {
            // Three head rows against two old ones: the store matches only if the old rows were
            // removed and the new ones added. Adding without clearing would leave five, clearing
            // alone none.
            seed(f.headDb(), t, "01", 3, "head");
            seed(f.headDb(), t, "02", 2, "head");
            seed(f.storeDb(), t, "01", 2, "old");
            seed(f.storeDb(), t, "02", 2, "other");
        }
    }
    testsupport::prepareController(f);
    std::vector<long long> rows = queueAll(f);

    // All fourteen triggers must finish in this single call, since no second pass follows to pick
    // up a row left behind.
    Process_Remote_Triggers(f.S());

    for (std::size_t i = 0; i < members().size(); ++i) {
        const Member& m = members()[i];
        SCOPED_TRACE(m.txTp);
        testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), rows[i]);
        EXPECT_EQ(out.Status, "9");
        EXPECT_EQ(out.ReturnMsg, m.detailed ? "Processed Successfully - Stock Code : SC1" : "Processed Successfully");
        for (const std::string& t : m.tables) {
            EXPECT_EQ(companyRows(f.storeDb(), t, "01"), companyRows(f.headDb(), t, "01")) << t;
            // The comparison above would also hold with both sides empty, so this line makes sure
            // rows arrived.
            EXPECT_NE(companyRows(f.storeDb(), t, "01"), "") << t;
            // No "head" text means company 02 was not copied, and the "other" text on the next
            // line means it was not cleared either.
            EXPECT_EQ(companyRows(f.storeDb(), t, "02").find("head"), std::string::npos) << t;
            EXPECT_NE(companyRows(f.storeDb(), t, "02").find("other"), std::string::npos) << t;
        }
    }
    EXPECT_TRUE(f.view().reports.empty());
}

// Head office has rows, but only of company 02, so the tables are not empty and the handlers must
// look at the company. STKC0X keeps its two old rows with status 2, STKPSX keeps them with status
// 9, and STKBRD ends with none and status 2.
TEST(StockReference, AHeadOfficeWithoutRowsOfTheCompanyKeepsOrClearsAsEachTableDoes) {
    ServerFixture f;
    for (const Member& m : members()) {
        for (const std::string& t : m.tables) {
            seed(f.headDb(), t, "02", 2, "head");
            seed(f.storeDb(), t, "01", 2, "old");
        }
    }
    // The state before the pass, by trigger type. It has to be read before
    // Process_Remote_Triggers, which may clear the tables.
    std::map<std::string, std::string> before;
    for (const Member& m : members()) before[m.txTp] = companyRows(f.storeDb(), m.tables[0], "01");
    testsupport::prepareController(f);
    std::vector<long long> rows = queueAll(f);

    Process_Remote_Triggers(f.S());

    for (std::size_t i = 0; i < members().size(); ++i) {
        const Member& m = members()[i];
        SCOPED_TRACE(m.txTp);
        testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), rows[i]);
        if (m.whenEmpty == WhenEmpty::KeepAndSucceed) {
            EXPECT_EQ(out.Status, "9");
            EXPECT_EQ(out.ReturnMsg, "Processed Successfully");
        } else {
            EXPECT_EQ(out.Status, "2");
            // In a queued run the trigger row ends with the dispatcher's text, while the handler's
            // own reason, notFound, is looked for in the log below.
            EXPECT_EQ(out.ReturnMsg, m.dispatcherText);
        }
        EXPECT_TRUE(f.view().logged(m.notFound));
        // An empty string stands for no rows of the company. The two keeping kinds are compared
        // with the snapshot instead, so a changed row would fail as well as a missing one.
        EXPECT_EQ(companyRows(f.storeDb(), m.tables[0], "01"),
                  m.whenEmpty == WhenEmpty::ClearAndFail ? "" : before[m.txTp]);
    }
}

// The road of one brand change: head office queues the trigger, one pass later the store's
// brands of the company are head office's, in brand order. On both ways to the files.
class StockReferencePaths : public ::testing::TestWithParam<testsupport::Backend> {};

TEST_P(StockReferencePaths, ABrandTriggerBringsTheHeadOfficeBrandsToTheStore) {
    ServerFixture f(GetParam());
    // Inserted as B3, B1, B2 on purpose: the store can only end up in brand order if the transfer
    // sorts the rows itself.
    script(f.headDb(), "INSERT INTO STKBrands (CO, BrandID, ParentID, BrandName) VALUES "
                       "('01','B3','','Cape Point'),('01','B1','','Aurora'),('01','B2','B1','Aurora Kids'),"
                       "('02','B9','','Other Company')");
    // B1 exists on both sides with another name and must be overwritten, B7 exists only here and
    // must vanish, and B8 belongs to company 02 and must stay.
    script(f.storeDb(), "INSERT INTO STKBrands (CO, BrandID, ParentID, BrandName) VALUES "
                        "('01','B1','','Old Aurora'),('01','B7','','Dropped'),('02','B8','','Kept')");
    testsupport::prepareController(f);
    testsupport::Trig trigger;
    trigger.TxTp = "STKBRD";
    trigger.StockCode = "SC1";
    // A trigger with a link code shows it in brackets after the stock code in the success text,
    // here "SC1 [LC1]". The triggers from queueAll set none and get the text without brackets.
    trigger.LinkCode = "LC1";
    long long row = testsupport::addTrigger(f.headDb(), trigger);

    Process_Remote_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), row);
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully - Stock Code : SC1 [LC1]");
    const char* brands = "SELECT CO, BrandID, ParentID, BrandName FROM STKBrands WHERE CO = '01' ORDER BY ";
    // RecID is not given on insert, so ordering the store by it shows the order in which the rows
    // were added. That must equal head office's order by BrandID: B1, B2, B3.
    EXPECT_EQ(queryRows(f.storeDb(), std::string(brands) + "RecID"), queryRows(f.headDb(), std::string(brands) + "BrandID"));
    EXPECT_EQ(queryRows(f.storeDb(), "SELECT BrandName FROM STKBrands WHERE CO = '02'"), "Kept|\n");
}

TOLM_ON_BOTH_BACKENDS(StockReferencePaths);

// The handlers are called without the queue, so ReturnMsg holds their own text and not the
// dispatcher's. Each entry gets a fresh fixture, because the test destroys a head-office table.
TEST(StockReference, AFailedHeadOfficeReadFailsTheTriggerAndKeepsTheStoreRows) {
    for (const Member& m : members()) {
        SCOPED_TRACE(m.txTp);
        ServerFixture f;
        for (const std::string& t : m.tables) seed(f.storeDb(), t, "01", 2, "old");
        // With the table gone SQLite refuses the SELECT with "no such table", which is a failed
        // read and not an empty result. Even the ClearAndFail handlers must then leave the store's
        // rows alone.
        script(f.headDb(), "DROP TABLE " + m.tables[0]);
        f.connect();
        // A handler takes only the Server, so the trigger reaches it through RemoteTrigger, and
        // its text comes back in the same object.
        testsupport::setTrigger(f.S().RemoteTrigger, m.txTp);
        std::string before = companyRows(f.storeDb(), m.tables[0], "01");

        EXPECT_FALSE(m.handler(f.S()));

        const std::string& msg = f.S().RemoteTrigger.ReturnMsg;
        // rfind with position 0 can only match at the very start, so a result of 0 means the
        // message begins with readText. What follows is the database's own wording.
        EXPECT_EQ(msg.rfind(m.readText, 0), 0u) << msg;
        EXPECT_NE(msg.find("no such table"), std::string::npos) << msg;
        EXPECT_EQ(companyRows(f.storeDb(), m.tables[0], "01"), before);
    }
}

// Only missing departments fail STKDEP. Missing sub-departments are a valid state of head office,
// so the handler returns true and the store's three old rows of company 01 are removed.
TEST(StockReference, DepartmentsWithoutSubDepartmentsAtHeadOfficeLoseTheStoresSubDepartments) {
    ServerFixture f;
    seed(f.headDb(), "STKDept", "01", 2, "head");
    seed(f.storeDb(), "STKDept", "01", 1, "old");
    seed(f.storeDb(), "STKSubDept", "01", 3, "old");
    seed(f.storeDb(), "STKSubDept", "02", 1, "other");
    f.connect();
    testsupport::setTrigger(f.S().RemoteTrigger, "STKDEP");

    EXPECT_TRUE(stock::stkdep_Process(f.S()));
    EXPECT_EQ(companyRows(f.storeDb(), "STKDept", "01"), companyRows(f.headDb(), "STKDept", "01"));
    EXPECT_EQ(companyRows(f.storeDb(), "STKSubDept", "01"), "");
    // The clearing of sub-departments keeps to the company too, even when there is nothing to put
    // in their place.
    EXPECT_NE(companyRows(f.storeDb(), "STKSubDept", "02"), "");
}

// The store has no pack sizes beforehand, yet the clearing is still logged.
TEST(StockReference, PackSizesLogTheirCountBeforeReplacing) {
    ServerFixture f;
    seed(f.headDb(), "STKPack", "01", 3, "head");
    f.connect();
    testsupport::setTrigger(f.S().RemoteTrigger, "STKPSX");
    EXPECT_TRUE(stock::stkps_Process(f.S()));
    EXPECT_TRUE(f.view().logged("[STKPSX] - Clearing Target Data"));
    // The count is that of head office's rows, three as seeded. The trailing space belongs to the
    // logged text.
    EXPECT_TRUE(f.view().logged("[STKPSX] - Adding New Target Data : 3 Records "));
}

// The refusal comes through a real pass, so the test covers the handler's rollback, the trigger's
// status and the report together.
TEST(StockReference, ARefusedRowLeavesTheStoresPreviousRowsAndFailsTheTrigger) {
    ServerFixture f;
    seed(f.headDb(), "STKBrands", "01", 3, "head");
    seed(f.storeDb(), "STKBrands", "01", 2, "old");
    // RAISE(ABORT) undoes only the failing INSERT. The delete of the old rows and the two inserts
    // of the other brands vanish only if the handler rolls its transaction back.
    script(f.storeDb(), "CREATE TRIGGER Refuse BEFORE INSERT ON STKBrands WHEN NEW.BrandName LIKE '%3' "
                        "BEGIN SELECT RAISE(ABORT, 'brand refused'); END");
    std::string before = companyRows(f.storeDb(), "STKBrands", "01");
    testsupport::prepareController(f);
    testsupport::Trig trigger;
    trigger.TxTp = "STKBRD";
    trigger.StockCode = "SC1";
    long long row = testsupport::addTrigger(f.headDb(), trigger);

    Process_Remote_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), row);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "ERROR - Product Brands Master file NOT processed : \rStock Code : SC1");
    EXPECT_EQ(companyRows(f.storeDb(), "STKBrands", "01"), before);
    // ASSERT ends the test on any other size, since the next line reads reports[0]. The database's
    // words go to the report, while the trigger row carries only the general text.
    ASSERT_EQ(f.view().reports.size(), 1u);
    EXPECT_NE(f.view().reports[0].xMessage.find("brand refused"), std::string::npos);
}

// In global stock master mode the group tables take the reference downloads; categories 0 and
// properties have no group twin and stay with the company tables.
TEST(StockReference, GlobalStockMasterModeSendsOnlyCategory0AndPropertiesHere) {
    ServerFixture f;
    for (const Member& m : members()) {
        for (const std::string& t : m.tables) {
            seed(f.headDb(), t, "01", 2, "head");
            seed(f.storeDb(), t, "01", 1, "old");
        }
    }
    testsupport::prepareController(f);
    // This single parameter switches the mode, and it is set before the pass so that each queued
    // trigger is dispatched under it.
    f.S().CompanyParams[65] = "G";
    queueAll(f);

    Process_Remote_Triggers(f.S());

    for (const Member& m : members()) {
        SCOPED_TRACE(m.txTp);
        bool reaches = m.txTp == "STKC0X" || m.txTp == "STKPRP";
        // Compares two booleans, so both directions are checked: for STKPRP the old rows must be
        // gone, for STKBRD they must still be there.
        EXPECT_EQ(companyRows(f.storeDb(), m.tables[0], "01").find("old") == std::string::npos, reaches);
    }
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
    testsupport::setTrigger(f.S().RemoteTrigger, "STKVRX");
    std::string before = companyRows(f.storeDb(), "STKVariant", "01");

    EXPECT_FALSE(stock::stkvr_Process(f.S()));
    EXPECT_EQ(companyRows(f.storeDb(), "STKVariant", "01"), before);

    // The same server and connection are used again, so this run also fails if the refused one
    // left a transaction open.
    script(f.storeDb(), "DROP TRIGGER Refuse");
    EXPECT_TRUE(stock::stkvr_Process(f.S()));
    // Pins the full number, so a transfer that stopped after some portion could not pass.
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM STKVariant WHERE CO = '01'"), "2500");
    EXPECT_EQ(companyRows(f.storeDb(), "STKVariant", "01"), companyRows(f.headDb(), "STKVariant", "01"));
}
