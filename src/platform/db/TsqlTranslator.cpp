#include "platform/db/TsqlTranslator.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

#include "platform/db/Error.h"

namespace db::tsql {

namespace {

// The lexer keeps only what the translation needs: where each token lies in the source, so
// that the SQLite text is the source copied through with a few spans replaced.
enum class Kind : std::uint8_t { Word, Name, Text, Number, Punct };

struct Token {
    Kind kind;
    char punct;     // Punct: the character
    bool national;  // Text: written N'...'
    std::uint32_t begin, end;
};

bool wordStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '@' || c == '#' || c >= 0x80; }
bool wordPart(unsigned char c) { return wordStart(c) || (c >= '0' && c <= '9') || c == '$'; }
bool digit(unsigned char c) { return c >= '0' && c <= '9'; }

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool equalsUpper(std::string_view text, std::string_view upperWord) {
    if (text.size() != upperWord.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (upperAscii(text[i]) != upperWord[i]) return false;
    return true;
}

std::string toUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperAscii(c);
    return out;
}

// Appends the tokens of the statement that starts at `from`, up to and including the ';' that
// ends it (none at the end of the text), and returns where the next one starts. A batch is
// lexed a statement at a time, so that a long one never holds tokens for the whole text.
std::size_t lexStatement(std::string_view s, std::size_t from, std::vector<Token>& tokens) {
    const std::size_t n = s.size();
    std::size_t i = from;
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
            if ((at(e) == 'e' || at(e) == 'E') &&
                (digit(at(e + 1)) || ((at(e + 1) == '+' || at(e + 1) == '-') && digit(at(e + 2))))) {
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
        if (c == ';') return i;
    }
    return i;
}

// Words that may stand before '(' without being a function call.
bool keywordBeforeParen(std::string_view w) {
    static constexpr std::string_view words[] = {
        "IN",   "EXISTS", "VALUES", "AND",   "OR",    "NOT",      "ON",   "WHERE", "SELECT", "FROM", "AS",
        "JOIN", "WHEN",   "THEN",   "ELSE",  "CASE",  "LIKE",     "BY",   "SET",   "IS",     "ALL",  "UNION",
        "ANY",  "SOME",   "INTO",   "END",   "HAVING", "BETWEEN", "ESCAPE", "EXCEPT", "INTERSECT", "DISTINCT"};
    for (std::string_view k : words)
        if (equalsUpper(w, k)) return true;
    return false;
}

// The functions SQL Server and the embedded backend (with its registered rules) compute alike.
bool supportedFunction(std::string_view w) {
    // Not AVG: SQL Server averages whole-number columns to a whole number, decimals to a
    // decimal, and SQLite stores a decimal without a fraction as a whole number, so the two
    // cannot be told apart here.
    static constexpr std::string_view names[] = {"COUNT",  "SUM", "MIN",   "MAX",   "CONCAT",
                                                 "ISNULL", "LEN", "UPPER", "LOWER", "ABS", "COALESCE"};
    for (std::string_view k : names)
        if (equalsUpper(w, k)) return true;
    return false;
}

// Functions whose result may be a text: SQLite compares such a result by bytes, SQL Server by
// the database's collation, so the result is given the collation of our text columns.
bool textResult(std::string_view w) {
    static constexpr std::string_view names[] = {"UPPER", "LOWER", "CONCAT", "ISNULL", "COALESCE", "MIN", "MAX"};
    for (std::string_view k : names)
        if (equalsUpper(w, k)) return true;
    return false;
}

// Words of SQLite's dialect that SQL Server does not read the same way, or at all.
bool sqliteOnlyWord(std::string_view w) {
    static constexpr std::string_view words[] = {
        "LIMIT", "OFFSET", "GLOB", "REGEXP", "MATCH", "RETURNING", "NOTNULL", "TRUE", "FALSE", "ROWID", "OID",
        "_ROWID_", "COLLATE", "CONFLICT", "INDEXED", "RAISE", "NOTHING", "PRAGMA"};
    for (std::string_view k : words)
        if (equalsUpper(w, k)) return true;
    return false;
}

// Deeper IF EXISTS ... ELSE IF chains are refused: each level is a level of recursion here.
constexpr int MaxIfDepth = 16;
// More + in one statement is refused: each one's operands are found by walking the statement.
constexpr int MaxPlusOperators = 1000;

class Translator {
public:
    Translator(std::string_view source, const NowText& now, const std::vector<std::string>& boundNames)
        : src_(source), now_(now), bound_(boundNames) {}

