#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Connection.h"

namespace db {

// A statement with its ":name" markers turned into the positional "?" that ODBC and SQLite bind
// by number, and for each "?" in turn the index of its parameter (a name used twice is bound
// twice).
struct PositionalStatement {
    std::string sql;
    std::vector<std::size_t> order;
};

// Markers are found outside text literals, quoted and bracketed names and comments, so that a
// ':' inside a value ("10:30:00") is never taken for one. Throws db::Error for a marker without a
// parameter, a parameter without a marker, a parameter named twice, or a bare "?" (which would
// take a value by position that nobody gave).
PositionalStatement positionalMarkers(std::string_view sql, const std::vector<Parameter>& params);

// The values of a statement in the order of its markers.
std::vector<std::string_view> orderedValues(const PositionalStatement& statement, const std::vector<Parameter>& params);

}  // namespace db
