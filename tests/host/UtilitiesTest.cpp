/*
 * Checks free helper functions of the server layer against literal expected values: rounding, time
 * and ISO texts, text splitting and padding, the reset of the work variables, the DTO stamp and
 * the server date. The helpers that need no server run over tables of cases and print the input on
 * a mismatch. The tests that need state build a ServerFixture of their own, so nothing carries
 * over from one to the next. Those that read the server date connect first, because the date comes
 * over the common connection, which the last test closes and reopens to follow how a failed read
 * is reported.
 */
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "platform/db/Error.h"
#include "support/TestSupport.h"

using namespace host;
using testsupport::ServerFixture;

// An exact half goes to the even neighbour: 0.125 scales to 12.5 and gives 12, so 0.12, while
// 0.135 scales to 13.5 and gives 14, so 0.14.
TEST(Utilities, RoundToHalvesToEvenOnTheScaledValue) {
    struct Case {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {0.125, 2, 0.12}, {0.135, 2, 0.14}, {2.5, 0, 2.0},   {3.5, 0, 4.0},   {-2.5, 0, -2.0},
        {1.005, 2, 1.0},  // the stored double lies just below the half
        {1.2345, -2, 1.23}, {1.2355, 2, 1.24}, {123.456, 20, 123.456}, {0.0, 5, 0.0},
    };
    // The doubles are compared without a tolerance, so 123.456 at 20 decimals has to come back
    // unchanged to the last bit.
    for (const Case& c : cases) EXPECT_EQ(sfg_RoundTo(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
    // The sign of the decimals does not count, and the accepted range ends at 20 either way: 21
    // and -21 throw.
    EXPECT_EQ(sfg_RoundTo(1.2345, -2), sfg_RoundTo(1.2345, 2));
    EXPECT_THROW(sfg_RoundTo(1.0, 21), std::exception);
    EXPECT_THROW(sfg_RoundTo(1.0, -21), std::exception);
}

TEST(Utilities, SecondsAndTimeTexts) {
    struct Case {
        long long seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"},     {-5, "00:00:00"},     {59, "00:00:59"},
                 {3661, "01:01:01"},  {86399, "23:59:59"},  {360000, "100:00:00"}};
    // Hours run on past a day instead of wrapping, 360000 / 3600 giving 100, and a negative count
    // shows as zero.
    for (const Case& c : cases) EXPECT_EQ(sfg_SecsToTime(c.seconds), c.text) << c.seconds;

    EXPECT_EQ(sfg_TimeToSecs("01:02:03"), 3723);
    EXPECT_EQ(sfg_TimeToSecs("100:00:00"), 360000);
    // A blank or empty time counts as zero seconds, while a letter in one of the three parts or
    // missing colons throw.
    EXPECT_EQ(sfg_TimeToSecs("   "), 0);
    EXPECT_EQ(sfg_TimeToSecs(""), 0);
    for (const char* bad : {"ab:00:00", "01:x2:03", "01:02:0x", "0102"})
        EXPECT_THROW(sfg_TimeToSecs(bad), std::exception) << bad;
}

TEST(Utilities, IsoTexts) {
    EXPECT_EQ(sfg_ISODateTimeUTC("2024/11/04", "13:45:07"), "2024-11-04T13:45:07Z");
    EXPECT_EQ(sfg_ISODateTimeOffset("2024/11/04", "13:45:07"), "2024-11-04T13:45:07+02:00");
    // The UTC form only moves characters; the offset form checks the date and time.
    EXPECT_EQ(sfg_ISODateTimeUTC("2024/13/01", "13:45:07"), "2024-13-01T13:45:07Z");
    // The offset form answers with a text instead of throwing, even for "Not Found", which is what
    // sfg_GetServerDate returns after a failed read.
    for (auto [date, time] : {std::pair{"2024/13/01", "13:45:07"}, {"2023/02/29", "13:45:07"},
                              {"2024/11/04", "24:00:00"}, {"Not Found", "13:45:07"}, {"2024/11/04", ""}})
        EXPECT_EQ(sfg_ISODateTimeOffset(date, time), "Invalid date or time format") << date << " " << time;
}

TEST(Utilities, TextHelpers) {
    struct Case {
        const char* text;
        const char* flag;
        const char* before;
        const char* after;
    } cases[] = {
        {"AB C;D", "", "AB C", "D"},
        {"AB C;D", "N", "ABC", "D"},
        {" A B ; C\tD ", "N", "AB", "CD"},
        {" A B ; C\tD ", "n", "A B", "C\tD"},  // only "N" drops the blanks
        {"no delimiter", "", "no delimiter", ""},
        {"a;b;c", "", "a", "b;c"},
    };
    // The split is at the first delimiter, so "a;b;c" gives "a" and "b;c". Without the flag "N"
    // blanks at the ends still go, but those inside stay.
    for (const Case& c : cases) {
        EXPECT_EQ(sfg_TextBefore(c.text, ';', c.flag), c.before) << c.text << " " << c.flag;
        EXPECT_EQ(sfg_TextAfter(c.text, ';', c.flag), c.after) << c.text << " " << c.flag;
    }
    EXPECT_EQ(sfg_PadLeft("7", '0', 3), "007");
    EXPECT_EQ(sfg_PadLeft("1234", '0', 3), "1234");
    // The width counts characters, not bytes: "ü" takes two bytes in UTF-8 and still gets two
    // dots.
    EXPECT_EQ(sfg_PadLeft("ü", '.', 3), "..ü");
    EXPECT_EQ(sfg_FirstWord("2026/03/14 10:30:00"), "2026/03/14");
    EXPECT_EQ(sfg_FirstWord("single"), "single");
    EXPECT_EQ(sfg_FirstWord(" leading"), "");
}

TEST(Utilities, ClearWorkVarsResetsOnlyTheNamedGroup) {
    ServerFixture f;
    Server& S = f.S();
    auto fill = [&] {
        S.Work.WorkStr[1] = "x";
        S.Work.WorkStr[15] = "y";
        S.Work.WorkInt[12] = 7;
        S.Work.WorkDbl[1] = 1.5;
        S.Work.WorkBool[6] = true;
    };
    fill();
    sfg_ClearWorkVars(S, "I");
    EXPECT_EQ(S.Work.WorkInt[12], 0);
    EXPECT_EQ(S.Work.WorkStr[15], "y");
    EXPECT_EQ(S.Work.WorkDbl[1], 1.5);
    EXPECT_TRUE(S.Work.WorkBool[6]);

    fill();
    sfg_ClearWorkVars(S, "s");  // the letter is compared exactly
    EXPECT_EQ(S.Work.WorkStr[1], "x");
    EXPECT_EQ(S.Work.WorkInt[12], 7);

    // An empty letter clears all the groups. The values of the last fill are still there to be
    // cleared, since "s" matched no group.
    sfg_ClearWorkVars(S, "");
    EXPECT_EQ(S.Work.WorkStr[1], "");
    EXPECT_EQ(S.Work.WorkStr[15], "");
    EXPECT_EQ(S.Work.WorkInt[12], 0);
    EXPECT_EQ(S.Work.WorkDbl[1], 0.0);
    EXPECT_FALSE(S.Work.WorkBool[6]);
}

TEST(Utilities, DtoStampUsesServerDateLocalTimeUserAndMachine) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    S.ProgramUser = "O'Neil";
    std::string stamp = sfg_DTOStamp(S);
    EXPECT_TRUE(std::regex_match(stamp, std::regex("\\[DTODate\\]  = '[0-9]{4}/[0-9]{2}/[0-9]{2}',"
                                                   "\\[DTOTime\\]  = '10:30:00',"
                                                   "\\[DTOUser\\]  = 'O''Neil',"
                                                   "\\[DTOMacID\\] = 'TESTPC'")))
        << stamp;
    // The date starts at index 14, after the 14 characters of "[DTODate]  = '", and is 10
    // characters long.
    EXPECT_EQ(stamp.substr(14, 10), sfg_GetServerDate(S));
}

TEST(Utilities, FailedServerDateReadIsReportedAndTodayFails) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    S.cData.CloseDB_Common();
    EXPECT_EQ(sfg_GetServerDate(S), "Not Found");
    ASSERT_EQ(f.view().reports.size(), 1u);
    const SystemErrorReport& r = f.view().reports[0];
    EXPECT_EQ(r.xErrorNo, "100027");
    EXPECT_EQ(r.xMessage, "\rError reading GetServerDate\r\rConnection is closed");
    EXPECT_EQ(r.xRoutine, "sfg_GetServerDate");

    // The connection found gone, a later read fails as well but is not reported again; once it
    // is made anew and lost again, it is. Today fails with the read's own failure, its kind kept
    // for whoever judges it (a row kept claimed), never as "'Not Found' is not a valid date".
    try {
        sfg_GetToday(S, 0);
        ADD_FAILURE() << "no date was read";
    } catch (const db::Error& e) {
        EXPECT_STREQ(e.what(), "Connection is closed");
        EXPECT_EQ(e.cause(), db::Error::Cause::ConnectionLost);
    }
    EXPECT_EQ(f.view().reports.size(), 1u);
    ASSERT_TRUE(S.cData.ConnectDB_Common());
    S.cData.CloseDB_Common();
    EXPECT_THROW(sfg_GetToday(S, 0), std::exception);
    EXPECT_EQ(f.view().reports.size(), 2u);
}
