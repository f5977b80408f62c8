/*
 * Checks the calendar functions against tables of fixed inputs and expected texts. Dates are
 * parsed to a Day, moved by whole days and formatted again; local date-times go to a count of
 * seconds from 1970/01/01 00:00:00 and back, the same steps also being put through a FixedClock.
 * Database and ISO texts run through their own parsers, which answer an empty optional for a
 * refused text. Results are mostly compared as formatted text, so a failure shows a readable date.
 * The tests share no state, and a row can be added without touching the others.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/os/Calendar.h"
#include "platform/os/Clock.h"

using namespace os;
using namespace std::chrono;

namespace {

// Milliseconds don't appear in this text, so a test that cares about them has to compare them
// separately.
std::string text(const LocalDateTime& t) { return formatDate(t) + " " + formatTime(t); }

}  // namespace

// "yyyy/mm/dd" read, moved a day either way and written again. A refused text has no day.
TEST(Calendar, DatesAndDayOffsets) {
    struct Case {
        const char* text;
        const char* separators;
        // When this is nullptr, the row's "after" is never read.
        const char* before;  // nullptr: refused
        const char* after;
    };
    const Case cases[] = {
        {"2024/02/29", "/", "2024/02/28", "2024/03/01"},
        {"2024/03/01", "/", "2024/02/29", "2024/03/02"},
        {"2023/03/01", "/", "2023/02/28", "2023/03/02"},
        {"2000/02/29", "/", "2000/02/28", "2000/03/01"},  // every 400 years a leap year after all
        {"2026/12/31", "/", "2026/12/30", "2027/01/01"},
        {"2026/01/01", "/", "2025/12/31", "2026/01/02"},
        {"2026-03-14", "/-", "2026/03/13", "2026/03/15"},
        {"2026-03-14", "/", nullptr, nullptr},
        {"2026/03-14", "/-", nullptr, nullptr},  // the same separator twice
        {"2023/02/29", "/", nullptr, nullptr},
        {"1900/02/29", "/", nullptr, nullptr},   // no leap year: a hundredth
        {"2026/02/30", "/", nullptr, nullptr},
        {"2026/04/31", "/", nullptr, nullptr},
        {"2026/13/01", "/", nullptr, nullptr},
        {"2026/00/10", "/", nullptr, nullptr},
        {"2026/01/00", "/", nullptr, nullptr},
        {"2026/1/05x", "/", nullptr, nullptr},
        {"2026/ 1/05", "/", nullptr, nullptr},
        {"-026/01/05", "/", nullptr, nullptr},
        {"2026/01/05 ", "/", nullptr, nullptr},
        {"Not Found", "/", nullptr, nullptr},
        {"", "/", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Day> day = parseDate(c.text, c.separators);
        // ASSERT leaves the whole test at the first mismatch, so the rows after it don't run. It
        // also guarantees that "before" is not null once the lines below compare it.
        ASSERT_EQ(day.has_value(), c.before != nullptr);
        if (!day) continue;
        EXPECT_EQ(formatDate(*day - days{1}), c.before);
        EXPECT_EQ(formatDate(*day + days{1}), c.after);
    }
    // Called without separators, so this also relies on the default accepting "/".
    const Day leapDay = *parseDate("2024/02/29");
    EXPECT_EQ(formatDate(leapDay, "-"), "2024-02-29");
    EXPECT_EQ(formatDate(leapDay, ""), "20240229");
    // From 2024/02/29 one day leads to 2024/03/01 and 365 more to 2025/03/01, as no other leap day
    // lies between. Backwards, one day leads to 2024/02/28 and 365 more to 2023/02/28.
    EXPECT_EQ(formatDate(leapDay + days{366}), "2025/03/01");
    EXPECT_EQ(formatDate(leapDay - days{366}), "2023/02/28");
    // Even the last millisecond still belongs to the same day: the time is cut off, not rounded.
    EXPECT_EQ(dayOf({2024, 2, 29, 23, 59, 59, 999}), leapDay);
}

// Seconds on the running scale, and back: across midnight, month ends, 29 February and the
// start of the scale itself.
TEST(Calendar, SecondsOfALocalDateTime) {
    struct Case {
        LocalDateTime at;
        long long seconds;
    };
    // The last row is 20526 whole days of 86400 seconds plus 37805, which is 10:30:05. The 1900
    // row is 25508 whole days before the start of the scale.
    const Case cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 0},
        {{1969, 12, 31, 23, 59, 59}, -1},
        {{1900, 3, 1, 0, 0, 0}, -2203891200LL},
        {{2024, 2, 29, 0, 0, 0}, 1709164800LL},
        {{2026, 3, 14, 10, 30, 5}, 1773484205LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.at));
        EXPECT_EQ(secondsOf(c.at), c.seconds);
        // Before 1970 the split into day and time has to round down: -1 is day -1 at 23:59:59,
        // where a plain integer division would give day 0 and a time of -1 second.
        EXPECT_EQ(text(dateTimeAt(c.seconds)), text(c.at));
    }
    struct Step {
        LocalDateTime from;
        long long seconds;
        const char* to;
    };
    const Step steps[] = {
        {{2024, 2, 28, 23, 59, 59}, 1, "2024/02/29 00:00:00"},
        {{2023, 2, 28, 23, 59, 59}, 1, "2023/03/01 00:00:00"},
        {{2024, 3, 1, 0, 0, 5}, -10, "2024/02/29 23:59:55"},
        {{2026, 12, 31, 23, 45, 0}, 900, "2027/01/01 00:00:00"},
        {{2027, 1, 1, 0, 0, 0}, -86400, "2026/12/31 00:00:00"},
        {{2026, 3, 14, 10, 30, 5}, 0, "2026/03/14 10:30:05"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(text(s.from));
        EXPECT_EQ(text(dateTimeAt(secondsOf(s.from) + s.seconds)), s.to);
        // A fresh clock for each row, started at 250 ms to show that moving by whole seconds,
        // backwards too, leaves the milliseconds alone.
        FixedClock clock{{s.from.year, s.from.month, s.from.day, s.from.hour, s.from.minute, s.from.second, 250}};
        clock.advanceSeconds(s.seconds);
        EXPECT_EQ(text(clock.now()), s.to);
        EXPECT_EQ(clock.now().millisecond, 250);
    }
}

// What a common database answers for its date and time: SQL Server's forms over ODBC, and the
// embedded backend's own.
TEST(Calendar, DatabaseTimestamps) {
    struct Case {
        const char* text;
        const char* read;  // "yyyy/mm/dd hh:mm:ss.mmm", or "" when refused
    };
    // The fraction counts from the left, so ".5" is 500 ms. Digits past the third are cut:
    // rounding 23:59:59.9999999 would carry into the next day.
    const Case cases[] = {
        {"2026/03/14 10:30:05", "2026/03/14 10:30:05.000"},
        {"2026-03-14 10:30:00.123", "2026/03/14 10:30:00.123"},
        {"2026-03-14 23:59:59.9999999", "2026/03/14 23:59:59.999"},  // datetime2
        {"2026-03-14 00:00:00.5", "2026/03/14 00:00:00.500"},
        {"2026-03-14", ""},
        {"2026-03-14 10:30", ""},
        {"2026-03-14 10:30:00 ", ""},
        {"2026-03-14 24:00:00", ""},
        {"2026-02-30 10:30:00", ""},
        {"2026-03-14 10:30:00,123", ""},
        {"Not Found", ""},
    };
    for (const Case& c : cases) {
        const std::optional<os::LocalDateTime> t = os::parseDateTime(c.text);
        // Starts empty, so a refused text compares equal to "". The full form takes 23 characters
        // and the terminator.
        char read[32] = "";
        if (t)
            std::snprintf(read, sizeof read, "%04d/%02d/%02d %02d:%02d:%02d.%03d", t->year, t->month, t->day, t->hour,
                          t->minute, t->second, t->millisecond);
        EXPECT_STREQ(read, c.read) << c.text;
    }
}

// ISO texts as BEES sends them, read as the UTC date and time; and written with an offset.
TEST(Calendar, IsoDateTimes) {
    struct Case {
        const char* iso;
        const char* utc;  // nullptr: refused
    };
    // The offset is subtracted to reach UTC: 01:15:30+02:00 is 23:15:30 on the day before, and
    // 23:30:00-01:00 is 00:30:00 on the day after.
    const Case cases[] = {
        {"2026-03-14T08:15:30Z", "2026/03/14 08:15:30"},
        {"2026-03-14T08:15:30z", "2026/03/14 08:15:30"},
        {"2026-03-14T08:15:30.123456Z", "2026/03/14 08:15:30"},
        {"2026-03-14T08:15:30", "2026/03/14 08:15:30"},  // no zone: UTC
        {"2026-03-14 08:15:30", "2026/03/14 08:15:30"},
        {"2026-03-14T08:15", "2026/03/14 08:15:00"},
        {"2026-03-14T08:15+01:00", "2026/03/14 07:15:00"},
        {"2026-03-14T01:15:30+02:00", "2026/03/13 23:15:30"},
        {"2026-03-14T01:15:30+0200", "2026/03/13 23:15:30"},
        {"2026-12-31T23:30:00-01:00", "2027/01/01 00:30:00"},
        {"2024-02-28T23:00:00-01:00", "2024/02/29 00:00:00"},
        {"2024-03-01T00:59:59+01:00", "2024/02/29 23:59:59"},
        {"2024-02-29T00:00:00Z", "2024/02/29 00:00:00"},
        {"1970-01-01T00:00:00+00:01", "1969/12/31 23:59:00"},
        {"", nullptr},
        {"yesterday", nullptr},
        {"2026-03-14", nullptr},
        {"2026/03/14T08:15:30Z", nullptr},
        {"2026-03-14t08:15:30Z", nullptr},
        {"2026-02-30T00:00:00Z", nullptr},
        {"2025-02-29T00:00:00Z", nullptr},
        {"2026-13-01T00:00:00Z", nullptr},
        {"2026-03-14T24:00:00Z", nullptr},
        {"2026-03-14T08:60:00Z", nullptr},
        {"2026-03-14T08:15:60Z", nullptr},
        {"2026-03-14T8:15:30Z", nullptr},
        {"2026-03-14T08:15:30.Z", nullptr},
        {"2026-03-14T08:15.5Z", nullptr},  // a fraction belongs to the seconds
        {"2026-03-14T08:15:30+02", nullptr},
        {"2026-03-14T08:15:30+2:00", nullptr},
        {"2026-03-14T08:15:30+02:00x", nullptr},
        {"2026-03-14T08:15:30ZZ", nullptr},
        {"2026-03-14T08:15:30 Z", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iso);
        // The result can be negative for a valid text (1970-01-01T00:00:00+00:01 gives -60), so
        // only the empty optional means refused. Inside this loop the name hides
        // std::chrono::seconds, which the calls after the loop use.
        const std::optional<long long> seconds = parseIsoDateTime(c.iso);
        ASSERT_EQ(seconds.has_value(), c.utc != nullptr);
        if (seconds) { EXPECT_EQ(text(dateTimeAt(*seconds)), c.utc); }
    }

    const Day leapDay = *parseDate("2024/02/29");
    // The day and time are written as given and the offset is only appended; nothing is shifted to
    // UTC. A zero offset comes out as "+00:00", not "Z".
    EXPECT_EQ(formatIsoDateTime(leapDay, seconds{0}, hours{2}), "2024-02-29T00:00:00+02:00");
    EXPECT_EQ(formatIsoDateTime(leapDay, hours{23} + minutes{59} + seconds{59}, minutes{0}),
              "2024-02-29T23:59:59+00:00");
    // The sign stands once, before hours and minutes of the absolute value: -210 minutes is
    // "-03:30". Rounding the hours down would give -4 and 30 instead.
    EXPECT_EQ(formatIsoDateTime(leapDay, hours{13} + seconds{7}, -(hours{3} + minutes{30})),
              "2024-02-29T13:00:07-03:30");
}
