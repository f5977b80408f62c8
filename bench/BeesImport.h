#pragma once
// The import of pending BEES orders ("BEEODG") from the fake BEES server on loopback, against
// the same reads and writes run directly on SQLite.
#include <filesystem>
#include <ostream>
#include <string>

#include "BenchSupport.h"

namespace bench {

inline constexpr int BeesLinesPerOrder = 5;

// common.db and store.db for an import of `orders` orders, and the orders as a JSON file.
void buildBeesDatabases(const std::filesystem::path& folder, long orders);

struct ImportResult {
    Timing total;     // the server's whole import, requests included
    Timing requests;  // the same requests alone (token, read, one notice per order)
    long peakStartKiB = 0, peakEndKiB = 0;
    long replyBytes = 0;
};

// The server's import through the store pass, from the fake at baseUrl (certificate caFile).
ImportResult serverImport(const std::filesystem::path& folder, long orders, const std::string& baseUrl,
                          const std::string& caFile);
// The import's statements on bare SQLite: per order the reads and one transaction of writes.
Timing floorImport(const std::filesystem::path& folder, long orders);
// Both leave the same orders, lines, stock updates and triggers.
void verifyImport(const std::filesystem::path& folder, long orders, const std::string& who);

// 250 and 1,000 orders, each side in a child process of its own, sides alternating; the fake
// runs in this process.
void measureBeesImport(const std::filesystem::path& scratch, std::ostream& out);

}  // namespace bench