    // A text that is not SQL is refused before any construct outside the subset, wherever the
    // two lie in the batch: so the text after a refused statement is still lexed.
    std::vector<Step> batch() {
        // SQLite reads a statement only up to a NUL: "DELETE FROM X<NUL> WHERE ..." would run
        // as a DELETE of every row. No value of ours carries one (quoted() drops it), so one
        // here means the text was built wrongly.
        if (src_.find('\0') != std::string_view::npos) throw Error("The SQL text holds a NUL character");
        std::vector<Step> steps;
        std::size_t pos = 0;
        while (pos < src_.size()) {
            // The ';' before the statement stays in front of it, so that the statement sees
            // the same neighbours as in a list of the whole batch's tokens.
            std::optional<Token> before;
            if (!toks_.empty() && isPunct(toks_.size() - 1, ';')) before = toks_.back();
            toks_.clear();
            if (before) toks_.push_back(*before);
            const std::size_t b = toks_.size();
            pos = lexStatement(src_, pos, toks_);
            std::size_t e = toks_.size();
            if (e > b && isPunct(e - 1, ';')) --e;
            if (e == b) continue;
            try {
                steps.push_back(statement(b, e));
            } catch (...) {
                std::exception_ptr refusal = std::current_exception();
                std::vector<Token> rest;
                while (pos < src_.size()) {
                    rest.clear();
                    pos = lexStatement(src_, pos, rest);
                }
                std::rethrow_exception(refusal);
            }
        }
        return steps;
    }

private:
    std::string_view text(std::size_t k) const { return src_.substr(toks_[k].begin, toks_[k].end - toks_[k].begin); }
    bool isWord(std::size_t k, std::string_view upperWord) const {
        return k < toks_.size() && toks_[k].kind == Kind::Word && equalsUpper(text(k), upperWord);
    }
    bool isPunct(std::size_t k, char c) const {
        return k < toks_.size() && toks_[k].kind == Kind::Punct && toks_[k].punct == c;
    }
    // A name without its brackets or quotes.
    std::string bareName(std::size_t k) const {
        std::string_view t = text(k);
        if (toks_[k].kind != Kind::Name) return std::string(t);
        std::string out;
        char close = t.front() == '[' ? ']' : '"';
        for (std::size_t i = 1; i + 1 < t.size(); ++i) {
            out += t[i];
            if (t[i] == close) ++i;
        }
        return out;
    }
    bool isOwnerPrefix(std::size_t k, std::size_t e) const {
        if (k + 1 >= e || !isPunct(k + 1, '.')) return false;
        if (k > 0 && isPunct(k - 1, '.')) return false;
        if (toks_[k].kind == Kind::Word) return equalsUpper(text(k), "DBO");
        return toks_[k].kind == Kind::Name && equalsUpper(bareName(k), "DBO");
    }
    std::string literalContent(std::size_t k) const {
        std::string_view t = text(k);
        std::size_t from = toks_[k].national ? 2 : 1;
        std::string out;
        for (std::size_t i = from; i + 1 < t.size(); ++i) {
            out += t[i];
            if (t[i] == '\'') ++i;
        }
        return out;
    }
    const std::string& nowLiteral() {
        if (nowLiteral_.empty()) nowLiteral_ = "'" + now_() + "'";
        return nowLiteral_;
    }
    std::size_t matchingParen(std::size_t open, std::size_t e) const {
        int depth = 0;
        for (std::size_t k = open; k < e; ++k) {
            if (isPunct(k, '(')) ++depth;
            else if (isPunct(k, ')') && --depth == 0) return k;
        }
        throw Error("Unbalanced parentheses in the SQL text");
    }

