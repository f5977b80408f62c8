#include "platform/db/TsqlTranslator.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/TsqlSubset.h"
#include "platform/db/TsqlTokens.h"

namespace db::tsql {

namespace {

// --- the rewrite of one statement -----------------------------------------------------------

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

// A SELECT with TOP whose end is not reached yet: its LIMIT goes where it ends.
struct Limit {
    int depth;
    std::string_view count;
};

// One statement's rewrite in progress: the copy made so far and what the tokens read so far
// left open.
struct Rewrite {
    Rewrite(std::string_view source, std::size_t from, std::size_t to, bool isDdl, std::uint32_t start)
        : src(source), b(from), e(to), ddl(isDdl), cursor(start) {}

    // Copies the source up to pos, with the insertions that fall before it. Nothing is copied
    // until the first change: a statement that needs none is the source text as it stands.
    void emitTo(std::uint32_t pos) {
        for (; nextInsert < inserts.size() && inserts[nextInsert].pos <= pos; ++nextInsert) {
            const Insertion& in = inserts[nextInsert];
            copyTo(in.pos);
            add(in.text);
        }
        copyTo(pos);
    }
    void replace(std::uint32_t from, std::uint32_t to, std::string_view with) {
        emitTo(from);
        add(with);
        cursor = to;
    }
    // Text of the translation's own after what has been copied.
    void add(std::string_view text) {
        if (verbatim) {
            out.assign(src.data() + start, cursor - start);
            verbatim = false;
        }
        out.append(text);
    }
    // The source up to where the copy stands, unchanged.
    std::string_view unchanged() const { return src.substr(start, cursor - start); }
    std::string take() { return verbatim ? std::string(unchanged()) : std::move(out); }

    void copyTo(std::uint32_t pos) {
        if (pos <= cursor) return;
        if (!verbatim) out.append(src.data() + cursor, pos - cursor);
        cursor = pos;
    }

    std::string_view src;
    std::size_t b, e;
    bool ddl;
    std::size_t k = 0;  // the token in hand; a step that takes the tokens after it moves k on
    std::string out;
    std::uint32_t cursor;
    std::uint32_t start = cursor;
    bool verbatim = true;  // nothing changed so far: out is still empty
    std::vector<Insertion> inserts;
    std::size_t nextInsert = 0;
    std::vector<bool> plusAt;  // the + at b + i is an addition
    Verb verb = Verb::Other;
    std::vector<Limit> limits;
    // The UNION, EXCEPT or INTERSECT seen so far at each depth: a LIMIT after one of them
    // would cut the whole compound, where TOP cuts only its own SELECT.
    std::vector<std::string> setOperators = std::vector<std::string>(1);
    int depth = 0;
    int deleteFroms = 0;
};

class Translator : TokenList {
public:
    Translator(std::string_view source, const NowText& now, const std::vector<std::string>& boundNames)
        : TokenList(source), now_(now), bound_(boundNames) {}

    // A text that is not SQL is refused before any construct outside the subset, wherever the
    // two lie in the batch: so the text after a refused statement is still lexed.
    std::vector<Step> batch() {
        refuseNul(src_);
        std::vector<Step> steps;
        std::exception_ptr refusal;
        statements(steps, refusal);
        if (refusal) std::rethrow_exception(refusal);
        return steps;
    }

    // The batch the lines make when joined by "\r\n", each line translated where it stands.
    // That gives the joined text's statements only when every line is whole statements: it
    // lexes by itself and its last token is the ';' that ends its last statement. Otherwise
    // (a literal or comment running on into the next line, a statement whose ';' a comment
    // took) nothing is returned and the caller translates the joined text.
    std::optional<std::vector<Step>> lines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) refuseNul(line);
        keep_ = true;
        std::vector<Step> steps;
        std::exception_ptr refusal;
        for (const std::string& line : lines) {
            // The ';' that ended the line before still stands in front of the first statement
            // (see statements()), but at no place of this line's text.
            if (!toks_.empty()) toks_.back().begin = toks_.back().end = Nowhere;
            src_ = line;
            try {
                statements(steps, refusal);
            } catch (const Error&) {
                return std::nullopt;
            }
            if (toks_.empty() || !isPunct(toks_.size() - 1, ';') || toks_.back().begin == Nowhere) return std::nullopt;
        }
        if (refusal) std::rethrow_exception(refusal);
        return steps;
    }

private:
    static constexpr std::uint32_t Nowhere = 0xFFFFFFFFu;

