#pragma once
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// One value of a result: SQL NULL, or its text (a BLOB's bytes), read like a
// std::optional<std::string>. Sixteen bytes: a value of up to 15 bytes stands in place, a longer
// one in bytes of its own, and one of a kilobyte or more (a file) in a string of its own, so
// that it is moved in and out without a copy. A wide result of short values (a purchase
// order's 20,000 lines of a hundred columns) so takes well under half of what an optional
// string per value took, and no value takes more.
class Cell {
public:
    Cell() noexcept { setTag(Null); }
    Cell(std::nullopt_t) noexcept : Cell() {}
    Cell(std::string_view value);
    Cell(const char* value) : Cell(std::string_view(value)) {}
    Cell(const std::string& value) : Cell(std::string_view(value)) {}
    Cell(std::string&& value);
    Cell(const Cell& other);
    Cell(Cell&& other) noexcept;
    Cell& operator=(const Cell& other);
    Cell& operator=(Cell&& other) noexcept;
    ~Cell() { reset(); }

    bool has_value() const noexcept { return tag() != Null; }
    explicit operator bool() const noexcept { return has_value(); }
    // The value, "" for NULL; valid while the cell stands unchanged.
    std::string_view view() const noexcept;
    std::string operator*() const { return std::string(view()); }
    std::string value_or(std::string_view fallback) const { return std::string(has_value() ? view() : fallback); }
    struct Arrow {
        std::string value;
        const std::string* operator->() const { return &value; }
    };
    Arrow operator->() const { return {**this}; }
    void reset() noexcept;
    // Moves the value out, "" for NULL, and leaves NULL.
    std::string take();

    friend bool operator==(const Cell& a, const Cell& b) noexcept {
        return a.has_value() == b.has_value() && a.view() == b.view();
    }

private:
    static constexpr unsigned char InPlace = 15, Heap = 0xFD, Long = 0xFE, Null = 0xFF;
    static constexpr std::size_t Whole = 1024;  // from this length on, a value is a string of its own
    unsigned char tag() const noexcept { return static_cast<unsigned char>(raw_[15]); }
    void setTag(unsigned char t) noexcept { raw_[15] = static_cast<char>(t); }
    void store(std::string_view value);
    std::string* longValue() const noexcept;
    void adopt(std::string* value) noexcept;

    // In place: the bytes; Heap: the address and length of bytes of their own; Long: a string's
    // address. raw_[15]: the length in place, or Heap, Long or Null.
    alignas(std::string*) char raw_[16];
};
static_assert(sizeof(Cell) == 16);

// How a test framework shows a cell: its text in quotes, or NULL.
std::ostream& operator<<(std::ostream& out, const Cell& cell);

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
