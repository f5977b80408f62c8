#pragma once
// Chunked transfer: the store's balance rows of one branch (the 63-column STKBalance of the
// schema) replace head office's, a chunk of 100 rows per command inside one transaction, the
// source read 1,000 rows a page; against the floor of the same statements (the DELETE and one
// INSERT per row, translated as the server sends them) run in one transaction on the SQLite C
// API.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace bench {

// Rows beside the N transferred ones; they stay the same whatever N is.
inline constexpr long TransferOldRows = 1000;    // head office's rows of the branch, replaced
inline constexpr long TransferOtherRows = 1000;  // another branch, in both databases, untouched

// Builds store.db and head.db for a transfer of `rows` rows into `folder`.
void buildTransferDatabases(const std::filesystem::path& folder, long rows);

struct TransferResult {
    Timing time;            // the transfer alone: count, pages, chunks, commit
    long peakStartKiB = 0;  // VmHWM once connected
    long peakEndKiB = 0;    // VmHWM after the transfer
};

// The server: ChunkedTransfer, upload direction. With refuseLast, head office refuses the last
// row, and the transfer must fail and leave nothing.
TransferResult serverTransfer(const std::filesystem::path& folder, long rows, bool refuseLast = false);
// The floor: the statements the server sent, already translated, in one transaction.
TransferResult floorTransfer(const std::filesystem::path& folder, long rows);

// Checks that head office holds the store's rows of the branch and the other branch's rows
// (or, after a refused transfer, exactly its old rows); stops the benchmark when it does not.
void verifyTransfer(const std::filesystem::path& folder, long rows, const std::string& who, bool refused = false);

// The child run of one side ("transfer-server", "transfer-floor", "transfer-refused"): prints
// CPU and wall seconds and the peak memory at the start and the end.
int runTransferChild(const std::string& who, const std::filesystem::path& folder, long rows);

// Every size: the sides alternating, each in a child process, then a refused run; the table of
// figures goes to out.
void measureTransfers(const std::filesystem::path& scratch, const std::vector<long>& sizes, std::ostream& out);

}  // namespace bench
