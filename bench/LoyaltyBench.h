#pragma once
// The loyalty transfers: the whole membership down ("VIPALM") and up ("VIPBUM"), and a
// voucher order ("POSVON"), each once through the real handler and once as the same statements
// run on the bare SQLite handle, in child processes so that each side's peak memory is its own.
#include <filesystem>
#include <ostream>
#include <string>

#include "BenchSupport.h"

namespace bench {

inline constexpr long VoucherOrderRows = 20000;

// Which transfer, and which side of it.
using LoyaltyRun = ChildResult;

// Builds the databases of all three transfers for `members` members into `folder`:
// head.db holds the members (for the download) and the voucher order, store.db the members
// (for the upload); each target starts without them.
void buildLoyaltyDatabases(const std::filesystem::path& folder, long members);

// who: "alm-server", "alm-floor", "bum-server", "bum-floor", "von-server", "von-floor".
LoyaltyRun runLoyalty(const std::string& who, const std::filesystem::path& folder, long members);
// Stops the benchmark when the run did not leave every row where it belongs.
void verifyLoyalty(const std::string& who, const std::filesystem::path& folder, long members);

// Builds, runs (each side in a child process of this program, sides alternating) and prints
// the loyalty figures for 1,000 and 10,000 members.
void measureLoyalty(const std::filesystem::path& scratch, std::ostream& out);

}  // namespace bench
