/*
 * Compares two table uploads from a store to head office, run by their real handlers and by a bare
 * SQLite floor. measureUploads builds a template pair of databases per size, copies it before each
 * run, starts the run in a child process and checks head office afterwards. A side is named by a
 * string such as "bal-server", whose first three letters choose the table and whose rest chooses
 * the side. The floor is only a fair measure while uploadTable describes the same replacement as
 * the handler performs.
 */
#include "StockUploadsBench.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "host/copy/Layouts.h"
#include "host/server/Server.h"
#include "stock/StockDailyLayouts.h"
#include "stock/StockLayouts.h"
#include "stock/StockUploads.h"

#include "ServerFloor.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// Starts with a space and the WHERE, so further conditions can be appended, as the statistics do
// with their period.
const char* const BranchKey = " WHERE [CO] = '01' AND [Branch] = '001'";

// The table of one upload, as its handler states it.
host::ReplaceTable uploadTable(bool balances) {
    host::ReplaceTable t;
    if (balances) {
        t.table = "STKBalance";
        t.where = BranchKey;
        t.columns = host::replaceColumns(stock::layouts::STKBalanceUpload);
        for (host::ReplaceColumn& c : t.columns)
            if (c.name == "LinkCode") c.fixed = "";
    } else {
        t.table = "STKDailyStats";
        // Period 3 has to agree with the rows addRows writes and with the "3" serverRun puts in
        // the trigger's StockCode; otherwise the two sides would move different rows.
        t.where = std::string(BranchKey) + " AND [Period] = '3'";
        t.columns = host::replaceColumns(stock::layouts::STKDailyStats);
    }
    return t;
}

// The origin leads each stock code, as in "store item 7" or "old item 7". verifyUpload tells new
// rows from replaced ones by that prefix.
void addRows(RawDb& db, const std::string& branch, long rows, const std::string& origin) {
    for (long i = 1; i <= rows; ++i) {
        std::string n = std::to_string(i), b = literal(branch);
        std::string onhand;
        // Gives the 31 daily columns different values: row 60 runs from 11.25 (60 % 50 + 1) to
        // 41.25.
        for (int d = 1; d <= 31; ++d) onhand += ", " + std::to_string(i % 50 + d) + ".25";
        // The supplier's name holds an apostrophe, so a statement that writes it as a literal has
        // to double it.
        db.run("INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, Wh, OnHand, SalesOrder, PurOrder, Laybye, "
               "Dispatch, Consignment, Unpacked, Intransit, Lastsupplier, LastQuantity, LastCostExcl, Lastinvoiceno, "
               "LastGRVNo, Binloc1, Binloc2, Binloc3, Binloc4, Binloc5, DTODate, DTOTime, DTOUser, DTOMacID, OnHand01, "
               "OnHand02, OnHand03, OnHand04, OnHand05, OnHand06, OnHand07, OnHand08, OnHand09, OnHand10, OnHand11, "
               "OnHand12, OnHand13, OnHand14, OnHand15, OnHand16, OnHand17, OnHand18, OnHand19, OnHand20, OnHand21, "
               "OnHand22, OnHand23, OnHand24, OnHand25, OnHand26, OnHand27, OnHand28, OnHand29, OnHand30, OnHand31, "
               "Damaged, Cases, Weight, SplitQty) VALUES ('01', " + b + ", " + literal(origin + " item " + n) +
               ", 'EA', 3, 'MAIN', 12.5, 1, 24, 0, 0, 0, 0, 6, 'O''Reilly Foods', 24, 18.375, " +
               literal("INV-" + n) + ", " + n + ", 'A-01', 'B-02', '', '', '', '2026/03/14', '10:00:00', 'TILL1', "
               "'POS-001'" + onhand + ", 0, 2, 1.5, 0)");
        // Dividing by 31 gives the item and the remainder gives the day, so no item and day repeat
        // within a branch: row 61 is item 1, day 31, and row 62 is item 2, day 1.
        db.run("INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo, SaleQty, SaleCostex, "
               "SaleExcl, RebateExcl, LinkQty, Onhand, GrvQty, GrvLinkQty, GrvTotalExcl, ReturnQty, ReturnCostex, "
               "ReturnExcl, PromoQty, PromoLinkQty, PromoCost, PromoSale, InterQty, InterLinkQty, InterCost, "
               "InterSale, Units) VALUES ('01', " + b + ", " + literal(origin + " item " + std::to_string(i / 31)) +
               ", 'EA', 3, " + std::to_string(i % 31 + 1) + ", 12, 150.5, 210.75, 0, 12, 40, 24, 24, 441, 1, 12.5, "
               "17.5, 3, 3, 37.5, 45, 0, 0, 0, 0, 1)");
    }
}

