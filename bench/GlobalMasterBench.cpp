/*
 * Times a drain of queued head-office item rows into a store database, once through a real
 * host::Server and once as a floor of bare SQLite statements. The build step leaves template files
 * whose pending queue rows name the items; measuring copies them afresh for every run, hands the
 * run to a child and keeps its time. The floor has the server's handler build each item's
 * statements beforehand, so its timed part only executes them. An item is known by its position in
 * the queue, and that position decides whether it is a kit and whether the store has it. The check
 * relies on the same arithmetic, so builder and check must change together.
 */
#include "GlobalMasterBench.h"

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "ServerFloor.h"
#include "globalmasters/GSMLayouts.h"
#include "globalmasters/GlobalStockMaster.h"
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Clock.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// The drain's company, branch and moment (QueueDrain.cpp).
const char* const OwnCO = "01";
const char* const OwnBranch = "001";
const os::LocalDateTime BenchNow{2026, 3, 14, 10, 30, 0, 0};
// Spells out BenchNow as text, so the two constants must be changed together.
const char* const ServerStamp = "SELECT '2026/03/14 10:30:00' as SDate";
const char* const LinkCodes[] = {"EA", "CS"};
constexpr long KitEvery = 10;
constexpr int Components = 3;

// Items count from 0, so of 25 items 0, 10 and 20 are kits. As 10 is even, every kit also passes
// atStore, and the store therefore starts with the components of all kits.
bool isKit(long item) { return item % KitEvery == 0; }
bool atStore(long item) { return item % 2 == 0; }

// The own company's pending rows, in queue order: their stock codes name the items.
std::vector<std::string> pendingStockCodes(RawDb& head) {
    std::vector<std::string> codes;
    // Only rows still at Status '0' are seen, so the list has to be read before a drain begins to
    // change the queue. The order by RecID fixes each code's position, which is the item number
    // used everywhere else.
    head.each(std::string("SELECT StockCode FROM SVRTrig WHERE Status = '0' AND CO = '") + OwnCO +
                  "' AND Branch = '" + OwnBranch + "' ORDER BY RecID",
              [&](sqlite3_stmt* s) { codes.push_back(columnText(s, 0)); });
    return codes;
}

// One GSMMaster row, every column filled after its kind; `origin` marks whose copy it is.
void insertItemRow(sqlite3* db, sqlite3_stmt* insert, long item, const std::string& stock, const char* link,
                   const std::string& origin) {
    const host::Layout& layout = globalmasters::layouts::GSMMaster;
    // Counts from 1 as SQLite numbers its parameters, and follows the layout's column order, the
    // same order in which addItems wrote the column names and the question marks.
    int i = 0;
    for (const auto& c : layout.columns) {
        ++i;
        std::string name(c.name), value;
        // The named columns are tested before the kinds, so a column such as KitFunction keeps its
        // '1' or '0' whatever its kind says.
        if (name == "StockCode") value = stock;
        else if (name == "LinkCode") value = link;
        else if (name == "StockType") value = isKit(item) ? "K" : "S";
        else if (name == "KitFunction") value = isKit(item) ? "1" : "0";
        else if (name == "SplitCodeItem") value = "N";
        else if (name == "Status") value = "A";
        else if (c.kind == host::ColumnKind::Integer) value = std::to_string(item % 97 + i);
        else if (c.kind == host::ColumnKind::Number) value = std::to_string(item % 1000) + ".25";
        else value = origin + " " + name.substr(0, 6);
        // SQLITE_TRANSIENT makes SQLite take its own copy at once. It is needed because `value` is
        // destroyed at the end of each turn of the loop, long before the statement is stepped.
        sqlite3_bind_text(insert, i, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(insert) != SQLITE_DONE) fail(sqlite3_errmsg(db));
    // Makes the one prepared statement ready for the next row; the old bindings stay until the
    // next call overwrites each of them.
    sqlite3_reset(insert);
}

// Fills GSMMaster and GSMKitMaster on one side. Items the store lacks are skipped without
// renumbering, so item 4 has the same code, kit flag and numbers in both databases and only the
// origin text differs.
void addItems(RawDb& db, const std::vector<std::string>& codes, bool store) {
    const host::Layout& layout = globalmasters::layouts::GSMMaster;
    std::string names, marks;
    for (const auto& c : layout.columns) {
        names += (names.empty() ? "" : ", ") + std::string(c.name);
        marks += marks.empty() ? "?" : ", ?";
    }
    sqlite3_stmt* insert = nullptr;
    std::string sql = "INSERT INTO GSMMaster (" + names + ") VALUES (" + marks + ")";
    if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &insert, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db.handle()));
    // One transaction covers the whole load; otherwise each row would be a commit of its own, with
    // its own wait for the disk.
    db.run("BEGIN");
    for (long item = 0; item < static_cast<long>(codes.size()); ++item) {
        if (store && !atStore(item)) continue;
        // Two rows per item, one for each link code, while the components below are written once
        // per kit, whatever the number of link codes.
        for (const char* link : LinkCodes) insertItemRow(db.handle(), insert, item, codes[item], link, store ? "store" : "head");
        if (!isKit(item)) continue;
        for (int k = 1; k <= Components; ++k)
            db.run("INSERT INTO GSMKitMaster (StockCode, KitStockCode, KitLinkCode, KitQty, KitlinkQty, KitUnits, "
                   "DTODate, DTOTime, DTOUser, DTOMacID, KitfixedCost) VALUES (" + literal(codes[item]) + ", " +
                   literal("C" + std::to_string(k) + "-" + codes[item]) + ", 'EA', " + std::to_string(k) + ", 1, 1, "
                   "'2026/03/01', '09:00:00', 'HO', 'HO-PC', 'N')");
    }
    db.run("COMMIT");
    sqlite3_finalize(insert);
}

