/*
 * Generates a head-office queue, drains one branch's pending rows from it and checks what the
 * drain left behind. buildDrainDatabases has to run before each drain, because a drained queue has
 * no pending rows left to claim. serverDrain lets the real controller work through its cycles,
 * while floorDrain does the claiming, handling and writing back itself on raw SQLite handles. Both
 * drains and verifyDrain rely on the constants below, so the date, time, machine and version
 * written to a row are the ones counted afterwards.
 */
#include "QueueDrain.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "ServerFloor.h"
#include "app/RegisterHandlers.h"
#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "platform/os/Clock.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// The whole drain runs at one moment of one day: the clock stands still, so no claim of the
// drain ever becomes old enough to be released.
const os::LocalDateTime BenchNow{2026, 3, 14, 10, 30, 0, 0};
// BenchNow in the text form of the table's date and time columns. The server takes its time from
// BenchNow, the floor and verifyDrain from these strings, so BenchNow, Today, Now and
// ReleaseBefore have to be changed together.
const char* const Today = "2026/03/14";
const char* const Now = "10:30:00";
const char* const ReleaseBefore = "10:15:00";  // now less the 900 seconds after which a claim is stale
const char* const Machine = "BENCHPC";
// Ends up in SAPRetnCode of a written-back row, where verifyDrain looks for it.
const char* const Version = "1.00.00";
const char* const OwnCO = "01";
const char* const OwnBranch = "001";
// The head-office line the drained rows go to; its handler is registered as a do-nothing.
const char* const DrainTxTp = "STKBRD";
const char* const DrainHandler = "stkbrd_Process";
// Given to the server's setup and to the floor's generator alike, so a repeated run draws the same
// numbers.
constexpr std::uint64_t Seed = 4242;

// Pads to seven digits, so 42 gives ST0000042 and the codes keep one length up to 9,999,999.
std::string stockCode(long i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "ST%07ld", i);
    return buf;
}

// Every other row carries a link code, so both forms of the success message are written.
std::string linkCode(long i) {
    if (i % 2) return "";
    char buf[32];
    std::snprintf(buf, sizeof buf, "L%06ld", i);
    return buf;
}

// Must give the text the server writes, since verifyDrain rebuilds the same text in SQL for both
// sides. A link of nothing but whitespace counts as absent. Row 2 gives "Processed Successfully -
// Stock Code : ST0000002 [L000002]", 57 characters, so the cut at 200 does not touch the generated
// rows.
std::string successMessage(const std::string& stock, const std::string& link) {
    std::string message = "Processed Successfully - Stock Code : " + stock;
    bool blank = link.find_first_not_of(" \t\r\n") == std::string::npos;
    if (!blank) message += " [" + link + "]";
    return message.substr(0, 200);
}

// Holds one prepared INSERT for the whole build, so the SQL is parsed once rather than for more
// than 200,000 rows. It keeps a reference to the database, which therefore has to outlive it.
class Inserter {
public:
    explicit Inserter(RawDb& db) : db_(db) {
        const char* sql =
            "INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, LinkCode, Description1, CreateDate, "
            "CreateTime, CreateUser, CreateMacID, ProcessDate, ProcessTime, ProcessUser, ProcessMacID, ReturnMsg, "
            "SAPRetnCode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        if (sqlite3_prepare_v2(db_.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(db_.handle()));
    }
    ~Inserter() { sqlite3_finalize(stmt_); }

