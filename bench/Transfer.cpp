/*
 * Times the replacing of one branch's rows in head.db by those of store.db, once through the
 * server's ChunkedTransfer and once as the same statements on the SQLite C API. measureTransfers
 * goes through the sizes; for each, measureTransfer builds a template pair of databases, copies it
 * afresh for every run and starts a child process on the copy. In the child, runTransferChild
 * picks the side and prints four figures, which runTransferRun reads back in that order. The
 * parent checks the copy with verifyTransfer before it keeps a figure. Both sides share one WHERE
 * text, one column list and the same page sizes, and the ratio means something only while these
 * stay equal.
 */
#include "Transfer.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <memory>
#include <vector>

#include "ServerFloor.h"
#include "app/RegisterHandlers.h"
#include "host/copy/ChunkedTransfer.h"
#include "host/copy/PagedRead.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/TsqlTranslator.h"
#include "platform/os/Clock.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// Both sides select, count and delete by this text, and it has to match the CO and Branch values
// that fill writes. It starts with a space so that it can follow a table name directly.
const char* const Where = " WHERE [CO] = '01' AND [Branch] = '001'";

// The columns of STKBalance but RecID, with the kind their declared type gives.
std::vector<host::ReplaceColumn> balanceColumns(const fs::path& db) {
    std::vector<host::ReplaceColumn> columns;
    RawDb raw(db);
    // In a table_info row, column 1 is the name and column 2 the declared type. RecID is dropped
    // here, so fill's INSERT never names it.
    raw.each("PRAGMA table_info(STKBalance)", [&](sqlite3_stmt* row) {
        std::string name = columnText(row, 1), type = columnText(row, 2);
        if (name == "RecID") return;
        // The declared type is compared as a whole word, and whatever is not one of these three is
        // handled as text.
        if (type == "INTEGER") columns.push_back(host::col::integer(name));
        else if (type == "NUMERIC" || type == "REAL") columns.push_back(host::col::number(name));
        else columns.push_back(host::col::text(name));
    });
    return columns;
}

// `rows` rows of one branch: every text with a quote in it, numbers with decimals.
void fill(RawDb& db, const std::vector<host::ReplaceColumn>& columns, const std::string& branch, long rows,
          const std::string& origin) {
    // Names and values grow in the same pass, so the nth value belongs to the nth column. The
    // values are SQL expressions over i, the row number: with origin S, row 3 gets StockCode S3, 3
    // in an integer column, 0.875 in a number column and "S's Lastsupplier 3" in Lastsupplier.
    std::string names, values;
    for (const auto& c : columns) {
        names += (names.empty() ? "" : ", ") + c.name;
        std::string v;
        if (c.name == "CO") v = "'01'";
        else if (c.name == "Branch") v = "'" + branch + "'";
        else if (c.name == "StockCode") v = "'" + origin + "' || i";
        else if (c.kind == host::ColumnKind::Integer) v = "i % 997";
        else if (c.kind == host::ColumnKind::Number) v = "i * 0.25 + 0.125";
        else v = "'" + origin + "''s " + c.name + " ' || i";
        values += (values.empty() ? "" : ", ") + v;
    }
    // The recursion starts at 1 and adds rows while i < rows, so rows = 3 gives 1, 2 and 3. The
    // first row comes before the test, so rows has to be at least 1.
    db.script("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
              ") INSERT INTO STKBalance (" + names + ") SELECT " + values + " FROM n");
}

// The callback keeps references to S and chunks, so both must outlive the transfer that takes this
// job.
host::TransferJob job(host::Server& S, const fs::path& folder, long& chunks) {
    host::TransferJob j;
    j.table.table = "STKBalance";
    j.table.where = Where;
    j.table.columns = balanceColumns(folder / "store.db");
    j.table.readError = "SQL Error Reading : STKBalance\r";
    j.replaceTarget = true;
    // These two sizes are repeated elsewhere: serverTransfer expects rows / 100 calls of onChunk,
    // and floorTransfer cuts its pages at 1000. Change them together.
    j.chunkRows = 100;
    j.pageRows = 1000;
    j.onChunk = [&S, &chunks](const host::TransferProgress& p) {
        ++chunks;
        host::svr_WriteLog(S, "STKBalance Upload : Records Uploaded : " + std::to_string(p.sent) + "/" +
                                  std::to_string(p.total));
    };
    return j;
}

}  // namespace

