#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/Log.h"
#include "host/Server.h"
#include "host/SqlBatch.h"
#include "support/TestSupport.h"

using namespace host;
using testsupport::ServerFixture;

TEST(SqlBatch, NewInAnyCaseEmptiesFirstAndOtherModesAppend) {
    ServerFixture f;
    Server& S = f.S();
    sfg_AddSQL(S, "A");
    sfg_AddSQL(S, "B", "new");
    sfg_AddSQL(S, "C", "NEW ");
    sfg_AddSQL(S, " D ", "Old");
    EXPECT_EQ(S.SQLBatch, (std::vector<std::string>{"B ;", "C ;", " D  ;"}));
    sfg_AddSQL2(S, "X", "NeW");
    EXPECT_EQ(batchText(S.SQLBatch2), "X ;");
    EXPECT_EQ(batchText(S.SQLBatch), "B ;\r\nC ;\r\n D  ;");
}

TEST(SqlBatch, FailedStoreBatchRollsBackKeepsFileReportsAndKeepsMessage) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    sfg_AddSQL(S, "INSERT INTO SVRTrig (CO, Branch, TxTp) VALUES ('01','001','AAA')", "NEW");
    sfg_AddSQL(S, "INSERT INTO SVRTrig (CO, Branch, TxTp) VALUES ('01','001','BBB')");
    sfg_AddSQL(S, "INSERT INTO NoSuchTable (X) VALUES ('1')");
    sfg_AddSQL(S, "INSERT INTO SVRTrig (CO, Branch, TxTp) VALUES ('01','001','CCC')");
    sfg_AddSQL(S, "INSERT INTO SVRTrig (CO, Branch, TxTp) VALUES ('01','001','DDD')");
    std::string expectedText = batchText(S.SQLBatch);

    EXPECT_FALSE(S.gData.vlx_ExecSQL(1));

    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM SVRTrig"), "0");
    EXPECT_TRUE(S.SQLBatch.empty());
    std::ifstream in(f.dir.path() / "prog" / "SQL" / "SQLError-Vorlane.TXT", std::ios::binary);
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_EQ(saved.str(), expectedText);
    ASSERT_EQ(f.view().reports.size(), 1u);
    EXPECT_EQ(f.view().reports[0].xErrorNo, "900001");
    EXPECT_EQ(f.view().reports[0].xMessage.rfind("\rSQL Error on Command[1] : \r", 0), 0u);
    EXPECT_NE(f.view().reports[0].xMessage.find("NoSuchTable"), std::string::npos);
    EXPECT_NE(S.LastErrorText.find("NoSuchTable"), std::string::npos);
}

TEST(SqlBatch, EmptyBatchSucceedsWithoutTouchingTheDatabase) {
    ServerFixture f;
    f.connect();
    f.S().LastErrorText = "old";
    EXPECT_TRUE(f.S().gData.vlx_ExecSQL(1));
    EXPECT_EQ(f.S().LastErrorText, "");
    EXPECT_FALSE(f.S().gData.Vorlane.get().inTransaction());
}

TEST(Log, LineFormat) {
    EXPECT_EQ(formatLogLine("2026/11/04", "09:05:03", "x", 2, 1), "! <- [11/04-09:05:03]  x");
    EXPECT_EQ(formatLogLine("2026/11/04", "09:05:03", "x", 0, 0), "  [11/04-09:05:03]  x");
    EXPECT_EQ(formatLogLine("2026/11/04", "09:05:03", "", 5, 2), "-> [11/04-09:05:03]  ");
}
