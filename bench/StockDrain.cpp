/*
 * Fills three SQLite files with a trigger queue and stock data, has a real server drain the queue,
 * and replays the statements that server ran on bare SQLite handles for comparison. The two sides
 * meet in a trace file: traceStatement writes one record per statement, and floorStockDrain reads
 * the records back in the same order. The replay repeats the server's writes, so it needs
 * databases in the state they had when tracing began, not ones already drained. verifyStockDrain
 * applies the same row counts to either side.
 */
#include "StockDrain.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "ServerFloor.h"
#include "app/RegisterHandlers.h"
#include "host/login/LoginCompany.h"
#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "platform/db/SqliteConnection.h"
#include "platform/os/Clock.h"
#include "stock/StockLayouts.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// The server's clock stands still at this moment. verifyStockDrain looks for balance rows stamped
// with this date, so the two have to change together.
const os::LocalDateTime BenchNow{2026, 3, 14, 10, 30, 0, 0};
constexpr std::uint64_t Seed = 4242;
// Each becomes a SysWH row of the store; verifyStockDrain expects one balance per item and
// warehouse, hence its 3 * n.
const char* const Warehouses[] = {"MAIN", "BACK", "DAMG"};

// Pads to seven digits, so item 42 is "IT0000042" and text order equals number order up to
// 9,999,999.
std::string item(long i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "IT%07ld", i);
    return buf;
}