void buildTransferDatabases(const fs::path& folder, long rows) {
    fs::create_directories(folder);
    createDatabase(folder / "store.db", "company");
    createDatabase(folder / "head.db", "company");
    // Both databases are created from the same "company" schema, so the columns read from store.db
    // serve for head.db too.
    std::vector<host::ReplaceColumn> columns = balanceColumns(folder / "store.db");
    {
        RawDb store(folder / "store.db");
        // One transaction around both fills makes a single commit of them. The block closes the
        // store's connection before head.db is opened.
        store.run("BEGIN");
        fill(store, columns, "001", rows, "S");
        fill(store, columns, "002", TransferOtherRows, "X");
        store.run("COMMIT");
    }
    RawDb head(folder / "head.db");
    head.run("BEGIN");
    // The origin prefix tells the rows apart afterwards: S rows came from the store, while OLD and
    // KEPT rows were head office's own. verifyTransfer counts by these prefixes.
    fill(head, columns, "001", TransferOldRows, "OLD");
    fill(head, columns, "002", TransferOtherRows, "KEPT");
    head.run("COMMIT");
}

TransferResult serverTransfer(const fs::path& folder, long rows, bool refuseLast) {
    // fill numbers the branch's rows from 1, so for 25000 rows the trigger refuses StockCode
    // S25000, the highest one. ABORT undoes just the failing statement; taking back the chunks
    // before it is left to the transfer, and that is what the refused run tests.
    if (refuseLast)
        RawDb(folder / "head.db")
            .script("CREATE TRIGGER Refuse BEFORE INSERT ON STKBalance WHEN NEW.StockCode = 'S" +
                    std::to_string(rows) + "' BEGIN SELECT RAISE(ABORT, 'last row refused'); END");
    fs::create_directories(folder / "prog" / "SQL");
    fs::create_directories(folder / "c");
    auto view = std::make_shared<QuietView>();
    host::ServerSetup setup;
    setup.view = view;
    setup.seed = 1;
    setup.programFolder = (folder / "prog").string() + "/";
    setup.driveRoot = (folder / "c").string();
    setup.registerHandlers = app::registerAllHandlers;
    host::Server S(setup);
    if (!S.gData.ConnectDB_VLX("SQLITE", folder.string(), "store.db", "", "")) fail("store: " + S.LastErrorText);
    if (!S.gData.ConnectDB_Remote("SQLITE", folder.string(), "head.db", "", "")) fail("head: " + S.LastErrorText);
    long chunks = 0;
    host::ChunkedTransfer transfer(S, job(S, folder, chunks));

    TransferResult r;
    // Taken after both connections are open and the job is built, so the rise up to peakEndKiB
    // belongs to the transfer.
    r.peakStartKiB = peakRssKiB();
    Stopwatch watch;
    // The count is inside the timing because the floor times its COUNT too. If count fails, run is
    // not called.
    bool ok = transfer.count() && transfer.run();
    r.time = Timing::of(watch);
    r.peakEndKiB = peakRssKiB();
    // A refused run passes only if the transfer failed and the error carries the trigger's own
    // text; a failure for another reason stops the benchmark. It returns before the chunk check,
    // which holds for complete transfers.
    if (refuseLast) {
        if (ok || view->error.find("last row refused") == std::string::npos)
            fail("the refused transfer did not fail as it must: " + view->error);
        return r;
    }
    if (!ok) fail("server transfer failed: " + view->error + transfer.message());
    // 25000 rows must give 250 calls. The division drops a remainder, so the check is meant for
    // sizes that are multiples of 100.
    if (chunks != rows / 100) fail("server transfer logged " + std::to_string(chunks) + " chunks");
    return r;
}

