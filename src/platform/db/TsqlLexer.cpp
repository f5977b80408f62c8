/*
 * Cuts T-SQL text into tokens, one statement per call. A single loop looks at the character at i,
 * skips blanks and comments, and otherwise pushes one token and moves past it. The order of the
 * tests matters: comments, quoted runs and numbers are tried before words and single characters. A
 * caller passes the returned position back as `from` to read the next statement.
 */
#include "platform/db/TsqlLexer.h"

#include "platform/db/Error.h"

namespace db::tsql {

namespace {

// Bytes from 0x80 up count as letters, which keeps a UTF-8 name in one token without decoding it.
bool wordStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '@' || c == '#' || c >= 0x80; }
bool wordPart(unsigned char c) { return wordStart(c) || (c >= '0' && c <= '9') || c == '$'; }
bool digit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t lexStatement(std::string_view s, std::size_t from, std::vector<Token>& tokens) {
    const std::size_t n = s.size();
    std::size_t i = from;
    // Reads past the end give 0, which matches no test below, so looking one or two characters
    // ahead needs no bounds check.
    auto at = [&](std::size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(s[k]) : 0; };
    auto push = [&](Kind kind, std::size_t b, std::size_t e, char p = 0, bool national = false) {
        tokens.push_back(Token{kind, p, national, static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(e)});
    };
    // A quoted run closed by `close`, where two closers in a row stand for one.
    auto quoted = [&](std::size_t from, char close, const char* what) {
        std::size_t k = from;
        while (true) {
            k = s.find(close, k);
            if (k == std::string_view::npos) throw Error(std::string("Unterminated ") + what + " in the SQL text");
            // In 'it''s' the search stops at offset 3, sees another quote at 4 and goes on from 5;
            // the quote at 6 stands alone, so 7 is returned.
            if (at(k + 1) == static_cast<unsigned char>(close)) { k += 2; continue; }
            return k + 1;
        }
    };
    while (i < n) {
        unsigned char c = at(i);
        if (c <= ' ') { ++i; continue; }
        if (c == '-' && at(i + 1) == '-') {
            while (i < n && s[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && at(i + 1) == '*') {
            std::size_t close = s.find("*/", i + 2);
            if (close == std::string_view::npos) throw Error("Unterminated comment in the SQL text");
            // SQL Server nests block comments, SQLite ends one at the first "*/": the two
            // would not agree on where the statement goes on. An opener that shares its "*"
            // with the closer ("/* /*/") counts too: SQL Server reads it first.
            if (s.substr(i + 2, close + 1 - (i + 2)).find("/*") != std::string_view::npos)
                throw Unsupported("nested /* */ comment");
            i = close + 2;
            continue;
        }
        if (c == '\'') {
            std::size_t e = quoted(i + 1, '\'', "text literal");
            push(Kind::Text, i, e);
            i = e;
            continue;
        }
        // Must come before the word test, which would take the N as a name of its own. The token's
        // span includes the N.
        if ((c == 'N' || c == 'n') && at(i + 1) == '\'') {
            std::size_t e = quoted(i + 2, '\'', "text literal");
            push(Kind::Text, i, e, 0, true);
            i = e;
            continue;
        }
        if (c == '[') {
            std::size_t e = quoted(i + 1, ']', "bracketed name");
            push(Kind::Name, i, e);
            i = e;
            continue;
        }
        if (c == '"') {
            std::size_t e = quoted(i + 1, '"', "quoted name");
            push(Kind::Name, i, e);
            i = e;
            continue;
        }
        if (digit(c) || (c == '.' && digit(at(i + 1)))) {
            std::size_t e = i;
            while (digit(at(e)) || at(e) == '.') ++e;
            // An exponent is taken only when a digit follows: "1e+5" is one number, while "2e"
            // gives the number 2 and the word e.
            if ((at(e) == 'e' || at(e) == 'E') &&
                (digit(at(e + 1)) || ((at(e + 1) == '+' || at(e + 1) == '-') && digit(at(e + 2))))) {
                // Steps over the "e" and the sign or first digit after it.
                e += 2;
                while (digit(at(e))) ++e;
            }
            push(Kind::Number, i, e);
            i = e;
            continue;
        }
        if (wordStart(c)) {
            std::size_t e = i + 1;
            while (e < n && wordPart(at(e))) ++e;
            push(Kind::Word, i, e);
            i = e;
            continue;
        }
        push(Kind::Punct, i, i + 1, static_cast<char>(c));
        ++i;
        // A ';' inside a literal, a quoted name or a comment never gets here, so only a real one
        // ends the statement.
        if (c == ';') return i;
    }
    // The text ended without a ';'. No token is added when only blanks or comments were left.
    return i;
}

}  // namespace db::tsql
