#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace os {

// An INI file ("[Section]" lines and "Key=Value" lines) read by the rules of the Windows
// profile-file functions that wrote and read the suite's configuration files:
// - section and key names are matched without regard to letter case, and blanks around a
//   name (in the file or in the request) are not part of it;
// - a value is the text after the first "=", without the blanks around it; a value written
//   in a matching pair of single or double quotes loses the quotes; nothing else is done
//   to it (no inline comments, no continuation lines, no escapes);
// - lines starting with ";" are comments; when a section or a key occurs twice, the first
//   one counts;
// - a key that is present with an empty value reads as empty, not as the default.
class ProfileFile {
public:
    // Reads the whole file; false when it cannot be opened or read.
    bool load(const std::string& path);
    // Parses text already in memory (the file's bytes).
    void parse(std::string_view text);

    // The value of key in section, or fallback when the section or the key is missing.
    std::string read(std::string_view section, std::string_view key, const std::string& fallback) const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    std::vector<Section> sections_;
};

}  // namespace os