TransferResult floorTransfer(const fs::path& folder, long rows) {
    // The statements the server runs, in its order: the count, the reads of the key's RecIDs and
    // of each page, the DELETE and the INSERTs. They are made untimed, a page at a time, exactly
    // as the server makes them, and translated; only their run on the C API is timed (a read
    // steps through its rows and fetches every column as text).
    os::SystemClock clock;
    // This connection only serves to make the statements, untimed. The timed reads go through the
    // bare connection `source` below.
    db::SqliteConnection store((folder / "store.db").string(), &clock);
    host::ReplaceTable table;
    table.table = "STKBalance";
    table.where = Where;
    table.columns = balanceColumns(folder / "store.db");
    host::InsertBuilder insert(table);
    // Ends each line with " ;", joins them to one batch and returns the translated steps in order.
    // A caller that passes one statement takes element 0.
    auto translate = [](std::vector<std::string> lines) {
        for (auto& line : lines) line += " ;";
        std::vector<std::string> out;
        for (auto& step : db::tsql::translateBatch(host::batchText(lines), [] { return std::string(); }))
            out.push_back(std::move(step.sql));
        return out;
    };
    RawDb source(folder / "store.db");
    RawDb head(folder / "head.db");
    TransferResult r;
    r.peakStartKiB = peakRssKiB();
    // Set to zero because timed adds each measured piece to it; the floor's time is the sum of
    // many short intervals with the untimed making of statements between them.
    r.time = {0, 0};
    auto timed = [&](const std::function<void()>& work) {
        Stopwatch watch;
        work();
        Timing t = Timing::of(watch);
        r.time.cpu += t.cpu;
        r.time.wall += t.wall;
    };
    auto read = [&](const std::string& sql) {
        source.each(sql, [](sqlite3_stmt* row) {
            for (int c = 0, n = sqlite3_column_count(row); c < n; ++c) sqlite3_column_text(row, c);
        });
    };
    std::vector<std::string> count =
        translate({"SELECT COUNT(*) AS RowCnt FROM STKBalance WITH (NOLOCK) " + std::string(Where)});
    std::vector<std::string> start = translate({host::replaceDeleteSql(table)});
    timed([&] {
        read(count[0]);
        // IMMEDIATE takes the write lock at once instead of at the first write. The transaction
        // stays open across all pages until the COMMIT after the loop.
        head.run("BEGIN IMMEDIATE");
        head.run(start[0]);
    });
    std::optional<long long> after;
    db::Query keys, page;
    // Keys are read 10000 at a time, each read going on after the last RecID of the one before.
    // For 25000 rows the reads give 10000, 10000 and 5000, and the short one ends the loop. For
    // 20000 rows a third read comes back empty and ends it, and that read is timed as well.
    for (;;) {
        std::string keySql = host::PagedRead::keySql(table.sourceName(), table.where, 10000, after);
        keys.open(store, keySql);
        // The same key query runs twice: above through `keys` to learn the ids, untimed, and here
        // translated on the bare connection, timed.
        std::vector<std::string> keyRead = translate({keySql});
        timed([&] { read(keyRead[0]); });
        std::vector<long long> ids;
        for (keys.first(); !keys.eof(); keys.next()) ids.push_back(keys.fieldAt(0).asInteger());
        if (ids.empty()) break;
        after = ids.back();
        for (std::size_t at = 0; at < ids.size(); at += 1000) {
            // The end is held to ids.size(), so a last page may be short: 2500 ids give pages of
            // 1000, 1000 and 500.
            std::vector<long long> slice(ids.begin() + at, ids.begin() + std::min(ids.size(), at + 1000));
            std::string rowSql = host::PagedRead::rowSql(table.sourceName(), "*", slice);
            page.open(store, rowSql);
            std::vector<std::string> lines;
            for (page.first(); !page.eof(); page.next()) lines.push_back(insert.sql(page));
            std::vector<std::string> rowRead = translate({rowSql});
            std::vector<std::string> inserts = translate(lines);
            // By now all SQL text of the page exists, so the interval holds only the page's read
            // and its INSERTs, one per row.
            timed([&] {
                read(rowRead[0]);
                for (const std::string& sql : inserts) head.run(sql);
            });
        }
        if (ids.size() < 10000) break;
    }
    timed([&] { head.run("COMMIT"); });
    r.peakEndKiB = peakRssKiB();
    return r;
}

void verifyTransfer(const fs::path& folder, long rows, const std::string& who, bool refused) {
    RawDb head(folder / "head.db");
    long long own = head.scalar("SELECT COUNT(*) FROM STKBalance WHERE CO = '01' AND Branch = '001'");
    // substr from 2 strips the S, so S7 must have the Lastsupplier "S's Lastsupplier 7". This
    // proves that the quote came through the SQL text exactly once and that the columns still
    // belong to the same row.
    long long fresh = head.scalar("SELECT COUNT(*) FROM STKBalance WHERE Branch = '001' AND StockCode LIKE 'S%'"
                                  " AND Lastsupplier = 'S''s Lastsupplier ' || substr(StockCode, 2)");
    long long other = head.scalar("SELECT COUNT(*) FROM STKBalance WHERE Branch = '002' AND StockCode LIKE 'KEPT%'");
    // After a refusal the branch must have its 1000 old rows and no S row; after a full transfer,
    // each of its rows must be a new one. The other branch has to keep its 1000 in both cases.
    bool good = refused ? own == TransferOldRows && fresh == 0 && other == TransferOtherRows
                        : own == rows && fresh == rows && other == TransferOtherRows;
    if (!good)
        fail(who + " transfer of " + std::to_string(rows) + " rows left " + std::to_string(own) + " rows of the branch (" +
             std::to_string(fresh) + " new) and " + std::to_string(other) + " of the other branch");
}

