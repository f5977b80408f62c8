// tolm_bench: the queue drain and the batch executor of the server measured against the
// bare SQLite floor, in one run, printed as one table of ratios.
//
//   tolm_bench [--dir FOLDER] [--sizes 1000,10000,100000] [--stock-sizes 1000,10000]
//              [--only drain|batch|disk|loyalty|stock|gsm|promo|purord|transfer] [--disk-dir FOLDER] [--disk-rows N]
//              [--transfer-sizes 25000,250000]
//
// Each drain runs in a child process of its own (the same program, --run), so that its peak
// resident memory is the drain's and not the set-up's or an earlier drain's. For a profiler,
// the two steps by hand (the folder is kept; --run changes its files, so prepare again):
//
//   tolm_bench --prepare drain|batch|stock|transfer|purord-up|purord-down FOLDER N
//   tolm_bench --run server|floor|batch-server|batch-floor FOLDER N
//   tolm_bench --run transfer-server|transfer-floor|transfer-refused FOLDER N
//   tolm_bench --run stock-trace|stock-server|stock-floor FOLDER N   (the floor replays FOLDER/trace.bin)
//
// --only bees measures the import of pending BEES orders (5 lines each) from the fake BEES
// server on loopback against the same statements on bare SQLite: 250 and 1,000 orders.
// --only bees-push measures the bulk BEES pushes (inventory, accounts, credits, assortment,
// prices) against the statements their store pass ran, replayed on bare SQLite.
// --only bees-client measures requests per second through the BEES client over the fake.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/SqliteConnection.h"

#include "BatchExec.h"
#include "BeesClientBench.h"
#include "BeesImport.h"
#include "BeesPushBench.h"
#include "BenchSupport.h"
#include "GlobalMasterBench.h"
#include "LoyaltyBench.h"
#include "Promotions.h"
#include "PurchaseOrderBench.h"
#include "QueueDrain.h"
#include "SalesUploadBench.h"
#include "GrvUploadBench.h"
#include "StockUploadsBench.h"
#include "Transfer.h"
#include "StockDrain.h"

namespace fs = std::filesystem;
using namespace bench;

