#pragma once
#include <string_view>

// The words and spellings of the T-SQL subset the embedded backend runs: what it knows, and
// what it refuses by name. A construct that a new statement needs, or that turns out to run
// otherwise on SQLite than on SQL Server, is a line here first.

namespace db::tsql {

// Words that may stand before '(' without being a function call.
inline constexpr std::string_view KeywordsBeforeParen[] = {
    "IN",   "EXISTS", "VALUES", "AND",   "OR",    "NOT",      "ON",   "WHERE", "SELECT", "FROM", "AS",
    "JOIN", "WHEN",   "THEN",   "ELSE",  "CASE",  "LIKE",     "BY",   "SET",   "IS",     "ALL",  "UNION",
    "ANY",  "SOME",   "INTO",   "END",   "HAVING", "BETWEEN", "ESCAPE", "EXCEPT", "INTERSECT", "DISTINCT"};

// The functions SQL Server and the embedded backend (with its registered rules) compute alike.
// Not AVG: SQL Server averages whole-number columns to a whole number, decimals to a decimal,
// and SQLite stores a decimal without a fraction as a whole number, so the two cannot be told
// apart here.
inline constexpr std::string_view SupportedFunctions[] = {"COUNT", "SUM",   "MIN",   "MAX", "CONCAT",  "ISNULL",
                                                          "LEN",   "UPPER", "LOWER", "ABS", "COALESCE"};

// Functions whose result may be a text: SQLite compares such a result by bytes, SQL Server by
// the database's collation, so the result is given the collation of our text columns.
inline constexpr std::string_view TextResultFunctions[] = {"UPPER",    "LOWER", "CONCAT", "ISNULL",
                                                           "COALESCE", "MIN",   "MAX"};

// Table hints that hold what a read saw until the transaction ends, so that a second reader
// waits. They are dropped on SQLite, where a transaction holds the database's one write lock
// from its start (BEGIN IMMEDIATE), and a statement outside one runs alone. NOLOCK, the
// other hint the subset drops, stands alone: SQL Server refuses it beside these.
inline constexpr std::string_view HoldingLockHints[] = {"UPDLOCK", "HOLDLOCK", "SERIALIZABLE"};

// A TOP after one of these at the same depth would become a LIMIT on the whole compound.
inline constexpr std::string_view SetOperators[] = {"UNION", "EXCEPT", "INTERSECT"};

// --- refused spellings ---------------------------------------------------------------------

// A spelling and the construct its refusal names.
struct Refusal {
    std::string_view spelling;
    std::string_view construct;
};

// Statements outside the subset whose first word alone would not say what they are; any other
// first word the subset does not know is refused by its own name.
inline constexpr Refusal RefusedStatements[] = {
    {"BEGIN", "BEGIN ... END block or transaction"},
    {"WITH", "WITH (common table expression)"},
};

// Words of SQLite's dialect that SQL Server does not read the same way, or at all.
inline constexpr std::string_view SqliteOnlyWords[] = {
    "LIMIT", "OFFSET", "GLOB", "REGEXP", "MATCH", "RETURNING", "NOTNULL", "TRUE", "FALSE", "ROWID", "OID",
    "_ROWID_", "COLLATE", "CONFLICT", "INDEXED", "RAISE", "NOTHING", "PRAGMA"};

// Words by their first character; the refusal names the word as written.
inline constexpr Refusal RefusedWordStarts[] = {{"@", "variable "}, {"#", "temporary table "}};

// Two characters written together, where SQLite reads an operator that SQL Server reads
// otherwise or not at all.
inline constexpr Refusal RefusedPairs[] = {
    {"+=", "+= assignment"},
    {"-=", "-= assignment"},
    {"*=", "*= assignment"},
    {"->", "-> operator"},
    {"==", "== operator"},
    {"<<", "<< operator"},
    {">>", ">> operator"},
    {"!<", "!< or !> operator"},
    {"!>", "!< or !> operator"},
    {"||", "|| operator (string concatenation; use CONCAT)"},
};

// Characters refused wherever they stand outside a literal, a name or a comment.
inline constexpr Refusal RefusedCharacters[] = {
    // SQLite keeps a decimal without a fraction as a whole number and would divide it as one
    // (2 / 4 gives 0 where SQL Server gives 0.5).
    {"/", "/ (division: whole and decimal numbers cannot be told apart)"},
    {"%", "% (division: whole and decimal numbers cannot be told apart)"},
    {"|", "| operator"},
    {"&", "& operator"},
    {"^", "^ operator"},
    {"~", "~ operator"},
    {"`", "backtick name"},
    {"?", "parameter marker ?"},
    {"$", "parameter marker $"},
};

enum class Verb { Select, Insert, Update, Delete, Other };

// Clauses at a statement's own level that SQLite reads otherwise or not at all, by the kind
// of statement they stand in.
struct ClauseRefusal {
    Verb verb;
    std::string_view word;
    std::string_view construct;
};
inline constexpr ClauseRefusal RefusedClauses[] = {
    {Verb::Select, "INTO", "SELECT ... INTO"}, {Verb::Update, "FROM", "UPDATE ... FROM"},
    {Verb::Insert, "OUTPUT", "OUTPUT clause"}, {Verb::Update, "OUTPUT", "OUTPUT clause"},
    {Verb::Delete, "OUTPUT", "OUTPUT clause"},
};

// Deeper IF EXISTS ... ELSE IF chains are refused: each level is a level of recursion here.
inline constexpr int MaxIfDepth = 16;
// More + in one statement is refused: each one's operands are found by walking the statement.
inline constexpr int MaxPlusOperators = 1000;

}  // namespace db::tsql