namespace {

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Right-aligns by adding spaces on the left. A longer text is kept whole and pushes the rest of
// the line to the right.
std::string pad(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

TransferResult runTransferRun(const std::string& who, const fs::path& folder, long n) {
    TransferResult r;
    childFigures(runArgs(who, folder, n), who + " of " + std::to_string(n) + " rows", r.time.cpu, r.time.wall,
                 r.peakStartKiB, r.peakEndKiB);
    return r;
}

struct TransferFigures {
    long n = 0;
    Repeats runs{0};
    TransferResult server, floor, refused;  // best times; peaks are the highest seen
};

TransferFigures measureTransfer(const fs::path& scratch, long n, int repetitions) {
    fs::path templ = scratch / ("transfer-" + std::to_string(n));
    buildTransferDatabases(templ, n);
    fs::path run = scratch / "transfer-run";
    TransferFigures f;
    f.n = n;
    auto once = [&](const std::string& who, TransferResult& best) {
        // Each run needs a fresh copy, since a transfer rewrites head.db and the refused run also
        // adds a trigger to it.
        fs::remove_all(run);
        fs::create_directories(run);
        fs::copy_file(templ / "store.db", run / "store.db");
        fs::copy_file(templ / "head.db", run / "head.db");
        TransferResult r = runTransferRun(who, run, n);
        // The check comes before the figures are kept, so a run that left the wrong rows adds
        // nothing to the table.
        verifyTransfer(run, n, who, who == "transfer-refused");
        best.time.keepBest(r.time);
        best.peakStartKiB = std::max(best.peakStartKiB, r.peakStartKiB);
        best.peakEndKiB = std::max(best.peakEndKiB, r.peakEndKiB);
        return r.time;
    };
    f.runs = Repeats(repetitions);
    f.runs.run([&](bool server) { return server ? once("transfer-server", f.server) : once("transfer-floor", f.floor); });
    // Runs once, after the pairs and outside Repeats, so it has no part in the ratio.
    once("transfer-refused", f.refused);
    fs::remove_all(templ);
    fs::remove_all(run);
    return f;
}

void printTransfers(std::ostream& out, const std::vector<TransferFigures>& transfers) {
    if (transfers.empty()) return;
    out << "\nChunked transfer, the store's STKBalance rows of a branch (63 columns) replacing head office's:"
           " 100 rows a command, 1000 a page, one transaction\n";
    out << "        N  server rows/s  floor rows/s  ratio  (<= 1.25)     spread  runs  wall ratio  peak RSS MiB"
           "  last row refused\n";
    for (const auto& t : transfers) {
        // The ratio comes from Repeats, while the rates beside it are n over each side's best CPU
        // seconds: 25000 rows in 0.5 s print as 50000.
        double ratio = t.runs.ratio();
        out << pad(std::to_string(t.n), 9) << pad(fixed(t.n / t.server.time.cpu, 0), 15)
            << pad(fixed(t.n / t.floor.time.cpu, 0), 14) << pad(fixed(ratio, 2), 7) << pad(verdict(ratio <= 1.25), 11)
            << pad(t.runs.spread(), 11) << pad(std::to_string(t.runs.count()), 6) << pad(fixed(t.runs.wallRatio(), 2), 12)
            << pad(fixed(t.server.peakEndKiB / 1024.0, 1), 14) << "  nothing left, "
            << fixed(t.refused.time.cpu, 2) << " s\n";
    }
    if (transfers.size() > 1) {
        const auto& a = transfers.front();
        const auto& b = transfers.back();
        // Compares the first and the last size in the order given. 20480 KiB against 21504 KiB
        // gives +1.0 MiB, which meets the limit of 2; a negative difference brings its own sign.
        double mem = (b.server.peakEndKiB - a.server.peakEndKiB) / 1024.0;
        out << "  peak RSS of the server's transfer from N = " << a.n << " to N = " << b.n << ": "
            << (mem >= 0 ? "+" : "") << fixed(mem, 1) << " MiB  (flat, within 2 MiB) " << verdict(mem <= 2.0)
            << "; " << fixed(b.server.peakStartKiB / 1024.0, 1) << " MiB once connected\n";
    }
}

}  // namespace

int runTransferChild(const std::string& who, const fs::path& folder, long n) {
    TransferResult r = who == "transfer-floor" ? floorTransfer(folder, n)
                                               : serverTransfer(folder, n, who == "transfer-refused");
    // childFigures in runTransferRun reads these four in this order, so the two have to change
    // together.
    std::printf("%.6f %.6f %ld %ld\n", r.time.cpu, r.time.wall, r.peakStartKiB, r.peakEndKiB);
    return 0;
}

void measureTransfers(const fs::path& scratch, const std::vector<long>& sizes, std::ostream& out) {
    std::vector<TransferFigures> transfers;
    for (long n : sizes) {
        std::cerr << "transferring " << n << " rows..." << std::endl;
        // Up to 25000 rows each side runs three times, above that twice.
        transfers.push_back(measureTransfer(scratch, n, n <= 25000 ? 3 : 2));
    }
    // The table is put together first and written in one go, after the last progress line.
    std::ostringstream text;
    printTransfers(text, transfers);
    out << text.str() << std::flush;
}

}  // namespace bench
