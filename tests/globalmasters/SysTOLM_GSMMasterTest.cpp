/*
 * These tests run the download of a stock item from head office to a store, using a head office
 * database and a store database that ServerFixture provides. Each download test fills head office
 * with a kit, sometimes gives the store its own version of it, queues one trigger and calls
 * Process_Remote_Triggers. The result is then read from both sides: the trigger's status and
 * message from head office, the item, component, split code and audit rows from the store. Seeding
 * and any set-up that causes a failure must come before the trigger is processed, and snapshots of
 * the store must be taken before it too.
 */
#include <gtest/gtest.h>

#include <set>

#include "globalmasters/GSMLayouts.h"
#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "platform/os/Format.h"
#include "support/LayoutSchema.h"
#include "support/ReadBack.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

using namespace host;
using testsupport::queryRows;
using testsupport::rowsWhere;
using testsupport::script;
using testsupport::seed;
using testsupport::ServerFixture;
namespace layouts = globalmasters::layouts;

namespace {

namespace fs = std::filesystem;

// What the store keeps of an item it already holds.
const std::set<std::string> KeptLocal = {
    "STOCKTYPE",     "CUSTOMVATRATE", "LOYALTYPNTS", "SIZEITEM",    "LISTCOSTEXCL",  "LISTCOSTINCL",
    "BINLOCATION",   "UNIPIN",        "DISPATCHWH",  "SELLBYDAYS",  "SHELFLIFEDAYS", "OEMNUMBER",
    "KITCOSTFACTOR", "NOTES",         "EXPRESSITEM", "BINLOCMAX",   "BINLOCRATE",    "ONLINEURL",
    "WOOID",         "AUTOPURORDER",  "BOMITEM",     "BEVERAGEITEM"};

// Puts the four tables into one string, each under its name and in RecID order, so that one
// comparison of two dumps covers them all. SysAudit is among them, so an audit row left behind by
// a failed download shows up as a difference too.
std::string itemTables(const fs::path& db) {
    std::string out;
    for (const char* t : {"GSMMaster", "GSMKitMaster", "GSMMstSplitCodes", "SysAudit"})
        out += std::string(t) + ":\n" + queryRows(db, std::string("SELECT * FROM ") + t + " ORDER BY RecID");
    return out;
}

// Head office's kit KIT1: two link codes, every column filled, three components and two split
// codes.
void seedHeadOfficeKit(ServerFixture& f) {
    // Seeded texts name their side, column and row, such as "head's BeverageItem 2", so a value
    // found in the store tells where it came from.
    seed(f.headDb(), "GSMMaster", "", 2, "head");
    // The seeded keys are replaced by real ones: RecID 1 becomes KIT1/EA and RecID 2 becomes
    // KIT1/CS. The item OTHER is there to stay behind; a download that ignored the stock code
    // would bring it along and break the row counts.
    script(
        f.headDb(),
        "UPDATE GSMMaster SET StockCode = 'KIT1', StockType = 'K', KitFunction = '1', Status = 'D', "
        "LinkCode = CASE RecID WHEN 1 THEN 'EA' ELSE 'CS' END, SplitCodeItem = CASE RecID WHEN 1 THEN 'Y' ELSE 'N' END;"
        "INSERT INTO GSMMaster (StockCode, LinkCode, StockType) VALUES ('OTHER', 'EA', 'S');");
    seed(f.headDb(), "GSMKitMaster", "", 3, "head");
    seed(f.headDb(), "GSMMstSplitCodes", "", 2, "head");
    // All component and split code rows are given to KIT1, which lets the tests compare head
    // office's whole tables without a filter.
    script(f.headDb(), "UPDATE GSMKitMaster SET StockCode = 'KIT1'; UPDATE GSMMstSplitCodes SET StockCode = 'KIT1'");
}

// The store's own KIT1/EA: other values everywhere, a component head office has dropped and a
// split code of its own.
void seedStoreKit(ServerFixture& f) {
    // The "store" marker makes the seeded texts differ from head office's, so a kept column can be
    // told from a copied one.
    seed(f.storeDb(), "GSMMaster", "", 1, "store");
    // StockType S against head office's K shows that the type is kept, and Status A against D
    // shows that the status is replaced. The component DROPPED belongs to KIT1 and must go, while
    // KEPT belongs to KIT9 and must stay.
    script(f.storeDb(),
           "UPDATE GSMMaster SET StockCode = 'KIT1', LinkCode = 'EA', StockType = 'S', Status = 'A';"
           "INSERT INTO GSMKitMaster (StockCode, KitStockCode, KitLinkCode) VALUES ('KIT1', 'DROPPED', 'EA'),"
           " ('KIT9', 'KEPT', 'EA');"
           "INSERT INTO GSMMstSplitCodes (StockCode, SplitCode, Description1) VALUES ('KIT1', 9, 'store only')");
}

// Prepares the controller, adds a trigger for the stock code to head office's database and returns
// its row id, which triggerOutcome needs later. The trigger always names link code EA, although
// the download is expected to bring every link code of the item. Nothing is processed until the
// test calls Process_Remote_Triggers.
long long queueItem(ServerFixture& f, const std::string& stockCode, const std::string& txTp = "STKMS") {
    testsupport::prepareController(f);
    f.S().CompanyParams[65] = "G";
    testsupport::Trig t;
    t.TxTp = txTp;
    t.StockCode = stockCode;
    t.LinkCode = "EA";
    return testsupport::addTrigger(f.headDb(), t);
}

}  // namespace