// A Server as the drain's, with the store connected: it builds the floor's statements.
std::unique_ptr<host::Server> builder(const fs::path& folder, std::shared_ptr<QuietView> view) {
    fs::create_directories(folder / "prog" / "SQL");
    host::ServerSetup setup;
    // The fixed clock gives every statement built here the same moment, whenever the benchmark is
    // run.
    setup.clock = std::make_shared<os::FixedClock>(BenchNow);
    setup.view = std::move(view);
    setup.seed = 1;
    setup.programFolder = (folder / "prog").string() + "/";
    setup.driveRoot = folder.string();
    auto S = std::make_unique<host::Server>(setup);
    S->ProgramUser = "ZODERO";
    S->MachineID = "BENCHPC";
    S->Config.CommonConnector = "SQLITE";
    S->Config.CommonHost = folder.string();
    S->Config.CommonDBName = "common.db";
    if (!S->cData.ConnectDB_Common()) fail("common: " + S->LastErrorText);
    if (!S->gData.ConnectDB_VLX("SQLITE", folder.string(), "store.db", "", "")) fail("store: " + S->LastErrorText);
    if (!S->gData.ConnectDB_Remote("SQLITE", folder.string(), "head.db", "", ""))
        fail("head office: " + S->LastErrorText);
    return S;
}

struct ItemWork {
    std::string itemRead, kitRead;  // translated; kitRead empty for an item that is no kit
    std::vector<db::tsql::Step> batch;
};

