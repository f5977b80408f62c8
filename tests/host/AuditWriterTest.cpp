/*
 * These tests check the two ways an audit row is written: the TSysAudit class, which validates its
 * fields and generates a statement, and svr_AddAuditSQL, which turns the shared S.AuditRow into a
 * statement on S.SQLBatch. In both cases the statement goes onto the batch, vlx_ExecSQL runs it
 * and the row is read back from the store database. Both ways must cut texts to the same column
 * widths and bring back special characters unchanged. The refusal test needs no database, since it
 * stops at the generated statement.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/server/Server.h"
#include "host/writers/AuditRow.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TSysAudit.h"
#include "support/ReadBack.h"
#include "support/TestSupport.h"
#include "support/WriterChecks.h"

using namespace host;
using testsupport::cell;
using testsupport::expectRefused;
using testsupport::ServerFixture;
using testsupport::Tricky;
using testsupport::WriterCase;

namespace {

// Fills a row that passes every check, so a test can spoil one field and know the cause of a
// refusal. Prepare comes first because it blanks the fields. Two texts are longer than their
// columns on purpose, 60 and 230 characters, to show the cutting.
void fillComplete(TSysAudit& a) {
    a.Prepare();
    a.zCO = "01";
    a.zBranch = "001";
    a.zMODCode = "STK";
    a.zFormCode = "STKMSA";
    a.zAccount = "ACC-1";
    a.zStockCode = Tricky;
    a.zLinkCode = "L1";
    a.zDescription1 = std::string(60, 'd');
    a.zFieldName = "SellPrice";
    a.zFieldDesc = "Selling price changed";
    a.zOldText = Tricky;
    a.zNewText = std::string(230, 'n');
    a.zOldValue = 12.5;
    a.zNewValue = 0;
    a.zDTODate = "2026/03/14";
    a.zDTOTime = "10:30:00";
    a.zDTOUser = "Kelvaro";
    a.zDTOMacID = "TESTPC";
}

}  // namespace

TEST(AuditWriter, StatementInsertsTheRowAsSetWithTextsCutToTheColumnWidths) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    TSysAudit a;
    fillComplete(a);
    // "0" means success, both as the return value and in zErrorCode.
    ASSERT_EQ(a.GenerateSQL(), "0");
    EXPECT_EQ(a.zErrorCode, "0");
    EXPECT_EQ(a.zErrorMessage, "");
    EXPECT_EQ(a.ReturnSQL().rfind("INSERT INTO SYSAUDIT ( [CO], [Branch], [ModCode]", 0), 0u);

    sfg_AddSQL(S, a.ReturnSQL(), "NEW");
    ASSERT_TRUE(S.gData.vlx_ExecSQL(1)) << S.LastErrorText;
    auto rs = testsupport::select(f.storeDb(), "SELECT * FROM SysAudit");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(cell(rs, "CO"), "01");
    EXPECT_EQ(cell(rs, "Branch"), "001");
    EXPECT_EQ(cell(rs, "ModCode"), "STK");
    EXPECT_EQ(cell(rs, "FormCode"), "STKMSA");
    EXPECT_EQ(cell(rs, "Account"), "ACC-1");
    // The text must come back exactly as it was set, so whatever quoting the statement needs may
    // not end up in the stored value.
    EXPECT_EQ(cell(rs, "StockCode"), Tricky);
    EXPECT_EQ(cell(rs, "LinkCode"), "L1");
    // 60 characters were set and 50 fit; further down, NewText is cut from 230 to 200. Neither is
    // refused or reported as an error.
    EXPECT_EQ(cell(rs, "Description1"), std::string(50, 'd'));
    EXPECT_EQ(cell(rs, "FieldName"), "SellPrice");
    EXPECT_EQ(cell(rs, "FieldDesc"), "Selling price changed");
    EXPECT_EQ(cell(rs, "OldText"), Tricky);
    EXPECT_EQ(cell(rs, "NewText"), std::string(200, 'n'));
    EXPECT_EQ(cell(rs, "OldValue"), "12.5");
    EXPECT_EQ(cell(rs, "NewValue"), "0");
    EXPECT_EQ(cell(rs, "DTODate"), "2026/03/14");
    EXPECT_EQ(cell(rs, "DTOTime"), "10:30:00");
    EXPECT_EQ(cell(rs, "DTOUser"), "Kelvaro");
    EXPECT_EQ(cell(rs, "DTOMacID"), "TESTPC");
}

TEST(AuditWriter, EveryCheckRunsAndTheLastFailureIsReported) {
    // A space or a tab counts as blank, not only an empty text. The checks run in the order of
    // their numbers and do not stop at a failure, so a later message replaces an earlier one: with
    // company and branch both blank, 2 is reported and 1 is lost.
    const WriterCase<TSysAudit> cases[] = {
        {"company", [](TSysAudit& a) { a.zCO = " "; }, "1 - Company Code is Blank"},
        {"branch", [](TSysAudit& a) { a.zBranch = ""; }, "2 - Branch Code is Blank"},
        {"module", [](TSysAudit& a) { a.zMODCode = "\t"; }, "3 - Module Code is Blank"},
        {"date", [](TSysAudit& a) { a.zDTODate = ""; }, "4 - TimeStamp DATE is Blank"},
        {"time", [](TSysAudit& a) { a.zDTOTime = ""; }, "5 - TimeStamp TIME is Blank"},
        {"user", [](TSysAudit& a) { a.zDTOUser = ""; }, "6 - TimeStamp User is Blank"},
        {"machine", [](TSysAudit& a) { a.zDTOMacID = ""; }, "7 - TimeStamp MacID is Blank"},
        {"company and branch", [](TSysAudit& a) { a.zCO = a.zBranch = ""; }, "2 - Branch Code is Blank"},
        {"everything",
         [](TSysAudit& a) {
             // Prepare would also wipe the generated statement, so it is put back; otherwise the
             // check that a refusal leaves the last statement standing could not hold. With all
             // seven fields blank, the seventh message remains.
             std::string statement = a.zReturnSQL;
             a.Prepare();
             a.zReturnSQL = statement;
         },
         "7 - TimeStamp MacID is Blank"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSysAudit a;
        fillComplete(a);
        expectRefused(a, c.change, c.expected);  // a refusal leaves the last statement standing
    }
}

TEST(AuditWriter, AuditRowGoesOnBatchOneUnderTheHeadOfficeTriggerAndIsCutLikeTheClass) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    // Company and branch are set here and not in AuditRow, because the audit row takes them from
    // the trigger being processed.
    S.RemoteTrigger.CO = "02";
    S.RemoteTrigger.Branch = "007";
    // A statement already waiting on the batch must stay there: the audit rows are added behind
    // it, and it is executed along with them.
    sfg_AddSQL(S, "INSERT INTO SVRTrig (CO, Branch, TxTp) VALUES ('02','007','PENDNG')", "NEW");

    svr_ClearAudit(S);
    S.AuditRow.ModCode = "STK";
    S.AuditRow.FormCode = "STKMSA";
    S.AuditRow.StockCode = "S1";
    S.AuditRow.Description1 = std::string(45, 'x') + "ÄÖÜäöü" + std::string(10, 'y');  // 61 characters
    S.AuditRow.FieldName = std::string(70, 'f');
    S.AuditRow.FieldDesc = std::string(250, 'g');
    S.AuditRow.OldText = Tricky;
    S.AuditRow.NewText = std::string(201, 'h');
    S.AuditRow.OldValue = 1e20;
    S.AuditRow.NewValue = 0.000001;
    // Date and time are cut as well, to 10 and 8 characters, which drops " extra" and ".123".
    S.AuditRow.DTODate = "2026/03/14 extra";
    S.AuditRow.DTOTime = "10:30:00.123";
    S.AuditRow.DTOUser = "Kelvaro";
    S.AuditRow.DTOMacID = "TESTPC";
    svr_AddAuditSQL(S);
    // A second row without a clear keeps every field of the first.
    S.AuditRow.StockCode = "S2";
    svr_AddAuditSQL(S);

    // One pending statement and two audit rows make three.
    ASSERT_EQ(S.SQLBatch.size(), 3u);
    EXPECT_EQ(S.SQLBatch[1].rfind("INSERT INTO SysAudit ( [CO], [Branch]", 0), 0u);
    // Numbers in fixed notation, never in exponent form.
    EXPECT_NE(S.SQLBatch[1].find(",'100000000000000000000','0.000001',"), std::string::npos) << S.SQLBatch[1];
    ASSERT_TRUE(S.gData.vlx_ExecSQL(1)) << S.LastErrorText;

    auto rs = testsupport::select(f.storeDb(), "SELECT * FROM SysAudit ORDER BY RecID");
    ASSERT_EQ(rs.rows.size(), 2u);
    EXPECT_EQ(cell(rs, "CO"), "02");
    EXPECT_EQ(cell(rs, "Branch"), "007");
    EXPECT_EQ(cell(rs, "Account"), "");
    // 50 characters fit: 45 times x and five of the six umlauts. The cut counts characters and not
    // bytes; an umlaut takes two bytes in UTF-8, so cutting at 50 bytes would keep two of them and
    // split the third.
    EXPECT_EQ(cell(rs, "Description1"), std::string(45, 'x') + "ÄÖÜäö");
    EXPECT_EQ(cell(rs, "FieldName"), std::string(50, 'f'));
    EXPECT_EQ(cell(rs, "FieldDesc"), std::string(200, 'g'));
    EXPECT_EQ(cell(rs, "OldText"), Tricky);
    EXPECT_EQ(cell(rs, "NewText"), std::string(200, 'h'));
    EXPECT_EQ(cell(rs, "DTODate"), "2026/03/14");
    EXPECT_EQ(cell(rs, "DTOTime"), "10:30:00");
    // Compared as numbers, because the database may write such a value differently from the
    // statement.
    EXPECT_DOUBLE_EQ(std::stod(cell(rs, "OldValue")), 1e20);
    EXPECT_DOUBLE_EQ(std::stod(cell(rs, "NewValue")), 0.000001);
    EXPECT_EQ(cell(rs, "StockCode", 1), "S2");
    EXPECT_EQ(cell(rs, "FieldName", 1), std::string(50, 'f'));
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM SVRTrig"), "1");

    // Clearing is what separates one audit row from the next; without it the fields carry over, as
    // the second row has just shown.
    svr_ClearAudit(S);
    EXPECT_EQ(S.AuditRow.StockCode, "");
    EXPECT_EQ(S.AuditRow.OldValue, 0);
}
