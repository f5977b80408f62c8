#pragma once
// Binary values that break any path that treats bytes as text: a NUL (C strings end there), 0xFF
// (no UTF-8), a quote (SQL literals), CR LF (line ends rewritten), nothing at all (NULL instead of
// empty), and 5 MB of every byte value (far beyond a driver's read buffer or a text column).
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

inline std::vector<std::pair<std::string, std::string>> awkwardBinaryValues() {
    std::string large(5 * 1024 * 1024, '\0');
    unsigned x = 12345;
    for (char& c : large) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return {
        {"NulAndFF", std::string("\x00\xff\x00\xfe", 4)},
        {"Quote", "it's a 'quoted' \"value\""},
        {"CrLf", "line\r\nnext\r\n\n\r"},
        {"Empty", ""},
        {"FiveMB", large},
    };
}

}  // namespace testsupport