namespace {

// Better of several runs for the small sizes, where one hiccup of a shared machine would
// weigh most.
int repetitions(long n) { return n <= 1000 ? 7 : n <= 10000 ? 3 : 2; }

// A side's memory figures over its repeats: the highest peaks it reached.
template <class Result>
void keepPeaks(Result& keep, const Result& r) {
    // The two peaks are kept separately, so the start and the end shown for a side may come from
    // different repeats.
    keep.peakStartKiB = std::max(keep.peakStartKiB, r.peakStartKiB);
    keep.peakEndKiB = std::max(keep.peakEndKiB, r.peakEndKiB);
}

// The child prints CPU seconds, wall seconds, cycles and the two peaks, and they are read here in
// that order. measureGlobalMaster gets this function as its runner, so the "gsm-" children have to
// print the same five.
DrainResult runChild(const std::string& who, const fs::path& folder, long n) {
    DrainResult r;
    childFigures(runArgs(who, folder, n), who + " drain of " + std::to_string(n) + " rows", r.time.cpu, r.time.wall,
                 r.cycles, r.peakStartKiB, r.peakEndKiB);
    return r;
}

// runs holds the pairs from which ratio and spread are worked out. The times in server and floor
// are filled in from it once the repeats are over.
struct DrainFigures {
    long n = 0;
    Repeats runs{0};
    DrainResult server, floor;  // best times; peaks are the highest seen
};

DrainFigures measureDrain(const fs::path& scratch, long n) {
    fs::path templ = scratch / ("drain-" + std::to_string(n));
    buildDrainDatabases(templ, n);
    fs::path run = scratch / "run";
    DrainFigures f;
    f.n = n;
    f.runs = Repeats(repetitions(n));
    // Repeats decides which side is next and calls this with true for the server; the Timing
    // returned is what it records for that side.
    f.runs.run([&](bool server) {
        const std::string who = server ? "server" : "floor";
        DrainResult& keep = server ? f.server : f.floor;
        // A drain changes its databases, so every repeat starts from a new copy of the template,
        // in a folder emptied of whatever the last run left beside the files.
        fs::remove_all(run);
        fs::create_directories(run);
        fs::copy_file(templ / "common.db", run / "common.db");
        fs::copy_file(templ / "head.db", run / "head.db");
        DrainResult r = runChild(who, run, n);
        // Checks the databases after the child has ended and before its figures are kept.
        verifyDrain(run, n, who);
        // The cycle count is simply that of the latest run, whereas the peaks are the highest of
        // all runs.
        keep.cycles = r.cycles;
        keepPeaks(keep, r);
        return r.time;
    });
    f.server.time = f.runs.server();
    f.floor.time = f.runs.floor();
    fs::remove_all(templ);
    fs::remove_all(run);
    return f;
}

// The drain with its files on a disk, where every commit waits for its syncs: the floor once
// with the rollback journal and once writing ahead, the server writing ahead (it opens no other
// kind of file). Both journals with synchronous=FULL, so the durability is the same.
struct DiskFigures {
    long n = 0;
    DrainResult rollbackFloor, walFloor, walServer;
    Repeats wal{0};  // the server on WAL against the WAL floor, by the wall clock
};

// Does the drain in three ways, three rounds each, and pairs the WAL server with the WAL floor of
// the same round for the wall-clock ratio.
DiskFigures measureDiskDrain(const fs::path& scratch, long n) {
    fs::path templ = scratch / "disk-drain";
    buildDrainDatabases(templ, n);
    fs::path run = scratch / "disk-run";
    DiskFigures f;
    f.n = n;
    auto once = [&](const std::string& who, bool rollbackJournal, DrainResult& best) {
        fs::remove_all(run);
        fs::create_directories(run);
        // WAL mode is recorded in the database file itself, so switching the copy back to DELETE
        // here is enough for the child that opens it later. The other runs take the files as the
        // template has them.
        for (const char* file : {"common.db", "head.db"}) {
            fs::copy_file(templ / file, run / file);
            if (rollbackJournal) RawDb(run / file).run("PRAGMA journal_mode=DELETE");
        }
        DrainResult r = runChild(who, run, n);
        verifyDrain(run, n, who);
        best.time.keepBest(r.time);
        best.cycles = r.cycles;
        return r.time;
    };
    for (int i = 0; i < 3; ++i) {
        // Rotate the order, so that no side always follows the same one.
        Timing server, walFloor;
        // (i + k) % 3 runs each kind once a round: round 0 goes rollback floor, WAL floor, server;
        // round 1 starts with the WAL floor and round 2 with the server. So server and walFloor
        // are both set when the round ends, whatever the order was.
        for (int k = 0; k < 3; ++k) {
            switch ((i + k) % 3) {
                case 0: once("floor", true, f.rollbackFloor); break;
                case 1: walFloor = once("floor", false, f.walFloor); break;
                default: server = once("server", false, f.walServer); break;
            }
        }
        // Both timings come from the same round, so a slow moment of the machine tends to weigh on
        // both sides of the pair.
        f.wal.add(server, walFloor);
    }
    fs::remove_all(templ);
    fs::remove_all(run);
    return f;
}

struct BatchFigures {
    Repeats runs{7};
};

// Unlike the drains, both sides run inside this process and no child is started, which is why the
// batch has times but no memory figures.
BatchFigures measureBatch(const fs::path& scratch) {
    fs::path templ = scratch / "batch";
    buildBatchDatabase(templ);
    fs::path run = scratch / "batch-run";
    BatchFigures f;
    f.runs.run([&](bool server) {
        fs::remove_all(run);
        fs::create_directories(run);
        fs::copy_file(templ / "store.db", run / "store.db");
        Timing t = server ? serverBatch(run) : floorBatch(run);
        verifyBatch(run, server ? "server" : "floor");
        return t;
    });
    fs::remove_all(templ);
    fs::remove_all(run);
    return f;
}

struct StockFigures {
    long n = 0;
    Repeats runs{0};
    StockResult server, floor;
};

// The third figure is the number of statements, where the drains have their cycles. The order must
// match what the "stock-" branch of main prints.
StockResult runStockChild(const std::string& who, const fs::path& folder, long n) {
    StockResult r;
    childFigures(runArgs(who, folder, n), who + " stock drain of " + std::to_string(n), r.time.cpu, r.time.wall,
                 r.statements, r.peakStartKiB, r.peakEndKiB);
    return r;
}

// The floor has no statements of its own: a traced server run records them first, and every floor
// run replays that recording. So the trace must exist before the first repeat.
StockFigures measureStock(const fs::path& scratch, long n) {
    fs::path templ = scratch / ("stock-" + std::to_string(n));
    buildStockDatabases(templ, n);
    fs::path run = scratch / "stock-run";
    // Kept outside the run folder because fresh() empties that folder before each run.
    fs::path trace = scratch / "stock-trace.bin";
    auto fresh = [&] {
        fs::remove_all(run);
        fs::create_directories(run);
        for (const char* db : {"common.db", "head.db", "store.db"}) fs::copy_file(templ / db, run / db);
    };
    // The statements the server runs, recorded once on a run of its own, are the floor's.
    fresh();
    // The figures of this run are dropped, so that the cost of writing the trace does not count
    // against the server.
    runStockChild("stock-trace", run, n);
    // The traced run is checked as well, since a wrong trace would make every floor run replay the
    // wrong work.
    verifyStockDrain(run, n, "traced server");
    fs::rename(run / "trace.bin", trace);
    StockFigures f;
    f.n = n;
    f.runs = Repeats(n <= 1000 ? 5 : 2);
    f.runs.run([&](bool server) {
        fresh();
        // fresh() has just emptied the folder, so the floor's copy of the trace goes in after it.
        // The child looks for it under the name trace.bin.
        if (!server) fs::copy_file(trace, run / "trace.bin");
        StockResult r = runStockChild(server ? "stock-server" : "stock-floor", run, n);
        verifyStockDrain(run, n, server ? "server" : "floor");
        StockResult& keep = server ? f.server : f.floor;
        keep.statements = r.statements;
        keepPeaks(keep, r);
        return r.time;
    });
    f.server.time = f.runs.server();
    f.floor.time = f.runs.floor();
    fs::remove_all(templ);
    fs::remove_all(run);
    fs::remove(trace);
    return f;
}

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string pad(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

// Declared ahead because printTable calls it and its definition comes later.
void printStock(std::ostringstream& out, const std::vector<StockFigures>& stock);

// Prints the drain, batch, disk and stock sections together. A null batch or disk, or an empty
// vector, means that the section was not run, and it is left out; the heading line is printed in
// any case.
void printTable(const std::vector<DrainFigures>& drains, const BatchFigures* batch, const fs::path& folder,
                const DiskFigures* disk, const fs::path& diskFolder, const std::vector<StockFigures>& stock) {
    std::ostringstream out;
    out << "tolmsvr benchmarks: SQLite files in " << folder.string()
        << "; ratios of CPU times measured in this run (wall-clock ratio beside)\n\n";
    if (!drains.empty()) {
        out << "Queue drain, head-office pass to a do-nothing handler, beside " << HistoryRows
            << " processed rows and " << OtherBranches << " other branches x " << RowsPerOtherBranch
            << " pending rows\n";
        out << "        N  server rows/s  floor rows/s  ratio  (<= 2)     spread  runs  wall ratio  server us/row"
               "  floor us/row  peak RSS MiB\n";
        for (const auto& d : drains) {
            double ratio = d.runs.ratio();
            // Rates and costs per row use the best CPU time: 10000 rows in 0.25 s give 40000
            // rows/s and 25.0 us/row. The ratio is taken from the repeats instead.
            out << pad(std::to_string(d.n), 9) << pad(fixed(d.n / d.server.time.cpu, 0), 15)
                << pad(fixed(d.n / d.floor.time.cpu, 0), 14) << pad(fixed(ratio, 2), 7)
                << pad(verdict(ratio <= 2.0), 8) << pad(d.runs.spread(), 11) << pad(std::to_string(d.runs.count()), 6)
                << pad(fixed(d.runs.wallRatio(), 2), 12)
                << pad(fixed(d.server.time.cpu / d.n * 1e6, 1), 15) << pad(fixed(d.floor.time.cpu / d.n * 1e6, 1), 14)
                << pad(fixed(d.server.peakEndKiB / 1024.0, 1), 14) << "\n";
        }
        // Growth needs two sizes, and it sets the last against the first in the order given on the
        // command line.
        if (drains.size() > 1) {
            const auto& a = drains.front();
            const auto& b = drains.back();
            // Compares the cost per row, not the totals: 0.02 s for 1000 rows is 20 us, 2.4 s for
            // 100000 is 24 us, so the growth is 1.20 and within 1.50.
            double serverGrowth = (b.server.time.cpu / b.n) / (a.server.time.cpu / a.n);
            double floorGrowth = (b.floor.time.cpu / b.n) / (a.floor.time.cpu / a.n);
            double memGrowth = (b.server.peakEndKiB - a.server.peakEndKiB) / 1024.0;
            out << "\nGrowth from N = " << a.n << " to N = " << b.n << "\n";
            out << "  per-row drain time, server   x " << fixed(serverGrowth, 2) << "  (<= 1.50) "
                << verdict(serverGrowth <= 1.5) << "\n";
            out << "  per-row drain time, floor    x " << fixed(floorGrowth, 2) << "\n";
            out << "  peak RSS of the server drain " << (memGrowth >= 0 ? "+" : "") << fixed(memGrowth, 1)
                << " MiB  (independent of N, within 2 MiB) " << verdict(memGrowth <= 2.0) << "\n";
            out << "  (peak RSS is VmHWM of the drain's own process, which does nothing but connect and drain;"
                   " it was "
                << fixed(b.server.peakStartKiB / 1024.0, 1) << " MiB once connected)\n";
        }
    }
    if (batch) {
        const Repeats& runs = batch->runs;
        out << "\nBatch execution, one DELETE and " << BatchRows
            << " INSERT lines of ~450 characters with quoted texts, replacing as many rows\n";
        out << "  vlx_ExecSQL " << fixed(runs.server().cpu * 1000, 1) << " ms, the translated statements in one "
            << "transaction " << fixed(runs.floor().cpu * 1000, 1) << " ms: ratio " << fixed(runs.ratio(), 2)
            << "  (<= 1.25) " << verdict(runs.ratio() <= 1.25) << ", spread " << runs.spread() << " of "
            << runs.count() << " runs, wall ratio " << fixed(runs.wallRatio(), 2) << "\n";
    }
    if (disk) {
        // One commit per row written back, three per cycle (two releases and the claim).
        auto line = [&](const char* what, const DrainResult& r) {
            // With 1000 rows and 10 cycles this gives 1000 + 3 * 10 = 1030 commits.
            double commits = static_cast<double>(disk->n + 3 * r.cycles);
            // Both rates divide by wall time, as waiting for a sync takes hardly any CPU; the CPU
            // seconds stand at the end of the line for comparison.
            out << "  " << what << pad(fixed(disk->n / r.time.wall, 0), 10) << " rows/s" << pad(fixed(commits / r.time.wall, 0), 10)
                << " commits/s" << pad(fixed(r.time.wall, 2), 9) << " s wall" << pad(fixed(r.time.cpu, 2), 8) << " s CPU\n";
        };
        out << "\nOn-disk drain of " << disk->n << " rows, files in " << diskFolder.string()
            << ", synchronous=FULL; wall clock (the syncs are the cost)\n";
        // The names are filled with spaces to one length, so that the figures line up.
        line("floor, rollback journal", disk->rollbackFloor);
        line("floor, WAL             ", disk->walFloor);
        line("server, WAL            ", disk->walServer);
        // Rollback time over WAL time, so above 1 means that WAL is faster: 6 s against 2 s prints
        // 3.00. The server's ratio has the floor below the line, so there a smaller figure is
        // better. Both use the best times, while the spread comes from the paired rounds.
        out << "  WAL against the rollback journal: floor x " << fixed(disk->rollbackFloor.time.wall / disk->walFloor.time.wall, 2)
            << " faster; server on WAL against the WAL floor: wall ratio "
            << fixed(disk->walServer.time.wall / disk->walFloor.time.wall, 2) << " (spread " << disk->wal.wallSpread()
            << " of " << disk->wal.count() << " runs), CPU ratio "
            << fixed(disk->walServer.time.cpu / disk->walFloor.time.cpu, 2) << "\n";
    }
    printStock(out, stock);
    std::cout << out.str() << std::flush;
}

void printStock(std::ostringstream& out, const std::vector<StockFigures>& stock) {
    if (stock.empty()) return;
    out << "\nStock master drain: N \"STKMS\" items (two link codes, three warehouses, two split codes) and N \"STKSP\""
           " prices,\nagainst the statements the server ran, replayed in the same transactions on the C API\n";
    out << "        N  server triggers/s  floor triggers/s  ratio  (<= 1.5)     spread  runs  wall ratio  statements"
           "  peak RSS MiB\n";
    for (const auto& s : stock) {
        // N counts the items and the prices separately, so the rates below use 2 * N: N = 1000
        // drained in 0.5 s is 4000 triggers/s. The statement count shown is the floor's, the
        // number it replayed.
        double ratio = s.runs.ratio();
        out << pad(std::to_string(s.n), 9) << pad(fixed(2 * s.n / s.server.time.cpu, 0), 19)
            << pad(fixed(2 * s.n / s.floor.time.cpu, 0), 18) << pad(fixed(ratio, 2), 7)
            << pad(verdict(ratio <= 1.5), 10) << pad(s.runs.spread(), 11) << pad(std::to_string(s.runs.count()), 6)
            << pad(fixed(s.runs.wallRatio(), 2), 12)
            << pad(std::to_string(s.floor.statements), 12) << pad(fixed(s.server.peakEndKiB / 1024.0, 1), 14) << "\n";
    }
    if (stock.size() > 1) {
        double grown = (stock.back().server.peakEndKiB - stock.front().server.peakEndKiB) / 1024.0;
        out << "  peak RSS of the server drain from N = " << stock.front().n << " to " << stock.back().n << ": "
            << (grown >= 0 ? "+" : "") << fixed(grown, 1) << " MiB  (flat, within 2 MiB) " << verdict(grown <= 2.0)
            << "\n";
    }
}

// Empty items are skipped, so "1000,,10000" gives two sizes, but a text with no size at all stops
// the program. std::stol throws on an item that does not start with a number.
std::vector<long> parseSizes(const std::string& text) {
    std::vector<long> sizes;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) sizes.push_back(std::stol(item));
    if (sizes.empty()) fail("no sizes in " + text);
    return sizes;
}

}  // namespace

