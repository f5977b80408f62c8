/*
 * Turns calendar fields and date texts into one running count of seconds since 1970-01-01, and
 * back. The parsers check the layout first, read the numbers with digits(), let makeDay() reject
 * days that do not exist, and add the time from isoTime(); text that fails gives an empty
 * optional, not an exception. Only parseIsoDateTime() applies a zone; formatIsoDateTime() just
 * writes the one it is given.
 */
#include "platform/os/Calendar.h"

#include <cstdio>
#include <cstdlib>

namespace os {

namespace {

using namespace std::chrono;

constexpr long long DaySecs = 24 * 3600;

// The `n` characters from `from` as a number; nothing when one of them is not a digit.
std::optional<int> digits(std::string_view text, std::size_t from, std::size_t n) {
    // Callers pass positions without measuring the text first, so a text that is too short ends
    // here; substr would throw for a start beyond the end.
    if (from + n > text.size()) return std::nullopt;
    int value = 0;
    for (char c : text.substr(from, n)) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<Day> makeDay(int y, int m, int d) {
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    // Without this test the conversion to Day would count on into the next month: 30 February 2023
    // would become 2 March.
    if (!ymd.ok()) return std::nullopt;
    return Day{ymd};
}

// "hh:mm", then ":ss" with or without a fraction, from `pos`: the seconds of the day, and `pos`
// moved past them; the fraction's milliseconds into `millisecond` when given. Nothing when the
// text is no time of day.
std::optional<long long> isoTime(std::string_view text, std::size_t& pos, int* millisecond = nullptr) {
    const auto h = digits(text, pos, 2), mi = digits(text, pos + 3, 2);
    // The length test inside digits() has to come first: once both numbers are there, text[pos +
    // 2] lies inside the text. "24:00" is refused.
    if (!h || !mi || text[pos + 2] != ':' || *h > 23 || *mi > 59) return std::nullopt;
    pos += 5;
    int s = 0;
    if (pos < text.size() && text[pos] == ':') {
        const auto ss = digits(text, pos + 1, 2);
        if (!ss || *ss > 59) return std::nullopt;
        s = *ss;
        pos += 3;
        if (pos < text.size() && text[pos] == '.') {
            const std::size_t first = ++pos;
            // The scale runs 100, 10, 1, 0, so ".5" adds 500 and ".1234567" adds 123: digits past
            // the third are cut off, not rounded. The sum is added to what the caller passed,
            // which must therefore start at 0.
            int scale = 100;
            for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, scale /= 10)
                if (millisecond) *millisecond += (text[pos] - '0') * scale;
            if (pos == first) return std::nullopt;
        }
    }
    return *h * 3600LL + *mi * 60LL + s;
}

// The zone that ends an ISO text: its offset east of UTC in seconds. No zone at all is UTC.
std::optional<long long> isoZone(std::string_view zone) {
    if (zone.empty() || zone == "Z" || zone == "z") return 0;
    if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
    // "+02:00" has its minutes at 4 and gives 7200; "-0330" has them at 3 and gives -12600. Hours
    // alone, as in "+02", are refused.
    const bool colon = zone.size() == 6 && zone[3] == ':';
    if (zone.size() != (colon ? 6u : 5u)) return std::nullopt;
    const auto h = digits(zone, 1, 2), m = digits(zone, colon ? 4 : 3, 2);
    if (!h || !m) return std::nullopt;
    const long long offset = (*h * 60LL + *m) * 60;
    return zone[0] == '-' ? -offset : offset;
}

}  // namespace

// Takes the fields as they are, without makeDay()'s check, so the caller answers for a date that
// exists.
Day dayOf(const LocalDateTime& t) {
    return Day{year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)}};
}

long long secondsOf(const LocalDateTime& t) {
    return dayOf(t).time_since_epoch().count() * DaySecs + t.hour * 3600LL + t.minute * 60LL + t.second;
}

long long millisecondsOf(const LocalDateTime& t) { return secondsOf(t) * 1000 + t.millisecond; }

LocalDateTime dateTimeAt(long long seconds, int millisecond) {
    const sys_seconds at{std::chrono::seconds{seconds}};
    // floor, not a cast that rounds towards zero: second -1 then falls on 1969-12-31 at 23:59:59
    // instead of on 1970-01-01 with a negative time.
    const Day d = floor<days>(at);
    const year_month_day ymd{d};
    const hh_mm_ss hms{at - d};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(hms.hours().count()),
            static_cast<int>(hms.minutes().count()),
            static_cast<int>(hms.seconds().count()),
            millisecond};
}

std::optional<Day> parseDate(std::string_view text, std::string_view separators) {
    // The length is tested first, which makes the two index reads valid.
    if (text.size() != 10 || text[7] != text[4] || separators.find(text[4]) == std::string_view::npos)
        return std::nullopt;
    const auto y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (!y || !m || !d) return std::nullopt;
    return makeDay(*y, *m, *d);
}

std::string formatDate(Day day, std::string_view separator) {
    const year_month_day ymd{day};
    // A string_view need not end in a null character, which %s relies on, hence the copy.
    const std::string sep(separator);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d%s%02u%s%02u", static_cast<int>(ymd.year()), sep.c_str(),
                  static_cast<unsigned>(ymd.month()), sep.c_str(), static_cast<unsigned>(ymd.day()));
    return buf;
}

std::string formatDate(const LocalDateTime& t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", t.year, t.month, t.day);
    return buf;
}

std::string formatTime(const LocalDateTime& t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

std::optional<long long> parseIsoDateTime(std::string_view text) {
    if (text.size() < 16 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' '))
        return std::nullopt;
    const auto y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (!y || !m || !d) return std::nullopt;
    const auto day = makeDay(*y, *m, *d);
    std::size_t pos = 11;
    const auto time = isoTime(text, pos);
    // isoTime() has moved pos to the zone, so the order of these two calls matters. Even when it
    // fails, pos stays within the text and substr cannot throw.
    const auto offset = isoZone(text.substr(pos));
    if (!day || !time || !offset) return std::nullopt;
    // An offset east of UTC is subtracted: 01:00+02:00 is 23:00 UTC of the day before. A fraction
    // of a second is passed over.
    return day->time_since_epoch().count() * DaySecs + *time - *offset;
}

std::optional<LocalDateTime> parseDateTime(std::string_view text) {
    const auto day = parseDate(text.substr(0, 10), "/-");
    if (!day || text.size() < 19 || text[10] != ' ') return std::nullopt;
    std::size_t pos = 11;
    int millisecond = 0;
    const auto time = isoTime(text, pos, &millisecond);
    // The seconds are not optional here, and nothing may follow the time.
    if (!time || pos < 19 || pos != text.size()) return std::nullopt;
    return dateTimeAt(day->time_since_epoch().count() * DaySecs + *time, millisecond);
}

std::string formatIsoDateTime(Day day, std::chrono::seconds timeOfDay, std::chrono::minutes offset) {
    const year_month_day ymd{day};
    const hh_mm_ss time{timeOfDay};
    // The sign is written on its own, so the division works on the absolute value: -90 minutes
    // gives "-01:30".
    const long long whole = std::llabs(offset.count());
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d%c%02lld:%02lld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), offset.count() < 0 ? '-' : '+', whole / 60, whole % 60);
    return buf;
}

}  // namespace os
