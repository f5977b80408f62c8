/*
 * Turns a JSON tree into compact ASCII text by walking it recursively and appending to one output
 * string. Arrays and objects call back into the walk for their children, while member names and
 * string values share one escaping routine, which copies plain runs whole and decodes the rest
 * from UTF-8 one code point at a time. The two public functions are thin entries to the same code,
 * so a lone string and a string inside a tree come out identically.
 */
#include "bees/BeesJson.h"

#include <cmath>
#include <cstdio>

#include "platform/os/Format.h"

namespace bees {

namespace {

// The mask holds the value to four hex digits, so backslash, u, digits and terminator take 7 of
// the 8 bytes.
void unicodeEscape(std::string& out, unsigned unit) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", unit & 0xFFFFu);
    out += buf;
}

// One code point from UTF-8 at s[i]; advances i. Returns U+FFFD for a malformed, overlong or
// surrogate sequence, consuming one byte so that what follows is still read.
unsigned nextCodePoint(const std::string& s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    int extra;
    unsigned cp;
    if (b < 0x80) {
        ++i;
        return b;
    } else if ((b & 0xE0) == 0xC0) {
        extra = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        cp = b & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The last continuation byte would sit at i + extra, so a sequence cut off by the end of the
    // text stops here, before the loop below could read past it.
    if (i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Smallest value that needs each length, indexed by extra. Bytes C0 AF decode to 0x2F, below
    // 0x80, so C0 gives U+FFFD and AF, then read alone as a stray byte, gives another.
    static const unsigned minimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return cp;
}

// Printable ASCII but the quote and the backslash goes out as it is.
bool plain(unsigned char c) { return c >= 32 && c <= 127 && c != '"' && c != '\\'; }

void writeString(std::string& out, const std::string& s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        // Runs of plain characters, most of any text, are copied whole.
        std::size_t run = i;
        while (run < s.size() && plain(static_cast<unsigned char>(s[run]))) ++run;
        if (run > i) {
            out.append(s, i, run - i);
            i = run;
            continue;
        }
        // nextCodePoint moves i forward by at least one byte on every path, which is what ends
        // this loop.
        unsigned cp = nextCodePoint(s, i);
        if (cp == '"') {
            out += "\\\"";
        } else if (cp == '\\') {
            out += "\\\\";
        } else if (cp >= 32 && cp <= 127) {
            out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
            unicodeEscape(out, cp);
        } else {
            cp -= 0x10000;
            unicodeEscape(out, 0xD800 + (cp >> 10));
            unicodeEscape(out, 0xDC00 + (cp & 0x3FF));
        }
    }
    out += '"';
}

void write(std::string& out, const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            out += "null";
            break;
        case Json::value_t::boolean:
            out += v.get<bool>() ? "true" : "false";
            break;
        case Json::value_t::number_integer:
            out += os::formatInteger(v.get<long long>());
            break;
        case Json::value_t::number_unsigned:
            out += std::to_string(v.get<unsigned long long>());
            break;
        case Json::value_t::number_float: {
            double d = v.get<double>();
            // JSON has no notation for infinity or NaN, so they become null.
            out += std::isfinite(d) ? os::formatNumber(d) : "null";
            break;
        }
        case Json::value_t::string:
            writeString(out, v.get_ref<const std::string&>());
            break;
        case Json::value_t::binary:
            out += "null";
            break;
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json& e : v) {
                if (!first) out += ',';
                first = false;
                write(out, e);
            }
            out += ']';
            break;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += ',';
                first = false;
                writeString(out, it.key());
                out += ':';
                write(out, it.value());
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

void appendJsonString(std::string& out, const std::string& text) { writeString(out, text); }

std::string jsonText(const Json& value) {
    std::string out;
    write(out, value);
    return out;
}

}  // namespace bees
