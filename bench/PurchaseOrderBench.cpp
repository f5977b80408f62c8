/*
 * Measures the transfer of a purchase order in both directions against a replay of the statements
 * the server itself issued. For each direction a template is built and one server pass is recorded
 * to trace.bin. The server, a floor that reads every column and a floor that just steps then take
 * turns in child processes. Each child works on a fresh copy of the template, and its result is
 * checked before its figures are printed. The trace must be recorded first, because both floors
 * read their work from it.
 */
#include "PurchaseOrderBench.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "ServerFloor.h"
#include "StockDrain.h"
#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

constexpr long OrderNo = 4711;
// The order already present in the target. A different number lets verifyOrder count it apart from
// the transferred one and notice if the transfer touched its lines.
constexpr long OtherOrderNo = 4712;
constexpr long OrderLines = 20000;

const char* const ChildTables[] = {"PUROrdHdrClaim", "PUROrdHdrDis",   "PUROrdHdrRule", "PUROrdDetClaim",
                                   "PUROrdDetDis",   "PUROrdDetPrice", "PUROrdDetSizes"};

// `count` rows of an order's table with every column filled after its declared type: the key
// columns as given, texts that name their column and row (with a quote), numbers with
// decimals, whole numbers the row's number.
void addRows(RawDb& db, const std::string& table, long orderNo, long count) {
    // Columns come from the database itself: field 1 of table_info is the name and field 2 the
    // declared type. RecID is left out of the insert, so its value is whatever the table supplies.
    std::vector<std::pair<std::string, std::string>> columns;
    db.each("PRAGMA table_info(" + table + ")", [&](sqlite3_stmt* s) {
        std::string name = columnText(s, 1);
        if (name != "RecID") columns.emplace_back(name, columnText(s, 2));
    });
    std::string sql = "INSERT INTO " + table + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i].first;
    sql += ") VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) sql += i ? ", ?" : "?";
    sql += ")";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        fail(std::string(sqlite3_errmsg(db.handle())) + " in " + sql);
    for (long row = 1; row <= count; ++row) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string& name = columns[i].first;
            const std::string& type = columns[i].second;
            int at = static_cast<int>(i) + 1;
            std::string key;
            if (name == "CO") key = "01";
            else if (name == "Branch") key = "001";
            else if (name == "Account") key = "SUP01";
            // SQLITE_TRANSIENT makes SQLite take its own copy. It is needed because key and text
            // are gone by the time the statement is stepped.
            if (!key.empty()) sqlite3_bind_text(stmt, at, key.c_str(), -1, SQLITE_TRANSIENT);
            else if (name == "OrderNo" || name == "Orderno") sqlite3_bind_int64(stmt, at, orderNo);
            else if (type == "INTEGER") sqlite3_bind_int64(stmt, at, row);
            else if (type == "NUMERIC") sqlite3_bind_double(stmt, at, row * 1.25 + 0.5);
            else {
                // Types other than INTEGER and NUMERIC end up here. The name is cut to six
                // characters: a column called Description would hold "Descri 7's" in row 7, and
                // the quote exercises escaping in the transfer.
                std::string text = name.substr(0, 6) + " " + std::to_string(row) + "'s";
                sqlite3_bind_text(stmt, at, text.c_str(), -1, SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) fail(sqlite3_errmsg(db.handle()));
        // A reset keeps the old bindings, but each pass binds every column again, so no value
        // carries over from the row before.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

// Writes one header, the given number of detail lines and three rows in each child table, in one
// transaction so that the 20,000 inserts share a commit.
void addOrder(RawDb& db, long orderNo, long lines) {
    db.run("BEGIN");
    addRows(db, "PUROrdHdr", orderNo, 1);
    addRows(db, "PUROrdDet", orderNo, lines);
    for (const char* table : ChildTables) addRows(db, table, orderNo, 3);
    db.run("COMMIT");
}

}  // namespace

