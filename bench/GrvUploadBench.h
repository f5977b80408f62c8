#pragma once
// Goods-received voucher upload: N "STKGRV" store rows (ten lines, two claims, a rebate, two
// serial numbers, a charge, a discount, a supplier document and a line discount each) beside
// 100,000 vouchers at head office, drained by the real store pass, against the floor: the very
// statements the server ran replayed on the SQLite C API.
#include <filesystem>
#include <ostream>
#include <string>

namespace bench {

// Child process entry: who is "grv-trace", "grv-server" or "grv-floor"; prints the figures.
int runGrvChild(const std::string& who, const std::filesystem::path& folder, long n);

// Builds, runs (sides alternating, each in a child process) and prints the figures for 1,000
// and 10,000 vouchers.
void measureGrv(const std::filesystem::path& scratch, std::ostream& out);

}  // namespace bench
