#include <gtest/gtest.h>

#include "host/config/SysParameters.h"
#include "host/login/LoginCompany.h"
#include "host/server/Server.h"
#include "support/TestSupport.h"

using namespace host;
using testsupport::exec;
using testsupport::ServerFixture;

namespace {

// Definitions in the common database and the rows of company CO1, branch 001 (plus rows of
// another branch, company and user group that the login must not pick up).
void seedParameters(ServerFixture& f) {
    exec(f.commonDb(), R"(
        INSERT INTO vcSysParmControl (Suite, ParmType, ModCode, ParmNo, ParmName, DefaultValue) VALUES
          ('VLX', 'C', '',    10, 'Def10',  'c-default'),
          ('VLX', 'C', '',    11, 'Def11',  'c11-default'),
          ('VLX', 'B', '',    11, 'BDef11', 'b-default'),
          ('VLX', 'M', 'STK',  5, 'Stk5',   'stk-default'),
          ('VLX', 'M', 'pos',  7, 'Pos7',   'lower-case module'),
          ('VLX', 'M', 'SVR',  2, 'Svr2',   '0'),
          ('VLX', 'C', '',    20, 'First',  'first'),
          ('VLX', 'C', '',    20, 'Second', 'second'),
          ('OTH', 'C', '',    12, 'Other',  'other suite');
    )");
    testsupport::seedCompany(f.storeDb(), "CO1", "001");
    exec(f.storeDb(), R"(
        INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue) VALUES
          ('CO1', '',    '',    '',   11, 'Def11', ' loaded11 '),
          ('CO1', '',    '',    '',   20, 'First', 'loaded'),
          ('CO1', '',    '',    '',   99, 'NoDef', 'no definition'),
          ('CO1', '',    '',    '',  301, 'Big',   'beyond the arrays'),
          ('CO1', '',    '',    '',    0, 'Zero',  'below the arrays'),
          ('CO1', '001', '',    '',   11, 'B11',   'b-loaded'),
          ('CO1', '002', '',    '',   12, 'B12',   'other branch'),
          ('CO2', '',    '',    '',   10, 'Def10', 'other company'),
          ('CO1', '',    '',    'U1', 10, 'Def10', 'a user row'),
          ('CO1', '001', 'STK', '',    5, 'Stk5',  'stk-loaded'),
          ('CO1', '',    'CRD', '',    5, 'Crd5',  'crd-company'),
          ('CO1', '001', 'CRD', '',    6, 'Crd6',  'crd-branch row'),
          ('CO1', '001', 'DEB', '',    3, 'Deb3',  'deb-branch'),
          ('CO1', '001', 'VIP', '',    9, 'Vip9',  'vip'),
          ('CO1', '001', 'SYS', '',  198, 'Bees',  'Y');
        INSERT INTO SYSGrpParam (CO, UserGroup, ParamNo, ParamValue) VALUES
          ('CO1', '',    7, 'grp'),
          ('CO1', 'MGR', 8, 'manager group');
        INSERT INTO SysTax (SeqNo, TaxCode, TaxDesc, TaxRate, FromDate, ToDate) VALUES
          (1, 'A', 'old',      14,  '2025/01/01', '2026/03/13'),
          (2, 'A', 'current',  15,  '2026/03/14', '2026/12/31'),
          (3, 'B', 'open',     5,   '',           ''),
          (4, 'C', 'ending',   7.5, '',           '2026/03/14'),
          (5, 'B', 'newer',    6,   '2026/01/01', '');
        INSERT INTO SysRepAccessLevel (AccessLevel, Description) VALUES (1, 'Reports');
    )");
    exec(f.commonDb(), "INSERT INTO vcSysAccess (Suite, ModCode, AccessNo, AccessName) VALUES ('VLX', 'STK', 1, 'x')");
}

}  // namespace