void buildPurchaseOrderDatabases(const fs::path& folder, bool upload, long lines) {
    fs::create_directories(folder);
    createDatabase(folder / "common.db", "common");
    createDatabase(folder / "head.db", "company");
    createDatabase(folder / "store.db", "company");
    RawDb head(folder / "head.db"), store(folder / "store.db");
    store.script("INSERT INTO SysCompany (CO, COName) VALUES ('01', 'Bench Trading');"
                 "INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01', '001', 'Bench Store');");
    // The direction decides the roles: an upload goes from store.db to head.db, a download the
    // other way. The source gets the order and its trigger row, the target the other order.
    RawDb& source = upload ? store : head;
    RawDb& target = upload ? head : store;
    addOrder(source, OrderNo, lines);
    // The target is not empty: another order of the supplier, as long, stays as it is.
    addOrder(target, OtherOrderNo, lines);
    // The trigger row is what makes the server's pass pick up the order. It starts with status
    // '0', and verifyOrder expects it at '9' afterwards.
    source.run("INSERT INTO SVRTrig (Status, CO, Branch, TxTp, Account, DocNo, CreateDate, CreateTime) VALUES "
               "('0', '01', '001', 'PURORD', 'SUP01', '" + std::to_string(OrderNo) + "', '2026/03/14', '09:00:00')");
}

namespace {

ChildResult serverOrder(const fs::path& folder, bool upload, bool trace) {
    auto view = std::make_shared<WatchView>();
    std::unique_ptr<host::Server> server = loggedInServer(folder, view);
    host::Server& S = *server;
    std::shared_ptr<void> tracing;
    // The handle keeps recording on until the function returns. Declared after the server, it is
    // released before the server is destroyed.
    if (trace) tracing = traceServer(S, folder / "trace.bin");

    Stopwatch watch;
    if (upload) host::Process_Local_Triggers(S);
    else host::Process_Remote_Triggers(S);
    ChildResult r;
    r.time = Timing::of(watch);
    r.peakKiB = peakRssKiB();
    // Errors during the pass reach the view instead of a return value, so the first one is checked
    // here, after time and peak have been taken.
    if (!view->firstError.empty()) fail("purchase order transfer: " + view->firstError);
    return r;
}

void verifyOrder(const fs::path& folder, bool upload, long lines, const std::string& who) {
    RawDb head(folder / "head.db"), store(folder / "store.db");
    RawDb& source = upload ? store : head;
    RawDb& target = upload ? head : store;
    long long done = source.scalar("SELECT COUNT(*) FROM SVRTrig WHERE TxTp = 'PURORD' AND Status = '9'");
    long long copied = target.scalar("SELECT COUNT(*) FROM PUROrdDet WHERE Orderno = " + std::to_string(OrderNo));
    long long other = target.scalar("SELECT COUNT(*) FROM PUROrdDet WHERE Orderno = " + std::to_string(OtherOrderNo));
    long long sizes = target.scalar("SELECT COUNT(*) FROM PUROrdDetSizes");
    // Size rows come from both orders, three each, so 6 are expected. A total of 3 would mean that
    // the new rows are missing or the other order's were lost.
    if (done != 1 || copied != lines || other != lines || sizes != 6)
        fail(who + " purchase order of " + std::to_string(lines) + " lines left " + std::to_string(done) +
             " rows done, " + std::to_string(copied) + " lines copied, " + std::to_string(other) + " other lines, " +
             std::to_string(sizes) + " size rows");
}

}  // namespace

int runPurchaseOrderChild(const std::string& who, const fs::path& folder, long lines) {
    // "purord-up-server" and the like.
    const bool upload = who.rfind("purord-up-", 0) == 0;
    // Cuts off "purord-up-" (10 characters) or "purord-down-" (12), leaving server, trace, floor
    // or stepfloor. Any name without the first prefix is taken as a download.
    const std::string side = who.substr(upload ? 10 : 12);
    ChildResult r;
    if (side == "floor" || side == "stepfloor") {
        // The last argument is true for the floor that reads the columns and false for the one
        // that steps over them. Both need trace.bin in the folder beforehand.
        StockResult f = floorStockDrain(folder, folder / "trace.bin", side == "floor");
        r.time = f.time;
        r.peakKiB = f.peakEndKiB;
    } else {
        r = serverOrder(folder, upload, side == "trace");
    }
    // Floors are checked like the server, so a replay that did less than the recorded pass fails.
    // The peak is already stored, so the check does not add to it.
    verifyOrder(folder, upload, lines, who);
    std::printf("%.6f %.6f %ld\n", r.time.cpu, r.time.wall, r.peakKiB);
    return 0;
}

