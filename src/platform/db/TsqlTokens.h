#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/TsqlLexer.h"

namespace db::tsql {

// The tokens of the statement in hand over the source they were read from, and what the
// translation asks of them. Positions are indexes into the tokens; b and e bound the
// statement or the part of it being read (e one past its last token).
class TokenList {
public:
    explicit TokenList(std::string_view source) : src_(source) {}

    std::string_view text(std::size_t k) const { return src_.substr(toks_[k].begin, toks_[k].end - toks_[k].begin); }
    bool isWord(std::size_t k, std::string_view upperWord) const {
        return k < toks_.size() && toks_[k].kind == Kind::Word && equalsUpper(text(k), upperWord);
    }
    bool isPunct(std::size_t k, char c) const {
        return k < toks_.size() && toks_[k].kind == Kind::Punct && toks_[k].punct == c;
    }
    // The token after k is written against it, with nothing between.
    bool glued(std::size_t k, std::size_t e) const { return k + 1 < e && toks_[k + 1].begin == toks_[k].end; }
    // A name without its brackets or quotes.
    std::string bareName(std::size_t k) const;
    // k and k + 1 are "dbo." (bracketed or quoted or not), not the middle of a longer name.
    bool isOwnerPrefix(std::size_t k, std::size_t e) const;
    // A text literal's value, its quotes taken off and doubled quotes made one.
    std::string literalContent(std::size_t k) const;
    // The ')' that closes the '(' at open.
    std::size_t matchingParen(std::size_t open, std::size_t e) const;

    // --- operands of a binary + ---------------------------------------------------------------

    // A sign: a + or - that follows no operand.
    bool sign(std::size_t k, std::size_t b) const;
    // Operands of the binary + at k: its left one runs back over + - * / % (all bind at least
    // as tightly and from the left), its right one forward over * / % only.
    std::pair<std::size_t, std::size_t> plusOperands(std::size_t k, std::size_t b, std::size_t e) const;
    // A sub-select opened at k stands for one value (not a table, an IN list or an EXISTS):
    // it follows an operator, a comma, a parenthesis or a word that an expression follows.
    bool scalarSubqueryAt(std::size_t k, std::size_t b) const;

protected:
    std::string_view src_;
    std::vector<Token> toks_;

private:
    bool operatorWord(std::size_t k) const;
    bool endsOperand(std::size_t k) const;
    bool arithmetic(std::size_t k) const;
    std::size_t openParenOf(std::size_t close, std::size_t b) const;
    std::size_t caseOf(std::size_t endAt, std::size_t b) const;
    std::size_t endOfCase(std::size_t caseAt, std::size_t e) const;
    std::size_t primaryStart(std::size_t k, std::size_t b) const;
    std::size_t primaryEnd(std::size_t k, std::size_t e) const;
};

}  // namespace db::tsql