// Works in two phases: the handler builds and the code translates every item's statements into a
// map, then floorDrain runs them by stock code on plain handles.
DrainResult floorRun(const fs::path& folder, long items) {
    // The handler's own statements for every item, built before the clock starts.
    std::map<std::string, ItemWork> work;
    {
        // The server lives only in this scope, so it is destroyed before the plain handles below
        // are opened for the drain.
        auto view = std::make_shared<QuietView>();
        auto S = builder(folder, view);
        RawDb head(folder / "head.db");
        for (const std::string& stock : pendingStockCodes(head)) {
            // A fresh trigger for each item keeps a field or message of the previous one from
            // reaching this one's statements.
            S->RemoteTrigger = {};
            S->RemoteTrigger.TxTp = "STKMS";
            S->RemoteTrigger.CO = OwnCO;
            S->RemoteTrigger.Branch = OwnBranch;
            S->RemoteTrigger.StockCode = stock;
            if (!globalmasters::gsmms_GetSourceData(*S) || !globalmasters::gsmms_AddItemSQL(*S))
                fail("floor statements of " + stock + ": " + S->RemoteTrigger.ReturnMsg + view->error);
            ItemWork& w = work[stock];
            w.itemRead = translated(host::batchText({"SELECT * FROM GSMMaster WITH (NOLOCK) ",
                                                     " WHERE [StockCode] = " + host::quoted(stock),
                                                     " ORDER BY [StockType] DESC"}));
            // An active remQuery2 after the handler's calls tells that it read the components, so
            // only then does the floor get a kit read. The query is closed at the end of the turn,
            // or the next item could be taken for a kit too.
            if (S->gData.remQuery2.active())
                w.kitRead = translated(host::batchText(
                    {"SELECT * FROM GSMKitMaster WITH (NOLOCK) ", " WHERE StockCode = " + host::quoted(stock)}));
            w.batch = translatedBatch(S->SQLBatch);
            // The batch has been translated into `w` by now; clearing it keeps this item's
            // statements out of the next item's batch.
            host::sfg_ClearSQL(*S);
            S->gData.remQuery2.close();
        }
    }
    // The map is keyed by stock code, so a code queued twice counts once and stops the run here,
    // as does a queue of another length than `items`.
    if (static_cast<long>(work.size()) != items) fail("floor found " + std::to_string(work.size()) + " items");
    RawDb head(folder / "head.db");
    RawDb store(folder / "store.db");
    RawDb common(folder / "common.db");
    // With FULL, SQLite syncs the file at each commit, so the floor pays for durability once per
    // item.
    store.run("PRAGMA synchronous=FULL");
    return floorDrain(folder, items, [&](const std::string& stock, const std::string&) {
        // at() throws for a code that was never prepared, so a missing item cannot pass as a quick
        // one.
        const ItemWork& w = work.at(stock);
        readAll(head, w.itemRead);
        readAll(common, ServerStamp);  // the audit row's server date
        if (!w.kitRead.empty()) readAll(head, w.kitRead);
        // IMMEDIATE takes the write lock at the start instead of at the first write. The reads
        // stand outside the transaction, which holds only the item's own batch.
        store.run("BEGIN IMMEDIATE");
        runSteps(store, w.batch);
        store.run("COMMIT");
    });
}

}  // namespace

// The order of steps matters: the queue must exist before its rows are turned into STKMS, and the
// codes read from it then fill both sides, so that head office and store agree on every item's
// number.
void buildGlobalMasterDatabases(const fs::path& folder, long items) {
    buildDrainDatabases(folder, items);
    createDatabase(folder / "store.db", "company");
    RawDb head(folder / "head.db");
    head.run(std::string("UPDATE SVRTrig SET TxTp = 'STKMS' WHERE Status = '0' AND CO = '") + OwnCO +
             "' AND Branch = '" + OwnBranch + "'");
    std::vector<std::string> codes = pendingStockCodes(head);
    addItems(head, codes, false);
    RawDb store(folder / "store.db");
    addItems(store, codes, true);
}

// Every name other than "floor" takes the server's path.
DrainResult runGlobalMaster(const std::string& who, const fs::path& folder, long items) {
    if (who == "floor") return floorRun(folder, items);
    auto view = std::make_shared<QuietView>();
    return serverDrain(folder, items, [&](host::Server& S) {
        S.ProgramUser = "ZODERO";
        S.CompanyParams[65] = "G";
        if (!S.gData.ConnectDB_VLX("SQLITE", folder.string(), "store.db", "", "")) fail("store: " + S.LastErrorText);
    });
}

void verifyGlobalMaster(const fs::path& folder, long items, const std::string& who) {
    verifyDrain(folder, items, who);
    RawDb store(folder / "store.db");
    // Rounds up because item 0 is already a kit: 25 items give (25 + 9) / 10 = 3.
    long kits = (items + KitEvery - 1) / KitEvery;
    long long rows = store.scalar("SELECT COUNT(*) FROM GSMMaster");
    // insertItemRow writes the origin and the first six letters of the column name, so 'head
    // Descri' marks a description that came from head office, and 'store BinLoc' below a bin the
    // download left alone.
    long long fromHead = store.scalar("SELECT COUNT(*) FROM GSMMaster WHERE Description1 = 'head Descri'");
    long long kept = store.scalar("SELECT COUNT(*) FROM GSMMaster WHERE BinLocation = 'store BinLoc'");
    long long components = store.scalar("SELECT COUNT(*) FROM GSMKitMaster");
    long long audits = store.scalar("SELECT COUNT(*) FROM SysAudit WHERE FormCode = 'GSMMST'");
    // For 5 items this expects 10 rows, all 10 with head office's description, 6 with the store's
    // bin (items 0, 2 and 4, two link codes each), 3 components for the one kit and 5 audit rows.
    // Kits were at the store beforehand, so components added instead of replaced would show as too
    // many.
    if (rows != 2 * items || fromHead != 2 * items || kept != 2 * ((items + 1) / 2) ||
        components != Components * kits || audits != items)
        fail(who + " global master run of " + std::to_string(items) + " items left " + std::to_string(rows) +
             " item rows (" + std::to_string(fromHead) + " head office's, " + std::to_string(kept) +
             " with the store's bin), " + std::to_string(components) + " components, " + std::to_string(audits) +
             " audit rows");
}

