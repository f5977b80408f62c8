#pragma once
// Queue drain: N pending head-office rows of one company and branch, beside a history of
// processed rows and the pending rows of ten other branches, drained until none is pending,
// once by the real controller and once by the same statements run on the bare SQLite handle.
#include <filesystem>
#include <string>

#include "BenchSupport.h"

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

// The server: Process_Remote_Triggers, cycle after cycle, with a do-nothing handler.
DrainResult serverDrain(const std::filesystem::path& folder, long pending);
// The floor: the same statements in the same order and transactions on the SQLite C API.
DrainResult floorDrain(const std::filesystem::path& folder, long pending);

// Checks that the drain left every row as the server writes it back; stops the benchmark when
// it did not.
void verifyDrain(const std::filesystem::path& folder, long pending, const std::string& who);

}  // namespace bench