    // Takes the 17 values in the column order of the INSERT. A shorter list would be dangerous:
    // sqlite3_reset keeps old bindings, so the missing columns would silently repeat the previous
    // row's values.
    void add(const std::vector<std::string>& values) {
        // SQLite numbers parameters from 1, hence i + 1. SQLITE_TRANSIENT makes it copy the text,
        // so the bindings do not depend on the caller's temporary strings.
        for (std::size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(stmt_, static_cast<int>(i + 1), values[i].c_str(), static_cast<int>(values[i].size()),
                              SQLITE_TRANSIENT);
        if (sqlite3_step(stmt_) != SQLITE_DONE) fail(sqlite3_errmsg(db_.handle()));
        sqlite3_reset(stmt_);
    }

private:
    RawDb& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Upper bound on cycles, so that a drain making no progress stops. At 200 rows a claim, 1,000 rows
// need five claiming cycles and one that finds nothing, six against a limit of 8; 1,001 rows need
// seven, also against 8, because the division rounds down.
long cycleLimit(long pending) { return pending / 200 + 3; }

}  // namespace

void buildDrainDatabases(const fs::path& folder, long pending) {
    fs::create_directories(folder);
    createDatabase(folder / "common.db", "common");
    createDatabase(folder / "head.db", "company");
    RawDb db(folder / "head.db");
    // One transaction around the whole build spares a commit, and its disk sync, per row.
    db.run("BEGIN");
    {
        // The block ends the Inserter's life, and so finalizes its statement, before the COMMIT.
        Inserter insert(db);
        // The history: rows of earlier days, written back long ago.
        for (long i = 0; i < HistoryRows; ++i) {
            std::string stock = stockCode(i), link = linkCode(i);
            insert.add({"9", OwnCO, OwnBranch, DrainTxTp, stock, link, "Brand " + stock, "2026/03/13", "08:00:00",
                        "HOUSER", "HOPC", "2026/03/13", "08:05:00", "Kelvaro", Machine, successMessage(stock, link),
                        Version});
        }
        // Today's pending rows: the benchmark's branch interleaved with ten others, as a shared
        // head-office queue receives them.
        long others = OtherBranches * RowsPerOtherBranch;
        long total = pending + others;
        long own = 0, other = 0;
        for (long i = 0; i < total; ++i) {
            // Spreads the branch's rows evenly: a row is its own whenever the running share i *
            // pending / total steps up to the next whole number. With 50,000 pending, total is
            // 150,000 and rows 2, 5, 8 and so on are its own. The steps add up to exactly pending,
            // which the check after the loop confirms.
            bool mine = (i + 1) * pending / total > i * pending / total;
            std::string branch = OwnBranch;
            long number;
            if (mine) {
                // Numbering starts after the history, so the first pending row is ST0100000 and no
                // stock code of the branch occurs twice.
                number = HistoryRows + own++;
            } else {
                char buf[8];
                // Cycles through branches 002 to 011, which gives each of them RowsPerOtherBranch
                // rows and leaves 001 to the benchmark.
                std::snprintf(buf, sizeof buf, "%03ld", 2 + other % OtherBranches);
                branch = buf;
                number = other++;
            }
            std::string stock = stockCode(number), link = linkCode(number);
            // The process columns are empty strings, not NULL. verifyDrain depends on this when it
            // recognises untouched rows by ProcessMacID = ''.
            insert.add({"0", OwnCO, branch, DrainTxTp, stock, link, "Brand " + stock, Today, "09:00:00", "HOUSER",
                        "HOPC", "", "", "", "", "", ""});
        }
        if (own != pending) fail("queue generation went wrong");
    }
    db.run("COMMIT");
}

// Connects the common database first and the head-office one second, then sets the company and
// branch whose rows are to be drained. Everything up to the stopwatch, setUp included, stays out
// of the measured time.
DrainResult serverDrain(const fs::path& folder, long pending, const std::function<void(host::Server&)>& setUp) {
    fs::create_directories(folder / "prog" / "SQL");
    fs::create_directories(folder / "c");
    auto view = std::make_shared<WatchView>("NO Records to Process");
    host::ServerSetup setup;
    setup.clock = std::make_shared<os::FixedClock>(BenchNow);
    setup.view = view;
    setup.seed = Seed;
    setup.programFolder = (folder / "prog").string() + "/";
    setup.driveRoot = (folder / "c").string();
    setup.registerHandlers = app::registerAllHandlers;
    host::Server S(setup);
    S.MachineID = Machine;
    S.ProgramVersion = Version;
    S.Config.CommonConnector = "SQLITE";
    S.Config.CommonHost = folder.string();
    S.Config.CommonDBName = "common.db";
    if (!S.cData.ConnectDB_Common()) fail("common database: " + S.LastErrorText);
    if (!S.gData.ConnectDB_Remote("SQLITE", folder.string(), "head.db", "", ""))
        fail("head-office database: " + S.LastErrorText);
    S.ServiceCO = S.LoginCO = OwnCO;
    S.ServiceBranch = S.LoginBranch = OwnBranch;
    S.HQHost = "hqhost";
    S.HQDBase = "hqdb";
    // Installed on the finished Server and ahead of setUp, so setUp has the last word on which
    // handlers run.
    S.Handlers.set(DrainHandler, [](host::Server&) { return true; });
    if (setUp) setUp(S);

    DrainResult r;
    r.peakStartKiB = peakRssKiB();
    Stopwatch watch;
    // The view is the only feedback from the controller here: it reports both the end of the queue
    // and the first error. The error is checked after each cycle so that a failing drain stops
    // with its message instead of running into the cycle limit.
    while (!view->drained) {
        host::Process_Remote_Triggers(S);
        if (!view->firstError.empty()) fail("server drain: " + view->firstError);
        if (++r.cycles > cycleLimit(pending)) fail("server drain does not end");
    }
    r.time = Timing::of(watch);
    r.peakEndKiB = peakRssKiB();
    return r;
}

namespace {

// What the floor keeps of a claimed row. The two API texts are not changed by the drain; they are
// carried along because the write-back sets those columns too.
struct FloorRow {
    long long recID;
    std::string stock, link, apiRequest, apiResponse;
};

// Finds a column of SELECT * by name, ignoring case, so the floor does not depend on the table's
// column order. A missing column ends in fail, which must not return, as there is no index to give
// back.
int columnIndex(sqlite3_stmt* stmt, const char* name) {
    for (int i = 0; i < sqlite3_column_count(stmt); ++i)
        if (sqlite3_stricmp(sqlite3_column_name(stmt, i), name) == 0) return i;
    fail(std::string("no column ") + name);
}

}  // namespace

DrainResult floorDrain(const fs::path& folder, long pending,
                       const std::function<void(const std::string&, const std::string&)>& handle) {
    RawDb head(folder / "head.db");
    RawDb common(folder / "common.db");
    std::mt19937_64 random(Seed);
    // Filter shared by the release, claim and read statements. It already opens the WHERE, so
    // callers append further conditions with AND.
    const std::string own = std::string(" WHERE [CO] = ") + literal(OwnCO) + " AND [Branch] = " + literal(OwnBranch) +
                            " AND [TxTp] <> 'OTLSVR'";
    // The server date, as the server reads it from the common database (its current_timestamp
    // is the local clock's).
    auto today = [&] {
        std::string stamp;
        common.each(std::string("SELECT '") + Today + " " + Now + "' as SDate",
                    [&](sqlite3_stmt* s) { stamp = columnText(s, 0); });
        return stamp.substr(0, stamp.find(' '));
    };
    // Runs one write in a transaction of its own. BEGIN IMMEDIATE takes the write lock at the
    // start rather than at the first change.
    auto alone = [&](const std::string& sql) {
        head.run("BEGIN IMMEDIATE");
        head.run(sql);
        head.run("COMMIT");
    };

    DrainResult r;
    r.peakStartKiB = peakRssKiB();
    Stopwatch watch;
    std::vector<FloorRow> rows;
    int id = -1, stock = 0, link = 0, request = 0, response = 0;  // columns of SELECT *
    while (true) {
        if (++r.cycles > cycleLimit(pending)) fail("floor drain does not end");
        std::string date = today();
        // Deliberately left open inside the subquery: each of the two uses below adds its own age
        // condition and then the closing bracket.
        std::string release = "UPDATE SvrTrig SET [Status] = '0' WHERE [RecID] IN ( SELECT [RecID] FROM SvrTrig " +
                              own + " AND [Status] = 'P'";
        // Two releases are needed because the time of day means something only within one date:
        // this one frees today's claims from 10:15:00 or earlier, the next frees claims of earlier
        // days whatever their time. Comparing as text works because year, month and day, like
        // hours and minutes, are zero-padded and run from largest to smallest.
        alone(release + " AND [ProcessDate] = " + literal(date) + " AND [ProcessTime] <= " + literal(ReleaseBefore) +
              " ) AND [Status] = 'P'");
        alone(release + " AND [ProcessDate] < " + literal(date) + " ) AND [Status] = 'P'");

        // The claim's mark, a seven-digit number from 1111111 to 9999542. It is stored in
        // ProcessMacID, and the later statements find this cycle's rows by it.
        std::string process = std::to_string(1111111 + static_cast<long long>(random() % (9999543 - 1111111)));
        // Claims at most 200 waiting rows in one statement. The outer test on Status repeats the
        // inner one, so a row has to be waiting still when it is updated.
        alone("UPDATE SVRTrig SET [Status] = 'P', [ProcessDate] = " + literal(today()) + ", [ProcessTime] = " +
              literal(Now) + ", [ProcessMacID] = " + literal(process) + " WHERE [RecID] IN ( SELECT [RecID] FROM SVRTrig " +
              own + " AND [Status] = '0' LIMIT 200 ) AND [Status] = '0'");

        rows.clear();
        // Copies the claimed rows into memory first, so this SELECT is finished before the
        // write-backs change the same table.
        head.each("SELECT * FROM SVRTrig " + own + " AND [Status] = 'P' AND [ProcessMacID] = " + literal(process) +
                      " ORDER BY [RecID] ",
                  [&](sqlite3_stmt* s) {
                      // The column positions are looked up on the first row of the drain and
                      // reused in later cycles.
                      if (id < 0) {
                          id = columnIndex(s, "RecID");
                          stock = columnIndex(s, "StockCode");
                          link = columnIndex(s, "LinkCode");
                          request = columnIndex(s, "APIRequest");
                          response = columnIndex(s, "APIResponse");
                      }
                      rows.push_back({sqlite3_column_int64(s, id), columnText(s, stock), columnText(s, link),
                                      columnText(s, request), columnText(s, response)});
                  });
        // The cycle that claims nothing is counted as well: 1,000 rows take five cycles of 200 and
        // end in the sixth.
        if (rows.empty()) break;

        // The server's keeper of the claims learns the server date once per cycle; its thread
        // and connection are the server's own cost (no beat falls due in a drain this fast).
        today();
        for (const FloorRow& row : rows) {
            // Still this cycle's claim: one read before the row, no write.
            if (!head.hasRow("SELECT [RecID] FROM SVRTrig WHERE [RecID] = " + literal(std::to_string(row.recID)) +
                             " AND [Status] = 'P' AND [ProcessMacID] = " + literal(process)))
                fail("floor drain lost a claim");
            if (handle) handle(row.stock, row.link);
            std::string message = successMessage(row.stock, row.link);
            std::string day = today();
            std::string guard = " WHERE [RecID] = " + literal(std::to_string(row.recID)) +
                                " AND [Status] = 'P' AND [ProcessMacID] = " + literal(process);
            // The claim is tested again under the write lock, since the earlier read was made
            // outside this transaction. If the row no longer matches, nothing is written and the
            // transaction commits empty.
            head.run("BEGIN IMMEDIATE");
            if (head.hasRow("SELECT [RecID] FROM SVRTrig" + guard))
                head.run("UPDATE SVRTrig SET [Status] = '9', [SAPRetnCode] = " + literal(Version) +
                         ", [ReturnMsg] = " + literal(message) + ", [APIRequest] = " + literal(row.apiRequest) +
                         ", [APIResponse] = " + literal(row.apiResponse) + ", [ProcessDate] = " + literal(day) +
                         ", [ProcessTime] = " + literal(Now) + ", [ProcessUser] = 'Kelvaro', [ProcessMacID] = " +
                         literal(Machine) + guard);
            head.run("COMMIT");
        }
    }
    r.time = Timing::of(watch);
    r.peakEndKiB = peakRssKiB();
    return r;
}

// Four counts have to agree: the branch's rows written back with the exact values, none of its
// rows left unfinished, the history still at its full number, and the other branches' rows still
// waiting and unclaimed. History rows also have status 9, but their date of 2026/03/13 keeps them
// out of the first count.
void verifyDrain(const fs::path& folder, long pending, const std::string& who) {
    RawDb db(folder / "head.db");
    std::string own = std::string(" [CO] = ") + literal(OwnCO) + " AND [Branch] = " + literal(OwnBranch);
    long long done = db.scalar(
        "SELECT COUNT(*) FROM SVRTrig WHERE" + own + " AND Status = '9' AND ProcessDate = " + literal(Today) +
        " AND ProcessTime = " + literal(Now) + " AND ProcessUser = 'Kelvaro' AND ProcessMacID = " + literal(Machine) +
        " AND SAPRetnCode = " + literal(Version) +
        " AND ReturnMsg = 'Processed Successfully - Stock Code : ' || StockCode ||"
        " CASE WHEN LinkCode = '' THEN '' ELSE ' [' || LinkCode || ']' END");
    long long left = db.scalar("SELECT COUNT(*) FROM SVRTrig WHERE" + own + " AND Status <> '9'");
    long long history = db.scalar("SELECT COUNT(*) FROM SVRTrig WHERE" + own + " AND ProcessDate < " + literal(Today));
    long long others = db.scalar("SELECT COUNT(*) FROM SVRTrig WHERE [Branch] <> " + literal(OwnBranch) +
                                 " AND Status = '0' AND ProcessMacID = ''");
    if (done != pending || left != 0 || history != HistoryRows || others != OtherBranches * RowsPerOtherBranch)
        fail(who + " drain of " + std::to_string(pending) + " rows left " + std::to_string(done) + " written back, " +
             std::to_string(left) + " not done, " + std::to_string(history) + " history rows, " +
             std::to_string(others) + " untouched rows of other branches");
}

}  // namespace bench
