#pragma once
// Reading written rows back: one cell of a result set by column name, a list of expected
// cells, and a text value that every writer must carry through untouched.
#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include "platform/db/ResultSet.h"

namespace testsupport {

// A quote, a statement separator and letters outside ASCII, in one value.
inline const std::string Tricky = "O'Neil; Ünal straße";

// The text of one cell; "<missing>" for a column or row the result set does not have and
// "<null>" for NULL, so that neither can pass for an empty text.
inline std::string cell(const db::ResultSet& rs, const std::string& column, std::size_t row = 0) {
    int i = rs.columnIndex(column);
    if (i < 0 || row >= rs.rows.size()) return "<missing>";
    return rs.rows[row][i].value_or("<null>");
}

// Each listed column of one row holds the listed text.
inline void expectCells(const db::ResultSet& rs, std::span<const std::pair<const char*, std::string>> expected,
                        std::size_t row = 0) {
    for (const auto& [column, value] : expected) EXPECT_EQ(cell(rs, column, row), value) << column;
}

}  // namespace testsupport