// One prepared INSERT of every column of a layout, bound as texts.
class LayoutInserter {
public:
    // Keeps references to the handle and the layout, so both must outlive the inserter. Columns CO
    // and Branch would give the names "CO, Branch" and the marks "?, ?"; binding relies on both
    // following the layout's order.
    LayoutInserter(RawDb& db, const host::Layout& layout) : db_(db), layout_(layout) {
        std::string names, marks;
        for (const host::LayoutColumn& c : layout.columns) {
            names += (names.empty() ? "" : ", ") + std::string(c.name);
            marks += marks.empty() ? "?" : ", ?";
        }
        std::string sql = "INSERT INTO " + std::string(layout.table) + " (" + names + ") VALUES (" + marks + ")";
        if (sqlite3_prepare_v2(db_.handle(), sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(db_.handle()));
    }
    ~LayoutInserter() { sqlite3_finalize(stmt_); }

    // Every column after its kind, named after itself and the row, but the values given.
    void add(long row, const std::vector<std::pair<std::string, std::string>>& values) {
        // SQLite numbers parameters from 1, so the index is raised before each bind.
        int i = 0;
        for (const host::LayoutColumn& c : layout_.columns) {
            std::string v;
            bool given = false;
            // A name given twice takes its last value, and a name the layout lacks is passed over
            // without an error.
            for (const auto& [name, value] : values)
                if (name == c.name) v = value, given = true;
            if (!given) {
                // Row 100 gives an Integer column 3 (100 % 97), a Number column "11.25" (100 % 89
                // = 11), and another column its name followed by " 100".
                if (c.kind == host::ColumnKind::Integer) v = std::to_string(row % 97);
                else if (c.kind == host::ColumnKind::Number) v = std::to_string(row % 89) + ".25";
                else v = std::string(c.name) + " " + std::to_string(row);
            }
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because v is gone at
            // the end of this turn, before the step.
            sqlite3_bind_text(stmt_, ++i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(stmt_) != SQLITE_DONE) fail(sqlite3_errmsg(db_.handle()));
        // Readies the statement for the next row. A reset keeps the old bindings, but the next add
        // binds every parameter again.
        sqlite3_reset(stmt_);
    }

private:
    RawDb& db_;
    const host::Layout& layout_;
    sqlite3_stmt* stmt_ = nullptr;
};

// The trace: for each statement, the connection (c, h, s), its length and its text.
struct TraceFile {
    // Handed to SQLite as the callback's context, so it must stay at its address until the
    // callback is removed. The file is shared by the three connections; only the tag differs.
    FILE* out = nullptr;
    char tag = 0;
};

// Writes one record: the tag byte, a four-byte length in the machine's own byte order, then the
// text without a terminator. "BEGIN" on the store is 's', 5 and five characters, ten bytes in all.
// floorStockDrain must read the same form.
int traceStatement(unsigned type, void* context, void* statement, void* text) {
    if (type != SQLITE_TRACE_STMT) return 0;
    const char* sql = static_cast<const char*>(text);
    if (sql && sql[0] == '-' && sql[1] == '-') return 0;  // a trigger's program, part of its statement
    auto* trace = static_cast<TraceFile*>(context);
    // The expanded text carries the bound values as literals, so the replay has nothing to bind.
    // The call returns null when memory or the length limit runs out, and the plain text is taken
    // then. The caller owns the result; sqlite3_free accepts null.
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    const char* body = expanded ? expanded : sql;
    std::uint32_t size = static_cast<std::uint32_t>(std::char_traits<char>::length(body));
    std::fputc(trace->tag, trace->out);
    std::fwrite(&size, sizeof size, 1, trace->out);
    std::fwrite(body, 1, size, trace->out);
    sqlite3_free(expanded);
    return 0;
}

// The trace hooks need the raw handle. The cast also yields null for a link without a live
// connection, so call this only once the link is connected.
sqlite3* nativeHandle(host::DbLink& link) {
    auto* sqlite = dynamic_cast<db::SqliteConnection*>(link.live.get());
    if (!sqlite) fail("not a native SQLite connection");
    return sqlite->handle();
}

}  // namespace

// The returned handle refers to S and its connections, so release it while they are still alive.
// The shared_ptr<void> remembers the real type and runs ~Trace.
std::shared_ptr<void> traceServer(host::Server& S, const fs::path& tracePath) {
    struct Trace {
        host::Server* S = nullptr;
        FILE* out = nullptr;
        TraceFile common, head, store;
        ~Trace() {
            // The callbacks come off before the file is closed; otherwise a later statement would
            // write to a closed file.
            for (host::DbLink* link : {&S->cData.VorlaneCommon, &S->gData.RemoteDB, &S->gData.Vorlane})
                sqlite3_trace_v2(nativeHandle(*link), 0, nullptr, nullptr);
            std::fclose(out);
        }
    };
    auto t = std::make_shared<Trace>();
    t->out = std::fopen(tracePath.c_str(), "wb");
    if (!t->out) fail("cannot write " + tracePath.string());
    t->S = &S;
    // One file for all three connections keeps their statements in the order they ran, across
    // databases as well as within each.
    t->common = {t->out, 'c'};
    t->head = {t->out, 'h'};
    t->store = {t->out, 's'};
    sqlite3_trace_v2(nativeHandle(S.cData.VorlaneCommon), SQLITE_TRACE_STMT, traceStatement, &t->common);
    sqlite3_trace_v2(nativeHandle(S.gData.RemoteDB), SQLITE_TRACE_STMT, traceStatement, &t->head);
    sqlite3_trace_v2(nativeHandle(S.gData.Vorlane), SQLITE_TRACE_STMT, traceStatement, &t->store);
    return t;
}

// For n = 1 head office gets two master rows, two split codes, one price and two waiting triggers.
// The store gets only its company, branch, parameter, tax and warehouse rows here, so the stock
// rows counted later come from the drain.
void buildStockDatabases(const fs::path& folder, long n) {
    fs::create_directories(folder);
    createDatabase(folder / "common.db", "common");
    createDatabase(folder / "head.db", "company");
    createDatabase(folder / "store.db", "company");
    {
        RawDb head(folder / "head.db");
        // One transaction for all rows; without it each INSERT would commit on its own and the
        // build would be far slower.
        head.run("BEGIN");
        LayoutInserter master(head, stock::layouts::STKMaster);
        LayoutInserter splits(head, stock::layouts::STKMstSplitCodes);
        LayoutInserter prices(head, stock::layouts::STKPrice);
        for (long i = 0; i < n; ++i) {
            std::string code = item(i);
            for (const char* link : {"", "C6"})
                master.add(i, {{"CO", "01"}, {"Branch", "001"}, {"StockType", "S"}, {"StockCode", code},
                               {"LinkCode", link}, {"Description1", "Item's name " + code}, {"KitFunction", ""},
                               {"SizeItem", "N"}, {"Status", "A"}});
            for (const char* split : {"1", "2"})
                splits.add(i, {{"CO", "01"}, {"Branch", "001"}, {"StockCode", code}, {"LinkCode", ""},
                               {"SplitCode", split}});
            // The price runs from 10.99 to 99.99 and repeats every 90 items: item 95 costs 15.99.
            prices.add(i, {{"CO", "01"}, {"Branch", "001"}, {"StockCode", code}, {"LinkCode", ""},
                           {"PriceCode", "RETAIL"}, {"Incl", std::to_string(10 + i % 90) + ".99"}});
            // Both triggers start at status '0'; verifyStockDrain expects each at '9' afterwards.
            head.run("INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, LinkCode, PriceCode, CreateDate, "
                     "CreateTime) VALUES ('0', '01', '001', 'STKMS1', " + literal(code) + ", '', '', '2026/03/14', "
                     "'09:00:00'), ('0', '01', '001', 'STKSP1', " + literal(code) + ", '', 'RETAIL', '2026/03/14', "
                     "'09:00:01')");
        }
        head.run("COMMIT");
    }
    RawDb store(folder / "store.db");
    store.script("INSERT INTO SysCompany (CO, COName) VALUES ('01', 'Bench Trading');"
                 "INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01', '001', 'Bench Store');"
                 "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) "
                 "VALUES ('01', '', '', '', 1, '15');"
                 "INSERT INTO SysTax (CO, TaxCode, TaxRate) VALUES ('01', 'S', 15);");
    for (const char* wh : Warehouses)
        store.run(std::string("INSERT INTO SysWH (CO, Branch, WH) VALUES ('01', '001', ") + literal(wh) + ")");
}

// Needs the files of buildStockDatabases in the folder. Connecting and logging in come before the
// trace and the stopwatch, so neither the recorded statements nor the time include them.
StockResult serverStockDrain(const fs::path& folder, long n, const fs::path& tracePath) {
    fs::create_directories(folder / "prog" / "SQL");
    fs::create_directories(folder / "c");
    // The loop below ends only when a logged line contains this exact text.
    auto view = std::make_shared<WatchView>("NO Records to Process");
    host::ServerSetup setup;
    setup.clock = std::make_shared<os::FixedClock>(BenchNow);
    setup.view = view;
    setup.seed = Seed;
    setup.programFolder = (folder / "prog").string() + "/";
    setup.driveRoot = (folder / "c").string();
    setup.registerHandlers = app::registerAllHandlers;
    host::Server S(setup);
    S.MachineID = "BENCHPC";
    S.ProgramVersion = "1.00.00";
    S.ProgramUser = "ZODERO";
    S.Config.CommonConnector = "SQLITE";
    S.Config.CommonHost = folder.string();
    S.Config.CommonDBName = "common.db";
    if (!S.cData.ConnectDB_Common()) fail("common database: " + S.LastErrorText);
    if (!S.gData.ConnectDB_VLX("SQLITE", folder.string(), "store.db", "", ""))
        fail("store database: " + S.LastErrorText);
    if (!S.gData.ConnectDB_Remote("SQLITE", folder.string(), "head.db", "", ""))
        fail("head-office database: " + S.LastErrorText);
    S.ServiceCO = "01";
    S.ServiceBranch = "001";
    if (!host::Login_Company(S, "01", "001")) fail("login: " + S.LastErrorText);
    S.HQHost = "hqhost";
    S.HQDBase = "hqdb";

    // An untraced run leaves this pointer empty, and unique_ptr does not call fclose on null.
    std::unique_ptr<FILE, int (*)(FILE*)> traceOut(nullptr, std::fclose);
    TraceFile common, head, store;
    if (!tracePath.empty()) {
        traceOut.reset(std::fopen(tracePath.c_str(), "wb"));
        if (!traceOut) fail("cannot write " + tracePath.string());
        common = {traceOut.get(), 'c'};
        head = {traceOut.get(), 'h'};
        store = {traceOut.get(), 's'};
        sqlite3_trace_v2(nativeHandle(S.cData.VorlaneCommon), SQLITE_TRACE_STMT, traceStatement, &common);
        sqlite3_trace_v2(nativeHandle(S.gData.RemoteDB), SQLITE_TRACE_STMT, traceStatement, &head);
        sqlite3_trace_v2(nativeHandle(S.gData.Vorlane), SQLITE_TRACE_STMT, traceStatement, &store);
    }

    StockResult r;
    // The peak is a high-water mark, so this reading tells what was reached before the drain from
    // what the drain added.
    r.peakStartKiB = peakRssKiB();
    Stopwatch watch;
    long cycles = 0;
    while (!view->drained) {
        host::Process_Remote_Triggers(S);
        if (!view->firstError.empty()) fail("server drain: " + view->firstError);
        // Allows one cycle per 200 of the 2 * n triggers and three more: 13 cycles for n = 1000,
        // the 14th fails. This stops a queue that never empties from looping for ever.
        if (++cycles > 2 * n / 200 + 3) fail("server drain does not end");
    }
    // In a traced run this time includes writing the trace.
    r.time = Timing::of(watch);
    r.peakEndKiB = peakRssKiB();
    if (!tracePath.empty()) {
        // Done while the file and the three TraceFile locals still exist, because S was declared
        // earlier and closes its connections after they are gone.
        for (host::DbLink* link : {&S.cData.VorlaneCommon, &S.gData.RemoteDB, &S.gData.Vorlane})
            sqlite3_trace_v2(nativeHandle(*link), 0, nullptr, nullptr);
    }
    return r;
}

// Reading the trace and preparing each statement afresh both count in the floor's time; opening
// the files does not.
StockResult floorStockDrain(const fs::path& folder, const fs::path& tracePath, bool readColumns) {
    RawDb common(folder / "common.db"), head(folder / "head.db"), store(folder / "store.db");
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(tracePath.c_str(), "rb"), std::fclose);
    if (!in) fail("cannot read " + tracePath.string());
    std::vector<char> sql;
    StockResult r;
    r.peakStartKiB = peakRssKiB();
    Stopwatch watch;
    int tag;
    // The end of the file is accepted only here, between records. An end within a length or a text
    // is reported as a cut trace.
    while ((tag = std::fgetc(in.get())) != EOF) {
        std::uint32_t size = 0;
        if (std::fread(&size, sizeof size, 1, in.get()) != 1) fail("a cut trace");
        sql.resize(size);
        if (size && std::fread(sql.data(), 1, size, in.get()) != size) fail("a cut trace");
        sqlite3* db = tag == 'c' ? common.handle() : tag == 'h' ? head.handle() : store.handle();
        sqlite3_stmt* stmt = nullptr;
        // The length is passed because the buffer holds no terminator.
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(size), &stmt, nullptr) != SQLITE_OK)
            fail(std::string(sqlite3_errmsg(db)) + " in: " + std::string(sql.data(), std::min<std::size_t>(size, 300)));
        int rc;
        // Rows are stepped through in either mode; readColumns adds fetching each value as text.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            if (readColumns)
                for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c) sqlite3_column_text(stmt, c);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) fail(std::string(sqlite3_errmsg(db)) + " in: " + std::string(sql.data(), 300));
        ++r.statements;
    }
    r.time = Timing::of(watch);
    r.peakEndKiB = peakRssKiB();
    return r;
}