    Step statement(std::size_t b, std::size_t e) {
        if (toks_[b].kind != Kind::Word) throw Unsupported("statement starting with " + std::string(text(b)));
        std::string_view w = text(b);
        if (equalsUpper(w, "SELECT") || equalsUpper(w, "INSERT") || equalsUpper(w, "UPDATE") ||
            equalsUpper(w, "DELETE"))
            return sqlStep(rewrite(b, e, false));
        if (equalsUpper(w, "TRUNCATE")) return truncate(b, e);
        if (equalsUpper(w, "IF")) return ifExists(b, e);
        if (equalsUpper(w, "EXEC") || equalsUpper(w, "EXECUTE")) return exec(b, e);
        if (equalsUpper(w, "CREATE") || equalsUpper(w, "DROP") || equalsUpper(w, "ALTER"))
            return sqlStep(rewrite(b, e, true));
        if (equalsUpper(w, "BEGIN")) throw Unsupported("BEGIN ... END block or transaction");
        if (equalsUpper(w, "WITH")) throw Unsupported("WITH (common table expression)");
        throw Unsupported(toUpper(w));
    }

    static Step sqlStep(std::string sql) {
        Step s;
        s.sql = std::move(sql);
        return s;
    }

    Step truncate(std::size_t b, std::size_t e) {
        if (!isWord(b + 1, "TABLE") || b + 2 >= e) throw Unsupported("TRUNCATE without TABLE");
        for (std::size_t k = b + 2; k < e; ++k)
            if (toks_[k].kind != Kind::Word && toks_[k].kind != Kind::Name && !isPunct(k, '.'))
                throw Unsupported("TRUNCATE TABLE with more than a table name");
        return sqlStep("DELETE FROM " + rewrite(b + 2, e, true));
    }

    Step ifExists(std::size_t b, std::size_t e) {
        struct Level {
            int& depth;
            explicit Level(int& d) : depth(d) {
                if (++depth > MaxIfDepth)
                    throw Unsupported("IF EXISTS ... ELSE IF chain deeper than " + std::to_string(MaxIfDepth));
            }
            ~Level() { --depth; }
        } level(ifDepth_);
        if (isWord(b + 1, "NOT")) throw Unsupported("IF NOT EXISTS");
        if (!isWord(b + 1, "EXISTS") || !isPunct(b + 2, '(')) throw Unsupported("IF without EXISTS");
        std::size_t close = matchingParen(b + 2, e);
        if (close == b + 3 || !isWord(b + 3, "SELECT")) throw Unsupported("IF EXISTS without a SELECT");
        // The ELSE of this IF is the first one outside parentheses and CASE expressions.
        std::size_t elseAt = e;
        int depth = 0, cases = 0;
        for (std::size_t k = close + 1; k < e && elseAt == e; ++k) {
            if (isPunct(k, '(')) ++depth;
            else if (isPunct(k, ')')) --depth;
            else if (depth == 0 && isWord(k, "CASE")) ++cases;
            else if (depth == 0 && cases > 0 && isWord(k, "END")) --cases;
            else if (depth == 0 && cases == 0 && isWord(k, "ELSE")) elseAt = k;
        }
        if (elseAt == close + 1 || close + 1 >= e) throw Unsupported("IF EXISTS without a statement");
        if (isWord(close + 1, "IF")) throw Unsupported("IF nested in IF");
        Step s;
        s.kind = Step::Kind::IfExists;
        s.sql = rewrite(b + 3, close, false);
        s.whenTrue.push_back(statement(close + 1, elseAt));
        if (elseAt < e) {
            if (elseAt + 1 >= e) throw Unsupported("ELSE without a statement");
            s.whenFalse.push_back(statement(elseAt + 1, e));
        }
        return s;
    }

    Step exec(std::size_t b, std::size_t e) {
        std::size_t k = b + 1;
        if (k < e && isOwnerPrefix(k, e)) k += 2;
        if (k >= e || (toks_[k].kind != Kind::Word && toks_[k].kind != Kind::Name))
            throw Unsupported("EXEC of a statement text");
        Step s;
        s.kind = Step::Kind::Exec;
        s.procedure = toUpper(bareName(k));
        if (s.procedure.front() == '@') throw Unsupported("EXEC with a return variable");
        ++k;
        for (bool first = true; k < e; first = false) {
            if (!first) {
                if (!isPunct(k, ',')) throw Unsupported("EXEC argument " + std::string(text(k)));
                if (++k >= e) throw Unsupported("EXEC with an empty argument");
            }
            const Token& t = toks_[k];
            if (t.kind == Kind::Text) {
                s.arguments.emplace_back(literalContent(k));
            } else if (t.kind == Kind::Number) {
                s.arguments.emplace_back(std::string(text(k)));
            } else if (isPunct(k, '-') && k + 1 < e && toks_[k + 1].kind == Kind::Number) {
                s.arguments.emplace_back("-" + std::string(text(++k)));
            } else if (isWord(k, "NULL")) {
                s.arguments.emplace_back(std::nullopt);
            } else if (t.kind == Kind::Word && text(k).front() == '@') {
                throw Unsupported("EXEC with named or variable arguments");
            } else {
                throw Unsupported("EXEC argument " + std::string(text(k)));
            }
            ++k;
        }
        return s;
    }

