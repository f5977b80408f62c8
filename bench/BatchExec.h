#pragma once
// Batch execution: a replacement of one key's rows (one DELETE, then one INSERT per row) run
// through vlx_ExecSQL, against the same statements, already translated, run directly in one
// transaction on the SQLite C API.
#include <filesystem>

#include "BenchSupport.h"

namespace bench {

inline constexpr long BatchRows = 10000;

// Builds store.db with the price table the batch replaces, holding the key's old rows.
void buildBatchDatabase(const std::filesystem::path& folder);

// Seconds for the batch: from the first sfg_AddSQL to vlx_ExecSQL's return.
Timing serverBatch(const std::filesystem::path& folder);
// Seconds for the translated statements, begin to commit.
Timing floorBatch(const std::filesystem::path& folder);

void verifyBatch(const std::filesystem::path& folder, const char* who);

}  // namespace bench