TEST(Parameters, EachLevelReadsItsRowsOverDefaultsAndTheArraysHoldLoadedValuesOnly) {
    ServerFixture f;
    seedParameters(f);
    f.connect();
    f.login("CO1", "001");
    Server& S = f.S();

    struct Case {
        const char* level;
        long long number;
        const char* expected;
    };
    const Case cases[] = {
        {"CO", 10, "c-default"},       // a definition and no row: its default
        {"co", 11, " loaded11 "},      // a company row over the default, untrimmed; level in any case
        {"BRANCH", 11, "b-loaded"},    // the login branch's row; another branch's row is not read
        {"BRANCH", 12, ""},
        {"STK", 5, "stk-loaded"},      // module rows of the login branch
        {"DEB", 3, "deb-branch"},
        {"CRD", 5, "crd-company"},     // creditor settings are company-wide...
        {"CRD", 6, ""},                // ...so a branch row of the module is ignored
        {"VIP", 9, "vip"},             // levels without an array live in the grid
        {"SVR", 2, "0"},
        {"USER", 7, "grp"},            // the blank user group's rows
        {"USER", 8, ""},
        {"CO", 12, ""},                // another suite's definition is not loaded
        {"CO", 20, "second"},          // two definitions: the row replaces the first, the last wins
        {"CO", 99, "no definition"},   // a row without a definition
        {"CO", 301, "beyond the arrays"},
        {"CO", 0, "below the arrays"},
        {"POS", 7, ""},                // a lower-case module code is not found by its upper-case code
        {"pos", 7, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sld_GetParam(S, c.level, c.number), c.expected) << c.level << " " << c.number;

    EXPECT_EQ(S.CompanyParams[10], "");  // defaults never reach the arrays
    EXPECT_EQ(S.CompanyParams[11], " loaded11 ");
    EXPECT_EQ(S.CompanyParams[20], "loaded");
    EXPECT_EQ(S.CompanyParams[0], "");   // number 0 is not written at the unused index
    EXPECT_EQ(S.BranchParams[11], "b-loaded");
    EXPECT_EQ(S.ModuleParams["STK"][5], "stk-loaded");
    EXPECT_EQ(S.ModuleParams["CRD"][5], "crd-company");
    EXPECT_EQ(S.ModuleParams["CRD"][6], "");
    EXPECT_EQ(S.ModuleParams["SYS"][198], "Y");
    EXPECT_EQ(S.ModuleParams.count("VIP"), 0u);
    EXPECT_EQ(S.ModuleParams.count("SVR"), 0u);
    EXPECT_TRUE(f.view().reports.empty());
}

TEST(Parameters, LoadParametersReadsOneStoredRowAndNoDefault) {
    ServerFixture f;
    seedParameters(f);
    f.connect();
    Server& S = f.S();
    EXPECT_EQ(LoadParameters(S, "CO1", "001", "", "", 11), "b-loaded");
    EXPECT_EQ(LoadParameters(S, "co1", "001", "STK", "", 5), "stk-loaded");
    EXPECT_EQ(LoadParameters(S, "CO1", "", "", "", 10), "");  // a definition exists, no row
    EXPECT_EQ(LoadParameters(S, "CO1", "", "", "U1", 10), "a user row");

    exec(f.storeDb(), "DROP TABLE SYSParameter");
    EXPECT_EQ(LoadParameters(S, "CO1", "001", "", "", 11), "");
    ASSERT_EQ(f.view().reports.size(), 1u);
    EXPECT_EQ(f.view().reports[0].xErrorNo, "100036");
    EXPECT_EQ(f.view().reports[0].xMessage.rfind("\rSQL Error on Table: SYSPARAMETER :-\r", 0), 0u);
    EXPECT_EQ(f.view().reports[0].xPrgName, "GSM940");
    EXPECT_EQ(f.view().reports[0].xRoutine, "LoadParameters");
}

TEST(Parameters, VATRateIsTheLastRowValidOnTheDateBoundsIncluded) {
    ServerFixture f;  // the server date is 2026/03/14
    seedParameters(f);
    f.connect();
    f.login("CO1", "001");
    struct Case {
        const char* code;
        const char* date;
        double expected;
    };
    const Case cases[] = {
        {"A", "", 15},             // from-date equal to the server date
        {"A", "2026/03/13", 14},   // to-date equal to the date given
        {" A ", "  ", 15},         // code and date trimmed; a blank date is the server date
        {"a", "", 0},              // codes compare exactly
        {"B", "", 6},              // two valid rows: the later in SeqNo order
        {"B", "2025/06/01", 5},    // blank bounds: open from 2000/01/01...
        {"B", "1999/12/31", 0},
        {"B", "2100/01/02", 0},    // ...to 2100/01/01
        {"C", "", 7.5},
        {"C", "2026/03/15", 0},
        {"X", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(sld_GetVATRate(f.S(), c.code, c.date), c.expected) << c.code << " '" << c.date << "'";
}

TEST(Parameters, FailedParameterReadIsReportedAndTheLoginGoesOnWithDefaults) {
    ServerFixture f;
    seedParameters(f);
    f.connect();
    exec(f.storeDb(), "DROP TABLE SYSParameter");
    ASSERT_TRUE(Login_Company(f.S(), "CO1", "001"));
    Server& S = f.S();

    const auto& reports = f.view().reports;
    ASSERT_EQ(reports.size(), 16u);  // company, branch and fourteen module reads
    EXPECT_EQ(reports[0].xErrorNo, "800001");
    EXPECT_EQ(reports[0].xMessage.rfind("\rSQL Error on Table: SYSParameter\r", 0), 0u);
    EXPECT_NE(reports[0].xMessage.find("SYSParameter", 30), std::string::npos);  // the database's own text
    EXPECT_EQ(reports[0].xPrgName, "SysLoadParams");
    EXPECT_EQ(reports[0].xRoutine, "par_LoadParam_CO");
    EXPECT_EQ(reports[1].xErrorNo, "800002");
    EXPECT_EQ(reports[1].xMessage.rfind("\rSQL Error on Table: SYSPARAMETER\r", 0), 0u);
    EXPECT_EQ(reports[1].xRoutine, "par_LoadParam_Branch");
    for (std::size_t i = 2; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].xErrorNo, "800003");
        EXPECT_EQ(reports[i].xMessage.rfind("\rSQL Error on Table: SYSParameter\r", 0), 0u);
        EXPECT_EQ(reports[i].xRoutine, "par_LoadParam_Module");
    }

    // What the failed reads did not reach stays at its default, and the later steps ran.
    EXPECT_EQ(sld_GetParam(S, "CO", 11), "c11-default");
    EXPECT_EQ(S.CompanyParams[11], "");
    EXPECT_EQ(sld_GetParam(S, "USER", 7), "grp");
    EXPECT_DOUBLE_EQ(sld_GetVATRate(S, "A", ""), 15);
    EXPECT_EQ(S.AccessGrid.rowCount(), 1u);
    EXPECT_EQ(S.ReportAccessGrid.rowCount(), 1u);
}
