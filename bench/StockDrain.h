#pragma once
// Stock master drain: N "STKMS" triggers (each an item of two link codes with two split codes,
// in a branch of three warehouses) and N "STKSP" triggers (one price each) drained from the
// head-office queue into a store by the real server, against the floor: the very statements
// the server ran, in the same order and transactions on the same three files, replayed on the
// SQLite C API.
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"

namespace host {
struct Server;
}

namespace bench {

// Builds common.db, head.db and store.db for a drain of n items and n prices into `folder`.
void buildStockDatabases(const std::filesystem::path& folder, long n);

struct StockResult {
    Timing time;
    long statements = 0;    // the floor: statements replayed
    long peakStartKiB = 0;  // VmHWM once connected and logged in, before the first cycle
    long peakEndKiB = 0;    // VmHWM after the drain
};

// The server: Process_Remote_Triggers cycle after cycle until the queue is empty. With a trace
// file, every statement the three connections run is written to it (for the floor), untimed.
StockResult serverStockDrain(const std::filesystem::path& folder, long n, const std::filesystem::path& trace = {});
// The floor: the traced statements on the bare SQLite handles. With readColumns every column of
// every row a statement returns is fetched as text, as a client reading the rows would.
StockResult floorStockDrain(const std::filesystem::path& folder, const std::filesystem::path& trace,
                            bool readColumns = false);

// Records every statement the three connections of a connected Server run into a trace file
// that floorStockDrain replays, from now until the handle is released.
std::shared_ptr<void> traceServer(host::Server& S, const std::filesystem::path& trace);

// Checks what the drain left: every trigger "9", both link codes of every item, three
// balance rows, two split codes, every price, one audit row per trigger.
void verifyStockDrain(const std::filesystem::path& folder, long n, const std::string& who);

}  // namespace bench
