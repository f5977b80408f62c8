#pragma once
#include <string>

#include "platform/os/Calendar.h"

namespace host {

struct Server;

// Dates and times. The date comes from the common database server, the time from the
// local clock.
std::string sfg_GetServerDate(Server& S);            // "yyyy/mm/dd" or "Not Found"
// Throws when the server date is unknown: a failed read as the read's own failure (its kind kept,
// see db::Error), an answer that is no date as std::invalid_argument.
std::string sfg_GetToday(Server& S, int dayOffset);
std::string sfg_GetTimeNow(Server& S);               // "hh:mm:ss"
// The common database server's date and time now, read from it, and whether its answer carried
// a fraction of a second (SQL Server's does; the embedded backend answers in whole seconds);
// throws as sfg_GetToday does (an answer that is no date and time as std::invalid_argument).
struct ServerTime {
    os::LocalDateTime at;
    bool fraction = false;
};
ServerTime serverNow(Server& S);
std::string sfg_SecsToTime(long long seconds);
long long sfg_TimeToSecs(const std::string& time);   // throws std::invalid_argument on bad parts
std::string sfg_ISODateTimeUTC(const std::string& date, const std::string& time);
std::string sfg_ISODateTimeOffset(const std::string& date, const std::string& time);

// Half to even, on the value scaled by 10^|decimals| (throws for more than 20 decimals).
double sfg_RoundTo(double value, int decimals);

std::string sfg_PadLeft(const std::string& text, char padChar, int length);
std::string sfg_FirstWord(const std::string& text);
std::string sfg_TextBefore(const std::string& text, char delimiter, const std::string& flag);
std::string sfg_TextAfter(const std::string& text, char delimiter, const std::string& flag);

// Resets one group ("S", "I", "D", "B") of work variables, or all with "".
void sfg_ClearWorkVars(Server& S, const std::string& group);

// "[DTODate]  = '..',[DTOTime]  = '..',[DTOUser]  = '..',[DTOMacID] = '..'"
std::string sfg_DTOStamp(Server& S);

// Start-up: program folder (ServerSetup::programFolder, else the executable's folder, ending
// in "/"), machine identity, version, connectors, empty batches, and the work folders
// TEMP, SQL, LOGS, PDF, Upgrades and Session under the program folder when missing.
void sfg_InitGlobals(Server& S);

}  // namespace host