    // --- operands of a binary + -------------------------------------------------------------

    // Words that never end an operand: a + after one of them is a sign.
    bool operatorWord(std::size_t k) const {
        static constexpr std::string_view words[] = {"SELECT", "WHERE", "AND",  "OR",     "NOT",    "THEN",
                                                     "ELSE",   "WHEN",  "SET",  "ON",     "BY",     "IN",
                                                     "IS",     "LIKE",  "BETWEEN", "VALUES", "CASE", "DISTINCT",
                                                     "ALL",    "TOP",   "HAVING", "EXISTS", "FROM", "ESCAPE",
                                                     "UNION",  "EXCEPT", "INTERSECT", "AS", "RETURN", "ANY", "SOME"};
        for (std::string_view w : words)
            if (isWord(k, w)) return true;
        return false;
    }
    bool endsOperand(std::size_t k) const {
        const Token& t = toks_[k];
        if (t.kind == Kind::Text || t.kind == Kind::Number || t.kind == Kind::Name) return true;
        if (t.kind == Kind::Punct) return t.punct == ')';
        return !operatorWord(k);
    }
    bool arithmetic(std::size_t k) const {
        return isPunct(k, '+') || isPunct(k, '-') || isPunct(k, '*') || isPunct(k, '/') || isPunct(k, '%');
    }
    // A sign: a + or - that follows no operand.
    bool sign(std::size_t k, std::size_t b) const {
        return (isPunct(k, '+') || isPunct(k, '-')) && (k == b || !endsOperand(k - 1));
    }
    std::size_t openParenOf(std::size_t close, std::size_t b) const {
        int depth = 0;
        for (std::size_t k = close + 1; k-- > b;) {
            if (isPunct(k, ')')) ++depth;
            else if (isPunct(k, '(') && --depth == 0) return k;
        }
        throw Error("Unbalanced parentheses in the SQL text");
    }
    std::size_t caseOf(std::size_t endAt, std::size_t b) const {
        int depth = 0;
        for (std::size_t k = endAt + 1; k-- > b;) {
            if (isWord(k, "END")) ++depth;
            else if (isWord(k, "CASE") && --depth == 0) return k;
        }
        throw Unsupported("END without CASE");
    }
    std::size_t endOfCase(std::size_t caseAt, std::size_t e) const {
        int depth = 0;
        for (std::size_t k = caseAt; k < e; ++k) {
            if (isWord(k, "CASE")) ++depth;
            else if (isWord(k, "END") && --depth == 0) return k;
        }
        throw Unsupported("CASE without END");
    }
    // The first token of the primary (a value, a name, a call, a parenthesis or a CASE) whose
    // last token is k.
    std::size_t primaryStart(std::size_t k, std::size_t b) const {
        if (isPunct(k, ')')) {
            std::size_t open = openParenOf(k, b);
            if (open > b && toks_[open - 1].kind == Kind::Word && !operatorWord(open - 1)) return open - 1;
            return open;
        }
        if (isWord(k, "END")) return caseOf(k, b);
        while (k >= b + 2 && isPunct(k - 1, '.') &&
               (toks_[k - 2].kind == Kind::Word || toks_[k - 2].kind == Kind::Name))
            k -= 2;
        return k;
    }
    // The last token of the primary that begins at k; e when there is none.
    std::size_t primaryEnd(std::size_t k, std::size_t e) const {
        if (k >= e) return e;
        const Token& t = toks_[k];
        if (isPunct(k, '(')) return matchingParen(k, e);
        if (isWord(k, "CASE")) return endOfCase(k, e);
        if (t.kind == Kind::Text || t.kind == Kind::Number) return k;
        if (t.kind != Kind::Word && t.kind != Kind::Name) return e;
        if (operatorWord(k)) return e;
        while (k + 2 < e && isPunct(k + 1, '.') && (toks_[k + 2].kind == Kind::Word || toks_[k + 2].kind == Kind::Name))
            k += 2;
        if (isPunct(k + 1, '(')) return matchingParen(k + 1, e);
        return k;
    }
    // Operands of the binary + at k: its left one runs back over + - * / % (all bind at least
    // as tightly and from the left), its right one forward over * / % only.
    std::pair<std::size_t, std::size_t> plusOperands(std::size_t k, std::size_t b, std::size_t e) const {
        std::size_t left = primaryStart(k - 1, b);
        while (true) {
            while (left > b && sign(left - 1, b)) --left;
            if (left >= b + 2 && arithmetic(left - 1) && !sign(left - 1, b) && endsOperand(left - 2)) {
                left = primaryStart(left - 2, b);
                continue;
            }
            break;
        }
        std::size_t right = k + 1;
        while (true) {
            while (right < e && sign(right, b)) ++right;
            right = primaryEnd(right, e);
            if (right >= e) throw Unsupported("+ without an operand after it");
            if (right + 2 < e && (isPunct(right + 1, '*') || isPunct(right + 1, '/') || isPunct(right + 1, '%'))) {
                right += 2;
                continue;
            }
            break;
        }
        return {left, right};
    }