// Calls the handler directly with a trigger filled in by hand, so no queue work is timed. For the
// statistics the trigger's StockCode carries the period.
UploadRun serverRun(bool balances, const fs::path& folder) {
    auto view = std::make_shared<QuietView>();
    auto S = connectedServer(folder, view);
    S->LocalTrigger.CO = "01";
    S->LocalTrigger.Branch = "001";
    S->LocalTrigger.TxTp = balances ? "STKBAL" : "STKDST";
    S->LocalTrigger.StockCode = balances ? "" : "3";
    UploadRun r;
    Stopwatch watch;
    bool ok = balances ? stock::stkbal_Process(*S) : stock::stkdst_Process(*S);
    r.time = Timing::of(watch);
    // Read before the failure check, but it covers the whole process so far, connecting included.
    r.peakKiB = peakRssKiB();
    if (!ok) fail(S->LocalTrigger.TxTp + " server run failed: " + S->LocalTrigger.ReturnMsg + view->error);
    return r;
}

// The same count, page reads, delete and INSERTs in one transaction.
UploadRun floorRun(bool balances, const fs::path& folder) {
    UploadRun r;
    r.time = floorReplacement(folder, uploadTable(balances), host::Direction::Upload);
    r.peakKiB = peakRssKiB();
    return r;
}

}  // namespace

// Head office starts with 1000 old rows of branch 001, which the upload must remove, and 1000 of
// branch 002, which it must leave alone. Both numbers stay the same whatever the value of rows.
void buildUploadDatabases(const fs::path& folder, long rows) {
    fs::create_directories(folder);
    createDatabase(folder / "head.db", "company");
    createDatabase(folder / "store.db", "company");
    RawDb store(folder / "store.db");
    store.run("BEGIN");
    addRows(store, "001", rows, "store");
    store.run("COMMIT");
    RawDb head(folder / "head.db");
    head.run("BEGIN");
    addRows(head, "001", 1000, "old");
    addRows(head, "002", 1000, "other");
    head.run("COMMIT");
}

// "dst-floor" splits into "dst" and "floor". Any ending but "server" runs the floor, and a name
// under four characters makes substr throw. The row count is unused because the databases already
// fix it.
UploadRun runUpload(const std::string& who, const fs::path& folder, long) {
    bool balances = who.substr(0, 3) == "bal";
    return who.substr(4) == "server" ? serverRun(balances, folder) : floorRun(balances, folder);
}

// After 10,000 uploaded rows head office must hold exactly 10,000 "store" rows and no "old" ones
// for branch 001, and still 1000 for branch 002. The last count catches a delete that reaches
// beyond its branch.
void verifyUpload(const std::string& who, const fs::path& folder, long rows) {
    bool balances = who.substr(0, 3) == "bal";
    RawDb head(folder / "head.db");
    std::string table = balances ? "STKBalance" : "STKDailyStats";
    long long mine = head.scalar("SELECT COUNT(*) FROM " + table + " WHERE Branch = '001' AND StockCode LIKE 'store%'");
    long long old = head.scalar("SELECT COUNT(*) FROM " + table + " WHERE Branch = '001' AND StockCode LIKE 'old%'");
    long long other = head.scalar("SELECT COUNT(*) FROM " + table + " WHERE Branch = '002'");
    if (mine != rows || old != 0 || other != 1000)
        fail(who + ": head office holds " + std::to_string(mine) + " of the store's rows, " + std::to_string(old) +
             " old ones and " + std::to_string(other) + " of the other branch");
}

