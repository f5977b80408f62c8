#include "platform/db/ResultSet.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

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

int ResultSet::columnIndex(std::string_view name) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (equalsNoCase(columns[i], name)) return static_cast<int>(i);
    return -1;
}

std::string Field::asString() const { return isNull() ? std::string() : **cell_; }

long long Field::asInteger() const {
    if (isNull()) return 0;
    std::string_view s = trimmed(**cell_);
    if (s.empty()) return 0;
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc() && p == s.data() + s.size()) return v;
    // Decimal texts in an integer read: the suite's drivers truncate toward zero. A value
    // beyond the range of a whole number is an error, not whatever the conversion makes of it.
    double d = asFloat();
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        throw Error("'" + std::string(**cell_) + "' is out of the range of a whole number");
    return static_cast<long long>(d);
}

double Field::asFloat() const {
    if (isNull()) return 0.0;
    std::string_view s = trimmed(**cell_);
    if (s.empty()) return 0.0;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        throw Error("'" + std::string(**cell_) + "' is not a valid floating point value");
    return v;
}

bool Field::asBoolean() const {
    if (isNull()) return false;
    std::string_view s = trimmed(**cell_);
    return s == "1" || s == "-1" || equalsNoCase(s, "true") || equalsNoCase(s, "Y");
}

}  // namespace db
