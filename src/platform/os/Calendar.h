#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The server's one calendar: Gregorian days as std::chrono::sys_days, and the texts the suite and
// BEES write them in. A local date and time is taken as it stands, with no time zone: the suite
// keeps local dates and times, and only the ISO texts of BEES carry an offset.
namespace os {

// A local calendar date and time of day, as the machine's clock reads it.
struct LocalDateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

using Day = std::chrono::sys_days;

Day dayOf(const LocalDateTime& t);

// Seconds on one running scale (whole days since 1970-01-01, then the time of day), so the
// time between two readings is one subtraction across midnight, month ends and 29 February.
long long secondsOf(const LocalDateTime& t);
// The same scale in milliseconds.
long long millisecondsOf(const LocalDateTime& t);

// The date and time `seconds` on that scale, with the milliseconds given.
LocalDateTime dateTimeAt(long long seconds, int millisecond = 0);

// "yyyy/mm/dd" as a day: exactly ten characters, digits where the digits go and the same
// separator twice, one of `separators`. Nothing for any other text or for a day the calendar
// does not have (30 February; 29 February outside a leap year).
std::optional<Day> parseDate(std::string_view text, std::string_view separators = "/");

// "yyyy" + separator + "mm" + separator + "dd".
std::string formatDate(Day day, std::string_view separator = "/");
std::string formatDate(const LocalDateTime& t);  // "yyyy/mm/dd"
std::string formatTime(const LocalDateTime& t);  // "hh:mm:ss"

// ISO 8601 as BEES writes it: "yyyy-mm-ddThh:mm", then ":ss" with or without a fraction, and
// "Z", "+hh:mm", "-hhmm" or no zone at all (read as UTC); a blank may stand for the "T". The
// instant as seconds on the UTC scale of secondsOf; nothing for other text or for a date or
// time that does not exist.
std::optional<long long> parseIsoDateTime(std::string_view text);

// A local date and time as a database answers "SELECT current_timestamp": "yyyy/mm/dd hh:mm:ss" or
// "yyyy-mm-dd hh:mm:ss", with or without a fraction of a second (SQL Server's datetime gives
// three decimals, datetime2 up to seven), read to the millisecond. Nothing for other text.
std::optional<LocalDateTime> parseDateTime(std::string_view text);

// "yyyy-mm-ddThh:mm:ss+hh:mm": a local day and time of day (under 24 hours) with its offset.
std::string formatIsoDateTime(Day day, std::chrono::seconds timeOfDay, std::chrono::minutes offset);

}  // namespace os
