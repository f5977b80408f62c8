#include "platform/db/TsqlTokens.h"

#include "platform/db/Error.h"

namespace db::tsql {

std::string TokenList::bareName(std::size_t k) const {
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

bool TokenList::isOwnerPrefix(std::size_t k, std::size_t e) const {
    if (k + 1 >= e || !isPunct(k + 1, '.')) return false;
    if (k > 0 && isPunct(k - 1, '.')) return false;
    if (toks_[k].kind == Kind::Word) return equalsUpper(text(k), "DBO");
    return toks_[k].kind == Kind::Name && equalsUpper(bareName(k), "DBO");
}

std::string TokenList::literalContent(std::size_t k) const {
    std::string_view t = text(k);
    std::size_t from = toks_[k].national ? 2 : 1;
    std::string out;
    for (std::size_t i = from; i + 1 < t.size(); ++i) {
        out += t[i];
        if (t[i] == '\'') ++i;
    }
    return out;
}

std::size_t TokenList::matchingParen(std::size_t open, std::size_t e) const {
    int depth = 0;
    for (std::size_t k = open; k < e; ++k) {
        if (isPunct(k, '(')) ++depth;
        else if (isPunct(k, ')') && --depth == 0) return k;
    }
    throw Error("Unbalanced parentheses in the SQL text");
}

// --- operands of a binary + -------------------------------------------------------------------

// Words that never end an operand: a + after one of them is a sign.
bool TokenList::operatorWord(std::size_t k) const {
    static constexpr std::string_view words[] = {"SELECT", "WHERE", "AND",  "OR",     "NOT",    "THEN",
                                                 "ELSE",   "WHEN",  "SET",  "ON",     "BY",     "IN",
                                                 "IS",     "LIKE",  "BETWEEN", "VALUES", "CASE", "DISTINCT",
                                                 "ALL",    "TOP",   "HAVING", "EXISTS", "FROM", "ESCAPE",
                                                 "UNION",  "EXCEPT", "INTERSECT", "AS", "RETURN", "ANY", "SOME"};
    return k < toks_.size() && toks_[k].kind == Kind::Word && listed(text(k), words);
}

bool TokenList::endsOperand(std::size_t k) const {
    const Token& t = toks_[k];
    if (t.kind == Kind::Text || t.kind == Kind::Number || t.kind == Kind::Name) return true;
    if (t.kind == Kind::Punct) return t.punct == ')';
    return !operatorWord(k);
}

bool TokenList::arithmetic(std::size_t k) const {
    return isPunct(k, '+') || isPunct(k, '-') || isPunct(k, '*') || isPunct(k, '/') || isPunct(k, '%');
}

bool TokenList::sign(std::size_t k, std::size_t b) const {
    return (isPunct(k, '+') || isPunct(k, '-')) && (k == b || !endsOperand(k - 1));
}

std::size_t TokenList::openParenOf(std::size_t close, std::size_t b) const {
    int depth = 0;
    for (std::size_t k = close + 1; k-- > b;) {
        if (isPunct(k, ')')) ++depth;
        else if (isPunct(k, '(') && --depth == 0) return k;
    }
    throw Error("Unbalanced parentheses in the SQL text");
}

std::size_t TokenList::caseOf(std::size_t endAt, std::size_t b) const {
    int depth = 0;
    for (std::size_t k = endAt + 1; k-- > b;) {
        if (isWord(k, "END")) ++depth;
        else if (isWord(k, "CASE") && --depth == 0) return k;
    }
    throw Unsupported("END without CASE");
}

std::size_t TokenList::endOfCase(std::size_t caseAt, std::size_t e) const {
    int depth = 0;
    for (std::size_t k = caseAt; k < e; ++k) {
        if (isWord(k, "CASE")) ++depth;
        else if (isWord(k, "END") && --depth == 0) return k;
    }
    throw Unsupported("CASE without END");
}

// The first token of the primary (a value, a name, a call, a parenthesis or a CASE) whose
// last token is k.
std::size_t TokenList::primaryStart(std::size_t k, std::size_t b) const {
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
std::size_t TokenList::primaryEnd(std::size_t k, std::size_t e) const {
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

std::pair<std::size_t, std::size_t> TokenList::plusOperands(std::size_t k, std::size_t b, std::size_t e) const {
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

bool TokenList::scalarSubqueryAt(std::size_t k, std::size_t b) const {
    if (k == b) return false;
    const std::size_t p = k - 1;
    if (toks_[p].kind == Kind::Punct) {
        static constexpr std::string_view before = "=<>!+-*,(";
        return before.find(toks_[p].punct) != std::string_view::npos;
    }
    static constexpr std::string_view words[] = {"SELECT", "WHERE", "AND", "OR", "NOT", "ON", "HAVING", "WHEN",
                                                 "THEN", "ELSE", "CASE", "BETWEEN", "LIKE", "DISTINCT"};
    return toks_[p].kind == Kind::Word && listed(text(p), words);
}

}  // namespace db::tsql
