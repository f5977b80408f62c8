/*
 * Measures a store-to-head-office queue drain for any upload described by a StoreUpload, which
 * supplies the build and verify steps and the wording. For each size one traced server run records
 * the statements; then server and floor runs are timed in child processes, each on a fresh copy of
 * the databases. The parent and runStoreUploadChild share the names "-trace", "-server" and
 * "-floor", the place of trace.bin and the order of the printed figures.
 */
#include "StoreUploadDrain.h"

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

StockResult serverUpload(const std::string& name, const fs::path& folder, long n, bool trace) {
    // The false lets error lines logged after the queue ran empty pass without failing the run.
    auto view = std::make_shared<WatchView>("NO Local Triggers to Process", false);
    std::unique_ptr<host::Server> server = loggedInServer(folder, view);
    host::Server& S = *server;
    // Declared after the server so that it is released first, while the connections it traces
    // still exist.
    std::shared_ptr<void> tracing;
    if (trace) tracing = traceServer(S, folder / "trace.bin");

    StockResult r;
    r.peakStartKiB = peakRssKiB();
    Stopwatch watch;
    long cycles = 0;
    while (!view->drained) {
        host::Process_Local_Triggers(S);
        if (!view->firstError.empty()) fail(name + " drain: " + view->firstError);
        // One cycle per 200 triggers and three more: 8 cycles for n = 1000, and the ninth fails.
        if (++cycles > n / 200 + 3) fail(name + " drain does not end");
    }
    r.time = Timing::of(watch);
    r.peakEndKiB = peakRssKiB();
    return r;
}

// The child's figures are stored in the order given here, which must match the printf in
// runStoreUploadChild.
StockResult child(const std::string& who, const fs::path& folder, long n) {
    StockResult r;
    childFigures(runArgs(who, folder, n), who + " of " + std::to_string(n), r.time.cpu, r.time.wall, r.statements,
                 r.peakStartKiB, r.peakEndKiB);
    return r;
}


}  // namespace

// A name ending in neither "-floor" nor "-trace" gives an untraced server run.
int runStoreUploadChild(const StoreUpload& upload, const std::string& who, const fs::path& folder, long n) {
    StockResult r = who == upload.name + "-floor" ? floorStockDrain(folder, folder / "trace.bin")
                                                  : serverUpload(upload.name, folder, n, who == upload.name + "-trace");
    // The figures are already taken, so the checks do not count in them.
    upload.verify(folder, n, who);
    std::printf("%.6f %.6f %ld %ld %ld\n", r.time.cpu, r.time.wall, r.statements, r.peakStartKiB, r.peakEndKiB);
    return 0;
}

void measureStoreUpload(const StoreUpload& upload, const fs::path& scratch, std::ostream& out) {
    struct Row {
        long n;
        Repeats runs;
        long serverPeakKiB = 0;
    };
    const std::string& name = upload.name;
    std::vector<Row> rows;
    for (long n : {1000L, 10000L}) {
        // The trace is kept beside the run folder, because fresh() deletes that folder with all it
        // holds.
        fs::path templ = scratch / (name + "-" + std::to_string(n)), run = scratch / (name + "-run"),
                 trace = scratch / (name + "-trace.bin");
        upload.build(templ, n);
        auto fresh = [&] {
            fs::remove_all(run);
            fs::create_directories(run);
            for (const char* db : {"common.db", "head.db", "store.db"}) fs::copy_file(templ / db, run / db);
        };
        fresh();
        // The traced run's figures are dropped; it serves only to record the statements.
        child(name + "-trace", run, n);
        fs::rename(run / "trace.bin", trace);
        Row row{n, Repeats(3)};
        row.runs.run([&](bool server) {
            fresh();
            // The floor child looks for trace.bin in its own folder, which fresh() has just
            // emptied.
            if (!server) fs::copy_file(trace, run / "trace.bin");
            StockResult r = child(name + (server ? "-server" : "-floor"), run, n);
            if (server) row.serverPeakKiB = std::max(row.serverPeakKiB, r.peakEndKiB);
            return r.time;
        });
        rows.push_back(row);
        fs::remove_all(templ);
        fs::remove_all(run);
        fs::remove(trace);
    }
    out << "\n" << upload.title << "\n";
    char head[256];
    // Cuts the noun's last letter for the per-piece column, so "orders" would give "server
    // ms/order".
    std::snprintf(head, sizeof head,
                  "  %9s   server s   floor s  ratio  (<= 1.5)     spread  runs  wall ratio  %14s  server peak RSS MiB\n",
                  upload.noun.c_str(), ("server ms/" + upload.noun.substr(0, upload.noun.size() - 1)).c_str());
    out << head;
    for (const Row& r : rows) {
        double ratio = r.runs.ratio();
        char line[256];
        // The per-piece figure is CPU milliseconds: 2.5 s for 1000 pieces prints as 2.500.
        std::snprintf(line, sizeof line, "  %9ld %10s %9s %6s %9s %10s %5d %11s %14s %20s\n", r.n,
                      figure(r.runs.server().cpu, 2).c_str(), figure(r.runs.floor().cpu, 2).c_str(),
                      figure(ratio, 2).c_str(), ratio <= 1.5 ? "met" : "MISSED", r.runs.spread().c_str(),
                      r.runs.count(), figure(r.runs.wallRatio(), 2).c_str(),
                      figure(1000.0 * r.runs.server().cpu / r.n, 3).c_str(), figure(r.serverPeakKiB / 1024.0, 1).c_str());
        out << line;
    }
}

}  // namespace bench
