#include "platform/os/Format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

namespace os {

std::string formatNumber(double value) {
    if (std::isnan(value) || std::isinf(value)) return "0";
    if (value == 0) return "0";
    // 15 significant digits decide the digits; %f then writes them without an exponent.
    char sci[64];
    std::snprintf(sci, sizeof sci, "%.14e", value);
    double rounded = std::strtod(sci, nullptr);
    int exponent = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
    int decimals = 14 - exponent;
    if (decimals < 0) decimals = 0;
    if (decimals > 340) decimals = 340;
    std::string out(400, '\0');
    int n = std::snprintf(out.data(), out.size(), "%.*f", decimals, rounded);
    out.resize(static_cast<std::size_t>(n));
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
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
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
