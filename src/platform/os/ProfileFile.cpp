/*
 * Turns INI text into a list of sections in file order and answers look-ups from that list. load
 * reads the file's bytes and hands them to parse, which replaces whatever was held before; read
 * only searches. Duplicates are kept while parsing, so the search order alone decides which one
 * counts.
 */
#include "platform/os/ProfileFile.h"

#include <fstream>
#include <sstream>

#include "platform/os/Format.h"

namespace os {

namespace {

// A fixed set that ignores the locale. It includes '\r', which is how CRLF lines lose theirs,
// since parse splits on '\n' only.
bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view stripSpaces(std::string_view s) {
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view stripQuotes(std::string_view s) {
    // The length check keeps a lone quote from matching itself as both ends. One pair goes at
    // most: ""a"" becomes "a" with its inner quotes.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

bool ProfileFile::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Both failure returns come before parse, so the sections of an earlier load stay readable.
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    parse(text.str());
    return true;
}

void ProfileFile::parse(std::string_view text) {
    sections_.clear();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 byte-order mark
    Section* current = nullptr;                                       // keys before any section are unreachable
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = stripSpaces(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            std::size_t close = line.rfind(']');
            if (close == std::string_view::npos) continue;
            sections_.push_back({std::string(stripSpaces(line.substr(1, close - 1))), {}});
            // Taken afresh after each push_back, because growing the vector may move the sections.
            current = &sections_.back();
            continue;
        }
        std::size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos) continue;
        current->keys.emplace_back(std::string(stripSpaces(line.substr(0, equals))),
                                   std::string(stripSpaces(line.substr(equals + 1))));
    }
}

std::string ProfileFile::read(std::string_view section, std::string_view key, const std::string& fallback) const {
    section = stripSpaces(section);
    key = stripSpaces(key);
    for (const Section& s : sections_) {
        if (!equalsNoCase(s.name, section)) continue;
        // Only the first section of that name is searched, as the profile functions do.
        for (const auto& [name, value] : s.keys)
            if (equalsNoCase(name, key)) return std::string(stripQuotes(value));
        return fallback;
    }
    return fallback;
}

}  // namespace os
