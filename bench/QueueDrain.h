#pragma once
// Queue drain: N pending head-office rows of one company and branch, beside a history of
// processed rows and the pending rows of ten other branches, drained until none is pending,
// once by the real controller and once by the same statements run on the bare SQLite handle.
#include <filesystem>
#include <functional>
#include <string>

#include "BenchSupport.h"

namespace host {
struct Server;
}

namespace bench {

// Rows beside the N pending ones; they stay the same whatever N is.
inline constexpr long HistoryRows = 100000;       // already processed, same company and branch
inline constexpr long OtherBranches = 10;
inline constexpr long RowsPerOtherBranch = 10000;  // pending, must never be claimed

// Builds common.db and head.db for a drain of `pending` rows into `folder`.
void buildDrainDatabases(const std::filesystem::path& folder, long pending);

struct DrainResult {
    Timing time;  // the drain alone: from the first cycle to the one that finds nothing
    long cycles = 0;
    long peakStartKiB = 0;  // VmHWM once connected, before the first cycle
    long peakEndKiB = 0;    // VmHWM after the drain
};

// The server: Process_Remote_Triggers, cycle after cycle, with a do-nothing handler. setUp,
// when given, prepares the connected Server before the clock starts (a store connection, the
// company's stock mode) for a drain whose rows reach real handlers.
DrainResult serverDrain(const std::filesystem::path& folder, long pending,
                        const std::function<void(host::Server&)>& setUp = nullptr);
// The floor: the same statements in the same order and transactions on the SQLite C API.
// handle, when given, does a row's work (stock code, link code) before its write-back.
DrainResult floorDrain(const std::filesystem::path& folder, long pending,
                       const std::function<void(const std::string&, const std::string&)>& handle = nullptr);

// Checks that the drain left every row as the server writes it back; stops the benchmark when
// it did not.
void verifyDrain(const std::filesystem::path& folder, long pending, const std::string& who);

}  // namespace bench
