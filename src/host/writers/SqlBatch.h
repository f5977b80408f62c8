#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct Server;

// Appends one line, the SQL followed by " ;", to SQLBatch (or SQLBatch2); Mode "NEW" in
// any letter case empties the batch first. Always true.
bool sfg_AddSQL(Server& S, const std::string& sql, const std::string& mode = "");
bool sfg_AddSQL2(Server& S, const std::string& sql, const std::string& mode = "");
void sfg_ClearSQL(Server& S);
void sfg_ClearSQL2(Server& S);

// The text a batch is run as: its lines joined by carriage return and line feed.
std::string batchText(const std::vector<std::string>& batch);

// Quoting: the one way every value reaches SQL text. Single quotes doubled; a NUL character
// never reaches SQL: the text ends there, as every database path reads a stored text.
std::string quoted(const std::string& text);
// A number as a quoted SQL literal in fixed notation ('12.5'). A NaN or an infinity throws
// os::NonFiniteNumber naming the column, so that the row fails before anything is written.
std::string quotedNumber(double value, std::string_view column);
// The same number as a text that goes with the row (an audit row's old and new text), refused
// in the same words.
std::string numberText(double value, std::string_view column);
std::string quotedInteger(long long value);

}  // namespace host
