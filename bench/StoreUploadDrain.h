#pragma once
// A store upload measured the way the sales upload is: N store trigger rows of one document
// type beside a large head office, drained by the real store pass (Process_Local_Triggers
// cycle after cycle), against the floor: the very statements the server ran, traced once and
// replayed on the SQLite C API in the same order and transactions. Each side runs in a child
// process of its own, sides alternating, the better of two runs kept.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace bench {

struct StoreUpload {
    std::string name;  // the child runs are name + "-trace", "-server", "-floor"
    std::string title; // the table's heading line
    std::string noun;  // what one row uploads ("documents", "GRVs"), for the columns
    // Builds common.db, head.db and store.db for n rows into the folder.
    std::function<void(const std::filesystem::path&, long)> build;
    // Checks what a drain of n rows left; `who` names the side in the failure.
    std::function<void(const std::filesystem::path&, long, const std::string&)> verify;
};

// Child process entry for `who` (one of the upload's three runs); prints the figures.
int runStoreUploadChild(const StoreUpload& upload, const std::string& who, const std::filesystem::path& folder, long n);

// Builds, runs and prints the figures for 1,000 and 10,000 rows.
void measureStoreUpload(const StoreUpload& upload, const std::filesystem::path& scratch, std::ostream& out);

}  // namespace bench