    // SQLite reads a statement only up to a NUL: "DELETE FROM X<NUL> WHERE ..." would run as a
    // DELETE of every row. No value of ours carries one (quoted() drops it), so one here means
    // the text was built wrongly.
    static void refuseNul(std::string_view text) {
        if (text.find('\0') != std::string_view::npos) throw Error("The SQL text holds a NUL character");
    }

    // Translates the statements of src_ onto steps. After a refusal (kept in refusal, the
    // first one only) the rest is only lexed; a text that is not SQL throws from the lexer.
    void statements(std::vector<Step>& steps, std::exception_ptr& refusal) {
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
            if (e == b || refusal) continue;
            try {
                steps.push_back(statement(b, e));
            } catch (...) {
                refusal = std::current_exception();
                steps.clear();
            }
        }
    }

    const std::string& nowLiteral() {
        if (nowLiteral_.empty()) nowLiteral_ = "'" + now_() + "'";
        return nowLiteral_;
    }

    // --- statements ---------------------------------------------------------------------------

    Step statement(std::size_t b, std::size_t e) {
        // The statements of the subset by their first word, and the translation each takes.
        struct StatementKind {
            std::string_view word;
            Step (Translator::*translate)(std::size_t, std::size_t);
        };
        static constexpr StatementKind kinds[] = {
            {"SELECT", &Translator::dataStatement},   {"INSERT", &Translator::dataStatement},
            {"UPDATE", &Translator::dataStatement},   {"DELETE", &Translator::dataStatement},
            {"TRUNCATE", &Translator::truncate},      {"IF", &Translator::ifExists},
            {"EXEC", &Translator::exec},              {"EXECUTE", &Translator::exec},
            {"CREATE", &Translator::schemaStatement}, {"DROP", &Translator::schemaStatement},
            {"ALTER", &Translator::schemaStatement},
        };
        if (toks_[b].kind != Kind::Word) throw Unsupported("statement starting with " + std::string(text(b)));
        std::string_view w = text(b);
        for (const StatementKind& kind : kinds)
            if (equalsUpper(w, kind.word)) return (this->*kind.translate)(b, e);
        for (const Refusal& r : RefusedStatements)
            if (equalsUpper(w, r.spelling)) throw Unsupported(std::string(r.construct));
        throw Unsupported(toUpper(w));
    }

    static Step sqlStep(std::string sql) {
        Step s;
        s.sql = std::move(sql);
        return s;
    }
    // The statement's translation; one that needed no change stays where it stands in the
    // source when the caller keeps the source alive (lines()).
    void place(Step& s, Rewrite r) const {
        if (keep_ && r.verbatim) s.kept = r.unchanged();
        else s.sql = r.take();
    }
    Step placed(Rewrite r) const {
        Step s;
        place(s, std::move(r));
        return s;
    }

    Step dataStatement(std::size_t b, std::size_t e) { return placed(rewrite(b, e, false)); }
    Step schemaStatement(std::size_t b, std::size_t e) { return placed(rewrite(b, e, true)); }

    Step truncate(std::size_t b, std::size_t e) {
        if (!isWord(b + 1, "TABLE") || b + 2 >= e) throw Unsupported("TRUNCATE without TABLE");
        for (std::size_t k = b + 2; k < e; ++k)
            if (toks_[k].kind != Kind::Word && toks_[k].kind != Kind::Name && !isPunct(k, '.'))
                throw Unsupported("TRUNCATE TABLE with more than a table name");
        return sqlStep("DELETE FROM " + rewrite(b + 2, e, true).take());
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
        place(s, rewrite(b + 3, close, false));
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
        if (s.procedure.empty()) throw Unsupported("EXEC of an empty name");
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

    // --- the rewrite ----------------------------------------------------------------------------

    // Copies the statement's source through, replacing the spans the subset rewrites. In DDL
    // only the owner prefix, N'' literals and bracketed names are touched. A span taken out
    // leaves a blank, so that its neighbours never run into one token.
    Rewrite rewrite(std::size_t b, std::size_t e, bool ddl) {
        Rewrite r(src_, b, e, ddl, toks_[b].begin);
        if (!ddl) {
            planInsertions(r);
            r.verb = verbOf(b);
        }
        for (r.k = b; r.k < e; ++r.k) {
            switch (toks_[r.k].kind) {
                case Kind::Text: nationalText(r); break;
                case Kind::Name: name(r); break;
                case Kind::Number: number(r); break;
                case Kind::Punct:
                    if (!ddl) punctuation(r);
                    break;
                case Kind::Word: word(r); break;
            }
        }
        r.emitTo(toks_[e - 1].end);
        if (r.depth != 0) throw Error("Unbalanced parentheses in the SQL text");
        while (!r.limits.empty()) {
            r.add(" LIMIT ");
            r.add(r.limits.back().count);
            r.limits.pop_back();
        }
        return r;
    }

    // What goes in around a span rather than in its place: TSQL_ADD( , ) around the operands of
    // each +, and the text collation after whatever yields a text to compare.
    void planInsertions(Rewrite& r) {
        const std::size_t b = r.b, e = r.e;
        r.plusAt.assign(e - b, false);
        int pluses = 0;
        for (std::size_t k = b; k < e; ++k) {
            if (isPunct(k, '+')) refuseSpelling(k, e);
            if (isPunct(k, '+') && !sign(k, b)) {
                if (++pluses > MaxPlusOperators) throw Unsupported("more than 1000 + in one statement");
                auto [left, right] = plusOperands(k, b, e);
                r.plusAt[k - b] = true;
                r.inserts.push_back({toks_[left].begin, true, static_cast<std::int64_t>(right), "TSQL_ADD("});
                r.inserts.push_back({toks_[right].end, false, static_cast<std::int64_t>(left), ") COLLATE TSQL"});
            } else if (toks_[k].kind == Kind::Word && isPunct(k + 1, '(') && listed(text(k), TextResultFunctions) &&
                       !(k > b && isPunct(k - 1, '.'))) {
                std::size_t close = matchingParen(k + 1, e);
                r.inserts.push_back({toks_[close].end, false, static_cast<std::int64_t>(k), " COLLATE TSQL"});
            } else if (isPunct(k, '(') && isWord(k + 1, "SELECT") && scalarSubqueryAt(k, b)) {
                // SQLite compares a sub-select's value by bytes, whatever column it came from.
                std::size_t close = matchingParen(k, e);
                r.inserts.push_back({toks_[close].end, false, static_cast<std::int64_t>(k), " COLLATE TSQL"});
            }
        }
        std::sort(r.inserts.begin(), r.inserts.end());
    }

    Verb verbOf(std::size_t b) const {
        Verb verb = Verb::Other;
        if (isWord(b, "SELECT")) verb = Verb::Select;
        else if (isWord(b, "INSERT")) verb = Verb::Insert;
        else if (isWord(b, "UPDATE")) verb = Verb::Update;
        else if (isWord(b, "DELETE")) verb = Verb::Delete;
        if (verb == Verb::Insert && !isWord(b + 1, "INTO")) throw Unsupported("INSERT without INTO");
        if (verb == Verb::Delete && !isWord(b + 1, "FROM")) throw Unsupported("DELETE without FROM");
        return verb;
    }

    // Throws when the punctuation at k, alone or with the one written against it, is refused.
    void refuseSpelling(std::size_t k, std::size_t e) const {
        const char c = toks_[k].punct;
        if (glued(k, e) && toks_[k + 1].kind == Kind::Punct)
            for (const Refusal& r : RefusedPairs)
                if (r.spelling[0] == c && r.spelling[1] == toks_[k + 1].punct)
                    throw Unsupported(std::string(r.construct));
        for (const Refusal& r : RefusedCharacters)
            if (r.spelling[0] == c) throw Unsupported(std::string(r.construct));
    }

    // --- the steps of a token, by its kind -----------------------------------------------------

    void nationalText(Rewrite& r) {
        const Token& t = toks_[r.k];
        if (t.national) r.replace(t.begin, t.begin + 1, " ");
    }

    void name(Rewrite& r) {
        if (ownerPrefix(r)) return;
        const Token& t = toks_[r.k];
        // SQLite reads no "]]" inside brackets; the same name in double quotes it does.
        if (text(r.k).front() == '[' && text(r.k).find("]]") != std::string_view::npos) {
            std::string quotedName = "\"";
            for (char c : bareName(r.k)) quotedName += c == '"' ? std::string("\"\"") : std::string(1, c);
            r.replace(t.begin, t.end, quotedName + "\"");
        }
    }

    void number(Rewrite& r) {
        const std::size_t k = r.k;
        if (!r.ddl && glued(k, r.e) && toks_[k + 1].kind == Kind::Word)
            throw Unsupported("number run into a word: " + std::string(text(k)) + std::string(text(k + 1)));
    }

    void punctuation(Rewrite& r) {
        const Token& t = toks_[r.k];
        switch (t.punct) {
            case '(':
                ++r.depth;
                r.setOperators.resize(static_cast<std::size_t>(r.depth) + 1);
                r.setOperators[static_cast<std::size_t>(r.depth)].clear();
                break;
            case ')':
                while (!r.limits.empty() && r.limits.back().depth == r.depth) {
                    r.emitTo(t.begin);
                    r.add(" LIMIT ");
                    r.add(r.limits.back().count);
                    r.add(" ");
                    r.limits.pop_back();
                }
                if (--r.depth < 0) throw Error("Unbalanced parentheses in the SQL text");
                break;
            case '+':
                if (r.plusAt[r.k - r.b]) r.replace(t.begin, t.end, ",");
                break;
            case ':':
                boundName(r);
                break;
            default:
                refuseSpelling(r.k, r.e);
                break;
        }
    }

    // ":name" passes for a name the caller binds beside the text; any other marker is refused.
    void boundName(Rewrite& r) {
        const std::size_t k = r.k;
        // Names match ignoring letter case, as the binding itself does.
        if (glued(k, r.e) && toks_[k + 1].kind == Kind::Word &&
            std::any_of(bound_.begin(), bound_.end(),
                        [&](const std::string& name) { return equalsUpper(text(k + 1), toUpper(name)); })) {
            ++r.k;
            return;
        }
        throw Unsupported("parameter marker :" + std::string(glued(k, r.e) ? text(k + 1) : ""));
    }

    // A word goes through these steps in turn; the first that takes it ends its turn. In DDL a
    // word is only ever an owner prefix or left as it is.
    void word(Rewrite& r) {
        static constexpr bool (Translator::*steps[])(Rewrite&) = {
            &Translator::refusedWord, &Translator::isNull,      &Translator::tableHint,
            &Translator::top,         &Translator::setOperator, &Translator::currentTimestamp,
            &Translator::clause,      &Translator::like,        &Translator::call,
        };
        if (ownerPrefix(r) || r.ddl) return;
        for (auto step : steps)
            if ((this->*step)(r)) return;
    }

    // --- the steps of a word ---------------------------------------------------------------------

    bool ownerPrefix(Rewrite& r) {
        if (!isOwnerPrefix(r.k, r.e)) return false;
        r.replace(toks_[r.k].begin, toks_[r.k + 1].end, " ");
        ++r.k;
        return true;
    }

    bool refusedWord(Rewrite& r) {
        const std::size_t k = r.k;
        std::string_view w = text(k);
        for (const Refusal& s : RefusedWordStarts)
            if (w.front() == s.spelling.front()) throw Unsupported(std::string(s.construct) + std::string(w));
        if (listed(w, SqliteOnlyWords)) throw Unsupported(toUpper(w));
        if (equalsUpper(w, "X") && glued(k, r.e) && toks_[k + 1].kind == Kind::Text)
            throw Unsupported("literal X'...'");
        if (k == r.b + 1 && isWord(k, "OR") && (r.verb == Verb::Insert || r.verb == Verb::Update))
            throw Unsupported(toUpper(text(r.b)) + " OR ...");
        if (equalsUpper(w, "ISNULL") && !isPunct(k + 1, '(')) throw Unsupported("ISNULL as an operator");
        return false;
    }

    bool isNull(Rewrite& r) {
        if (!isWord(r.k, "IS")) return false;
        std::size_t n = isWord(r.k + 1, "NOT") ? r.k + 2 : r.k + 1;
        if (!isWord(n, "NULL")) throw Unsupported("IS other than IS NULL or IS NOT NULL");
        return true;
    }

    // Only hints about locks are dropped; any other (an index, a lock's size) would be
    // ignored here and change the plan or the locking on SQL Server, and is refused.
    bool tableHint(Rewrite& r) {
        const std::size_t k = r.k;
        if (!isWord(k, "WITH") || !isPunct(k + 1, '(')) return false;
        const std::size_t close = matchingParen(k + 1, r.e);
        if (!lockHints(k + 2, close))
            throw Unsupported("table hint WITH " +
                              std::string(src_.substr(toks_[k + 1].begin, toks_[close].end - toks_[k + 1].begin)));
        r.replace(toks_[k].begin, toks_[close].end, " ");
        r.k = close;
        return true;
    }

    // The tokens from `from` up to `close` are NOLOCK alone, or holding lock hints separated
    // by commas, none twice.
    bool lockHints(std::size_t from, std::size_t close) const {
        if (isWord(from, "NOLOCK")) return close == from + 1;
        std::vector<std::string> seen;
        for (std::size_t h = from; h < close; h += 2) {
            const bool holding = toks_[h].kind == Kind::Word && listed(text(h), HoldingLockHints);
            const bool again = std::any_of(seen.begin(), seen.end(),
                                           [&](const std::string& hint) { return equalsUpper(text(h), hint); });
            if (!holding || again) return false;
            seen.push_back(toUpper(text(h)));
            if (h + 1 == close) return true;
            if (!isPunct(h + 1, ',')) return false;
        }
        return false;
    }

    bool top(Rewrite& r) {
        const std::size_t k = r.k, b = r.b, e = r.e;
        if (!isWord(k, "TOP")) return false;
        bool afterSelect = isWord(k - 1, "SELECT") ||
                           ((isWord(k - 1, "DISTINCT") || isWord(k - 1, "ALL")) && k >= 2 && isWord(k - 2, "SELECT"));
        if (k == b || !afterSelect) throw Unsupported(toUpper(text(b)) + " TOP");
        if (const std::string& op = r.setOperators[static_cast<std::size_t>(r.depth)]; !op.empty())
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
        r.limits.push_back({r.depth, text(countAt)});
        r.replace(toks_[k].begin, toks_[last].end, " ");
        r.k = last;
        return true;
    }

    bool setOperator(Rewrite& r) {
        std::string_view w = text(r.k);
        if (!listed(w, SetOperators)) return false;
        if (!r.limits.empty() && r.limits.back().depth == r.depth) throw Unsupported("TOP in a " + toUpper(w));
        r.setOperators[static_cast<std::size_t>(r.depth)] = toUpper(w);
        return true;
    }

    bool currentTimestamp(Rewrite& r) {
        if (!isWord(r.k, "CURRENT_TIMESTAMP")) return false;
        const std::string& literal = nowLiteral();
        r.replace(toks_[r.k].begin, toks_[r.k].end, " " + literal + " ");
        return true;
    }

    bool clause(Rewrite& r) {
        if (r.depth != 0) return false;
        std::string_view w = text(r.k);
        for (const ClauseRefusal& c : RefusedClauses)
            if (r.verb == c.verb && equalsUpper(w, c.word)) throw Unsupported(std::string(c.construct));
        if (r.verb == Verb::Delete && equalsUpper(w, "FROM") && ++r.deleteFroms > 1)
            throw Unsupported("DELETE ... FROM ... FROM");
        return false;
    }

    bool like(Rewrite& r) {
        if (!isWord(r.k, "LIKE")) return false;
        std::size_t p = isPunct(r.k + 1, '(') ? r.k + 2 : r.k + 1;
        if (p < r.e && toks_[p].kind == Kind::Text && literalContent(p).find('[') != std::string::npos)
            throw Unsupported("LIKE pattern with [ ]");
        return true;
    }

    // A word before '(': a function call unless it is a keyword or names a table.
    bool call(Rewrite& r) {
        const std::size_t k = r.k, b = r.b;
        if (!isPunct(k + 1, '(')) return true;
        std::string_view w = text(k);
        if (k > b && isPunct(k - 1, '.')) throw Unsupported("function " + std::string(w));
        if (listed(w, KeywordsBeforeParen)) return true;
        if (k > b && (isWord(k - 1, "INTO") || isWord(k - 1, "TABLE"))) return true;
        if (k > b && (isWord(k - 1, "FROM") || isWord(k - 1, "JOIN") || isWord(k - 1, "UPDATE")))
            throw Unsupported("table hint without WITH");
        if (equalsUpper(w, "GETDATE")) {
            if (!isPunct(k + 2, ')')) throw Unsupported("GETDATE with arguments");
            const std::string& literal = nowLiteral();
            r.replace(toks_[k].begin, toks_[k + 2].end, " " + literal + " ");
            r.k += 2;
            return true;
        }
        if (!listed(w, SupportedFunctions)) throw Unsupported("function " + toUpper(w));
        // SQLite reads ISNULL as its own operator; IFNULL is the same function by its name.
        if (equalsUpper(w, "ISNULL")) r.replace(toks_[k].begin, toks_[k].end, "IFNULL");
        return true;
    }

    const NowText& now_;
    const std::vector<std::string>& bound_;
    std::string nowLiteral_;
    int ifDepth_ = 0;
    bool keep_ = false;  // a statement needing no change may stay in the source (Step::kept)
};

}  // namespace

std::vector<Step> translateBatch(std::string_view batch, const NowText& now,
                                 const std::vector<std::string>& boundNames) {
    return Translator(batch, now, boundNames).batch();
}

std::vector<Step> translateLines(const std::vector<std::string>& lines, const NowText& now) {
    if (std::optional<std::vector<Step>> steps = Translator({}, now, {}).lines(lines)) return std::move(*steps);
    return translateBatch(joinLines(lines), now);
}

}  // namespace db::tsql