// The fixed counts make adding or removing a layout column a change that has to be made here as
// well, besides the check of the columns against the schema.
TEST(GSMLayouts, EveryColumnIsInTheSchemaWithItsKind) {
    testsupport::expectLayoutsInSchema(layouts::stockMaster());
    EXPECT_EQ(layouts::GSMMaster.size(), 200u);
    EXPECT_EQ(layouts::GSMKitMaster.size(), 11u);
    EXPECT_EQ(layouts::GSMMstSplitCodes.size(), 17u);
    EXPECT_EQ(layouts::GSMPrice.size(), 23u);
}

// A new kit: every link code as head office has it, its components and split codes, and one
// audit row, written together.
TEST(GSMMaster, ANewKitArrivesWholeWithOneAuditRow) {
    ServerFixture f;
    seedHeadOfficeKit(f);
    long long row = queueItem(f, "KIT1");

    Process_Remote_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), row);
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully - Stock Code : KIT1 [EA]");
    const std::string item = " WHERE StockCode = 'KIT1'";
    EXPECT_EQ(rowsWhere(f.storeDb(), "GSMMaster", item), rowsWhere(f.headDb(), "GSMMaster", item));
    // Two rows show that the trigger for EA also brought CS, and that OTHER was left alone.
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM GSMMaster"), "2");
    // BeverageItem is one of the columns a store keeps for an item it already holds. A new item
    // has nothing to keep, so head office's value must arrive here as well.
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT BeverageItem FROM GSMMaster WHERE LinkCode = 'CS'"),
              "head's BeverageItem 2");
    // The store's component and split code tables were empty before the run, so whole tables can
    // be compared.
    EXPECT_EQ(rowsWhere(f.storeDb(), "GSMKitMaster", ""), rowsWhere(f.headDb(), "GSMKitMaster", ""));
    EXPECT_EQ(rowsWhere(f.storeDb(), "GSMMstSplitCodes", ""), rowsWhere(f.headDb(), "GSMMstSplitCodes", ""));

    db::ResultSet audit = testsupport::select(f.storeDb(), "SELECT * FROM SysAudit");
    // One audit row stands for the whole item, not one for each of its two link codes. The
    // assertion also ends the test before cells are read from a result without rows.
    ASSERT_EQ(audit.rows.size(), 1u);
    const std::pair<const char*, std::string> expected[] = {{"CO", "01"},
                                                            {"Branch", "001"},
                                                            {"ModCode", "GSM"},
                                                            {"FormCode", "GSMMST"},
                                                            {"StockCode", "KIT1"},
                                                            {"FieldName", "INSERT/UPDATE"},
                                                            {"FieldDesc", "INSERT/UPDATE STOCK ITEM"},
                                                            {"DTODate", "2026/03/14"},
                                                            {"DTOTime", "10:30:00"},
                                                            {"DTOMacID", "TESTPC"}};
    testsupport::expectCells(audit, expected);
}

