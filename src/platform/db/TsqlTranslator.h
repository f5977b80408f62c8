#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/ResultSet.h"

namespace db::tsql {

// One statement of a T-SQL batch, ready for a SQLite-dialect connection.
//
// The server writes SQL Server's dialect; the embedded backend understands a fixed subset of
// it, turned here into SQLite statements. What cannot be turned into plain SQLite (the
// IF EXISTS branch, a stored procedure call) stays a step for the runner to carry out.
struct Step {
    enum class Kind { Sql, IfExists, Exec };
    Kind kind = Kind::Sql;
    // Sql: the statement. IfExists: the SELECT whose first row decides the branch.
    std::string sql;
    // translateLines leaves a statement that needed no change where it stands in its line:
    // `kept` points there and sql is empty. text() is the statement either way.
    std::string_view kept;
    std::string_view text() const { return kept.data() ? kept : std::string_view(sql); }
    // IfExists: the statement run when the SELECT has a row, and (optionally) the one run when
    // it has none.
    std::vector<Step> whenTrue, whenFalse;
    // Exec: the procedure name in upper case and its literal arguments (NULL as nullopt).
    std::string procedure;
    std::vector<Cell> arguments;
};

// The text `current_timestamp` and GETDATE() stand for; asked only when a statement uses them.
using NowText = std::function<std::string()>;

// Splits a batch on ';' outside literals, names and comments, drops empty statements and
// translates each one. Throws db::Unsupported naming the first construct outside the subset,
// and db::Error for text that is not SQL at all (an unterminated literal, a NUL character);
// in both cases no statement is returned, so nothing of the batch runs.
//
// The subset: SELECT, INSERT INTO, UPDATE, DELETE FROM, TRUNCATE TABLE, IF EXISTS (SELECT ...)
// statement [ELSE statement], EXEC procedure 'literal', ...; the lock hints WITH (NOLOCK) and
// WITH (UPDLOCK, HOLDLOCK) (SERIALIZABLE too), dropped; TOP n
// or TOP (n) on a SELECT; the [dbo]. owner prefix; N'...' literals; current_timestamp and
// GETDATE(); the functions COUNT, SUM, MIN, MAX, CONCAT, ISNULL, COALESCE, LEN, UPPER, LOWER,
// ABS; + as SQL Server computes it (two texts joined, else numbers added). CREATE, DROP and
// ALTER pass through untouched (the schema files are SQLite DDL).
//
// SQLite-only syntax (LIMIT, ||, ==, GLOB, backtick names, ...) is refused like any other
// construct outside the subset: the translator is the only check the T-SQL gets before it
// meets SQL Server, so what would fail there must fail here.
//
// Parameter markers are refused in the text, except ":name" for a name in boundNames: a value
// that the caller binds beside the text (a picture's bytes), never one spelt into it.
std::vector<Step> translateBatch(std::string_view batch, const NowText& now,
                                 const std::vector<std::string>& boundNames = {});

// The batch that the lines make joined by "\r\n" (joinLines), with the same steps and the same
// refusals, but without the joined copy when each line is whole statements by itself (as every
// line of a server batch is: it ends with " ;"). Then a statement that needed no change is not
// copied either: its step's text() points into its line, so the lines must outlive the steps.
std::vector<Step> translateLines(const std::vector<std::string>& lines, const NowText& now);

}  // namespace db::tsql
