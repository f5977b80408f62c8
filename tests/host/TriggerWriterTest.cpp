/*
 * Checks two ways of building the INSERT for SVRTrig: the TSvrTrig object and the svrtrig_
 * routines that work on S.SvrTrigRow. Both are reset first, then filled, then asked for the
 * statement, and both only produce text. The tests run that text as a batch on the head office
 * database and read the table back, so the quoting is proved by the database. They report missing
 * keys differently: the object names the last one with a code number, the routines the first one
 * without.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/SysSvrTrig.h"
#include "host/writers/TSvrTrig.h"
#include "support/ReadBack.h"
#include "support/TestSupport.h"
#include "support/WriterChecks.h"

using namespace host;
using testsupport::cell;
using testsupport::expectCells;
using testsupport::expectRefused;
using testsupport::ServerFixture;
using testsupport::Tricky;
using testsupport::WriterCase;

namespace {

// "NEW" drops whatever an earlier call left in the batch. A failed ASSERT returns from this helper
// only, so the calling test carries on and fails again where it reads the table.
void runOnHeadOffice(Server& S, const std::string& sql) {
    sfg_AddSQL(S, sql, "NEW");
    ASSERT_TRUE(S.gData.rem_ExecSQL(1)) << S.LastErrorText;
}

// Prepare comes first so that nothing from an earlier use survives, including the all-branches
// mode, which is not set here. Apart from Tricky the values all differ, so two columns swapped in
// the statement would show up on reading back.
void fillTrigger(TSvrTrig& t) {
    t.Prepare();
    t.zCO = "01";
    t.zBranch = "002";
    t.zTxTp = "POSVVR";
    t.zStockCode = "V-100";
    t.zLinkCode = "LK";
    t.zDescription1 = Tricky;
    t.zPriceCode = "P1";
    t.zAccount = "CASH";
    t.zSubAccount = "SUB";
    t.zDocNo = "000123";
    t.zTillNo = "T01";
    t.zText1 = "one";
    t.zText2 = "two";
    t.zText3 = Tricky;
    t.zCreateDate = "2026/01/02";
    t.zCreateTime = "08:09:10";
    t.zCreateUser = "ZODERO";
    t.zCreateMacID = "SHOPPC";
    t.zProcessDate = "2026/01/03";
    t.zProcessTime = "11:12:13";
    t.zProcessUser = "PU";
    t.zProcessMacID = "PM";
    t.zReturnMsg = "msg";
    t.zRetryCnt = 3;
    t.zAPIRequest = "{\"a\":1}";
    t.zAPIResponse = "{\"b\":'x'}";
}

}  // namespace

TEST(TriggerWriter, OneRowReadsBackAsSetAndBlankStampsTakeTheirDefaults) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    TSvrTrig t(S, S.gData.RemoteDB.get());
    fillTrigger(t);
    ASSERT_EQ(t.GenerateSQL(), "0");
    // rfind with position 0 checks the start of the statement only; the columns after Branch are
    // covered by reading the row back.
    EXPECT_EQ(t.ReturnSQL().rfind("INSERT INTO SvrTrig ( [Status], [CO], [Branch]", 0), 0u);
    runOnHeadOffice(S, t.ReturnSQL());

    // The same writer again, with the creation stamp left to it.
    fillTrigger(t);
    t.zCreateDate = t.zCreateTime = t.zCreateUser = "";
    // Blanks count as missing just as an empty string does.
    t.zCreateMacID = "  ";
    ASSERT_EQ(t.GenerateSQL(), "0");
    runOnHeadOffice(S, t.ReturnSQL());

    // Ordered by RecID so that row 0 is the one with its stamp filled in and row 1 the one whose
    // stamp was left to the writer.
    auto rs = testsupport::select(f.headDb(), "SELECT * FROM SVRTrig ORDER BY RecID");
    ASSERT_EQ(rs.rows.size(), 2u);
    const std::pair<const char*, std::string> expected[] = {
        {"Status", "0"},
        {"CO", "01"},
        {"Branch", "002"},
        {"TxTp", "POSVVR"},
        {"StockCode", "V-100"},
        {"LinkCode", "LK"},
        {"Description1", Tricky},
        {"PriceCode", "P1"},
        {"Account", "CASH"},
        {"SubAccount", "SUB"},
        {"DocNo", "000123"},
        {"TillNo", "T01"},
        {"Text1", "one"},
        {"Text2", "two"},
        {"Text3", Tricky},
        {"CreateDate", "2026/01/02"},
        {"CreateTime", "08:09:10"},
        {"CreateUser", "ZODERO"},
        {"CreateMacID", "SHOPPC"},
        {"ProcessDate", "2026/01/03"},
        {"ProcessTime", "11:12:13"},
        {"ProcessUser", "PU"},
        {"ProcessMacID", "PM"},
        {"ReturnMsg", "msg"},
        {"RetryCnt", "3"},
        {"APIRequest", "{\"a\":1}"},
        {"APIResponse", "{\"b\":'x'}"},
        {"SAPRetnCode", ""},
    };
    expectCells(rs, expected);
    // Date and time are the same values that svrtrig_Create stamps in its own test below. The
    // machine differs: this writer puts 00-00-00-00 where the routine puts TESTPC.
    EXPECT_EQ(cell(rs, "CreateDate", 1), "2026/03/14");
    EXPECT_EQ(cell(rs, "CreateTime", 1), "10:30:00");
    EXPECT_EQ(cell(rs, "CreateUser", 1), "RAZUVAV");
    EXPECT_EQ(cell(rs, "CreateMacID", 1), "00-00-00-00");
}

// A failed check does not stop the ones after it, and each failure overwrites the one before: with
// company and branch both blank the result is 2, and with the type blank too it is 3.
TEST(TriggerWriter, EveryCheckRunsAndTheLastFailureIsReportedWithoutAStatement) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    const WriterCase<TSvrTrig> cases[] = {
        {"company", [](TSvrTrig& t) { t.zCO = " "; }, "1 - Company Code is Blank"},
        {"branch", [](TSvrTrig& t) { t.zBranch = ""; }, "2 - Branch Code is Blank"},
        {"type", [](TSvrTrig& t) { t.zTxTp = "\t"; }, "3 - Transaction Type is Blank"},
        {"company and branch", [](TSvrTrig& t) { t.zCO = t.zBranch = ""; }, "2 - Branch Code is Blank"},
        {"company, branch and type", [](TSvrTrig& t) { t.zCO = t.zBranch = t.zTxTp = ""; },
         "3 - Transaction Type is Blank"},
        {"company in all-branches mode",
         [](TSvrTrig& t) {
             // In this mode a blank branch is no fault, so the company failure stands. Were the
             // branch still checked, the result would be code 2.
             t.zAllBranches = "Y";
             t.zCO = t.zBranch = "";
         },
         "1 - Company Code is Blank"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSvrTrig t(S, S.gData.RemoteDB.get());
        fillTrigger(t);
        expectRefused(t, c.change, c.expected, testsupport::OnRefusal::EmptiesStatement);
    }
}

TEST(TriggerWriter, AllBranchesWritesOneRowPerTradingBranchButHeadOfficeAndTheExcludedOne) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    // Seven branches, of which three qualify for company 01: 001, 002 and 005. Left out are 000
    // with category H, 003 which does not trade, 004 which is excluded below, and 001 of company
    // 02. Branch 002 shows that an empty category does not keep a branch out.
    testsupport::exec(f.headDb(),
                      "INSERT INTO SysBranch (CO, Branch, TradingBranch, BranchCategory) VALUES "
                      "('01','004','Y','S'), ('01','001','Y','S'), ('01','000','Y','H'), ('01','003','N','S'),"
                      "('01','002','Y',''), ('01','005','Y','S'), ('02','001','Y','S')");
    TSvrTrig t(S, S.gData.RemoteDB.get());
    fillTrigger(t);
    t.zAllBranches = "Y";
    t.zBranch = "";
    // The blanks around the code are ignored, so branch 004 is still left out.
    t.zExcludeBranch = " 004 ";
    ASSERT_EQ(t.GenerateSQL(), "0");
    EXPECT_EQ(t.ReturnSQL().substr(t.ReturnSQL().size() - 2), " ;");
    runOnHeadOffice(S, t.ReturnSQL());
    auto rs = testsupport::select(f.headDb(), "SELECT CO, Branch, TxTp, Text3 FROM SVRTrig ORDER BY RecID");
    ASSERT_EQ(rs.rows.size(), 3u);
    EXPECT_EQ(cell(rs, "Branch", 0), "001");
    EXPECT_EQ(cell(rs, "Branch", 1), "002");
    EXPECT_EQ(cell(rs, "Branch", 2), "005");
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cell(rs, "CO", i), "01");
        EXPECT_EQ(cell(rs, "Text3", i), Tricky);
    }

    // Back in one-branch mode an exclusion means nothing: the row for the branch is written.
    fillTrigger(t);
    // Excludes the very branch being written. If the exclusion counted here no row would be
    // produced; instead GenerateSQL empties the field.
    t.zExcludeBranch = "002";
    ASSERT_EQ(t.GenerateSQL(), "0");
    EXPECT_EQ(t.zExcludeBranch, "");
    EXPECT_NE(t.ReturnSQL().find("'01','002','POSVVR'"), std::string::npos);
}

TEST(TriggerWriter, AFailedBranchReadIsCodeNineWithNoStatement) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    // The common database has no branch table: the read fails there.
    TSvrTrig t(S, S.cData.VorlaneCommon.get());
    fillTrigger(t);
    t.zAllBranches = "Y";
    std::string result = t.GenerateSQL();
    // The code and table name come first, and what follows the carriage return varies with the
    // database, so only the start is compared.
    EXPECT_EQ(result.rfind("9 - SQL Error on Table: SYSBranch:-\r", 0), 0u) << result;
    EXPECT_NE(result.find("SYSBranch", 20), std::string::npos);
    // The code is also kept by itself, so a caller can test it without parsing the returned text.
    EXPECT_EQ(t.zErrorCode, "9");
    EXPECT_EQ(t.zReturnSQL, "");
}

TEST(TriggerRowRoutines, StatementReadsBackStampedAndTheFirstMissingKeyIsReported) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    // Becomes CreateUser in the row; the creation stamp is not among the fields set below.
    S.ProgramUser = "ZODERO";
    svrtrig_Clear(S);
    // The reference stays good across later svrtrig_Clear calls, because they reset this same
    // object. The loop at the end relies on that.
    SvrTrigRowFields& r = S.SvrTrigRow;
    r.CO = "01";
    r.Branch = "003";
    r.TxTp = "VIPMEM";
    r.StockCode = "S";
    r.LinkCode = "L";
    r.Description1 = Tricky;
    r.PriceCode = "PC";
    r.Account = "M-77";
    r.SubAccount = "SA";
    r.DocNo = "D9";
    r.Text1 = "t1";
    r.Text2 = "t2";
    r.Text3 = "t3";
    ASSERT_TRUE(svrtrig_Create(S)) << r.ErrorText;
    // The routine leaves its statement in the row's SQL field and does not run it.
    runOnHeadOffice(S, r.SQL);
    auto rs = testsupport::select(f.headDb(), "SELECT * FROM SVRTrig");
    ASSERT_EQ(rs.rows.size(), 1u);
    const std::pair<const char*, std::string> expected[] = {
        {"Status", "0"},
        {"CO", "01"},
        {"Branch", "003"},
        {"TxTp", "VIPMEM"},
        {"StockCode", "S"},
        {"LinkCode", "L"},
        {"Description1", Tricky},
        {"PriceCode", "PC"},
        {"Account", "M-77"},
        {"SubAccount", "SA"},
        {"DocNo", "D9"},
        {"Text1", "t1"},
        {"Text2", "t2"},
        {"Text3", "t3"},
        {"CreateDate", "2026/03/14"},
        {"CreateTime", "10:30:00"},
        {"CreateUser", "ZODERO"},
        {"CreateMacID", "TESTPC"},
        {"ProcessDate", ""},
        {"ReturnMsg", ""},
        {"SAPKey", ""},
        {"TillNo", ""},
        {"APIResponse", ""},
    };
    // The columns from ProcessDate on were never set through the row fields and must read back
    // empty.
    expectCells(rs, expected);

    struct Case {
        const char* co;
        const char* branch;
        const char* txtp;
        const char* expected;
    };
    // The keys are checked in the order company, branch, type, and the first blank one ends the
    // check: with all three blank only the company is named.
    const Case cases[] = {
        {"", "", "", "Company Code is Blank"},
        {" ", "001", "X", "Company Code is Blank"},
        {"01", " ", "", "Branch Code is Blank"},
        {"01", "001", "  ", "Transaction Type is Blank"},
    };
    for (const Case& c : cases) {
        // Clears the previous case's fields and error text, so each result belongs to its own
        // keys.
        svrtrig_Clear(S);
        r.CO = c.co;
        r.Branch = c.branch;
        r.TxTp = c.txtp;
        EXPECT_FALSE(svrtrig_Create(S));
        EXPECT_EQ(r.ErrorText, c.expected);
        // A refused row leaves no statement behind that a caller could run by mistake.
        EXPECT_EQ(r.SQL, "");
    }
}