void measurePurchaseOrders(const fs::path& scratch, std::ostream& out) {
    struct Row {
        const char* way;
        Repeats read, unread;  // against the floor that reads every column, and the one that only steps
        long serverPeakKiB = 0;
    };
    std::vector<Row> rows;
    for (bool upload : {true, false}) {
        const std::string way = upload ? "up" : "down";
        fs::path templ = scratch / ("purord-" + way), run = scratch / "purord-run", trace = scratch / "purord-trace.bin";
        buildPurchaseOrderDatabases(templ, upload, OrderLines);
        auto fresh = [&] {
            fs::remove_all(run);
            fs::create_directories(run);
            for (const char* db : {"common.db", "head.db", "store.db"}) fs::copy_file(templ / db, run / db);
        };
        fresh();
        childRun("purord-" + way + "-trace", run.string(), OrderLines);
        // Moved out of the run folder, because the next fresh() deletes that folder with
        // everything in it.
        fs::rename(run / "trace.bin", trace);
        Row row{upload ? "store to head office" : "head office to store", Repeats(3), Repeats(3), 0};
        const char* sides[] = {"-server", "-floor", "-stepfloor"};
        for (int i = 0; i < 3; ++i) {
            // Results are stored by side, not by order of running, so times[0] is the server's
            // whatever came first. With i = 1 the order is floor, stepfloor, server.
            Timing times[3];
            for (int k = 0; k < 3; ++k) {
                // Rotate the order, so that no side always follows the same one.
                const int at = (i + k) % 3;
                const std::string side = sides[at];
                fresh();
                if (side != "-server") fs::copy_file(trace, run / "trace.bin");
                ChildResult r = childRun("purord-" + way + side, run.string(), OrderLines);
                times[at] = r.time;
                if (side == "-server") row.serverPeakKiB = std::max(row.serverPeakKiB, r.peakKiB);
            }
            // The same server time is paired with both floors of its round, so the two ratios
            // differ through the floors alone.
            row.read.add(times[0], times[1]);
            row.unread.add(times[0], times[2]);
        }
        rows.push_back(row);
        fs::remove_all(templ);
        fs::remove_all(run);
        fs::remove(trace);
    }
    out << "\nPurchase order transfer (\"PURORD\": one order of " << OrderLines
        << " lines and three rows of each other order table, the target holding another order as long),\n"
           "the pass against its statements replayed in the same transactions, every column of what they\n"
           "return read as text (CPU seconds, best of 3); beside it the floor that steps through the rows\n"
           "without reading them\n";
    out << "  way                    server s   floor s  ratio  (<= 1.25)     spread  wall ratio  unread floor s  ratio"
           "     spread  server peak RSS MiB\n";
    for (const Row& r : rows) {
        double ratio = r.read.ratio();
        char line[300];
        // The columns add up to about 140 characters, well inside the buffer. The 1.25 limit is
        // judged against the floor that reads the columns; the ratio to the stepping floor is
        // printed without a verdict.
        std::snprintf(line, sizeof line, "  %-20s %10s %9s %6s %10s %10s %11s %15s %6s %10s %20s\n", r.way,
                      figure(r.read.server().cpu, 3).c_str(), figure(r.read.floor().cpu, 3).c_str(),
                      figure(ratio, 2).c_str(), ratio <= 1.25 ? "met" : "MISSED", r.read.spread().c_str(),
                      figure(r.read.wallRatio(), 2).c_str(), figure(r.unread.floor().cpu, 3).c_str(),
                      figure(r.unread.ratio(), 2).c_str(), r.unread.spread().c_str(),
                      figure(r.serverPeakKiB / 1024.0, 1).c_str());
        out << line;
    }
}

}  // namespace bench
