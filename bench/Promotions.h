#pragma once
// Promotions: a contract of many lines downloaded through its handler, against reading the same
// rows and running the same statements straight on the SQLite C API; and a large promotion file
// uploaded with its header, against a bare BLOB read, bind and copy.
#include <filesystem>
#include <string>

#include "BenchSupport.h"

namespace bench {

inline constexpr long ContractLines = 20000;
inline constexpr long PromoFileBytes = 32L * 1024 * 1024;

// head.db with contract BIG of ContractLines lines (and two debtors and categories), store.db
// with an old copy of it.
void buildContractDatabases(const std::filesystem::path& folder);
Timing serverContract(const std::filesystem::path& folder);
Timing floorContract(const std::filesystem::path& folder);
void verifyContract(const std::filesystem::path& folder, const char* who);

// store.db with contract BIG and a file of PromoFileBytes; head.db with an older header and file.
void buildUploadDatabases(const std::filesystem::path& folder);
struct UploadResult {
    Timing time;
    long rssBeforeKiB = 0, peakAfterKiB = 0;  // of the process, around the upload
};
UploadResult serverUpload(const std::filesystem::path& folder);
UploadResult floorUpload(const std::filesystem::path& folder);
void verifyUpload(const std::filesystem::path& folder, const char* who);

// Measures both (each upload in a child process of its own, so that its peak memory is the
// upload's) and prints their table.
void measurePromotions(const std::filesystem::path& scratch);
// The child's side: "promo-upload-server" or "promo-upload-floor" on a prepared folder; prints
// CPU and wall seconds, resident KiB before and peak KiB after.
int runPromotionChild(const std::string& who, const std::filesystem::path& folder);

}  // namespace bench
