/*
 * Checks the uploads that carry a store's balances, item costs, daily costs and daily statistics
 * to head office, the opposite direction to the reference downloads. Each test seeds both
 * databases, prepares the controller, then queues triggers in the store's database and runs one
 * local pass through storePass, which returns every trigger's outcome. Head office's rows are
 * compared with the store's where an upload should arrive, and with snapshots taken before the
 * pass where nothing may change. Failures come from the databases themselves: triggers that refuse
 * a row, a view that overflows on one row and a renamed column.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "stock/StockUploads.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

using namespace host;
using testsupport::queryRows;
using testsupport::rowsWhere;
using testsupport::scalar;
using testsupport::script;
using testsupport::seed;
using testsupport::ServerFixture;

namespace {

namespace fs = std::filesystem;
using Fixed = std::map<std::string, std::string>;

// The values are SQL literals with their own quotes, so text is written "'MILK'" and a number "3".
// CO and Branch are set last and win over entries of the same name in more.
Fixed branch(const std::string& b, Fixed more = {}) {
    more["CO"] = "'01'";
    more["Branch"] = "'" + b + "'";
    return more;
}

// Every column of a table but RecID, with the given column shown as another expression.
std::string columns(const fs::path& db, const std::string& table, const std::string& column = "",
                    const std::string& shownAs = "") {
    // With no column given, the default empty name matches nothing and the list is plain. With
    // "LinkCode" and "'' AS LinkCode" that one entry is replaced in its place, so the column order
    // stays the same. RecID is left out because the two databases number their rows independently.
    std::string names;
    for (const auto& [name, type] : testsupport::columnsOf(db, table))
        names += (names.empty() ? "" : ",") + (name == column ? shownAs : name);
    return names;
}

// A refusal of one row at head office, as a database that rejects it would.
void refuse(const fs::path& db, const std::string& table, const std::string& condition) {
    // The condition sees the new row as NEW. ABORT undoes only the refused INSERT, so whether
    // earlier work of the upload also disappears depends on the upload's transaction. The name is
    // built from the table, so a database takes one refusal per table.
    script(db, "CREATE TRIGGER Refuse" + table + " BEFORE INSERT ON " + table + " WHEN " + condition +
                   " BEGIN SELECT RAISE(ABORT, 'row refused at head office'); END");
}

// The two lists run in parallel: out[i] is the outcome of the trigger with id rows[i], in the
// order the triggers were passed in.
struct PassRun {
    std::vector<long long> rows;
    std::vector<testsupport::TrigOutcome> out;
};

// Queues the store triggers (type, stock code) and runs one store pass.
PassRun storePass(ServerFixture& f, const std::vector<std::pair<std::string, std::string>>& triggers) {
    // The caller must have seeded the tables and run prepareController before this point.
    std::vector<testsupport::Trig> rows;
    for (const auto& [txTp, stockCode] : triggers) {
        testsupport::Trig t;
        t.TxTp = txTp;
        // For some types this field carries a parameter instead of a stock code: a date for STKBLD
        // and a period for STKDST. STKBAL and STKCOS are queued with it empty.
        t.StockCode = stockCode;
        // Filled in beforehand so that an outcome which leaves the message alone, or adds to it,
        // fails the comparison.
        t.ReturnMsg = "an old text that no outcome may keep";
        rows.push_back(t);
    }
    PassRun run;
    run.rows = testsupport::addTriggers(f.storeDb(), rows);
    // All the triggers run in this one pass, and the outcomes are read only after it, so a test
    // with several triggers sees their combined result.
    Process_Local_Triggers(f.S());
    for (long long r : run.rows) run.out.push_back(testsupport::triggerOutcome(f.storeDb(), r));
    return run;
}

}  // namespace

// An upload must either replace all of the branch's rows or leave head office as it was. The
// successful cases differ in size and backend, the failing ones in where they break: at the
// insert, at an empty source or in the middle of reading.
TEST(StockUploads, BalancesReplaceHeadOfficesRowsOfTheBranchInOneTransaction) {
    struct Case {
        const char* name;
        int storeRows;
        bool refuseRow150;
        const char* status;
        const char* message;
        // The backend and the flag after it have defaults, so only cases that differ name them.
        // The unreadable case must spell out Native to reach the last field.
        testsupport::Backend backend = testsupport::Backend::Native;
        bool secondPageUnreadable = false;  // the count reads, the second page of rows does not
    };
    using testsupport::Backend;
    // The transfer reads the source a thousand rows a page: 2,500 rows take three pages.
    for (const Case& c : {Case{"uploaded", 250, false, "9", "Processed Successfully."},
                          Case{"three pages", 2500, false, "9", "Processed Successfully."},
                          Case{"three pages through ODBC", 2500, false, "9", "Processed Successfully.", Backend::Odbc},
                          Case{"row 150 refused", 250, true, "2", "[STKBAL] - Failed to add STKBalance data"},
                          Case{"no store rows", 0, false, "2", "[STKBAL] - Source Data not Found"},
                          Case{"second page unreadable", 2500, false, "2", "SQL Error Reading : STKBalance\rinteger overflow",
                               Backend::Native, true}}) {
        SCOPED_TRACE(c.name);
        ServerFixture f(c.backend);
        // The case without store rows skips this seed. The three rows of branch 002 below remain
        // in the table, so the source is empty only for branch 001.
        if (c.storeRows) seed(f.storeDb(), "STKBalance", branch("001"), c.storeRows, "store");
        seed(f.storeDb(), "STKBalance", branch("002"), 3, "other store");
        // Seven old rows, a number no case uploads, so a leftover or a missed delete changes the
        // count.
        seed(f.headDb(), "STKBalance", branch("001"), 7, "old");
        seed(f.headDb(), "STKBalance", branch("002"), 4, "other branch");
        // One row of 250 is refused. The delete of the seven old rows and all inserts accepted
        // before it must then be undone. The doubled quote is SQL's escape: the value is store's
        // StockCode 150.
        if (c.refuseRow150) refuse(f.headDb(), "STKBalance", "NEW.StockCode = 'store''s StockCode 150'");
        // The expression gives -9223372036854775808, the smallest 64-bit integer. It has no
        // positive counterpart, so SQLite's abs fails with "integer overflow". RecID * 0 adds
        // nothing to the value but ties it to the row, and the CASE confines the failure to row
        // 1,500.
        if (c.secondPageUnreadable) {
            // A view whose on-hand of row 1,500 cannot be worked out: the count and the keys
            // read, the page that holds that row fails.
            const std::string failing = "CASE WHEN StockCode = 'store''s StockCode 1500' THEN "
                                        "abs(RecID * 0 - 9223372036854775807 - 1) ELSE OnHand END AS OnHand";
            // The argument is built before the script runs, so columns() still reads the real
            // table. After the rename the view takes over the old name, and the upload reads it
            // without any change of its own.
            script(f.storeDb(), "ALTER TABLE STKBalance RENAME TO StoreBalance; CREATE VIEW STKBalance AS SELECT RecID, " +
                                    columns(f.storeDb(), "STKBalance", "OnHand", failing) + " FROM StoreBalance");
        }
        // An empty condition takes the whole table, so the later comparison covers the other
        // branch as well.
        const std::string before = rowsWhere(f.headDb(), "STKBalance", "");
        testsupport::prepareController(f);

        PassRun run = storePass(f, {{"STKBAL", ""}});

        EXPECT_EQ(run.out[0].Status, c.status);
        EXPECT_EQ(run.out[0].ReturnMsg, c.message);
        if (std::string(c.status) == "9") {
            // The store's rows of the branch, every one with an empty link code.
            const std::string all = columns(f.storeDb(), "STKBalance", "LinkCode", "'' AS LinkCode");
            // The explicit order makes the comparison independent of the order in which the upload
            // inserted the rows.
            const std::string sql = "SELECT " + all + " FROM STKBalance WHERE Branch = '001' ORDER BY StockCode, Wh";
            EXPECT_EQ(queryRows(f.headDb(), sql), queryRows(f.storeDb(), sql));
            const std::string rows = std::to_string(c.storeRows);
            // Fixes the number as well as the content: 250 or 2500, with none of the seven old
            // rows left.
            EXPECT_EQ(scalar(f.headDb(), "SELECT COUNT(*) FROM STKBalance WHERE Branch = '001'"), rows);
            // The four rows head office already had for branch 002, recognised by their seed text.
            // The delete must not reach past the triggered branch.
            EXPECT_EQ(scalar(f.headDb(), "SELECT COUNT(*) FROM STKBalance WHERE Branch = '002' "
                                         "AND StockCode LIKE 'other branch%'"),
                      "4");
            EXPECT_TRUE(f.view().logged("STKBalance Upload : Records : " + rows));
            // Progress is logged by the hundred against the total, so the 250-row case shows
            // 100/250 and 200/250. Both marks also occur in the 2,500-row cases, which lets one
            // check serve all.
            EXPECT_TRUE(f.view().logged("STKBalance Upload : Records Uploaded : 100/" + rows));
            EXPECT_TRUE(f.view().logged("STKBalance Upload : Records Uploaded : 200/" + rows));
            EXPECT_TRUE(f.view().logged("STKBalance Upload : Complete"));
            EXPECT_TRUE(f.view().reports.empty());
        } else {
            EXPECT_EQ(rowsWhere(f.headDb(), "STKBalance", ""), before);
            EXPECT_FALSE(f.view().logged("STKBalance Upload : Complete"));
            // Compared with the flag and not just expected true, so the other failures must not
            // log a read error.
            EXPECT_EQ(f.view().logged("SQL Error Reading : STKBalance\rinteger overflow"), c.secondPageUnreadable);
            // A refused row is reported once, its chunk kept in the head-office error file; a
            // read that failed is no refusal.
            EXPECT_EQ(f.view().reports.size(), c.refuseRow150 ? 1u : 0u);
            EXPECT_EQ(fs::exists(fs::path(f.S().ProgramFolder) / "SQL" / "SQLError-RemoteDB.TXT"), c.refuseRow150);
        }
    }
}

// STKBLD sends only the balances whose DTODate is the date in the trigger. A row head office
// already has is updated in part, and a missing one is inserted whole. Three passes on one fixture
// cover a change, a day without changes and a refusal.
TEST(StockUploads, BalancesChangedOnTheDateUpdateTheirSixteenColumnsOrArriveWhole) {
    ServerFixture f;
    const Fixed milk01 = branch("001", {{"StockCode", "'MILK'"}, {"Wh", "'01'"}, {"DTODate", "'2026/03/14'"}});
    Fixed milk02 = milk01;
    // Differs from milk01 only in Wh and is not seeded at head office. It must be taken as a
    // separate row and inserted, not matched to the existing one by stock code alone.
    milk02["Wh"] = "'02'";
    Fixed older = milk01;
    // Dated one day before the trigger's date, so it must stay at the store.
    older["StockCode"] = "'BREAD'";
    older["DTODate"] = "'2026/03/13'";
    seed(f.storeDb(), "STKBalance", milk01, 1, "store");
    seed(f.storeDb(), "STKBalance", milk02, 1, "store");
    seed(f.storeDb(), "STKBalance", older, 1, "store");
    Fixed headMilk = milk01;
    headMilk["DTODate"] = "'2026/03/01'";
    seed(f.headDb(), "STKBalance", headMilk, 1, "head");
    // Gives head office's row values of its own. OnHand is among the updated columns and must take
    // the store's value, while OnHand07, Binloc1 and Cases must survive.
    script(f.headDb(), "UPDATE STKBalance SET OnHand = 5, OnHand07 = 77, Binloc1 = 'A-01', Cases = 3");

    const std::string updated =
        "OnHand, SalesOrder, PurOrder, Laybye, Dispatch, Intransit, Lastsupplier, LastQuantity, LastCostExcl, "
        "Lastinvoiceno, LastGRVNo, Damaged, DTODate, DTOTime, DTOUser, DTOMacID";
    std::string kept = "CO, Branch, StockCode, LinkCode, AP, Wh, Consignment, Unpacked, Binloc1, Binloc2, Binloc3, "
                       "Binloc4, Binloc5, Cases, Weight, SplitQty";
    // Adds OnHand01 to OnHand31 to the kept list, with a zero in front of single digits: 7 gives
    // OnHand07, 12 gives OnHand12.
    for (int d = 1; d <= 31; ++d) kept += std::string(", OnHand") + (d < 10 ? "0" : "") + std::to_string(d);
    const std::string first = " FROM STKBalance WHERE StockCode = 'MILK' AND Wh = '01'";
    const std::string keptBefore = queryRows(f.headDb(), "SELECT " + kept + first);
    testsupport::prepareController(f);

    PassRun run = storePass(f, {{"STKBLD", "2026/03/14"}});

    EXPECT_EQ(run.out[0].Status, "9");
    EXPECT_EQ(run.out[0].ReturnMsg, "Processed Successfully.");
    EXPECT_EQ(queryRows(f.headDb(), "SELECT " + updated + first), queryRows(f.storeDb(), "SELECT " + updated + first));
    EXPECT_EQ(queryRows(f.headDb(), "SELECT " + kept + first), keptBefore);
    // Shows that the snapshot really held the marked row. Two empty results would also have been
    // equal.
    EXPECT_NE(keptBefore.find("A-01"), std::string::npos);
    const std::string second = " WHERE StockCode = 'MILK' AND Wh = '02'";
    EXPECT_EQ(rowsWhere(f.headDb(), "STKBalance", second), rowsWhere(f.storeDb(), "STKBalance", second));
    EXPECT_EQ(scalar(f.headDb(), "SELECT COUNT(*) FROM STKBalance WHERE StockCode = 'BREAD'"), "0");

    // A date on which nothing changed leaves head office alone and the row done.
    const std::string headNow = rowsWhere(f.headDb(), "STKBalance", "");
    // An empty selection counts as success here, unlike STKBAL, where a branch without any rows
    // ends with status 2.
    run = storePass(f, {{"STKBLD", "2026/03/15"}});
    EXPECT_EQ(run.out[0].Status, "9");
    EXPECT_EQ(run.out[0].ReturnMsg, "Processed Successfully.");
    EXPECT_EQ(rowsWhere(f.headDb(), "STKBalance", ""), headNow);

    // A refused row fails the row, however many chunks went before it.
    Fixed milk03 = milk01;
    // The refusal below fires on INSERT only, so it needs a row that head office does not have
    // yet. Wh 03 is new there.
    milk03["Wh"] = "'03'";
    milk03["DTODate"] = "'2026/03/16'";
    seed(f.storeDb(), "STKBalance", milk03, 1, "store");
    refuse(f.headDb(), "STKBalance", "NEW.Wh = '03'");
    run = storePass(f, {{"STKBLD", "2026/03/16"}});
    EXPECT_EQ(run.out[0].Status, "2");
    EXPECT_EQ(run.out[0].ReturnMsg, "[STKBLD] - Failed to add STKBalance data");
    // Still equal to the state after the first pass, so the refused upload added nothing.
    EXPECT_EQ(rowsWhere(f.headDb(), "STKBalance", ""), headNow);
}

namespace {

// The same thirteen columns that seedCosts sets to zero at head office. Keep the two lists alike,
// or a column is compared without having been reset first.
const char* const CostColumns = "LastCostExcl, LastCostIncl, AvgCostExcl, AvgCostIncl, BuyCostExcl, BuyCostIncl, "
                                "ListCostExcl, ListCostIncl, RebateAvgExcl, RebateLastExcl, AvgSalesQty, MinQty, MaxQty";

// 452 store items of branch 001: item 1 a consignment item, item 2 archived; head office has
// every item but the last, with no costs. Daily costs of periods 3 and 2 on both sides.
void seedCosts(ServerFixture& f) {
    // The numbers the tests expect follow from here. Of 452 items the consignment item and the
    // archived one are not sent, which leaves 450. Item 452 is missing at head office, so 449 rows
    // are updated there.
    seed(f.storeDb(), "STKMaster", branch("001", {{"StockType", "'S'"}, {"Status", "'A'"}}), 452, "shop");
    script(f.storeDb(), "UPDATE STKMaster SET StockType = 'C' WHERE StockCode = 'shop''s StockCode 1';"
                        "UPDATE STKMaster SET Status = 'X' WHERE StockCode = 'shop''s StockCode 2'");
    std::string all = columns(f.storeDb(), "STKMaster");
    // Attaching the store's file to the head-office connection lets one statement copy the rows
    // between the databases. The items are identical at first, apart from RecID, so later
    // differences come from the reset below or from the upload.
    script(f.headDb(), "ATTACH '" + f.storeDb().string() + "' AS shop; INSERT INTO STKMaster (" + all + ") SELECT " +
                           all + " FROM shop.STKMaster WHERE StockCode <> 'shop''s StockCode 452'; DETACH shop");
    std::string zero;
    for (std::string c : {"LastCostExcl", "LastCostIncl", "AvgCostExcl", "AvgCostIncl", "BuyCostExcl", "BuyCostIncl",
                          "ListCostExcl", "ListCostIncl", "RebateAvgExcl", "RebateLastExcl", "AvgSalesQty", "MinQty",
                          "MaxQty"})
        zero += c + " = 0, ";
    // Each entry in zero ends with a comma, so DTODate can close the list. Its value 'old' marks
    // the rows that the upload did not touch.
    script(f.headDb(), "UPDATE STKMaster SET " + zero + "DTODate = 'old'");
    // The row counts differ between store and head office in both periods, so a period that was
    // wrongly replaced or skipped is visible.
    seed(f.storeDb(), "STKDailyCosts", branch("001", {{"Period", "3"}}), 3, "shop");
    seed(f.storeDb(), "STKDailyCosts", branch("001", {{"Period", "2"}}), 1, "shop");
    seed(f.headDb(), "STKDailyCosts", branch("001", {{"Period", "3"}}), 2, "old");
    seed(f.headDb(), "STKDailyCosts", branch("001", {{"Period", "2"}}), 2, "old");
}

}  // namespace

// STKCOS does two things in turn: it updates the costs on existing items, then replaces the daily
// costs of one period. The trigger names no period, so it has to come from the store's SYSAP
// table.
TEST(StockUploads, CostsGoOntoHeadOfficesItemsAndThePeriodsDailyCostsAreReplaced) {
    ServerFixture f;
    seedCosts(f);
    // The range covers 2026/03/14, the day the upload stamps on the items, which makes period 3
    // the current one.
    script(f.storeDb(), "INSERT INTO SYSAP (CO, AP, FromDate, ToDate) VALUES ('01', 3, '2026/03/01', '2026/03/31')");
    const std::string period2 = rowsWhere(f.headDb(), "STKDailyCosts", " WHERE Period = 2");
    testsupport::prepareController(f);
    // Written to DTOUser of each updated item, as the count below checks together with the date.
    f.S().ProgramUser = "ZODERO";

    PassRun run = storePass(f, {{"STKCOS", ""}});

    EXPECT_EQ(run.out[0].Status, "9");
    EXPECT_EQ(run.out[0].ReturnMsg, "Processed Successfully.");
    // Progress comes in steps of 200 against the 450 items sent. The item missing at head office
    // is still part of that total.
    EXPECT_TRUE(f.view().logged("[SysSTKCostPrices] Processed : 200/450"));
    EXPECT_TRUE(f.view().logged("[SysSTKCostPrices] Processed : 400/450"));
    EXPECT_TRUE(f.view().logged("[SysSTKCostPrices] Updating Costs at Head Office...COMPLETE"));
    EXPECT_TRUE(f.view().logged("[SysSTKCostPrices] Updating Daily Costs in Head Office...COMPLETE"));
    const std::string costs = std::string("SELECT StockCode, LinkCode, ") + CostColumns + " FROM STKMaster ";
    const std::string sent = " WHERE StockCode NOT IN ('shop''s StockCode 1', 'shop''s StockCode 2') ORDER BY StockCode";
    // Item 452 exists only at the store and is excluded there, so both sides list the same 449
    // items. substr(6) cuts the leading " WHERE" from sent, so the rest can follow the AND.
    EXPECT_EQ(queryRows(f.headDb(), costs + sent),
              queryRows(f.storeDb(), costs + " WHERE StockCode <> 'shop''s StockCode 452' AND" + sent.substr(6)));
    EXPECT_EQ(scalar(f.headDb(), "SELECT COUNT(*) FROM STKMaster WHERE DTODate = '2026/03/14' AND DTOUser = 'ZODERO'"),
              "449");
    EXPECT_EQ(scalar(f.headDb(), "SELECT COUNT(*) FROM STKMaster"), "451");  // the missing item is not created
    // The consignment item and the archived one still carry the marks of seedCosts, so neither
    // their date nor their cost was written.
    EXPECT_EQ(scalar(f.headDb(), "SELECT COUNT(*) FROM STKMaster WHERE DTODate = 'old' AND LastCostExcl = 0 "
                                 "AND StockCode IN ('shop''s StockCode 1', 'shop''s StockCode 2')"),
              "2");
    EXPECT_EQ(rowsWhere(f.headDb(), "STKDailyCosts", " WHERE Period = 3"),
              rowsWhere(f.storeDb(), "STKDailyCosts", " WHERE Period = 3"));
    EXPECT_EQ(rowsWhere(f.headDb(), "STKDailyCosts", " WHERE Period = 2"), period2);
}

// Each case breaks only the second half of STKCOS. The item costs are already stored by then and
// stay, while the daily costs must be as before.
TEST(StockUploads, CostsWithoutAPeriodOrWithARefusedDailyCostFailWithTheirText) {
    struct Case {
        const char* name;
        bool period;  // a period covers the day
        bool refuse;  // head office refuses a daily-cost row
        const char* message;  // ReturnMsg begins with it
        const char* database;  // and holds the database's words
    };
    for (const Case& c :
         {Case{"no period", false, false, "NO STKDailyCosts Records Found: 01-001 [0]", ""},
          Case{"refused", true, true, "[SysSTKCostPrices] Updating Daily Costs in Head Office...FAILED\r",
               "row refused at head office"},
          Case{"unreadable", true, false,
               "[SysSTKCostPrices - scos_Read_STKDailyCosts] Error Reading STKDailyCosts\r", "no such column"}}) {
        SCOPED_TRACE(c.name);
        ServerFixture f;
        seedCosts(f);
        // Without a SYSAP row no period is found, and the message ends with [0] in place of a
        // period number.
        if (c.period)
            script(f.storeDb(), "INSERT INTO SYSAP (CO, AP, FromDate, ToDate) VALUES ('01', 3, '2026/03/01', '2026/03/31')");
        // Refuses the third of the store's three rows. The delete of period 3 and any insert
        // before the refusal must be undone with it.
        if (c.refuse) refuse(f.headDb(), "STKDailyCosts", "NEW.Description2 LIKE '%3'");
        // Only the store's table is changed, and only after seeding, so the read that names Period
        // fails with SQLite's "no such column" while head office stays readable.
        if (std::string(c.name) == "unreadable") script(f.storeDb(), "ALTER TABLE STKDailyCosts RENAME COLUMN Period TO Per");
        const std::string before = rowsWhere(f.headDb(), "STKDailyCosts", "");
        testsupport::prepareController(f);

        PassRun run = storePass(f, {{"STKCOS", ""}});

        EXPECT_EQ(run.out[0].Status, "2");
        // The message starts with the upload's own text. The database's words may follow, so the
        // start and the content are checked separately.
        EXPECT_EQ(run.out[0].ReturnMsg.rfind(c.message, 0), 0u) << run.out[0].ReturnMsg;
        EXPECT_NE(run.out[0].ReturnMsg.find(c.database), std::string::npos) << run.out[0].ReturnMsg;
        // The costs went first; the daily costs stay as head office had them.
        EXPECT_EQ(scalar(f.headDb(), "SELECT COUNT(*) FROM STKMaster WHERE DTODate = '2026/03/14'"), "449");
        EXPECT_EQ(rowsWhere(f.headDb(), "STKDailyCosts", ""), before);
        EXPECT_FALSE(f.view().logged("[SysSTKCostPrices] Updating Daily Costs in Head Office...COMPLETE"));
    }
}

// Five triggers in one pass, so a failed one must not stop those after it. Periods 3, 4 and 5 are
// set up differently: on both sides, only at the store and only at head office.
TEST(StockUploads, DailyStatisticsOfThePeriodInTheTrigger) {
    ServerFixture f;
    seed(f.storeDb(), "STKDailyStats", branch("001", {{"Period", "3"}}), 150, "shop");
    seed(f.storeDb(), "STKDailyStats", branch("001", {{"Period", "4"}}), 2, "shop");
    seed(f.headDb(), "STKDailyStats", branch("001", {{"Period", "3"}}), 5, "old");
    seed(f.headDb(), "STKDailyStats", branch("001", {{"Period", "5"}}), 2, "old");
    const std::string period5 = rowsWhere(f.headDb(), "STKDailyStats", " WHERE Period = 5");
    testsupport::prepareController(f);

    // The values 0 and blank are accepted and finish with status 9, 7a is rejected as a period, 3
    // replaces five old rows with 150, and 5 fails because the store has no rows for it.
    PassRun run = storePass(f, {{"STKDST", "0"}, {"STKDST", " "}, {"STKDST", "7a"}, {"STKDST", "3"}, {"STKDST", "5"}});

    // Matched by position with the triggers above, so a trigger added there needs its entry here.
    const std::pair<const char*, const char*> expected[] = {
        {"9", "Processed Successfully."},
        {"9", "Processed Successfully."},
        {"2", "[STKDST] - Invalid Period : 7a"},
        {"9", "Processed Successfully."},
        {"2", "[STKDST] - Source STKDailyStats Data not Found : 5"},
    };
    for (std::size_t i = 0; i < run.out.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(run.out[i].Status, expected[i].first);
        EXPECT_EQ(run.out[i].ReturnMsg, expected[i].second);
    }
    EXPECT_EQ(rowsWhere(f.headDb(), "STKDailyStats", " WHERE Period = 3"),
              rowsWhere(f.storeDb(), "STKDailyStats", " WHERE Period = 3"));
    // The failed upload of period 5 must not have cleared the two rows head office already had.
    EXPECT_EQ(rowsWhere(f.headDb(), "STKDailyStats", " WHERE Period = 5"), period5);
    // Period 4 exists at the store but no trigger names it. Zero rows here show that neither 0 nor
    // a blank is taken to mean all periods.
    EXPECT_EQ(scalar(f.headDb(), "SELECT COUNT(*) FROM STKDailyStats WHERE Period = 4"), "0");
    // With 150 rows there is one full hundred to report, followed by the closing line.
    EXPECT_TRUE(f.view().logged("STKDailyStats Upload : Records Uploaded : 100/150"));
    EXPECT_TRUE(f.view().logged("STKDailyStats Upload : Complete"));
}