// The program has three ways to run: --prepare builds databases and ends, --run is the child side
// that prints one line of figures and ends, and everything else is the parent that measures and
// prints. The first two must be dealt with before the options, because the option loop fails on
// arguments it does not know.
int main(int argc, char** argv) {
    // What tolmsvr does first, every process of the benchmark does: the server sides run as the
    // server does, and the floors on the same SQLite, so that a floor stays SQLite's own work.
    db::configureSqlite();
    std::vector<std::string> args(argv + 1, argv + argc);
    // Needs exactly four arguments, so batch has to be given an N too although it does not use it.
    // A kind not named here gets the drain's databases.
    if (args.size() == 4 && args[0] == "--prepare") {
        if (args[1] == "batch") buildBatchDatabase(args[2]);
        else if (args[1] == "stock") buildStockDatabases(args[2], std::stol(args[3]));
        else if (args[1] == "loyalty") buildLoyaltyDatabases(args[2], std::stol(args[3]));
        else if (args[1] == "transfer") buildTransferDatabases(args[2], std::stol(args[3]));
        else if (args[1] == "purord-up" || args[1] == "purord-down")
            buildPurchaseOrderDatabases(args[2], args[1] == "purord-up", std::stol(args[3]));
        else buildDrainDatabases(args[2], std::stol(args[3]));
        return 0;
    }
    // This child takes two more arguments than the others, so the four-argument branch further
    // down would not match it.
    if (args.size() == 6 && args[0] == "--run" && args[1] == "bees-server") {
        ImportResult r = serverImport(args[2], std::stol(args[3]), args[4], args[5]);
        // The check runs before the print, so the parent gets figures only for an import that
        // passed.
        verifyImport(args[2], std::stol(args[3]), "server");
        std::printf("%.6f %.6f %.6f %.6f %ld %ld %ld\n", r.total.cpu, r.total.wall, r.requests.cpu, r.requests.wall,
                    r.peakStartKiB, r.peakEndKiB, r.replyBytes);
        return 0;
    }
    // This child and the next read their own arguments, so the whole list is handed over whatever
    // its length.
    if (args.size() >= 2 && args[0] == "--run" && args[1] == "bees-push") return runBeesPushChild(args);
    if (args.size() >= 2 && args[0] == "--run" && args[1] == "bees-client") return runBeesClientChild(args);
    // Has to stand before the general four-argument branch, which would otherwise take the name
    // for a floor drain.
    if (args.size() == 4 && args[0] == "--run" && args[1] == "bees-floor") {
        Timing t = floorImport(args[2], std::stol(args[3]));
        verifyImport(args[2], std::stol(args[3]), "floor");
        std::printf("%.6f %.6f\n", t.cpu, t.wall);
        return 0;
    }
    if (args.size() == 4 && args[0] == "--run") {
        const std::string& who = args[1];
        fs::path folder = args[2];
        long n = std::stol(args[3]);
        // rfind with position 0 can match only at the start, so this tests for a prefix. substr(7)
        // then cuts off the seven characters of "upload-"; the loyalty and gsm branches cut 8 and
        // 4 in the same way.
        if (who.rfind("upload-", 0) == 0) {
            UploadRun r = runUpload(who.substr(7), folder, n);
            verifyUpload(who.substr(7), folder, n);
            std::printf("%.6f %.6f %ld\n", r.time.cpu, r.time.wall, r.peakKiB);
            return 0;
        }
        if (who.rfind("transfer-", 0) == 0) return runTransferChild(who, folder, n);
        if (who.rfind("sales-", 0) == 0) return runSalesChild(who, folder, n);
        if (who.rfind("grv-", 0) == 0) return runGrvChild(who, folder, n);
        if (who.rfind("purord-", 0) == 0) return runPurchaseOrderChild(who, folder, n);
        if (who.rfind("loyalty-", 0) == 0) {
            LoyaltyRun r = runLoyalty(who.substr(8), folder, n);
            verifyLoyalty(who.substr(8), folder, n);
            std::printf("%.6f %.6f %ld\n", r.time.cpu, r.time.wall, r.peakKiB);
            return 0;
        }
        if (who.rfind("stock-", 0) == 0) {
            // The floor replays trace.bin from its folder. The server gets that path only when run
            // as stock-trace, and an empty path when it is being timed.
            StockResult r = who == "stock-floor" ? floorStockDrain(folder, folder / "trace.bin")
                                                 : serverStockDrain(folder, n, who == "stock-trace" ? folder / "trace.bin"
                                                                                                   : fs::path());
            std::printf("%.6f %.6f %ld %ld %ld\n", r.time.cpu, r.time.wall, r.statements, r.peakStartKiB, r.peakEndKiB);
            return 0;
        }
        if (who.rfind("promo-", 0) == 0) return runPromotionChild(who, folder);
        if (who == "batch-server" || who == "batch-floor") {
            Timing t = who == "batch-server" ? serverBatch(folder) : floorBatch(folder);
            verifyBatch(folder, who.c_str());
            std::printf("%.6f %.6f\n", t.cpu, t.wall);
            return 0;
        }
        // Prints the same five figures as a plain drain, because runChild reads them.
        if (who.rfind("gsm-", 0) == 0) {
            DrainResult r = runGlobalMaster(who.substr(4), folder, n);
            verifyGlobalMaster(folder, n, who);
            std::printf("%.6f %.6f %ld %ld %ld\n", r.time.cpu, r.time.wall, r.cycles, r.peakStartKiB, r.peakEndKiB);
            return 0;
        }
        // Reached by each name that no test above has taken, and all but "server" run the floor. A
        // new kind of child must therefore be tested before this line.
        DrainResult r = who == "server" ? serverDrain(folder, n) : floorDrain(folder, n);
        std::printf("%.6f %.6f %ld %ld %ld\n", r.time.cpu, r.time.wall, r.cycles, r.peakStartKiB, r.peakEndKiB);
        return 0;
    }

    fs::path parent = defaultScratchParent();
    std::vector<long> sizes = {1000, 10000, 100000};
    std::vector<long> stockSizes = {1000, 10000};
    std::string only;
    // On the disk the program was built on, not in memory: the point is the syncs.
    fs::path diskParent = fs::read_symlink("/proc/self/exe").parent_path();
    // Kept small because on a disk every commit waits for its syncs.
    long diskRows = 1000;
    std::vector<long> transferSizes = {25000, 250000};
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Moves i on to the value, so the loop's own ++i then steps past it: for "--only drain", i
        // goes from 0 to 1 here and to 2 in the loop. An option at the end of the line has no
        // value and stops the program.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) fail(args[i] + " needs a value");
            return args[++i];
        };
        if (args[i] == "--dir") parent = value();
        else if (args[i] == "--sizes") sizes = parseSizes(value());
        else if (args[i] == "--stock-sizes") stockSizes = parseSizes(value());
        else if (args[i] == "--transfer-sizes") transferSizes = parseSizes(value());
        else if (args[i] == "--only") only = value();
        else if (args[i] == "--disk-dir") diskParent = value();
        else if (args[i] == "--disk-rows") diskRows = std::stol(value());
        else fail("unknown argument " + args[i] + " (see the head of bench/main.cpp)");
    }

    Scratch scratch(parent);
    // This benchmark and bees-client run only when named, and they return before the table. A run
    // without --only leaves them out, though it does include bees-push.
    if (only == "bees") {
        measureBeesImport(scratch.path(), std::cout);
        return 0;
    }
    if (only == "bees-client") {
        measureBeesClient(scratch.path(), std::cout);
        return 0;
    }
    std::vector<DrainFigures> drains;
    if (only.empty() || only == "drain")
        for (long n : sizes) {
            std::cerr << "draining " << n << " rows..." << std::endl;
            drains.push_back(measureDrain(scratch.path(), n));
        }
    // Declared outside the if because printTable is given a pointer to it later; haveBatch decides
    // whether that pointer is null. disk below works the same way.
    BatchFigures batch;
    bool haveBatch = only.empty() || only == "batch";
    if (haveBatch) {
        std::cerr << "running the batch..." << std::endl;
        batch = measureBatch(scratch.path());
    }
    DiskFigures disk;
    bool haveDisk = only.empty() || only == "disk";
    if (haveDisk) {
        std::cerr << "draining " << diskRows << " rows on disk..." << std::endl;
        // A scratch folder of its own under the disk folder, since the general one may be in
        // memory, where a sync costs next to nothing.
        Scratch diskScratch(diskParent);
        disk = measureDiskDrain(diskScratch.path(), diskRows);
    }
    std::vector<StockFigures> stock;
    if (only.empty() || only == "stock")
        for (long n : stockSizes) {
            std::cerr << "draining " << n << " stock items and prices..." << std::endl;
            stock.push_back(measureStock(scratch.path(), n));
        }
    // The sections up to here are collected and printed at once; the benchmarks after this call do
    // their own printing. With --only naming one of those, this prints just the heading.
    printTable(drains, haveBatch ? &batch : nullptr, parent, haveDisk ? &disk : nullptr, diskParent, stock);
    if (only.empty() || only == "uploads") {
        std::cerr << "running the store uploads..." << std::endl;
        measureUploads(scratch.path(), std::cout);
    }
    if (only.empty() || only == "gsm") {
        std::cerr << "running the global stock master download..." << std::endl;
        // runChild is passed in so that this download is run and read back in the same way as the
        // drains.
        measureGlobalMaster(scratch.path(), std::cout, runChild);
    }
    if (only.empty() || only == "loyalty") {
        std::cerr << "running the loyalty transfers..." << std::endl;
        measureLoyalty(scratch.path(), std::cout);
    }
    if (only.empty() || only == "promo") {
        std::cerr << "downloading a contract and uploading a promotion file..." << std::endl;
        measurePromotions(scratch.path());
    }
    if (only.empty() || only == "sales") {
        std::cerr << "uploading sales documents..." << std::endl;
        measureSales(scratch.path(), std::cout);
    }
    if (only.empty() || only == "grv") {
        std::cerr << "uploading goods-received vouchers..." << std::endl;
        measureGrv(scratch.path(), std::cout);
    }
    if (only.empty() || only == "purord") {
        std::cerr << "transferring a purchase order each way..." << std::endl;
        measurePurchaseOrders(scratch.path(), std::cout);
    }
    // Takes its own sizes from --transfer-sizes; --sizes affects only the queue drain.
    if (only.empty() || only == "transfer") measureTransfers(scratch.path(), transferSizes, std::cout);
    if (only.empty() || only == "bees-push") measureBeesPushes(scratch.path(), std::cout);
    return 0;
}
