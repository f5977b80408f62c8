#pragma once
// The store's balance and daily-statistics uploads ("STKBAL", "STKDST"): each once through the
// real handler and once as the same count, page reads, delete and INSERTs run on the bare
// SQLite handle in one transaction, in child processes so that each side's peak memory is its own.
#include <filesystem>
#include <ostream>
#include <string>

#include "BenchSupport.h"

namespace bench {

using UploadRun = ChildResult;

// Builds store.db with `rows` balance rows and `rows` statistics rows of branch 001 (period 3),
// and head.db with old rows of both for the branch and rows of another branch.
void buildUploadDatabases(const std::filesystem::path& folder, long rows);

// who: "bal-server", "bal-floor", "dst-server", "dst-floor".
UploadRun runUpload(const std::string& who, const std::filesystem::path& folder, long rows);
// Stops the benchmark when head office does not hold exactly the store's rows afterwards.
void verifyUpload(const std::string& who, const std::filesystem::path& folder, long rows);

// Builds, runs (sides alternating, each in a child process) and prints the figures for 10,000
// and 100,000 rows.
void measureUploads(const std::filesystem::path& scratch, std::ostream& out);

}  // namespace bench
