#pragma once
// Purchase order transfer: one "PURORD" of N lines (every column filled, with a few rows of
// each other order table) copied store to head office by the store pass and head office to
// store by the head-office pass, each target holding another order of as many lines, against
// the floor: the very statements the server ran, in the same transactions, replayed on the
// SQLite C API.
#include <filesystem>
#include <ostream>
#include <string>

namespace bench {

// Builds common.db, head.db and store.db for one order of `lines` lines, upload or download.
void buildPurchaseOrderDatabases(const std::filesystem::path& folder, bool upload, long lines);

// Child process entry: who is "purord-<up|down>-<trace|server|floor>"; prints CPU seconds,
// wall seconds and the peak resident memory in KiB.
int runPurchaseOrderChild(const std::string& who, const std::filesystem::path& folder, long lines);

// Builds, runs (sides alternating, each in a child process) and prints the figures for an
// order of 20,000 lines each way.
void measurePurchaseOrders(const std::filesystem::path& scratch, std::ostream& out);

}  // namespace bench
