/*
 * Checks how sfg_SystemError builds one report for the view from its arguments and the server's
 * ErrorComment. The error number decides where the text comes from: a plain number shows the
 * message passed in, while & followed by digits is looked up in the common database. The call
 * empties the error texts and work variables, so a comment has to be set before it.
 */
#include <gtest/gtest.h>

#include "host/server/Server.h"
#include "host/window/SystemError.h"
#include "support/TestSupport.h"

using namespace host;
using testsupport::ServerFixture;

TEST(SystemError, ShowsTheFieldsThenEmptiesTheErrorTextsAndWorkVariables) {
    ServerFixture f;
    Server& S = f.S();
    S.LastErrorText = "db message";
    S.ErrorComment = "Restart the database";
    S.Work.WorkStr[3] = "left over";
    S.Work.WorkBool[1] = true;

    sfg_SystemError(S, "800001", "SQL Error on Table: SYSParameter\rdb message", "SysLoadData", "sld_Load");

    ASSERT_EQ(f.view().reports.size(), 1u);
    const SystemErrorReport& r = f.view().reports[0];
    EXPECT_EQ(r.xErrorNo, "800001");
    // Message and comment each gain a leading carriage return. The database text is in here
    // because the caller put it in the message, not because LastErrorText was added.
    EXPECT_EQ(r.xMessage, "\rSQL Error on Table: SYSParameter\rdb message");
    EXPECT_EQ(r.xComment, "\rRestart the database");
    EXPECT_EQ(r.xPrgName, "SysLoadData");
    EXPECT_EQ(r.xRoutine, "sld_Load");
    EXPECT_EQ(r.xVersion, "1.00.00");
    EXPECT_EQ(r.xLogMsg, "");
    EXPECT_TRUE(r.showSuggestions);
    EXPECT_EQ(S.LastErrorText, "");
    EXPECT_EQ(S.ErrorComment, "");
    EXPECT_EQ(S.Work.WorkStr[3], "");
    EXPECT_FALSE(S.Work.WorkBool[1]);
}

TEST(SystemError, BlankCommentHidesTheSuggestions) {
    ServerFixture f;
    // Blanks and tabs alone count as no comment.
    f.S().ErrorComment = " \t ";
    sfg_SystemError(f.S(), "999999", "x", "DataVLX", "");
    ASSERT_EQ(f.view().reports.size(), 1u);
    EXPECT_FALSE(f.view().reports[0].showSuggestions);
}

TEST(SystemError, AmpersandNumbersTakeTheirTextFromTheCommonDatabase) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    // Error 28 exists only under another suite, so a lookup by number alone would wrongly find it.
    testsupport::exec(f.commonDb(),
                      "INSERT INTO vcErrorMessages (Suite, ErrorNo, Message, Comment) VALUES "
                      "('VLX', 27, 'Stock code missing', 'Download the stock master first'),"
                      "('XYZ', 28, 'other suite', '')");
    struct Case {
        const char* number;
        const char* message;
        const char* comment;
    } cases[] = {
        {"&27", "\rStock code missing", "\rDownload the stock master first"},
        {"&28", "\roriginal", "\r"},  // another suite's text is not this program's
        {"&2x", "\roriginal", "\r"},
        {"&", "\roriginal", "\r"},
    };
    for (const Case& c : cases) {
        f.view().reports.clear();
        // Only &27 finds a row. The other three keep the message passed in, and their comment is a
        // lone carriage return because ErrorComment is empty.
        sfg_SystemError(S, c.number, "original", "SysTOLMControl", "r");
        ASSERT_EQ(f.view().reports.size(), 1u) << c.number;
        EXPECT_EQ(f.view().reports[0].xErrorNo, c.number);
        EXPECT_EQ(f.view().reports[0].xMessage, c.message) << c.number;
        EXPECT_EQ(f.view().reports[0].xComment, c.comment) << c.number;
        EXPECT_EQ(S.LastErrorText, "");
        EXPECT_EQ(S.ErrorComment, "");
    }
}
