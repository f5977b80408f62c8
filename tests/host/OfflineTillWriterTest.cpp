/*
 * Checks how otltrig_Create_Triggers turns the one request held in the server's OTLTrigger fields
 * into SVRTrig rows, one for each offline till of the branches asked for. The fixture seeds
 * branches and tills, action() fills the request, and the tests then read back the table, the
 * error texts and the reports sent to the view. The request is shared state that has to be filled
 * anew before each call. A false result means the request was refused; true covers everything
 * else, including no tills found and database errors.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/SysOTLTriggers.h"
#include "support/ReadBack.h"
#include "support/TestSupport.h"

using namespace host;
using testsupport::cell;
using testsupport::expectCells;
using testsupport::ServerFixture;
using testsupport::Tricky;

namespace {

// Company 01: head office 000, branches 001 (tills T1 and T3 offline), 002 (T1 and T2
// offline) and 003 (no offline till); company 02 has an offline till of its own.
struct TillsFixture : ServerFixture {
    TillsFixture() {
        connect();
        S().ProgramUser = "ZODERO";
        // T3 is inserted before T1 and branch 002 before 001, so the ascending order expected
        // below cannot come from the order of insertion.
        testsupport::exec(storeDb(),
                          "INSERT INTO SysBranch (CO, Branch, BranchCategory) VALUES ('01','000','H'),"
                          "('01','002','S'), ('01','001','S'), ('01','003',''), ('02','001','S');"
                          "INSERT INTO POSTillMaster (CO, Branch, TillNo, OfflineTill) VALUES "
                          "('01','001','T3','Y'), ('01','001','T2','N'), ('01','001','T1','Y'),"
                          "('01','002','T1','Y'), ('01','002','T2','Y'), ('01','003','T1','N'),"
                          "('01','000','T1','Y'), ('02','001','T9','Y')");
    }
    void action(const std::string& branch, const std::string& allBranches = "N") {
        // Clearing first removes what an earlier case changed. It also has to supply the
        // transaction type: TxTp is not set below, yet the rows are expected to carry OTLSVR.
        otltrig_Clear(S());
        OTLTriggerFields& t = S().OTLTrigger;
        t.CO = "01";
        t.Branch = branch;
        t.AllBranches = allBranches;
        t.SubAccount = "STKMST";
        t.StockCode = "S1";
        t.LinkCode = "L1";
        t.Description1 = Tricky;
        t.PriceCode = "P";
        t.Account = "A";
        t.DocNo = "D";
        t.Text1 = "x1";
        t.Text2 = Tricky;
        t.RetryCnt = 2;
    }
    // Ordered by RecID, so a row's index tells when it was written.
    db::ResultSet rows() { return testsupport::select(storeDb(), "SELECT * FROM SVRTrig ORDER BY RecID"); }
};

}  // namespace

TEST(OfflineTillWriter, OneRowPerOfflineTillAndTheCallersPendingStatementsSurvive) {
    TillsFixture f;
    Server& S = f.S();
    // The server has a single SQLBatch, which this statement already occupies. The writer must
    // neither run it nor drop it while writing its own rows.
    sfg_AddSQL(S, "UPDATE STKNothing SET X = 1", "NEW");  // the caller's own, not yet run
    f.action("001");

    EXPECT_TRUE(otltrig_Create_Triggers(S));

    EXPECT_EQ(S.SQLBatch, std::vector<std::string>{"UPDATE STKNothing SET X = 1 ;"});
    auto rs = f.rows();
    ASSERT_EQ(rs.rows.size(), 2u);
    // T2 of branch 001 is not an offline till and gets no row.
    const char* tills[] = {"T1", "T3"};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(tills[i]);
        // The till number goes into both TillNo and Text3, though the request sets neither. Tricky
        // passes through Description1 and Text2 and must come back unchanged.
        const std::pair<const char*, std::string> expected[] = {
            {"Status", "0"},
            {"CO", "01"},
            {"Branch", "001"},
            {"TxTp", "OTLSVR"},
            {"StockCode", "S1"},
            {"LinkCode", "L1"},
            {"Description1", Tricky},
            {"PriceCode", "P"},
            {"Account", "A"},
            {"SubAccount", "STKMST"},
            {"DocNo", "D"},
            {"TillNo", tills[i]},
            {"Text1", "x1"},
            {"Text2", Tricky},
            {"Text3", tills[i]},
            {"CreateDate", "2026/03/14"},
            {"CreateTime", "10:30:00"},
            {"CreateUser", "ZODERO"},
            {"CreateMacID", "TESTPC"},
            {"ProcessDate", ""},
            {"ProcessMacID", ""},
            {"ReturnMsg", ""},
            {"SAPRetnCode", ""},
            {"RetryCnt", "2"},
            {"APIRequest", ""},
        };
        expectCells(rs, expected, i);
    }
}

TEST(OfflineTillWriter, AllBranchesWritesEachBranchInATransactionOfItsOwn) {
    TillsFixture f;
    Server& S = f.S();
    // The second till of branch 002 is refused: the whole branch must stay unwritten, and
    // the branches before and after it must not be touched by that.
    testsupport::openRaw(f.storeDb())
        ->executeScript(
            "CREATE TRIGGER RefuseTill BEFORE INSERT ON SVRTrig "
            "WHEN NEW.Branch = '002' AND NEW.TillNo = 'T2' BEGIN SELECT RAISE(ABORT, 'till refused'); END");
    // A blank branch is accepted here because all branches are asked for; with "N" the same
    // request is refused.
    f.action("", "Y");

    EXPECT_TRUE(otltrig_Create_Triggers(S));

    auto rs = f.rows();
    // Head office 000 has an offline till T1 as well, but it gets no row when all branches are
    // written.
    ASSERT_EQ(rs.rows.size(), 2u);
    EXPECT_EQ(cell(rs, "Branch", 0) + "/" + cell(rs, "TillNo", 0), "001/T1");
    EXPECT_EQ(cell(rs, "Branch", 1) + "/" + cell(rs, "TillNo", 1), "001/T3");
    // The refusal of branch 002 is found only in this report: the call still answers true, and
    // ErrorText ends up with the message of a later branch.
    ASSERT_EQ(f.view().reports.size(), 1u);
    EXPECT_EQ(f.view().reports[0].xErrorNo, "900001");
    EXPECT_NE(f.view().reports[0].xMessage.find("till refused"), std::string::npos);
    // The last branch read had no offline till.
    EXPECT_EQ(S.OTLTrigger.ErrorText, "NO Offline TILLS FOUND ");
}

TEST(OfflineTillWriter, RefusedOrEmptyRequestsWriteNothing) {
    TillsFixture f;
    Server& S = f.S();
    struct Case {
        const char* name;
        std::function<void(OTLTriggerFields&)> change;
        bool result;
        const char* error;
    };
    // False marks a refused request, true a valid one that finds nothing to write. With both
    // company and action blank the company's message is expected, which fixes the order of those
    // two checks.
    const Case cases[] = {
        {"company", [](OTLTriggerFields& t) { t.CO = " "; }, false, "Company Code is Blank"},
        {"branch", [](OTLTriggerFields& t) { t.Branch = ""; }, false, "Branch Code is Blank"},
        {"type", [](OTLTriggerFields& t) { t.TxTp = ""; }, false, "Transaction Type is Blank"},
        {"action", [](OTLTriggerFields& t) { t.SubAccount = "\t"; }, false,
         "Sub-Account Transaction Action CANNOT be Blank"},
        {"company and action", [](OTLTriggerFields& t) { t.CO = t.SubAccount = ""; }, false, "Company Code is Blank"},
        {"branch without offline tills", [](OTLTriggerFields& t) { t.Branch = "003"; }, true,
         "NO Offline TILLS FOUND "},
        {"company without branches",
         [](OTLTriggerFields& t) {
             t.CO = "09";
             t.AllBranches = "Y";
         },
         true, "NO Branch Records FOUND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.action("001");
        c.change(S.OTLTrigger);
        // Cleared for each case, because the cases that answer true expect it empty and would
        // otherwise see the text of an earlier refusal.
        S.LastErrorText.clear();
        EXPECT_EQ(otltrig_Create_Triggers(S), c.result);
        EXPECT_EQ(S.OTLTrigger.ErrorText, c.error);
        EXPECT_EQ(S.LastErrorText, c.result ? "" : c.error);
        // The cases share one fixture, so a row written by any of them would also fail those after
        // it.
        EXPECT_EQ(f.rows().rows.size(), 0u);
    }
    EXPECT_TRUE(f.view().reports.empty());
}

TEST(OfflineTillWriter, AFailedReadIsReportedAndStillAnswersTrue) {
    struct Case {
        const char* table;
        const char* routine;
        const char* allBranches;
    };
    const Case cases[] = {
        {"SysBranch", "otltrig_Read_Branches", "Y"},
        {"POSTillMaster", "otltrig_Read_Offline_Tills", "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Each case drops a table, so each needs a database of its own.
        TillsFixture f;
        testsupport::exec(f.storeDb(), std::string("DROP TABLE ") + c.table);
        // AllBranches decides which read fails: "Y" reads the branches first, while "N" goes
        // straight to the tills of branch 001.
        f.action("001", c.allBranches);
        EXPECT_TRUE(otltrig_Create_Triggers(f.S()));
        ASSERT_EQ(f.view().reports.size(), 1u);
        EXPECT_EQ(f.view().reports[0].xErrorNo, "999999");
        EXPECT_EQ(f.view().reports[0].xRoutine, c.routine);
        // The message spells this table SYSBranch, unlike the name used to drop it, and the
        // comparison is case-sensitive.
        std::string table = c.table == std::string("SysBranch") ? "SYSBranch" : c.table;
        // rfind with position 0 tests for a prefix, which leaves the text that follows it open.
        EXPECT_EQ(f.view().reports[0].xMessage.rfind("\rSQL Error on Table: " + table + " :-\r", 0), 0u);
        // ErrorText starts with the same words as the report but without the leading carriage
        // return.
        EXPECT_EQ(f.S().OTLTrigger.ErrorText.rfind("SQL Error on Table: " + table + " :-", 0), 0u);
        EXPECT_EQ(f.rows().rows.size(), 0u);
    }
}
