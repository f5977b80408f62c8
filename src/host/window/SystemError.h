#pragma once
#include <string>

namespace host {

struct Server;

// The modal system error report. Clears the work variables, shows the dialog through the
// view, then empties LastErrorText and ErrorComment.
void sfg_SystemError(Server& S, const std::string& errorNo, const std::string& message, const std::string& program,
                     const std::string& routine);

// What the report leaves behind (no work variables, no LastErrorText, no ErrorComment), without
// showing it again: for a failure whose cause a report has already told.
void sfg_SystemErrorTold(Server& S);

// Reads the message and comment of an error number from vcErrorMessages into
// LastErrorText and ErrorComment.
bool sfg_GetErrorMessage(Server& S, int errorNo);

// The name the report shows as the program of a failed query object: the data-access
// library's unit, as the suite's reports always did.
inline constexpr const char* QueryLibraryUnit = "Data.Win.ADODB";

}  // namespace host