void measureUploads(const fs::path& scratch, std::ostream& out) {
    struct Row {
        std::string which;
        long rows;
        Repeats runs;
        long serverPeakKiB = 0;
    };
    std::vector<Row> results;
    for (long rows : {10000L, 100000L}) {
        fs::path templ = scratch / ("uploads-" + std::to_string(rows));
        buildUploadDatabases(templ, rows);
        fs::path run = scratch / "uploads-run";
        for (const char* which : {"bal", "dst"}) {
            // The larger size is given 2 for its repeats, the smaller 3.
            Row row{which, rows, Repeats(rows > 10000 ? 2 : 3)};
            row.runs.run([&](bool server) {
                std::string who = std::string(which) + (server ? "-server" : "-floor");
                // An upload changes head.db, so each run starts from a fresh copy; a second run on
                // the same files would find the rows already replaced.
                fs::remove_all(run);
                fs::create_directories(run);
                for (const char* db : {"head.db", "store.db"}) fs::copy_file(templ / db, run / db);
                UploadRun r = childRun("upload-" + who, run.string(), rows);
                // Runs in the parent once the child has reported, so these queries add nothing to
                // the child's time or peak.
                verifyUpload(who, run, rows);
                // Keeps the highest peak of the repeats, not the last.
                if (server) row.serverPeakKiB = std::max(row.serverPeakKiB, r.peakKiB);
                return r.time;
            });
            results.push_back(row);
        }
        fs::remove_all(templ);
        fs::remove_all(run);
    }
    out << "\nStore uploads, store rows of one branch replacing head office's in one transaction, 100 rows a command\n";
    out << "  upload                         rows   server s   floor s  ratio  (<= 1.5)     spread  runs  wall ratio"
           "  server peak RSS MiB\n";
    // The first index is the table, 0 for STKBAL and 1 for STKDST; the second is the size, 0 for
    // 10,000 rows and 1 for 100,000.
    long peak[2][2] = {{0, 0}, {0, 0}};
    for (const Row& r : results) {
        // A ratio of exactly 1.5 still counts as met.
        double ratio = r.runs.ratio();
        std::string name = r.which == "bal" ? "STKBAL (63 columns)" : "STKDST (27 columns)";
        char line[256];
        std::snprintf(line, sizeof line, "  %-24s %10ld %10s %9s %6s %9s %10s %5d %11s %20s\n", name.c_str(), r.rows,
                      figure(r.runs.server().cpu, 2).c_str(), figure(r.runs.floor().cpu, 2).c_str(),
                      figure(ratio, 2).c_str(), ratio <= 1.5 ? "met" : "MISSED", r.runs.spread().c_str(),
                      r.runs.count(), figure(r.runs.wallRatio(), 2).c_str(), figure(r.serverPeakKiB / 1024.0, 1).c_str());
        out << line;
        peak[r.which == "bal" ? 0 : 1][r.rows > 10000 ? 1 : 0] = r.serverPeakKiB;
    }
    // Shows whether memory grows with the row count: peaks of 40960 and 43008 KiB give +2.0 MiB,
    // which is met. A smaller peak at the larger size gives a negative figure, which also passes.
    double bal = (peak[0][1] - peak[0][0]) / 1024.0, dst = (peak[1][1] - peak[1][0]) / 1024.0;
    out << "  peak RSS from 10,000 to 100,000 rows: STKBAL " << (bal >= 0 ? "+" : "") << figure(bal, 1)
        << " MiB, STKDST " << (dst >= 0 ? "+" : "") << figure(dst, 1) << " MiB  (within a few MiB: 4) "
        << (bal <= 4.0 && dst <= 4.0 ? "met" : "MISSED") << "\n";
}

}  // namespace bench
