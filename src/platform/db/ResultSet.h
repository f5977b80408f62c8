#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

using Cell = std::optional<std::string>;  // nullopt is SQL NULL; every value arrives as text

// A result set read in full: column names and rows of text cells. Numbers arrive in the
// database's own text form (fixed notation for the embedded backend).
struct ResultSet {
    std::vector<std::string> columns;
    std::vector<std::vector<Cell>> rows;
    // Per column: declared as a floating-point number (SQL Server's float and real; SQLite's
    // REAL and NUMERIC, which its ODBC driver describes so), the kinds of column that can hold
    // an infinity. Empty when nobody said.
    std::vector<bool> floating;

    // Index of a column by name, ignoring letter case; -1 when absent.
    int columnIndex(std::string_view name) const;
    bool isFloating(std::size_t column) const { return column < floating.size() && floating[column]; }
};

// One cell, read the way the suite's code reads fields: NULL is "" or 0.
class Field {
public:
    Field() = default;
    explicit Field(const Cell* cell) : cell_(cell) {}
    bool isNull() const { return cell_ == nullptr || !cell_->has_value(); }
    std::string asString() const;
    // Decimals are cut toward zero; throws db::Error for a text that is not a number or lies
    // beyond the range of a whole number.
    long long asInteger() const;
    double asFloat() const;       // throws db::Error for a text that is not a number
    bool asBoolean() const;       // "1", "-1", "true", "Y" are true

private:
    const Cell* cell_ = nullptr;
};

}  // namespace db
