/*
 * Checks how master-data triggers queued at head office change a store's database. Some tests
 * queue a trigger row, run Process_Remote_Triggers and read back the row's status and message;
 * others set RemoteTrigger and call one handler directly to see its return value. In both cases
 * the verdict rests on store rows read before and after the run, so seeding and the first read
 * must come before processing. CompanyParams[65] set to "G" sends the types to the group-wide GSM
 * tables, and without it those tables must stay as they were.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "globalmasters/GlobalStockMaster.h"
#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

using namespace host;
using testsupport::queryRows;
using testsupport::rowsWhere;
using testsupport::script;
using testsupport::seed;
using testsupport::ServerFixture;

namespace {

namespace fs = std::filesystem;

// The group-wide tables, and the company tables a global-mode store still receives.
const std::vector<std::string> GroupTables = {
    "GSMMaster",        "GSMKitMaster",    "GSMMstSplitCodes", "GSMPrice",   "GSMAltBarcodes", "GSMAltSuppliers",
    "GSMAltStockCodes", "GSMMstAssItems",  "GSMDept",          "GSMSubDept", "GSMCategory1",   "GSMCategory2",
    "GSMCategory3",     "GSMCategory4",    "GSMPack",          "GSMVariant", "GSMBrands",      "GSMUOMUnits",
    "GSMUOMConversion", "GSMUOMContainer", "GSMUOMPackage"};
// SysAudit is watched beside the master tables because item and price triggers are expected to
// write to it; for the other types an unexpected audit row would show up as a difference.
const std::vector<std::string> CompanyTables = {"STKMstGLPostGroup", "STKCategory0", "STKProperty", "SysAudit"};

// Every watched table of a database, RecID included: a table that was rewritten, even with the
// same values, reads differently.
std::map<std::string, std::string> snapshot(const fs::path& db) {
    auto connection = testsupport::openRaw(db);
    std::map<std::string, std::string> tables;
    for (const auto* list : {&GroupTables, &CompanyTables}) {
        for (const std::string& t : *list) {
            // The entry is created before any row is read, so an empty table still has a key with
            // empty text. Two snapshots therefore hold the same keys and can be compared table by
            // table.
            std::string& text = tables[t];
            // The fixed order makes equal contents give equal text.
            for (const auto& row : connection->query("SELECT * FROM " + t + " ORDER BY RecID").rows) {
                // A NULL is spelled out so that it differs from an empty string, and the bar keeps
                // neighbouring cells apart: 1 and 23 do not read like 12 and 3.
                for (const auto& cell : row) text += cell.value_or("NULL") + "|";
                text += "\n";
            }
        }
    }
    return tables;
}

// Head office and store both hold rows of every table; the rows of head office's lists and
// prices belong to the trigger's item (SC1/LC1, price code PC1, pack size SC1), and one store
// row of each list too.
void seedEverything(ServerFixture& f) {
    // Head office gets "head" rows and the store "old" ones, so a replaced table differs from what
    // it was even though both sides hold two rows.
    for (const std::string& t : GroupTables) {
        seed(f.headDb(), t, "", 2, "head");
        seed(f.storeDb(), t, "", 2, "old");
    }
    // The second store row of each list keeps its seeded codes, so it stands for an item the
    // trigger does not name.
    for (const char* t :
         {"GSMMaster", "GSMPrice", "GSMAltBarcodes", "GSMAltSuppliers", "GSMAltStockCodes", "GSMMstAssItems"}) {
        script(f.headDb(), std::string("UPDATE ") + t + " SET StockCode = 'SC1', LinkCode = 'LC1'");
        script(f.storeDb(), std::string("UPDATE ") + t + " SET StockCode = 'SC1', LinkCode = 'LC1' WHERE RecID = 1");
    }
    script(f.headDb(), "UPDATE GSMPrice SET PriceCode = 'PC1'; UPDATE GSMPack SET PackSize = 'SC1'");
    script(f.storeDb(), "UPDATE GSMPack SET PackSize = 'SC1' WHERE RecID = 1");
    // SysAudit is in CompanyTables but is not seeded here. The store starts with one row against
    // head office's two, so a replacement changes the row count too.
    for (const char* t : {"STKMstGLPostGroup", "STKCategory0", "STKProperty"}) {
        seed(f.headDb(), t, "01", 2, "head");
        seed(f.storeDb(), t, "01", 1, "old");
    }
}

// Seeding every table costs a transaction each: cases that need the same rows start from
// copies of one seeded pair of databases.
void copyDatabases(ServerFixture& from, ServerFixture& to) {
    for (const auto& [source, target] :
         {std::pair(from.headDb(), to.headDb()), std::pair(from.storeDb(), to.storeDb())})
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
}

// Builds a row for head office's queue, to be stored with addTrigger or addTriggers. The codes
// match those seedEverything writes; change them together, or the handlers find no source rows.
testsupport::Trig itemTrigger(const std::string& txTp) {
    testsupport::Trig t;
    t.TxTp = txTp;
    t.StockCode = "SC1";
    t.LinkCode = "LC1";
    t.PriceCode = "PC1";
    return t;
}

// Puts the trigger straight into the server for tests that call a handler without the queue. LC1
// is added here because the item lists are looked up by link code too, and expected texts such as
// "SC1/LC1" contain it.
void setTrigger(Server& S, const std::string& txTp) {
    testsupport::setTrigger(S.RemoteTrigger, txTp);
    S.RemoteTrigger.LinkCode = "LC1";
}

}  // namespace

// Each global type reaches its group-wide handler and changes its own tables and nothing
// else; category 0 and properties stay with the company tables, posting groups are the
// company's in both modes.
TEST(GlobalReference, InGlobalModeEachTypeChangesOnlyItsOwnTables) {
    // Maps each type to the store tables it must change. GSMKitMaster and GSMMstSplitCodes appear
    // in no entry, so a change to either fails the test for whichever type caused it.
    const std::vector<std::pair<std::string, std::vector<std::string>>> types = {
        {"STKMS", {"GSMMaster", "SysAudit"}},
        {"STKMSD", {"GSMMaster", "SysAudit"}},
        {"STKSP", {"GSMPrice", "SysAudit"}},
        {"STKAB", {"GSMAltBarcodes"}},
        {"STKASA", {"GSMAltSuppliers"}},
        {"STKAST", {"GSMAltStockCodes"}},
        {"STKASS", {"GSMMstAssItems"}},
        {"STKDEP", {"GSMDept", "GSMSubDept"}},
        {"STKC1", {"GSMCategory1"}},
        {"STKC2", {"GSMCategory2"}},
        {"STKC3", {"GSMCategory3"}},
        {"STKC4", {"GSMCategory4"}},
        {"STKPS", {"GSMPack"}},
        {"STKPSD", {"GSMPack"}},
        {"STKVR", {"GSMVariant"}},
        {"STKBRD", {"GSMBrands"}},
        {"STKUOM", {"GSMUOMUnits"}},
        {"STKUMC", {"GSMUOMConversion"}},
        {"STKPCT", {"GSMUOMContainer"}},
        {"STKPKG", {"GSMUOMPackage"}},
        {"STKIGP", {"STKMstGLPostGroup"}},
        {"STKC0", {"STKCategory0"}},
        {"STKPRP", {"STKProperty"}},
    };
    // This pair is only a source for copies: no trigger is run on it, so it stays the same for
    // every type.
    ServerFixture seeded;
    seedEverything(seeded);
    for (const auto& [txTp, writes] : types) {
        SCOPED_TRACE(txTp);
        // A new fixture for each type keeps one type's changes out of the next type's snapshot.
        ServerFixture f;
        // The copy has to come before addTrigger, since the queue row is written into the
        // head-office file that the copy replaces.
        copyDatabases(seeded, f);
        testsupport::prepareController(f);
        // Switches this server to global mode. The stock-mode test below leaves the setting out
        // and expects the same types to leave the GSM tables alone.
        f.S().CompanyParams[65] = "G";
        auto before = snapshot(f.storeDb());
        long long row = testsupport::addTrigger(f.headDb(), itemTrigger(txTp));

        Process_Remote_Triggers(f.S());

        testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), row);
        // Status "9" marks a trigger that was carried out and "2" one that failed; the message is
        // printed because it says why.
        EXPECT_EQ(out.Status, "9") << out.ReturnMsg;
        auto after = snapshot(f.storeDb());
        for (const auto& [table, rows] : before) {
            bool written = std::find(writes.begin(), writes.end(), table) != writes.end();
            // Works in both directions: a listed table must differ and an unlisted one must not.
            // For STKDEP, GSMDept and GSMSubDept have to change while the other 23 watched tables
            // stay equal.
            EXPECT_EQ(after[table] != rows, written) << table;
        }
    }
}

// The mode parameter is left as prepareController sets it. Only the group tables and the posting
// groups are checked, not the status of each trigger, because the company tables behind the other
// types are not seeded here.
TEST(GlobalReference, InStockModeNoGroupTableIsTouched) {
    ServerFixture f;
    seedEverything(f);
    testsupport::prepareController(f);
    auto before = snapshot(f.storeDb());
    std::vector<testsupport::Trig> rows;
    for (const char* txTp :
         {"STKMS", "STKSP", "STKAB",  "STKASA", "STKAST", "STKASS", "STKDEP", "STKC1",  "STKC2",  "STKC3",
          "STKC4", "STKPS", "STKPSD", "STKVR",  "STKBRD", "STKUOM", "STKUMC", "STKPCT", "STKPKG", "STKIGP"})
        rows.push_back(itemTrigger(txTp));
    // The triggers are queued together and handled by one call, so a single pair of snapshots
    // covers the whole list.
    testsupport::addTriggers(f.headDb(), rows);

    Process_Remote_Triggers(f.S());

    auto after = snapshot(f.storeDb());
    for (const std::string& t : GroupTables) EXPECT_EQ(after[t], before[t]) << t;
    // Guards against a run that does nothing, which would also leave the group tables equal.
    // STKIGP must work in this mode as well, so its table has to change and then match head
    // office's rows for company 01.
    EXPECT_NE(after["STKMstGLPostGroup"], before["STKMstGLPostGroup"]);
    EXPECT_EQ(rowsWhere(f.storeDb(), "STKMstGLPostGroup", ""),
              rowsWhere(f.headDb(), "STKMstGLPostGroup", " WHERE CO = '01'"));
}

namespace {

// What a handler does with the store's rows when head office has none, and how the trigger ends.
// ClearAndFail empties the store table yet still reports status "2"; KeepAndSucceed leaves the
// rows and reports "9"; KeepAndFail leaves them and reports "2".
enum class WhenEmpty { KeepAndFail, ClearAndFail, KeepAndSucceed };

// One trigger type with its handler and the texts expected from it. The two tests that walk the
// list read different fields, so an entry may leave blank what its test does not use.
struct GroupMember {
    std::string txTp;
    // seedGroup fills each table named here, but the tests drop and compare only the first. It
    // must therefore be the one whose failed read produces readText, as GSMDept is for STKDEP.
    std::vector<std::string> tables;
    // Called directly by the failed-read test, past the dispatcher, so that ReturnMsg still holds
    // the handler's own words. False means the handler failed.
    std::function<bool(Server&)> handler;
    WhenEmpty whenEmpty;
    std::string notFound;        // logged when head office has no rows
    // Only the beginning is fixed, because the database's own error text follows it.
    std::string readText;        // ReturnMsg begins with it when the head-office read fails
    // For the ClearAndFail types this is the handler's message with the item added and no space
    // between: "[STKBRD] - Source Data not Found" followed by "StockCode : SC1". The KeepAndFail
    // types have a separate sentence instead.
    std::string dispatcherText;  // the row's message when head office has no rows
};

// The list is built on the first call and shared after that. It is const, so a test that needs
// more entries works on its own copy.
const std::vector<GroupMember>& groupMembers() {
    using namespace globalmasters;
    // The texts are compared literally, including spaces before colons and the carriage return
    // that ends several of them. Tidying one here breaks the match with the handler.
    static const std::vector<GroupMember> all = {
        {"STKBRD",
         {"GSMBrands"},
         gsmbrd_Process,
         WhenEmpty::ClearAndFail,
         "[STKBRD] - Source Data not Found",
         "SQL Error Reading GSMBrands: ",
         "[STKBRD] - Source Data not FoundStockCode : SC1"},
        {"STKUOM",
         {"GSMUOMUnits"},
         gsmuom_Process,
         WhenEmpty::ClearAndFail,
         "[STKUOM] - Source Data not Found",
         "SQL Error Reading [GSMUOMUnits] : ",
         "[STKUOM] - Source Data not FoundStockCode : SC1"},
        {"STKUMC",
         {"GSMUOMConversion"},
         gsmumc_Process,
         WhenEmpty::ClearAndFail,
         "[STKUMC] - Source Data not Found",
         "SQL Error Reading gsmucands: ",
         "[STKUMC] - Source Data not FoundStockCode : SC1"},
        {"STKPCT",
         {"GSMUOMContainer"},
         gsmpct_Process,
         WhenEmpty::ClearAndFail,
         "[STKPCT] - Source Data not Found",
         "SQL Error Reading gsmpcands: ",
         "[STKPCT] - Source Data not FoundStockCode : SC1"},
        {"STKPKG",
         {"GSMUOMPackage"},
         gsmpkg_Process,
         WhenEmpty::ClearAndFail,
         "[STKPKG] - Source Data not Found",
         "SQL Error Reading gsmpkands: ",
         "[STKPKG] - Source Data not FoundStockCode : SC1"},
        {"STKC1",
         {"GSMCategory1"},
         gsmc1_Process,
         WhenEmpty::KeepAndFail,
         "[STKC1] - Source Data not Found : SC1",
         "SQL Error Reading : GSMCategory1\r",
         "ERROR - GSM Stock Category 1 NOT processed : SC1"},
        {"STKC2",
         {"GSMCategory2"},
         gsmc2_Process,
         WhenEmpty::KeepAndFail,
         "[STKC2] - Source Data not Found : SC1",
         "SQL Error Reading : GSMCategory2\r",
         "ERROR - GSM Stock Category 2 NOT processed : SC1"},
        {"STKC3",
         {"GSMCategory3"},
         gsmc3_Process,
         WhenEmpty::KeepAndFail,
         "[STKC3] - Source Data not Found : SC1",
         "SQL Error Reading : GSMCategory3\r",
         "ERROR - GSM Stock Category 3 NOT processed : SC1"},
        {"STKC4",
         {"GSMCategory4"},
         gsmc4_Process,
         WhenEmpty::KeepAndFail,
         "[STKC4] - Source Data not Found : SC1",
         "SQL Error Reading : GSMCategory4\r",
         "ERROR - GSM Stock Category 4 NOT processed : SC1"},
        {"STKDEP",
         {"GSMDept", "GSMSubDept"},
         gsmdep_Process,
         WhenEmpty::KeepAndFail,
         "[STKDEP] - Department Source Data not Found",
         "[STKDEP] SQL Error Reading GSMDept : \r",
         "ERROR - Department Updates NOT processed"},
        {"STKVR",
         {"GSMVariant"},
         gsmvr_Process,
         WhenEmpty::KeepAndFail,
         "[STKVR] - Source Data not Found : SC1",
         "Error - Reading GSMVariant : SC1\r",
         "ERROR - Stock Variants NOT processed : SC1"},
        {"STKPS",
         {"GSMPack"},
         gsmps_Process,
         WhenEmpty::KeepAndSucceed,
         "[STKPS] - Source Data not Found : SC1",
         "SQL Error Reading : GSMPack\r",
         "Processed Successfully"},
        {"STKIGP",
         {"STKMstGLPostGroup"},
         stkigp_Process,
         WhenEmpty::KeepAndFail,
         "[STKIGP] - Source Data not Found",
         "[STKIGP] SQL Error Reading STKMstGLPostGroup : \r",
         "ERROR - Item GL Posting Groups NOT processed"},
    };
    // The reference stays valid after the call because the list is static.
    return all;
}

// Gives the store two old rows in each of the member's tables. With headOffice false, head
// office's tables get no rows, which is the state the empty-source test needs; the failed-read
// test then drops the first of them.
void seedGroup(ServerFixture& f, const GroupMember& m, bool headOffice) {
    for (const std::string& t : m.tables) {
        if (headOffice) seed(f.headDb(), t, "01", 3, "head");
        seed(f.storeDb(), t, "01", 2, "old");
    }
    // The pack-size handler works on the pack size the trigger names.
    if (m.txTp == "STKPS") {
        if (headOffice) script(f.headDb(), "UPDATE GSMPack SET PackSize = 'SC1' WHERE RecID = 1");
        // SC1 is the stock code the trigger carries. Without a store row of that pack size, a
        // wrong removal would find nothing to remove and go unnoticed.
        script(f.storeDb(), "UPDATE GSMPack SET PackSize = 'SC1' WHERE RecID = 1");
    }
}

}  // namespace

// Each type runs through the queue against an empty source. Only STKBRD, STKUOM, STKUMC, STKPCT
// and STKPKG are expected to empty the store's table.
TEST(GlobalReference, AHeadOfficeWithoutRowsClearsOnlyTheFollowingTables) {
    for (const GroupMember& m : groupMembers()) {
        SCOPED_TRACE(m.txTp);
        ServerFixture f;
        seedGroup(f, m, false);
        // Posting groups of another company do not count as the trigger company's.
        if (m.txTp == "STKIGP") seed(f.headDb(), "STKMstGLPostGroup", "02", 2, "head");
        // Read before the trigger runs, as the reference for the types that must keep their rows.
        std::string before = rowsWhere(f.storeDb(), m.tables[0], "");
        testsupport::prepareController(f);
        f.S().CompanyParams[65] = "G";
        long long row = testsupport::addTrigger(f.headDb(), itemTrigger(m.txTp));

        Process_Remote_Triggers(f.S());

        testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), row);
        // Clearing the table does not count as success: a ClearAndFail type ends with "2" just as
        // a KeepAndFail type does.
        EXPECT_EQ(out.Status, m.whenEmpty == WhenEmpty::KeepAndSucceed ? "9" : "2");
        EXPECT_EQ(out.ReturnMsg, m.dispatcherText);
        // The log and the queue row can carry different words. For STKC1 the log names the missing
        // source, while the row says "ERROR - GSM Stock Category 1 NOT processed : SC1".
        EXPECT_TRUE(f.view().logged(m.notFound));
        // An emptied table reads as an empty string, so the same comparison serves both outcomes.
        EXPECT_EQ(rowsWhere(f.storeDb(), m.tables[0], ""), m.whenEmpty == WhenEmpty::ClearAndFail ? "" : before);
    }
}

// A read that fails must not be taken for a source without rows. The difference matters most for
// the ClearAndFail types, which would otherwise empty the store because of an error at head
// office.
TEST(GlobalReference, AFailedHeadOfficeReadFailsAndKeepsTheStoreRows) {
    // A copy, so the item lists added below do not end up in the shared list.
    std::vector<GroupMember> members = groupMembers();
    using namespace globalmasters;
    // The item lists name both stock code and link code in their error text. Their not-found and
    // dispatcher texts stay blank because this test reads neither, and their whenEmpty value is
    // not read here either.
    members.push_back({"STKAB",
                       {"GSMAltBarcodes"},
                       gsmab_Process,
                       WhenEmpty::KeepAndFail,
                       "",
                       "[STKAB] SQL Error Reading GSMAltBarcodes : SC1/LC1\r",
                       ""});
    members.push_back({"STKASA",
                       {"GSMAltSuppliers"},
                       gsmasa_Process,
                       WhenEmpty::KeepAndFail,
                       "",
                       "[STKASA] SQL Error Reading GSMAltSuppliers : SC1/LC1\r",
                       ""});
    members.push_back({"STKAST",
                       {"GSMAltStockCodes"},
                       gsmast_Process,
                       WhenEmpty::KeepAndFail,
                       "",
                       "[STKAST] SQL Error Reading GSMAltStockCodes: SC1/LC1\r",
                       ""});
    members.push_back({"STKASS",
                       {"GSMMstAssItems"},
                       gsmass_Process,
                       WhenEmpty::KeepAndFail,
                       "",
                       "[STKASS] SQL Error Reading GSMMstAssItems : SC1/LC1\r",
                       ""});
    for (const GroupMember& m : members) {
        SCOPED_TRACE(m.txTp);
        ServerFixture f;
        seedGroup(f, m, false);
        // Dropping the table makes the handler's SELECT fail, whereas an empty table would only
        // return no rows.
        script(f.headDb(), "DROP TABLE " + m.tables[0]);
        std::string before = rowsWhere(f.storeDb(), m.tables[0], "");
        f.connect();
        setTrigger(f.S(), m.txTp);

        EXPECT_FALSE(m.handler(f.S()));

        const std::string& msg = f.S().RemoteTrigger.ReturnMsg;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: it gives 0 for a match and npos otherwise.
        EXPECT_EQ(msg.rfind(m.readText, 0), 0u) << msg;
        // SQLite's own wording has to come through, so that the message names the cause and not
        // just the table.
        EXPECT_NE(msg.find("no such table"), std::string::npos) << msg;
        // Holds for the ClearAndFail types too, which shows that the old rows are not deleted
        // before the source has been read.
        EXPECT_EQ(rowsWhere(f.storeDb(), m.tables[0], ""), before);
    }
}

TEST(GlobalReference, CategoryRowsCarryEmptyAndZeroStatistics) {
    ServerFixture f;
    // Ordered by level: the loop picks handlers[level - 1], so level 1 uses gsmc1_Process on
    // GSMCategory1 with type STKC1.
    const std::vector<std::function<bool(Server&)>> handlers = {
        globalmasters::gsmc1_Process, globalmasters::gsmc2_Process, globalmasters::gsmc3_Process,
        globalmasters::gsmc4_Process};
    f.connect();
    for (int level = 1; level <= 4; ++level) {
        std::string table = "GSMCategory" + std::to_string(level);
        SCOPED_TRACE(table);
        seed(f.headDb(), table, "", 3, "head");
        seed(f.storeDb(), table, "", 1, "old");
        // The server is shared by the four levels, so the trigger has to be set again before each
        // handler.
        setTrigger(f.S(), "STKC" + std::to_string(level));

        EXPECT_TRUE(handlers[level - 1](f.S()));

        const std::string stats = "ExtDate, Exttime, Itemcount, TotCostExcl, TotSalesExcl, TotRebates";
        // Three rows, each with two empty texts followed by four zeros. The count also shows that
        // the single old row is gone, and since the expected rows are identical no ORDER BY is
        // needed.
        EXPECT_EQ(queryRows(f.storeDb(), "SELECT " + stats + " FROM " + table), "||0|0|0|0|\n||0|0|0|0|\n||0|0|0|0|\n");
        // Every other column is head office's.
        std::string own = "Category" + std::to_string(level) + ", Description, DTODate, DTOTime, DTOUser, DTOMacID";
        EXPECT_EQ(queryRows(f.storeDb(), "SELECT " + own + " FROM " + table + " ORDER BY RecID"),
                  queryRows(f.headDb(), "SELECT " + own + " FROM " + table + " ORDER BY RecID"));
    }
}

TEST(GlobalReference, AVariantTableOf2500RowsGoesAsOneTransaction) {
    ServerFixture f;
    // Large enough to show whether the handler splits its work into several transactions.
    seed(f.headDb(), "GSMVariant", "", 2500, "head");
    seed(f.storeDb(), "GSMVariant", "", 4, "old");
    // The last row is refused: cut into portions, the first 1,999 rows would have stayed.
    script(f.storeDb(),
           "CREATE TRIGGER Refuse BEFORE INSERT ON GSMVariant WHEN NEW.VariantCode LIKE '% 2500' "
           "BEGIN SELECT RAISE(ABORT, 'variant refused'); END");
    f.connect();
    setTrigger(f.S(), "STKVR");
    std::string before = rowsWhere(f.storeDb(), "GSMVariant", "");

    // The refusal comes at the last of 2,500 inserts, after the old rows have been deleted and
    // 2,499 new ones written. The four old rows can only be back if the whole replacement was
    // rolled back.
    EXPECT_FALSE(globalmasters::gsmvr_Process(f.S()));
    EXPECT_EQ(rowsWhere(f.storeDb(), "GSMVariant", ""), before);

    script(f.storeDb(), "DROP TRIGGER Refuse");
    // The second call uses the same connection and trigger, so it also shows that the failed
    // transaction was closed and does not block the next one.
    EXPECT_TRUE(globalmasters::gsmvr_Process(f.S()));
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM GSMVariant"), "2500");
    // The variants' statistics are reset as the categories' are: the count of matching rows must
    // again be 2,500, so no row may escape it.
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM GSMVariant WHERE ItemCount = 0 AND ExtDate = ''"),
              "2500");
}

TEST(GlobalReference, PostingGroupsReplaceOnlyTheTriggersCompany) {
    ServerFixture f;
    // Both sides hold rows of both companies. Ignoring the company would show either as head
    // office's 02 rows arriving or as the store's "other" rows disappearing.
    seed(f.headDb(), "STKMstGLPostGroup", "01", 3, "head");
    seed(f.headDb(), "STKMstGLPostGroup", "02", 2, "head");
    seed(f.storeDb(), "STKMstGLPostGroup", "01", 2, "old");
    seed(f.storeDb(), "STKMstGLPostGroup", "02", 2, "other");
    // Kept from before the run, because head office has 02 rows of its own and comparing with
    // those would test the wrong thing.
    std::string otherCompany = testsupport::companyRows(f.storeDb(), "STKMstGLPostGroup", "02");
    f.connect();
    setTrigger(f.S(), "STKIGP");

    EXPECT_TRUE(globalmasters::stkigp_Process(f.S()));

    EXPECT_EQ(testsupport::companyRows(f.storeDb(), "STKMstGLPostGroup", "01"),
              testsupport::companyRows(f.headDb(), "STKMstGLPostGroup", "01"));
    EXPECT_EQ(testsupport::companyRows(f.storeDb(), "STKMstGLPostGroup", "02"), otherCompany);
}

// One pack size at a time: the trigger's stock code names it.
TEST(GlobalReference, PackSizesAreReplacedOrRemovedOnePackSizeAtATime) {
    // One situation at head office, the trigger sent, and the state expected at the store.
    // headOfficeFails drops GSMPack after any rows were inserted, so the read itself fails.
    struct Case {
        std::string name, txTp;
        bool headOfficeHasIt;
        bool headOfficeFails;
        std::string status;
        std::string storeP1;  // the store's P1 rows afterwards: "head", "old" or ""
    };
    // STKPSD removes the pack size whether or not head office still has it. STKPS for a pack size
    // head office lacks ends with "9" and leaves the old rows, while an unreadable table ends with
    // "2".
    const std::vector<Case> cases = {
        {"replaced", "STKPS", true, false, "9", "head"},
        {"removed while head office still has it", "STKPSD", true, false, "9", ""},
        {"removed after head office removed it", "STKPSD", false, false, "9", ""},
        {"unknown at head office", "STKPS", false, false, "9", "old"},
        {"head office unreadable", "STKPS", true, true, "2", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerFixture f;
        if (c.headOfficeHasIt)
            script(f.headDb(),
                   "INSERT INTO GSMPack (PackSize, Description, Units, DescPrefix, DescSuffix) VALUES "
                   "('P1', 'head six', 6, '<', '>'), ('P2', 'head twelve', 12, '', '')");
        if (c.headOfficeFails) script(f.headDb(), "DROP TABLE GSMPack");
        // Two store rows of the pack size: every one of them goes.
        script(f.storeDb(),
               "INSERT INTO GSMPack (PackSize, Description, Units) VALUES ('P1', 'old six', 6), "
               "('p1 ', 'old six again', 6), ('P3', 'other', 3)");
        testsupport::prepareController(f);
        f.S().CompanyParams[65] = "G";
        testsupport::Trig t = itemTrigger(c.txTp);
        // Replaces the SC1 that itemTrigger sets: the pack size travels in the stock code field.
        t.StockCode = "P1";
        long long row = testsupport::addTrigger(f.headDb(), t);

        Process_Remote_Triggers(f.S());

        EXPECT_EQ(testsupport::triggerOutcome(f.headDb(), row).Status, c.status);
        std::string p1 = queryRows(f.storeDb(),
                                "SELECT Description, Units, DescPrefix, DescSuffix FROM GSMPack "
                                "WHERE PackSize = 'P1' ORDER BY RecID");
        if (c.storeP1 == "head") {
            EXPECT_EQ(p1, "head six|6|<|>|\n");
        } else if (c.storeP1 == "old") {
            // The row stored as 'p1 ' is expected under PackSize = 'P1', so the comparison must
            // ignore case and trailing blanks. A replacement or removal has to take both rows.
            EXPECT_EQ(p1, "old six|6|||\nold six again|6|||\n");
        } else {
            EXPECT_EQ(p1, "");
        }
        // P3 must survive in each case, and head office's P2 must not arrive, since the trigger
        // names only P1.
        EXPECT_EQ(queryRows(f.storeDb(), "SELECT PackSize FROM GSMPack WHERE PackSize <> 'P1'"), "P3|\n");
    }
}

// The lists of one item: replaced for the item, in one transaction, with the database's words
// when the store refuses a row.
TEST(GlobalReference, SuppliersAreReplacedForEveryLinkCodeOfTheStockCode) {
    ServerFixture f;
    // Head office has link codes LC1 and LC3 for SC1, the store LC1 and LC2. Although the trigger
    // carries LC1, the LC2 row must go and the LC3 row must arrive; only SC2 is left alone.
    script(f.headDb(),
           "INSERT INTO GSMAltSuppliers (StockCode, LinkCode, Account, Units) VALUES "
           "('SC1', 'LC1', 'HEAD-A', 1.5), ('SC1', 'LC3', 'HEAD-B', 2)");
    script(f.storeDb(),
           "INSERT INTO GSMAltSuppliers (StockCode, LinkCode, Account) VALUES "
           "('SC1', 'LC1', 'OLD-A'), ('SC1', 'LC2', 'OLD-B'), ('SC2', 'LC1', 'OTHER')");
    f.connect();
    setTrigger(f.S(), "STKASA");

    EXPECT_TRUE(globalmasters::gsmasa_Process(f.S()));
    EXPECT_EQ(queryRows(f.storeDb(), "SELECT StockCode, LinkCode, Account, Units FROM GSMAltSuppliers ORDER BY Account"),
              "SC1|LC1|HEAD-A|1.5|\nSC1|LC3|HEAD-B|2|\nSC2|LC1|OTHER|0|\n");
}

TEST(GlobalReference, AlternateStockCodesReplaceOnlyTheSidesHeadOfficeHas) {
    // An item can stand on either side of a row, as the stock code or as the alternative. Sorting
    // by description puts "head side 2" before "old side 1" in the expected text.
    const std::string sides =
        "SELECT StockCode, LinkCode, AltStockCode, AltLinkCode, Description1 FROM "
        "GSMAltStockCodes ORDER BY Description1";
    ServerFixture f;
    script(f.storeDb(),
           "INSERT INTO GSMAltStockCodes (StockCode, LinkCode, AltStockCode, AltLinkCode, Description1) "
           "VALUES ('SC1', 'LC1', 'X1', 'L', 'old side 1'), ('Y1', 'L', 'SC1', 'LC1', 'old side 2')");
    f.connect();
    setTrigger(f.S(), "STKAST");
    std::string before = queryRows(f.storeDb(), sides);

    // Neither side at head office: nothing changes, and that is no failure.
    EXPECT_TRUE(globalmasters::gsmast_Process(f.S()));
    EXPECT_EQ(queryRows(f.storeDb(), sides), before);

    script(f.headDb(),
           "INSERT INTO GSMAltStockCodes (StockCode, LinkCode, AltStockCode, AltLinkCode, Description1) "
           "VALUES ('Z1', 'L', 'SC1', 'LC1', 'head side 2')");
    EXPECT_TRUE(globalmasters::gsmast_Process(f.S()));
    // Head office has SC1 only as the alternative, so Z1 replaces Y1 on that side. The row with
    // SC1 as the stock code has no counterpart there and stays.
    EXPECT_EQ(queryRows(f.storeDb(), sides), "Z1|L|SC1|LC1|head side 2|\nSC1|LC1|X1|L|old side 1|\n");
}

TEST(GlobalReference, AnItemListHeadOfficeLacksOrTheStoreRefusesKeepsTheOldRows) {
    const std::string barcodes = "SELECT StockCode, LinkCode, BarCode FROM GSMAltBarcodes ORDER BY BarCode";
    // The three steps share one fixture and build on each other: no source rows, then a refused
    // insert, then success. The old rows must outlast the first two, so "before" serves both.
    ServerFixture f;
    script(f.storeDb(),
           "INSERT INTO GSMAltBarcodes (StockCode, LinkCode, BarCode) VALUES ('SC1', 'LC1', 'OLD-1'), "
           "('SC1', 'LC1', 'OLD-2'), ('SC1', 'LC2', 'OTHER')");
    std::string before = queryRows(f.storeDb(), barcodes);
    testsupport::prepareController(f);
    f.S().CompanyParams[65] = "G";

    long long missing = testsupport::addTrigger(f.headDb(), itemTrigger("STKAB"));
    Process_Remote_Triggers(f.S());
    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), missing);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "[STKAB] - Source Data not FoundStockCode : SC1 - LinkCode : LC1");
    // The log joins the codes as "SC1/LC1", while the queue row's message spells them out after
    // the handler's text.
    EXPECT_TRUE(f.view().logged("[STKAB] - Source Data not Found : SC1/LC1"));
    EXPECT_EQ(queryRows(f.storeDb(), barcodes), before);

    script(f.headDb(),
           "INSERT INTO GSMAltBarcodes (StockCode, LinkCode, BarCode) VALUES ('SC1', 'LC1', 'NEW-1'), "
           "('SC1', 'LC1', 'NEW-2')");
    // Only the second barcode is refused, so NEW-1 has already been inserted when the error comes
    // and must be undone together with the delete.
    script(f.storeDb(),
           "CREATE TRIGGER Refuse BEFORE INSERT ON GSMAltBarcodes WHEN NEW.BarCode = 'NEW-2' "
           "BEGIN SELECT RAISE(ABORT, 'barcode refused'); END");
    long long refused = testsupport::addTrigger(f.headDb(), itemTrigger("STKAB"));
    Process_Remote_Triggers(f.S());
    out = testsupport::triggerOutcome(f.headDb(), refused);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg.rfind("barcode refused", 0), 0u) << out.ReturnMsg;
    EXPECT_EQ(queryRows(f.storeDb(), barcodes), before);

    script(f.storeDb(), "DROP TRIGGER Refuse");
    long long replaced = testsupport::addTrigger(f.headDb(), itemTrigger("STKAB"));
    Process_Remote_Triggers(f.S());
    EXPECT_EQ(testsupport::triggerOutcome(f.headDb(), replaced).Status, "9");
    // Barcodes are replaced for the stock code and link code together, so the LC2 row stays,
    // unlike the suppliers, where each link code of the item is replaced.
    EXPECT_EQ(queryRows(f.storeDb(), barcodes), "SC1|LC1|NEW-1|\nSC1|LC1|NEW-2|\nSC1|LC2|OTHER|\n");
}

// The brands' failure text begins with the handler's message: a refused row puts the
// database's words there, and the store keeps its brands.
TEST(GlobalReference, ARefusedBrandKeepsTheStoresBrandsAndSaysWhy) {
    ServerFixture f;
    seed(f.headDb(), "GSMBrands", "", 3, "head");
    seed(f.storeDb(), "GSMBrands", "", 2, "old");
    // Refuses the seeded brand whose name ends in 3, the last of head office's three, so the
    // failure comes after earlier inserts.
    script(f.storeDb(), "CREATE TRIGGER Refuse BEFORE INSERT ON GSMBrands WHEN NEW.BrandName LIKE '%3' "
                        "BEGIN SELECT RAISE(ABORT, 'brand refused'); END");
    std::string before = rowsWhere(f.storeDb(), "GSMBrands", "");
    testsupport::prepareController(f);
    f.S().CompanyParams[65] = "G";
    long long row = testsupport::addTrigger(f.headDb(), itemTrigger("STKBRD"));

    Process_Remote_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), row);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg.rfind("brand refused", 0), 0u) << out.ReturnMsg;
    // Brands are cleared when head office has none, but a refused insert must bring the two old
    // rows back: the delete and the inserts stand or fall together.
    EXPECT_EQ(rowsWhere(f.storeDb(), "GSMBrands", ""), before);
}
