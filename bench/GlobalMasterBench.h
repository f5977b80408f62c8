#pragma once
// The global stock master download: N "STKMS" head-office rows of a company in global stock
// master mode, one item each (two link codes, every tenth a kit of three components, half of
// the items already at the store), drained by the real head-office pass; the floor claims and
// writes back with the drain floor's statements and does each item's work with the same reads
// and the handler's own statements, translated, on the bare SQLite handle, one transaction per
// item.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "QueueDrain.h"

namespace bench {

// Builds common.db, head.db (the drain's queue, its pending rows turned into "STKMS", and
// the items) and store.db (half of the items) into `folder`.
void buildGlobalMasterDatabases(const std::filesystem::path& folder, long items);

// who: "server" or "floor".
DrainResult runGlobalMaster(const std::string& who, const std::filesystem::path& folder, long items);
// Stops the benchmark when the run did not leave every item, component, audit row and trigger
// where it belongs.
void verifyGlobalMaster(const std::filesystem::path& folder, long items, const std::string& who);

// Builds, runs (each side in a child process started by `child`, sides alternating) and prints
// the figures for 1,000 and 10,000 items.
using ChildRun = std::function<DrainResult(const std::string& who, const std::filesystem::path& folder, long items)>;
void measureGlobalMaster(const std::filesystem::path& scratch, std::ostream& out, const ChildRun& child);

}  // namespace bench
