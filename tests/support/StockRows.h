#pragma once
// Rows of the wide layout tables for handler tests: one row filled after the layout's kinds
// with the values a test names, and a table's layout columns read back as one text.
#include <filesystem>
#include <map>
#include <string>

#include "host/Layouts.h"
#include "support/TableRows.h"

namespace testsupport {

// One row of company "01", branch "001": every other column named after itself and the
// origin ("head Description1"), whole numbers 7, floating-point numbers 2.5, then the given
// values (SQL literals are not needed: each is quoted).
void putRow(const std::filesystem::path& db, const host::Layout& layout,
            const std::map<std::string, std::string>& values, const std::string& origin = "head");

// The layout's columns of the rows that meet the condition, in layout order, one line per
// row in a stable order; the excepted column is left out.
std::string layoutRows(const std::filesystem::path& db, const host::Layout& layout, const std::string& where,
                       const std::string& except = "");

}  // namespace testsupport