// An item the store already holds: its own type and the local columns stay, everything else
// (the status included) follows head office, and its components become head office's.
TEST(GSMMaster, AnExistingItemKeepsItsLocalColumnsAndLosesDroppedComponents) {
    ServerFixture f;
    seedHeadOfficeKit(f);
    seedStoreKit(f);
    // Taken before processing, because it supplies the expected values of the columns the store
    // keeps; afterwards the old values of a wrongly copied column would be gone.
    db::ResultSet before = testsupport::select(f.storeDb(), "SELECT * FROM GSMMaster WHERE LinkCode = 'EA'");
    long long row = queueItem(f, "KIT1");

    Process_Remote_Triggers(f.S());

    EXPECT_EQ(testsupport::triggerOutcome(f.headDb(), row).Status, "9");
    const std::string ea = "SELECT * FROM GSMMaster WHERE StockCode = 'KIT1' AND LinkCode = 'EA'";
    db::ResultSet store = testsupport::select(f.storeDb(), ea);
    db::ResultSet head = testsupport::select(f.headDb(), ea);
    ASSERT_EQ(store.rows.size(), 1u);
    // Each layout column is checked against one of two sources. A name found in KeptLocal, such as
    // Notes after conversion to NOTES, must equal the store's earlier value; another, such as
    // Status, must equal head office's. The conversion is needed because the set holds upper-case
    // names only.
    for (const auto& c : layouts::GSMMaster.columns) {
        std::string name(c.name);
        bool kept = KeptLocal.count(os::upper(name)) > 0;
        EXPECT_EQ(testsupport::cell(store, name), testsupport::cell(kept ? before : head, name)) << name;
    }
    EXPECT_EQ(testsupport::cell(store, "Status"), "D");
    // The row keeps its number, so the existing record is still the same one to whatever refers to
    // it by RecID.
    EXPECT_EQ(testsupport::cell(store, "RecID"), testsupport::cell(before, "RecID"));
    // DROPPED must be gone for this to match: the store's components of KIT1 are replaced by head
    // office's, not merged with them.
    EXPECT_EQ(rowsWhere(f.storeDb(), "GSMKitMaster", " WHERE StockCode = 'KIT1'"),
              rowsWhere(f.headDb(), "GSMKitMaster", ""));
    // Replacing the components must stay limited to the kit being downloaded.
    EXPECT_EQ(queryRows(f.storeDb(), "SELECT KitStockCode FROM GSMKitMaster WHERE StockCode = 'KIT9'"), "KEPT|\n");
    // Split codes behave differently from components: a code that only the store has survives the
    // download.
    EXPECT_EQ(queryRows(f.storeDb(), "SELECT Description1 FROM GSMMstSplitCodes WHERE SplitCode = 9"), "store only|\n");
}

// Whatever part of the item cannot be read or written, nothing of it is: not the master
// rows, not the components, not the audit row.
TEST(GSMMaster, AnItemThatCannotBeWrittenWholeIsNotWrittenAtAll) {
    struct Case {
        // The set-up is written as a side, a colon and the SQL to run there, for example
        // "head:DROP TABLE GSMKitMaster". An empty one changes nothing.
        std::string name, stockCode, setUp;
        std::string message;   // the row's message begins with it
        std::string contains;  // and holds this
    };
    // The first case lets everything be read and refuses only the insert of a split code, so the
    // master and component rows must not remain either. The next three make one head office table
    // unreadable each, and the last asks for a stock code that was not seeded.
    const std::vector<Case> cases = {
        {"store refuses a split code", "KIT1",
         "store:CREATE TRIGGER Refuse BEFORE INSERT ON GSMMstSplitCodes BEGIN SELECT RAISE(ABORT, 'split code "
         "refused'); END",
         "split code refused", ""},
        {"kit rows unreadable", "KIT1", "head:DROP TABLE GSMKitMaster",
         "[gsmms_Write_KitMaster] - ERROR Reading GSMKitMaster - [KIT1] Link[EA]\r", "no such table"},
        {"split codes unreadable", "KIT1", "head:DROP TABLE GSMMstSplitCodes",
         "[gsmms_Write_SplitCodes] - ERROR Reading GSMMstSplitCodes - [KIT1] Link[EA]\r", "no such table"},
        {"item unreadable", "KIT1", "head:DROP TABLE GSMMaster",
         "[gsmms_GetSourceData] - ERROR Reading GSMMaster - [KIT1] Link[EA]\r", "no such table"},
        {"item unknown at head office", "NOPE", "", "Source Data NOT FOUND", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerFixture f;
        seedHeadOfficeKit(f);
        seedStoreKit(f);
        if (!c.setUp.empty())
            script(c.setUp.rfind("head:", 0) == 0 ? f.headDb() : f.storeDb(), c.setUp.substr(c.setUp.find(':') + 1));
        // Taken after the set-up, so the later comparison shows only what the download itself
        // changed.
        std::string before = itemTables(f.storeDb());
        long long row = queueItem(f, c.stockCode);

        Process_Remote_Triggers(f.S());

        testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), row);
        // Status 2 marks a trigger that failed, where a processed one gets 9.
        EXPECT_EQ(out.Status, "2");
        EXPECT_EQ(out.ReturnMsg.rfind(c.message, 0), 0u) << out.ReturnMsg;
        // Searching for an empty text gives position 0, so cases with nothing more to look for
        // pass this check.
        EXPECT_NE(out.ReturnMsg.find(c.contains), std::string::npos) << out.ReturnMsg;
        EXPECT_EQ(itemTables(f.storeDb()), before);
    }
}

// The removal type reaches the same download: an item head office still has is copied again.
TEST(GSMMaster, TheRemovalTypeDownloadsTheItemLikeAnyOther) {
    // The store starts without the item, so the two rows counted at the end, EA and CS, can only
    // come from this download.
    ServerFixture f;
    seedHeadOfficeKit(f);
    long long row = queueItem(f, "KIT1", "STKMSD");

    Process_Remote_Triggers(f.S());

    EXPECT_EQ(testsupport::triggerOutcome(f.headDb(), row).Status, "9");
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM GSMMaster WHERE StockCode = 'KIT1'"), "2");
}
