#include "platform/os/Format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace os {

std::string nonFiniteName(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-infinity" : "infinity";
}

std::string formatNumber(double value) {
    if (!std::isfinite(value)) throw NonFiniteNumber("Not a finite number: " + nonFiniteName(value));
    if (value == 0) return "0";
    // Most values are short: the shortest text that reads back as the value, when it has no
    // exponent and at most 15 significant digits, is already the value rounded to 15 digits
    // (the two differ by less than half a unit of the 16th digit), so the longer road below
    // would write the same. Every number of a wide upload passes here, often twice.
    char shortest[32];
    auto r = std::to_chars(shortest, shortest + sizeof shortest, value);
    if (r.ec == std::errc()) {
        int significant = 0;
        bool plain = true;
        for (const char* p = shortest; p != r.ptr && plain; ++p) {
            if (*p == 'e') plain = false;
            else if (*p >= '1' && *p <= '9') ++significant;
            else if (*p == '0' && significant > 0) ++significant;
        }
        if (plain && significant <= 15) return std::string(shortest, r.ptr);
    }
    // 15 significant digits decide the digits, and the exponent of that form how many of them
    // lie after the point. std::to_chars never looks at the locale: printf would write "12,5"
    // once anything in the process (the window toolkit does) switches to a German locale.
    char sci[32];
    auto s = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
    double rounded = value;
    std::from_chars(sci, s.ptr, rounded);
    const char* e = std::find(sci, s.ptr, 'e');
    int exponent = 0;
    if (e != s.ptr) std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), s.ptr, exponent);
    int decimals = std::clamp(14 - exponent, 0, 340);
    char fixed[720];
    auto f = std::to_chars(fixed, fixed + sizeof fixed, rounded, std::chars_format::fixed, decimals);
    std::string out(fixed, f.ptr);
    if (out.find('.') != std::string::npos) {
        while (!out.empty() && out.back() == '0') out.pop_back();
        if (!out.empty() && out.back() == '.') out.pop_back();
    }
    if (out == "-0") out = "0";
    return out;
}

std::string formatInteger(long long value) { return std::to_string(value); }

namespace {
bool blankOrControl(unsigned char c) { return c <= ' '; }
}  // namespace

std::string trim(std::string_view s) {
    while (!s.empty() && blankOrControl(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && blankOrControl(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // What std::tolower does in the C locale, where the program's character types stay (it
    // sets no LC_CTYPE): A to Z alone, without a call per character. Wide tables compare
    // hundreds of column names per statement.
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

namespace {
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset of the character with index `index` (or s.size()).
std::size_t byteOffset(std::string_view s, std::size_t index) {
    std::size_t i = 0, chars = 0;
    while (i < s.size() && chars < index) {
        ++i;
        while (i < s.size() && continuation(static_cast<unsigned char>(s[i]))) ++i;
        ++chars;
    }
    return i;
}
}  // namespace

std::size_t charLength(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if (!continuation(c)) ++n;
    return n;
}

std::string leftChars(std::string_view s, std::size_t count) { return std::string(s.substr(0, byteOffset(s, count))); }

std::string midChars(std::string_view s, std::size_t start, std::size_t count) {
    std::size_t from = byteOffset(s, start);
    std::string_view rest = s.substr(from);
    return std::string(rest.substr(0, byteOffset(rest, count)));
}

}  // namespace os
