#pragma once
// Sales document upload: N "POSASL" store rows (five lines and two serial numbers each, an
// ordinary debtor) beside 100,000 documents at head office, drained by the real store pass,
// against the floor: the very statements the server ran replayed on the SQLite C API.
#include <filesystem>
#include <ostream>
#include <string>

namespace bench {

// Child process entry: who is "sales-trace", "sales-server" or "sales-floor"; prints the figures.
int runSalesChild(const std::string& who, const std::filesystem::path& folder, long n);

// Builds, runs (sides alternating, each in a child process) and prints the figures for 1,000
// and 10,000 documents.
void measureSales(const std::filesystem::path& scratch, std::ostream& out);

}  // namespace bench
