#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace db::tsql {

// The lexer keeps only what the translation needs: where each token lies in the source, so
// that the SQLite text is the source copied through with a few spans replaced.
enum class Kind : std::uint8_t { Word, Name, Text, Number, Punct };

struct Token {
    Kind kind;
    char punct;     // Punct: the character
    bool national;  // Text: written N'...'
    std::uint32_t begin, end;
};

// Appends the tokens of the statement that starts at `from`, up to and including the ';' that
// ends it (none at the end of the text), and returns where the next one starts. A batch is
// lexed a statement at a time, so that a long one never holds tokens for the whole text.
// Throws db::Error for text that is not SQL (an unterminated literal, name or comment) and
// db::Unsupported for a block comment nested in another.
std::size_t lexStatement(std::string_view s, std::size_t from, std::vector<Token>& tokens);

// T-SQL keywords match in any letter case; only ASCII letters have one here.
inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

inline bool equalsUpper(std::string_view text, std::string_view upperWord) {
    if (text.size() != upperWord.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (upperAscii(text[i]) != upperWord[i]) return false;
    return true;
}

inline std::string toUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperAscii(c);
    return out;
}

// Whether the word is one of the upper-case words of the list.
template <std::size_t N>
bool listed(std::string_view word, const std::string_view (&upperWords)[N]) {
    for (std::string_view k : upperWords)
        if (equalsUpper(word, k)) return true;
    return false;
}

}  // namespace db::tsql