// For n = 1000 this expects 2000 finished triggers, 2000 items, 3000 balances, 2000 split codes,
// 1000 prices and 2000 audit rows. Too many rows fail just as too few do.
void verifyStockDrain(const fs::path& folder, long n, const std::string& who) {
    RawDb head(folder / "head.db"), store(folder / "store.db");
    long long done = head.scalar("SELECT COUNT(*) FROM SVRTrig WHERE Status = '9'");
    // The build gives no value for BeverageItem, and LayoutInserter's filler is never a bare 'N',
    // so rows merely carrying filler would not be counted.
    long long items = store.scalar("SELECT COUNT(*) FROM STKMaster WHERE BeverageItem = 'N'");
    long long balances = store.scalar("SELECT COUNT(*) FROM STKBalance WHERE DTODate = '2026/03/14'");
    long long splits = store.scalar("SELECT COUNT(*) FROM STKMstSplitCodes");
    long long prices = store.scalar("SELECT COUNT(*) FROM STKPrice");
    long long audits = store.scalar("SELECT COUNT(*) FROM SysAudit");
    if (done != 2 * n || items != 2 * n || balances != 3 * n || splits != 2 * n || prices != n || audits != 2 * n)
        fail(who + " stock drain of " + std::to_string(n) + " left " + std::to_string(done) + " triggers done, " +
             std::to_string(items) + " items, " + std::to_string(balances) + " balances, " + std::to_string(splits) +
             " split codes, " + std::to_string(prices) + " prices, " + std::to_string(audits) + " audit rows");
}

}  // namespace bench