    // A sub-select opened at k stands for one value (not a table, an IN list or an EXISTS):
    // it follows an operator, a comma, a parenthesis or a word that an expression follows.
    bool scalarSubqueryAt(std::size_t k, std::size_t b) const {
        if (k == b) return false;
        const std::size_t p = k - 1;
        if (toks_[p].kind == Kind::Punct) {
            static constexpr std::string_view before = "=<>!+-*,(";
            return before.find(toks_[p].punct) != std::string_view::npos;
        }
        static constexpr std::string_view words[] = {"SELECT", "WHERE", "AND", "OR", "NOT", "ON", "HAVING", "WHEN",
                                                     "THEN", "ELSE", "CASE", "BETWEEN", "LIKE", "DISTINCT"};
        for (std::string_view w : words)
            if (isWord(p, w)) return true;
        return false;
    }

    // Text put in before or after a token by the rewrite. Of several at one place, closers go
    // first, inner ones before outer ones; then openers, outer ones first.
    struct Insertion {
        std::uint32_t pos;
        bool opener;
        std::int64_t nesting;  // closers: the construct's first token; openers: its last
        std::string text;
        bool operator<(const Insertion& o) const {
            if (pos != o.pos) return pos < o.pos;
            if (opener != o.opener) return !opener;
            return nesting > o.nesting;
        }
    };

