/*
 * Keeps each value of a result in sixteen bytes and turns it into text, a number or a boolean when
 * it is read. The last byte is a tag that says which form the rest takes, and copying, viewing and
 * freeing branch on it. The writing steps, store and adopt, free nothing, so they need a cell that
 * owns no memory; reset is what frees. A field only points at its cell and parses the text anew on
 * each read, so the cell must outlive it.
 */
#include "platform/db/ResultSet.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "platform/db/Error.h"

namespace db {

namespace {
// Column names are ASCII: folding A-Z inline spares a locale call per character, and a
// field is looked up by name for every row a handler reads.
char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}
}  // namespace

namespace {
// A heap value's bytes and length, as a cell keeps them.
struct HeapValue {
    char* bytes;
    std::uint32_t size;
};
}  // namespace

Cell::Cell(std::string_view value) { store(value); }

Cell::Cell(std::string&& value) {
    if (value.size() >= Whole) adopt(new std::string(std::move(value)));
    else store(value);
}

// Both owned forms get memory of their own; the others are whole in the sixteen bytes, tag
// included.
Cell::Cell(const Cell& other) {
    if (other.tag() == Long) adopt(new std::string(*other.longValue()));
    else if (other.tag() == Heap) store(other.view());
    else std::memcpy(raw_, other.raw_, sizeof raw_);
}

Cell::Cell(Cell&& other) noexcept {
    std::memcpy(raw_, other.raw_, sizeof raw_);
    // The memory now belongs to this cell; without this the other's destructor would free it as
    // well.
    other.setTag(Null);
}

Cell& Cell::operator=(const Cell& other) {
    // The copy is finished before the old value is freed, so a failed allocation leaves this cell
    // as it was.
    if (this != &other) *this = Cell(other);
    return *this;
}

Cell& Cell::operator=(Cell&& other) noexcept {
    if (this != &other) {
        reset();
        std::memcpy(raw_, other.raw_, sizeof raw_);
        other.setTag(Null);
    }
    return *this;
}

std::string_view Cell::view() const noexcept {
    switch (tag()) {
        case Null: return {};
        case Long: return *longValue();
        case Heap: {
            HeapValue h;
            std::memcpy(&h, raw_, sizeof h);
            return {h.bytes, h.size};
        }
        default: return {raw_, tag()};
    }
}

void Cell::reset() noexcept {
    if (tag() == Long) {
        delete longValue();
    } else if (tag() == Heap) {
        HeapValue h;
        std::memcpy(&h, raw_, sizeof h);
        delete[] h.bytes;
    }
    setTag(Null);
}

std::string Cell::take() {
    std::string value;
    if (tag() == Long) value = std::move(*longValue());
    else value = view();
    reset();
    return value;
}

void Cell::store(std::string_view value) {
    // 15 bytes fill raw_[0] to raw_[14] and leave raw_[15] for the tag; an empty text gets tag 0,
    // which keeps it apart from NULL. 16 to 1023 bytes go to an array, 1024 and more to a string.
    if (value.size() <= InPlace) {
        std::memcpy(raw_, value.data(), value.size());
        setTag(static_cast<unsigned char>(value.size()));
    } else if (value.size() < Whole) {
        HeapValue h{new char[value.size()], static_cast<std::uint32_t>(value.size())};
        std::memcpy(h.bytes, value.data(), value.size());
        std::memcpy(raw_, &h, sizeof h);
        // Set after the copy: where pointers take eight bytes, the struct's padding covers
        // raw_[15] and would overwrite an earlier tag.
        setTag(Heap);
    } else {
        adopt(new std::string(value));
    }
}

std::string* Cell::longValue() const noexcept {
    std::string* value;
    std::memcpy(&value, raw_, sizeof value);
    return value;
}

void Cell::adopt(std::string* value) noexcept {
    std::memcpy(raw_, &value, sizeof value);
    setTag(Long);
}

std::ostream& operator<<(std::ostream& out, const Cell& cell) {
    if (!cell) return out << "NULL";
    return out << '"' << cell.view() << '"';
}

int ResultSet::columnIndex(std::string_view name) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (equalsNoCase(columns[i], name)) return static_cast<int>(i);
    return -1;
}

std::string Field::asString() const { return isNull() ? std::string() : std::string(cell_->view()); }

long long Field::asInteger() const {
    if (isNull()) return 0;
    std::string_view s = trimmed(cell_->view());
    if (s.empty()) return 0;
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // 12.7 stops at the point, and a whole number too large for long long fails; both go on to the
    // floating-point read.
    if (ec == std::errc() && p == s.data() + s.size()) return v;
    // Decimal texts in an integer read: the suite's drivers truncate toward zero. A value
    // beyond the range of a whole number is an error, not whatever the conversion makes of it.
    double d = asFloat();
    // The upper bound is excluded because 2^63 is itself one too many; a NaN fails the comparisons
    // and so is refused.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        throw Error("'" + std::string(cell_->view()) + "' is out of the range of a whole number");
    return static_cast<long long>(d);
}

double Field::asFloat() const {
    if (isNull()) return 0.0;
    std::string_view s = trimmed(cell_->view());
    if (s.empty()) return 0.0;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up: 1,5 stops at the comma and is refused rather than read as 1.
    if (ec != std::errc() || p != s.data() + s.size())
        throw Error("'" + std::string(cell_->view()) + "' is not a valid floating point value");
    return v;
}

bool Field::asBoolean() const {
    if (isNull()) return false;
    std::string_view s = trimmed(cell_->view());
    return s == "1" || s == "-1" || equalsNoCase(s, "true") || equalsNoCase(s, "Y");
}

}  // namespace db