void measureGlobalMaster(const fs::path& scratch, std::ostream& out, const ChildRun& child) {
    struct Row {
        long items;
        Repeats runs;
        long serverPeakKiB = 0;
    };
    std::vector<Row> rows;
    for (long items : {1000L, 10000L}) {
        fs::path templ = scratch / ("gsm-" + std::to_string(items));
        buildGlobalMasterDatabases(templ, items);
        fs::path run = scratch / "gsm-run";
        Row row{items, Repeats(3)};
        row.runs.run([&](bool server) {
            std::string who = server ? "gsm-server" : "gsm-floor";
            // A run changes its databases, so each one starts from a new copy of the template;
            // leftovers would give the next run less or other work.
            fs::remove_all(run);
            fs::create_directories(run);
            for (const char* db : {"common.db", "head.db", "store.db"}) fs::copy_file(templ / db, run / db);
            DrainResult r = child(who, run, items);
            // Keeps the highest peak among the server's runs; the floor's memory is not reported.
            if (server) row.serverPeakKiB = std::max(row.serverPeakKiB, r.peakEndKiB);
            return r.time;
        });
        rows.push_back(row);
        fs::remove_all(templ);
        fs::remove_all(run);
    }
    auto figure = [](double v, int decimals) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        return std::string(buf);
    };
    out << "\nGlobal stock master download (\"STKMS\", global mode): two link codes per item, every tenth a kit of "
        << Components << " components, half already at the store; one transaction per item\n";
    out << "        N   server s   floor s  ratio  (<= 1.5)     spread  runs  wall ratio  server us/item  peak RSS MiB\n";
    for (const Row& r : rows) {
        double ratio = r.runs.ratio();
        char line[256];
        std::snprintf(line, sizeof line, "  %7ld %10s %9s %6s %9s %10s %5d %11s %15s %13s\n", r.items,
                      figure(r.runs.server().cpu, 2).c_str(), figure(r.runs.floor().cpu, 2).c_str(),
                      figure(ratio, 2).c_str(), ratio <= 1.5 ? "met" : "MISSED", r.runs.spread().c_str(),
                      r.runs.count(), figure(r.runs.wallRatio(), 2).c_str(),
                      figure(r.runs.server().cpu / r.items * 1e6, 0).c_str(), figure(r.serverPeakKiB / 1024.0, 1).c_str());
        out << line;
    }
    const Row& a = rows.front();
    const Row& b = rows.back();
    // Compares time per item, not total time: 0.2 s for 1,000 and 2.2 s for 10,000 items give
    // 0.00022 / 0.0002 = 1.1. It relies on the small size being measured first, as front() and
    // back() pick the sizes.
    double growth = (b.runs.server().cpu / b.items) / (a.runs.server().cpu / a.items);
    // KiB to MiB: a peak rising from 51200 to 52224 gives 1.0. A fall gives a negative figure,
    // which also counts as met.
    double memory = (b.serverPeakKiB - a.serverPeakKiB) / 1024.0;
    out << "  per-item time from 1,000 to 10,000 items x " << figure(growth, 2) << "  (flat: <= 1.5) "
        << (growth <= 1.5 ? "met" : "MISSED") << "; peak RSS " << (memory >= 0 ? "+" : "") << figure(memory, 1)
        << " MiB  (independent of N: within 2 MiB) " << (memory <= 2.0 ? "met" : "MISSED") << "\n";
}

}  // namespace bench