    // Copies the statement's source through, replacing the spans the subset rewrites. In DDL
    // only the owner prefix, N'' literals and bracketed names are touched. A span taken out
    // leaves a blank, so that its neighbours never run into one token.
    std::string rewrite(std::size_t b, std::size_t e, bool ddl) {
        std::string out;
        std::uint32_t cursor = toks_[b].begin;
        out.reserve(toks_[e - 1].end - cursor + 16);

        std::vector<Insertion> inserts;
        std::vector<bool> plusAt;
        if (!ddl) {
            plusAt.assign(e - b, false);
            int pluses = 0;
            for (std::size_t k = b; k < e; ++k) {
                if (isPunct(k, '+') && isPunct(k + 1, '=') && toks_[k + 1].begin == toks_[k].end)
                    throw Unsupported("+= assignment");
                if (isPunct(k, '+') && !sign(k, b)) {
                    if (++pluses > MaxPlusOperators) throw Unsupported("more than 1000 + in one statement");
                    auto [left, right] = plusOperands(k, b, e);
                    plusAt[k - b] = true;
                    inserts.push_back({toks_[left].begin, true, static_cast<std::int64_t>(right), "TSQL_ADD("});
                    inserts.push_back({toks_[right].end, false, static_cast<std::int64_t>(left), ") COLLATE TSQL"});
                } else if (toks_[k].kind == Kind::Word && isPunct(k + 1, '(') && textResult(text(k)) &&
                           !(k > b && isPunct(k - 1, '.'))) {
                    std::size_t close = matchingParen(k + 1, e);
                    inserts.push_back({toks_[close].end, false, static_cast<std::int64_t>(k), " COLLATE TSQL"});
                } else if (isPunct(k, '(') && isWord(k + 1, "SELECT") && scalarSubqueryAt(k, b)) {
                    // SQLite compares a sub-select's value by bytes, whatever column it came from.
                    std::size_t close = matchingParen(k, e);
                    inserts.push_back({toks_[close].end, false, static_cast<std::int64_t>(k), " COLLATE TSQL"});
                }
            }
            std::sort(inserts.begin(), inserts.end());
        }
        std::size_t nextInsert = 0;
        auto emitTo = [&](std::uint32_t pos) {
            for (; nextInsert < inserts.size() && inserts[nextInsert].pos <= pos; ++nextInsert) {
                const Insertion& in = inserts[nextInsert];
                if (in.pos > cursor) {
                    out.append(src_.data() + cursor, in.pos - cursor);
                    cursor = in.pos;
                }
                out.append(in.text);
            }
            if (pos > cursor) {
                out.append(src_.data() + cursor, pos - cursor);
                cursor = pos;
            }
        };
        auto replace = [&](std::uint32_t from, std::uint32_t to, std::string_view with) {
            emitTo(from);
            out.append(with);
            cursor = to;
        };
        auto glued = [&](std::size_t k) { return k + 1 < e && toks_[k + 1].begin == toks_[k].end; };

        enum class Verb { Select, Insert, Update, Delete, Other } verb = Verb::Other;
        if (!ddl) {
            if (isWord(b, "SELECT")) verb = Verb::Select;
            else if (isWord(b, "INSERT")) verb = Verb::Insert;
            else if (isWord(b, "UPDATE")) verb = Verb::Update;
            else if (isWord(b, "DELETE")) verb = Verb::Delete;
            if (verb == Verb::Insert && !isWord(b + 1, "INTO")) throw Unsupported("INSERT without INTO");
            if (verb == Verb::Delete && !isWord(b + 1, "FROM")) throw Unsupported("DELETE without FROM");
        }

        struct Limit {
            int depth;
            std::string_view count;
        };
        std::vector<Limit> limits;  // SELECTs with TOP whose end is not reached yet
        // The UNION, EXCEPT or INTERSECT seen so far at each depth: a LIMIT after one of them
        // would cut the whole compound, where TOP cuts only its own SELECT.
        std::vector<std::string> setOperators(1);
        int depth = 0;
        int deleteFroms = 0;

        for (std::size_t k = b; k < e; ++k) {
            const Token& t = toks_[k];
            if (t.kind == Kind::Text) {
                if (t.national) replace(t.begin, t.begin + 1, " ");
                continue;
            }
            if (t.kind == Kind::Name) {
                if (isOwnerPrefix(k, e)) {
                    replace(t.begin, toks_[k + 1].end, " ");
                    ++k;
                    continue;
                }
                // SQLite reads no "]]" inside brackets; the same name in double quotes it does.
                if (text(k).front() == '[' && text(k).find("]]") != std::string_view::npos) {
                    std::string quotedName = "\"";
                    for (char c : bareName(k)) quotedName += c == '"' ? std::string("\"\"") : std::string(1, c);
                    replace(t.begin, t.end, quotedName + "\"");
                }
                continue;
            }
            if (t.kind == Kind::Number) {
                if (!ddl && glued(k) && toks_[k + 1].kind == Kind::Word)
                    throw Unsupported("number run into a word: " + std::string(text(k)) + std::string(text(k + 1)));
                continue;
            }
            if (t.kind == Kind::Punct) {
                if (ddl) continue;
                switch (t.punct) {
                    case '(':
                        ++depth;
                        setOperators.resize(static_cast<std::size_t>(depth) + 1);
                        setOperators[static_cast<std::size_t>(depth)].clear();
                        break;
                    case ')':
                        while (!limits.empty() && limits.back().depth == depth) {
                            emitTo(t.begin);
                            out.append(" LIMIT ").append(limits.back().count).append(" ");
                            limits.pop_back();
                        }
                        if (--depth < 0) throw Error("Unbalanced parentheses in the SQL text");
                        break;
                    case '+':
                        if (plusAt[k - b]) replace(t.begin, t.end, ",");
                        break;
                    case '-':
                        if (glued(k) && isPunct(k + 1, '>')) throw Unsupported("-> operator");
                        if (glued(k) && isPunct(k + 1, '=')) throw Unsupported("-= assignment");
                        break;
                    case '*':
                        if (glued(k) && isPunct(k + 1, '=')) throw Unsupported("*= assignment");
                        break;
                    case '/':
                    case '%':
                        // SQLite keeps a decimal without a fraction as a whole number and would
                        // divide it as one (2 / 4 gives 0 where SQL Server gives 0.5).
                        throw Unsupported(std::string(1, t.punct) + " (division: whole and decimal numbers cannot be told apart)");
                    case '=':
                        if (glued(k) && isPunct(k + 1, '=')) throw Unsupported("== operator");
                        break;
                    case '<':
                    case '>':
                        if (glued(k) && isPunct(k + 1, t.punct)) throw Unsupported(std::string(2, t.punct) + " operator");
                        break;
                    case '!':
                        if (glued(k) && (isPunct(k + 1, '<') || isPunct(k + 1, '>')))
                            throw Unsupported("!< or !> operator");
                        break;
                    case '|':
                        throw Unsupported(glued(k) && isPunct(k + 1, '|') ? "|| operator (string concatenation; use CONCAT)"
                                                                          : "| operator");
                    case '&':
                    case '^':
                    case '~':
                        throw Unsupported(std::string(1, t.punct) + " operator");
                    case '`':
                        throw Unsupported("backtick name");
                    case ':':
                        // Names match ignoring letter case, as the binding itself does.
                        if (glued(k) && toks_[k + 1].kind == Kind::Word &&
                            std::any_of(bound_.begin(), bound_.end(),
                                        [&](const std::string& name) { return equalsUpper(text(k + 1), toUpper(name)); })) {
                            ++k;
                            break;
                        }
                        throw Unsupported("parameter marker :" + std::string(glued(k) ? text(k + 1) : ""));
                    case '?':
                    case '$':
                        throw Unsupported(std::string("parameter marker ") + t.punct);
                    default:
                        break;
                }
                continue;
            }
            if (t.kind != Kind::Word) continue;

            std::string_view w = text(k);
            if (isOwnerPrefix(k, e)) {
                replace(t.begin, toks_[k + 1].end, " ");
                ++k;
                continue;
            }
            if (ddl) continue;
            if (w.front() == '@') throw Unsupported("variable " + std::string(w));
            if (w.front() == '#') throw Unsupported("temporary table " + std::string(w));
            if (sqliteOnlyWord(w)) throw Unsupported(toUpper(w));
            if (equalsUpper(w, "X") && glued(k) && toks_[k + 1].kind == Kind::Text) throw Unsupported("literal X'...'");
            if (k == b + 1 && isWord(k, "OR") && (verb == Verb::Insert || verb == Verb::Update))
                throw Unsupported(toUpper(text(b)) + " OR ...");
            if (equalsUpper(w, "IS")) {
                std::size_t n = isWord(k + 1, "NOT") ? k + 2 : k + 1;
                if (!isWord(n, "NULL")) throw Unsupported("IS other than IS NULL or IS NOT NULL");
                continue;
            }
            if (equalsUpper(w, "ISNULL") && !isPunct(k + 1, '(')) throw Unsupported("ISNULL as an operator");

            if (equalsUpper(w, "WITH") && isPunct(k + 1, '(')) {
                if (isWord(k + 2, "NOLOCK") && isPunct(k + 3, ')')) {
                    replace(t.begin, toks_[k + 3].end, " ");
                    k += 3;
                    continue;
                }
                std::size_t close = matchingParen(k + 1, e);
                throw Unsupported("table hint WITH " +
                                  std::string(src_.substr(toks_[k + 1].begin, toks_[close].end - toks_[k + 1].begin)));
            }
            if (equalsUpper(w, "TOP")) {
                bool afterSelect = isWord(k - 1, "SELECT") ||
                                   ((isWord(k - 1, "DISTINCT") || isWord(k - 1, "ALL")) && k >= 2 && isWord(k - 2, "SELECT"));
                if (k == b || !afterSelect) throw Unsupported(toUpper(text(b)) + " TOP");
                if (const std::string& op = setOperators[static_cast<std::size_t>(depth)]; !op.empty())
                    throw Unsupported("TOP in a " + op);
                std::size_t last;
                std::size_t countAt;
                if (isPunct(k + 1, '(') && k + 3 < e && isPunct(k + 3, ')')) {
                    countAt = k + 2;
                    last = k + 3;
                } else {
                    countAt = k + 1;
                    last = k + 1;
                }
                if (countAt >= e || toks_[countAt].kind != Kind::Number ||
                    text(countAt).find_first_not_of("0123456789") != std::string_view::npos)
                    throw Unsupported("TOP with an expression");
                if (isWord(last + 1, "PERCENT")) throw Unsupported("TOP ... PERCENT");
                if (isWord(last + 1, "WITH") && isWord(last + 2, "TIES")) throw Unsupported("TOP ... WITH TIES");
                limits.push_back({depth, text(countAt)});
                replace(t.begin, toks_[last].end, " ");
                k = last;
                continue;
            }
            if (equalsUpper(w, "UNION") || equalsUpper(w, "EXCEPT") || equalsUpper(w, "INTERSECT")) {
                if (!limits.empty() && limits.back().depth == depth) throw Unsupported("TOP in a " + toUpper(w));
                setOperators[static_cast<std::size_t>(depth)] = toUpper(w);
                continue;
            }
            if (equalsUpper(w, "CURRENT_TIMESTAMP")) {
                const std::string& literal = nowLiteral();
                replace(t.begin, t.end, " " + literal + " ");
                continue;
            }
            if (depth == 0) {
                if (verb == Verb::Select && equalsUpper(w, "INTO")) throw Unsupported("SELECT ... INTO");
                if (verb == Verb::Update && equalsUpper(w, "FROM")) throw Unsupported("UPDATE ... FROM");
                if (verb == Verb::Delete && equalsUpper(w, "FROM") && ++deleteFroms > 1)
                    throw Unsupported("DELETE ... FROM ... FROM");
                if (verb != Verb::Select && equalsUpper(w, "OUTPUT")) throw Unsupported("OUTPUT clause");
            }
            if (equalsUpper(w, "LIKE")) {
                std::size_t p = isPunct(k + 1, '(') ? k + 2 : k + 1;
                if (p < e && toks_[p].kind == Kind::Text && literalContent(p).find('[') != std::string::npos)
                    throw Unsupported("LIKE pattern with [ ]");
                continue;
            }
            if (!isPunct(k + 1, '(')) continue;
            // A word before '(': a function call unless it is a keyword or names a table.
            if (k > b && isPunct(k - 1, '.')) throw Unsupported("function " + std::string(w));
            if (keywordBeforeParen(w)) continue;
            if (k > b && (isWord(k - 1, "INTO") || isWord(k - 1, "TABLE"))) continue;
            if (k > b && (isWord(k - 1, "FROM") || isWord(k - 1, "JOIN") || isWord(k - 1, "UPDATE")))
                throw Unsupported("table hint without WITH");
            if (equalsUpper(w, "GETDATE")) {
                if (!isPunct(k + 2, ')')) throw Unsupported("GETDATE with arguments");
                const std::string& literal = nowLiteral();
                replace(t.begin, toks_[k + 2].end, " " + literal + " ");
                k += 2;
                continue;
            }
            if (!supportedFunction(w)) throw Unsupported("function " + toUpper(w));
            // SQLite reads ISNULL as its own operator; IFNULL is the same function by its name.
            if (equalsUpper(w, "ISNULL")) replace(t.begin, t.end, "IFNULL");
        }
        emitTo(toks_[e - 1].end);
        if (depth != 0) throw Error("Unbalanced parentheses in the SQL text");
        while (!limits.empty()) {
            out.append(" LIMIT ").append(limits.back().count);
            limits.pop_back();
        }
        return out;
    }

    std::string_view src_;
    const NowText& now_;
    const std::vector<std::string>& bound_;
    std::vector<Token> toks_;
    std::string nowLiteral_;
    int ifDepth_ = 0;
};

}  // namespace

std::vector<Step> translateBatch(std::string_view batch, const NowText& now,
                                 const std::vector<std::string>& boundNames) {
    return Translator(batch, now, boundNames).batch();
}

}  // namespace db::tsql
