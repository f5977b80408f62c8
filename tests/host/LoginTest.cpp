/*
 * Logs companies in through ServerFixture and Login_Company and checks the state a login leaves on
 * the Server: parameters, share branches, company, bank and currency details, the accounting
 * period and the access grids. Tests seed the store and common databases first, then connect and
 * log in, because the login reads these rows into the Server's fields. Several tests log in more
 * than once on one Server, to prove that a login replaces what the one before it left. The last
 * test drops one table at a time and checks which report comes first and whether the login still
 * succeeds.
 */
#include <gtest/gtest.h>

#include "host/config/SysParameters.h"
#include "host/login/LoginCompany.h"
#include "host/login/SysLoadData.h"
#include "host/server/Server.h"
#include "support/TestSupport.h"

using namespace host;
using testsupport::exec;
using testsupport::seedCompany;
using testsupport::ServerFixture;

namespace {

// A company parameter row ("" branch), a branch row, or a module row of a company.
std::string paramRow(const std::string& co, const std::string& branch, const std::string& mod, int no,
                     const std::string& value) {
    // The closing semicolon lets callers join several rows into one script. The values go between
    // the quotes unchanged, so they must not contain a single quote themselves.
    return "INSERT INTO SYSParameter (CO, Branch, ModCode, ParamNo, ParamValue) VALUES ('" + co + "', '" + branch +
           "', '" + mod + "', " + std::to_string(no) + ", '" + value + "');";
}

// Scans the grid for the row with this module and number. "(none)" means that the grid has no such
// row, which is a different result from a row that holds "N".
std::string accessOf(Server& S, const std::string& mod, long long no) {
    for (std::size_t r = 0; r < S.AccessGrid.rowCount(); ++r)
        if (S.AccessGrid.cell(r, acccol::ModCode) == mod && S.AccessGrid.integer(r, acccol::AccessNo) == no)
            return S.AccessGrid.cell(r, acccol::AccessValue);
    return "(none)";
}

// Works like accessOf, but the access level alone identifies a row in the report grid.
std::string reportAccessOf(Server& S, long long level) {
    for (std::size_t r = 0; r < S.ReportAccessGrid.rowCount(); ++r)
        if (S.ReportAccessGrid.integer(r, repcol::AccessLevel) == level)
            return S.ReportAccessGrid.cell(r, repcol::Allowed);
    return "(none)";
}

}  // namespace

TEST(Login, SecondCompanySeesNothingOfTheFirst) {
    ServerFixture f;  // the server date is 2026/03/14
    seedCompany(f.storeDb(), "CO1", "001");
    seedCompany(f.storeDb(), "CO2", "201");
    // CO1 gets a value for each kind of setting checked below, while CO2 gets only its currency
    // code. Anything else that CO2 shows after its login must therefore be a default or a leftover
    // of CO1.
    exec(f.storeDb(), paramRow("CO1", "", "", 65, "G") + paramRow("CO1", "", "", 32, "ZAR") +
                          paramRow("CO1", "", "", 40, "7") + paramRow("CO1", "001", "SVR", 2, "600") +
                          paramRow("CO1", "001", "SYS", 198, "Y") + paramRow("CO1", "001", "", 6, "P1") +
                          paramRow("CO2", "", "", 32, "USD") + R"(
        INSERT INTO SysBRShare (CO, Branch, SHSTK, SHCRD, SHDEB, SHGLG, SHPUR, SHVIP)
          VALUES ('CO1', '001', '000', '010', '020', '030', '040', '050');
        INSERT INTO SysCurrencyMst (CCYCode, CCYName, CCYSymbol, CCYNumCode) VALUES ('ZAR', 'Rand', 'R', 710);
        INSERT INTO SYSAP (CO, AP, FromDate, ToDate, APActive, APOpen) VALUES ('CO1', 3, '2026/03/01', '2026/03/31', 'Y', 'Y');
    )");
    f.connect();
    Server& S = f.S();

    f.login("CO1", "001");
    EXPECT_EQ(S.CompanyParams[65], "G");
    EXPECT_EQ(S.ModuleParams["SYS"][198], "Y");
    EXPECT_EQ(S.SHSTK, "000");
    // SHSTK and StockShareBranch are checked side by side because both names must give the share
    // row's value.
    EXPECT_EQ(S.StockShareBranch, "000");
    EXPECT_EQ(S.CreditorShareBranch, "010");
    EXPECT_EQ(S.DebtorShareBranch, "020");
    EXPECT_EQ(S.COName, "CO1 Company");
    EXPECT_EQ(S.CCYSymbol, "R");
    EXPECT_EQ(S.CCYName, "Rand");
    EXPECT_EQ(S.CCYNumCode, 710);
    EXPECT_EQ(S.COParam40, 7);
    // The fixture's server date, 2026/03/14, falls within CO1's period 3, which runs from
    // 2026/03/01 to 2026/03/31.
    EXPECT_EQ(S.LoginPeriod, 3);
    // The interval comes from parameter 2 of the branch's SVR module, seeded as "600".
    EXPECT_EQ(S.STKBLDInterval, 600);

    // The second login uses the same Server, with no reset in between, so the login itself has to
    // clear the first company's values.
    f.login("CO2", "201");
    EXPECT_EQ(S.CompanyParams[65], "");
    // Reading through sld_GetParam must agree with reading the parameter array directly.
    EXPECT_EQ(sld_GetParam(S, "CO", 65), "");
    EXPECT_EQ(S.ModuleParams["SYS"][198], "");
    EXPECT_EQ(S.BranchParams[6], "");
    for (const std::string* code : {&S.SHSTK, &S.SHCRD, &S.SHDEB, &S.SHGLG, &S.SHPUR, &S.SHVIP})
        EXPECT_EQ(*code, "201");  // no share row: the login branch itself
    EXPECT_EQ(S.SHSTKCO, "CO2");
    EXPECT_EQ(S.COName, "CO2 Company");
    EXPECT_EQ(S.BRName, "CO2 201 Branch");
    EXPECT_EQ(S.CCYCode, "USD");
    EXPECT_EQ(S.CCYSymbol, "");  // USD has no currency row here
    EXPECT_EQ(S.CCYNumCode, 0);
    EXPECT_EQ(S.COParam40, 0);
    // CO2 has no period row. Zero stands for no period, where the last login had left 3.
    EXPECT_EQ(S.LoginPeriod, 0);
    EXPECT_EQ(S.STKBLDInterval, 0);
    EXPECT_TRUE(f.view().reports.empty());
}

TEST(Login, ShareBranchNamesShareOneValue) {
    ServerFixture f;
    seedCompany(f.storeDb(), "CO1", "001");
    // The three share codes differ in kind: blank, "7" and "8". The blank one must stay blank and
    // not turn into the login branch, which is the value used when the share row is missing.
    exec(f.storeDb(), "INSERT INTO SysBRShare (CO, Branch, SHSTK, SHCRD, SHDEB) VALUES ('CO1', '001', '', '7', '8')");
    f.connect();
    f.login("CO1", "001");
    Server& S = f.S();
    EXPECT_EQ(S.SHSTK, "");  // a blank column gives a blank code
    EXPECT_EQ(S.SHCRD, "7");
    // One value is written through the long name and the other through the short one, so the link
    // is proved in both directions.
    S.StockShareBranch = "S";
    S.SHDEB = "D";
    EXPECT_EQ(S.SHSTK, "S");
    EXPECT_EQ(S.DebtorShareBranch, "D");
}

TEST(Login, CompanyAndBranchAreFoundByTheDatabaseRulesAndKeptAsStored) {
    ServerFixture f;
    // The stored codes differ from the typed ones in case and in a trailing blank. The database's
    // comparison treats them as equal, a plain C++ string comparison would not.
    seedCompany(f.storeDb(), "co1 ", "b1");
    exec(f.storeDb(), paramRow("CO1", "", "", 5, "five") + paramRow("CO1", "B1", "", 6, "six"));
    f.connect();
    Server& S = f.S();

    ASSERT_TRUE(Login_Company(S, "CO1", "B1"));
    // The Server keeps the stored spelling with its blank, not the text passed to the login. The
    // parameter rows, written under "CO1" and "B1", must still be found.
    EXPECT_EQ(S.LoginCO, "co1 ");
    EXPECT_EQ(S.LoginBranch, "b1");
    EXPECT_EQ(S.CompanyParams[5], "five");
    EXPECT_EQ(S.BranchParams[6], "six");

    struct Case {
        const char* co;
        const char* branch;
        const char* lastError;
    };
    // The second case finds the company and fails at the branch, so its text shows the company as
    // stored, "co1 " with the blank, while the branch appears as typed.
    const Case cases[] = {
        {"XX", "B1", "Company Data NOT FOUND for Company: XX"},
        {"CO1", "999", "Branch Data NOT FOUND for Branch : [co1 ] - 999"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Login_Company(S, c.co, c.branch));
        EXPECT_EQ(S.LastErrorText, c.lastError);
        EXPECT_EQ(S.CompanyParams[5], "");  // nothing of the last login survives a failed one
    }
    EXPECT_TRUE(f.view().reports.empty());  // not found is no report
    // A failed login must not leave the shared query open.
    EXPECT_FALSE(S.gData.vLoadQuery1.active());
}

TEST(Login, ContextValuesFromParameters) {
    ServerFixture f;
    // CO1: its default bank, then the branch's own details over it (149 "Y").
    // CO2: the default bank alone; a two-character parameter 40; ledger values set.
    // CO3: nothing set: ledger defaults.
    seedCompany(f.storeDb(), "CO1", "001");
    seedCompany(f.storeDb(), "CO2", "001");
    seedCompany(f.storeDb(), "CO3", "001");
    // Some values are seeded with blanks around them on purpose, to tell the trimmed parameters
    // from those kept as stored. The SysCompany update has no WHERE and so reaches all three
    // companies, while the SysBranch update touches CO1 alone.
    exec(f.storeDb(), paramRow("CO1", "", "", 69, "BNK") + paramRow("CO1", "001", "", 149, "Y") +
                          paramRow("CO1", "", "", 29, " Rand ") + paramRow("CO1", "", "", 32, "ZAR") +
                          paramRow("CO2", "", "", 69, "BNK ") + paramRow("CO2", "", "", 40, "12") +
                          paramRow("CO2", "", "", 30, " x ") + paramRow("CO2", "", "", 80, " a ") +
                          paramRow("CO2", "", "", 29, " Dollar ") + paramRow("CO2", "", "", 32, "USD") +
                          paramRow("CO2", "", "GLG", 28, " Y ") + paramRow("CO2", "", "GLG", 29, "6") +
                          paramRow("CO2", "", "GLG", 30, "not a number") + R"(
        UPDATE SysCompany SET COBranchName = 'Company branch', COAccName = 'Company account';
        UPDATE SysBranch SET BRBankName = 'Branch bank', BRBranchCode = '222', BRAccNo = 'BR-ACC',
                             BRTel = '011', BRBusAddress2 = 'Branch street' WHERE CO = 'CO1';
        INSERT INTO GLGBankMaster (CO, BankCode, BankName, BranchCode, BankAccNo) VALUES
          ('CO1', 'BNK', 'Default bank', '111', 'DEF-ACC'),
          ('CO2', 'BNK', 'Second bank',  '333', 'SEC-ACC');
        INSERT INTO SysCurrencyMst (CCYCode, CCYName, CCYSymbol, CCYNumCode) VALUES ('ZAR', 'South African Rand', 'R', 710);
    )");
    f.connect();
    Server& S = f.S();

    f.login("CO1", "001");
    // With parameter 149 at "Y" the branch's name and bank details win: the bank row gave "Default
    // bank" and "111", and the branch turns them into "Branch bank" and "222".
    EXPECT_EQ(S.COName, "CO1 001 Branch");
    EXPECT_EQ(S.COBankName, "Branch bank");
    EXPECT_EQ(S.COBranchCode, "222");
    EXPECT_EQ(S.COAccNo, "BR-ACC");
    EXPECT_EQ(S.COPhone, "011");
    EXPECT_EQ(S.COBusAddress2, "Branch street");
    EXPECT_EQ(S.COAccName, "");  // the branch's blank account name replaces the company's too
    // The currency row's name takes precedence over the name in parameter 29, which is " Rand "
    // here.
    EXPECT_EQ(S.CCYName, "South African Rand");

    f.login("CO2", "001");
    EXPECT_EQ(S.COName, "CO2 Company");
    EXPECT_EQ(S.COBankName, "Second bank");  // the bank code is read as stored, blanks and all
    EXPECT_EQ(S.COBranchCode, "333");
    EXPECT_EQ(S.COAccNo, "SEC-ACC");
    EXPECT_EQ(S.COBranchName, "Company branch");
    // Parameter 40 holds "12", and a two-character value counts as 0. The single "7" in the first
    // test is taken as a number.
    EXPECT_EQ(S.COParam40, 0);
    // Parameter 30 keeps its blanks, while parameter 80 below is trimmed from " a " to "a".
    EXPECT_EQ(S.COParam30, " x ");
    EXPECT_EQ(S.COParam80, "a");
    EXPECT_EQ(S.CCYName, "Dollar");  // no currency row: the parameter's name, trimmed
    EXPECT_EQ(S.GLGParam28, "Y");
    EXPECT_EQ(S.GLGParam29, 6);
    // Text that is no number gives 0 and raises no report.
    EXPECT_EQ(S.GLGParam30, 0);

    f.login("CO3", "001");
    // CO3 has no ledger rows, so the defaults "N", 4 and 0 apply. The 6 that CO2 had in GLGParam29
    // must not carry over.
    EXPECT_EQ(S.GLGParam28, "N");
    EXPECT_EQ(S.GLGParam29, 4);
    EXPECT_EQ(S.GLGParam30, 0);
    EXPECT_EQ(S.COBankName, "");
    EXPECT_EQ(S.CCYCode, "");
    EXPECT_TRUE(f.view().reports.empty());
}

TEST(Login, AccessRightsUserOverGroupOverDefinition) {
    ServerFixture f;
    seedCompany(f.storeDb(), "CO1", "001");
    // Definitions live in the common database and decide which rows the grid has; group and user
    // rows in the store database only change the values.
    exec(f.commonDb(), R"(
        INSERT INTO vcSysAccess (Suite, ModCode, AccessNo, AccessName) VALUES
          ('VLX', 'UTL', 1, 'Utilities'), ('VLX', 'UTL', 2, 'Purge'),
          ('VLX', 'STK', 1, 'Items'), ('VLX', 'STK', 2, 'Prices'), ('VLX', 'STK', 3, 'Costs'),
          ('OTH', 'STK', 4, 'Other suite');
    )");
    exec(f.storeDb(), R"(
        INSERT INTO SYSGrpAccess (CO, UserGroup, ModCode, AccessNo, Options) VALUES
          ('CO1', '', 'STK', 1, 'Y'), ('CO1', '', 'UTL', 2, 'N'), ('CO1', 'MGR', 'STK', 3, 'Y');
        INSERT INTO SYSUserAccess (CO, Branch, UserCode, ModCode, AccessNo, Options) VALUES
          ('CO1', '001', 'ZODERO', 'STK', 1, 'N'), ('CO1', '001', 'ZODERO', 'STK', 2, 'Y'),
          ('CO1', '001', 'ZODERO', 'STK', 9, 'Y'), ('CO1', '001', 'OTHER', 'STK', 3, 'Y');
        INSERT INTO SysRepAccessLevel (AccessLevel, Description) VALUES (1, 'Sales'), (2, 'Stock'), (3, 'Ledger');
        INSERT INTO SYSGrpRepAccess (UserGroup, AccessLevel) VALUES ('', 1), ('', 2);
        INSERT INTO SYSUserRepAccess (CO, Branch, UserCode, AccessLevel, AllowAccess) VALUES
          ('CO1', '001', 'ZODERO', 2, 0), ('CO1', '001', 'ZODERO', 3, 1);
    )");
    f.connect();
    Server& S = f.S();
    // The user has to be set before the login, because the login fills both access grids for that
    // user.
    S.ProgramUser = "ZODERO";
    f.login("CO1", "001");

    // Five definitions belong to suite VLX. The one of suite OTH is left out, and the user's row
    // for STK 9 adds nothing because no definition exists for it.
    EXPECT_EQ(S.AccessGrid.rowCount(), 5u);
    EXPECT_EQ(accessOf(S, "UTL", 1), "Y");  // the server's user holds the utilities...
    EXPECT_EQ(accessOf(S, "UTL", 2), "N");  // ...unless its group says otherwise
    EXPECT_EQ(accessOf(S, "STK", 1), "N");  // the user's row over the group's
    EXPECT_EQ(accessOf(S, "STK", 2), "Y");
    EXPECT_EQ(accessOf(S, "STK", 3), "N");  // another group's and another user's rows do not count
    EXPECT_EQ(accessOf(S, "STK", 9), "(none)");
    EXPECT_EQ(reportAccessOf(S, 1), "Y");
    // The group grants levels 1 and 2. The user's own rows then take level 2 away and add level 3,
    // so the user's row wins in both directions.
    EXPECT_EQ(reportAccessOf(S, 2), "N");
    EXPECT_EQ(reportAccessOf(S, 3), "Y");

    // Without a group grant the user's own report rows are not read.
    exec(f.storeDb(), "DELETE FROM SYSGrpRepAccess");
    S.ProgramUser = "OTHER";
    f.login("CO1", "001");
    // This user has neither a group row nor a row of its own for UTL 1, so the definition's plain
    // value "N" remains.
    EXPECT_EQ(accessOf(S, "UTL", 1), "N");
    for (long long level : {1, 2, 3}) EXPECT_EQ(reportAccessOf(S, level), "N");
}

TEST(Login, PeriodOfADate) {
    ServerFixture f;
    seedCompany(f.storeDb(), "CO1", "001");
    // CO2 has a period over the same dates, so a look-up that ignored the company could return 9.
    // CO1's period is marked as not open and is returned all the same; the caller reads that mark
    // from WorkStr[4].
    exec(f.storeDb(), R"(
        INSERT INTO SYSAP (CO, AP, FromDate, ToDate, APActive, APOpen) VALUES
          ('CO1', 3, '2026/03/01', '2026/03/31', 'Y', 'N'),
          ('CO2', 9, '2026/03/01', '2026/03/31', 'Y', 'Y');
    )");
    f.connect();
    Server& S = f.S();
    S.LoginCO = "CO1";
    // The first and the last day both belong to the period, so the range includes its two ends.
    for (const char* date : {"2026/03/01", "2026/03/31"}) {
        // Only slots 1 to 4 are filled, so a blank slot 5 proves that the look-up clears old
        // values.
        S.Work.WorkStr[5] = "stale";
        EXPECT_EQ(sld_GetPeriod(S, date), 3) << date;
        EXPECT_EQ(S.Work.WorkStr[1], "2026/03/01");
        EXPECT_EQ(S.Work.WorkStr[2], "2026/03/31");
        EXPECT_EQ(S.Work.WorkStr[3], "Y");
        EXPECT_EQ(S.Work.WorkStr[4], "N");
        EXPECT_EQ(S.Work.WorkStr[5], "");
    }
    // One day past the end there is no period: the result is 0 and the dates of the last hit are
    // gone.
    EXPECT_EQ(sld_GetPeriod(S, "2026/04/01"), 0);
    EXPECT_EQ(S.Work.WorkStr[1], "");
}

TEST(Login, StockBalanceIntervalFromServerParameter) {
    struct Case {
        const char* value;
        int expected;
    };
    // Blanks around a number are accepted. A blank, a word, or a number too large for a 32-bit
    // int, such as 99999999999, gives 0 and not a cut-off value.
    const Case cases[] = {{"600", 600}, {" 30 ", 30}, {"", 0}, {"0", 0}, {"abc", 0}, {"99999999999", 0}};
    for (const Case& c : cases) {
        ServerFixture f;
        seedCompany(f.storeDb(), "CO1", "001");
        exec(f.storeDb(), paramRow("CO1", "001", "SVR", 2, c.value));
        f.connect();
        f.login("CO1", "001");
        EXPECT_EQ(f.S().STKBLDInterval, c.expected) << "'" << c.value << "'";
    }
}

// Each failed read is reported with its own number and text; only the company and branch
// reads fail the login.
TEST(Login, FailedReadsAreReportedAndOnlyCompanyAndBranchFailTheLogin) {
    struct Case {
        const char* database;  // "common" or "store"
        const char* table;
        const char* errorNo;
        const char* message;
        const char* program;
        const char* routine;
        bool loginResult;
    };
    // In this table, 999999 goes together with the program name "Data.Win.ADODB", while the other
    // numbers come with the name of the loading unit. The punctuation after the table name also
    // varies from read to read, and the comparison below is exact.
    const Case cases[] = {
        {"store", "SysCompany", "999999", "SQL Error on Table: SysCompany:\r", "Data.Win.ADODB", "sli_LoadCompany", false},
        {"store", "SysBranch", "999999", "SQL Error on Table: SysBranch:\r", "Data.Win.ADODB", "sli_LoadBranch", false},
        {"store", "SYSAP", "800009", "SQL Error on Table: SYSAP :-\r", "SysLoadData", "sld_GetPeriod", true},
        {"store", "SysBRShare", "500007", "SQL Error on Table: SysBRShare\r", "SysLogIn", "sli_SharedBranches", true},
        {"common", "vcSysParmControl", "999999", "SQL Error on Table: vcSysParmControl :-\r", "Data.Win.ADODB",
         "par_Load_ParamControl", true},
        {"store", "SYSGrpParam", "800003", "SQL Error on Table: SYSGrpParam\r", "SysLoadParams",
         "par_LoadParam_UserGroup", true},
        {"store", "SysTax", "800003", "SQL Error on Table: SysTax\r", "SysLoadParams", "par_LoadVATRates", true},
        {"common", "vcSysAccess", "999999", "SQL Error on Table: vcSysAccess :-\r", "Data.Win.ADODB",
         "acc_LoadAccessGrid", true},
        {"store", "SYSGrpAccess", "800004", "SQL Error on Table: SYSGrpAccess\r", "SysLoadAccess",
         "acc_LoadGroupAccess", true},
        {"store", "SYSUserAccess", "800003", "SQL Error on Table: SYSUserAccess\r", "SysLoadAccess", "acc_LoadAccess",
         true},
        {"store", "SysRepAccessLevel", "800004", "SQL Error on Table: SysRepAccessLevel\r", "SysLoadAccess",
         "acc_Load_RepAccess", true},
        {"store", "SYSGrpRepAccess", "800004", "SQL Error on Table: SYSGrpRepAccess\r", "SysLoadAccess",
         "acc_Load_RepAccess", true},
        {"store", "SYSUserRepAccess", "800004", "SQL Error on Table: SYSUserRepAccess\r", "SysLoadAccess",
         "acc_Load_RepAccess", true},
        {"store", "GLGBankMaster", "999999", "SQL Error on Table: GLGBankMaster :-\r", "Data.Win.ADODB",
         "sli_LoadDefaultBank", true},
        {"store", "SysCurrencyMst", "999999", "SQL Error on Table: SysCurrencyMst :-\r", "Data.Win.ADODB",
         "sli_LoadCCYDetails", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        ServerFixture f;
        seedCompany(f.storeDb(), "CO1", "001");
        // The login has to reach the read under test. Parameters 69 and 32 name a bank and a
        // currency to look up, and the group grant is needed because the user's report rows are
        // not read without one.
        exec(f.storeDb(), paramRow("CO1", "", "", 69, "BNK") + paramRow("CO1", "", "", 32, "ZAR") + R"(
            INSERT INTO SysRepAccessLevel (AccessLevel, Description) VALUES (1, 'Sales');
            INSERT INTO SYSGrpRepAccess (UserGroup, AccessLevel) VALUES ('', 1);
        )");
        exec(f.commonDb(), "INSERT INTO vcSysAccess (Suite, ModCode, AccessNo, AccessName) VALUES ('VLX', 'STK', 1, 'x')");
        // The table goes away after seeding and before connecting, so the login is the first to
        // meet the gap.
        exec(std::string(c.database) == "common" ? f.commonDb() : f.storeDb(), std::string("DROP TABLE ") + c.table);
        f.connect();

        EXPECT_EQ(Login_Company(f.S(), "CO1", "001"), c.loginResult);
        ASSERT_FALSE(f.view().reports.empty());
        // Only the first report is examined, which leaves room for further reports that the same
        // missing table may cause.
        const SystemErrorReport& r = f.view().reports.front();
        EXPECT_EQ(r.xErrorNo, c.errorNo);
        EXPECT_EQ(r.xMessage.rfind(std::string("\r") + c.message, 0), 0u) << r.xMessage;
        // The added 1 counts the leading "\r", so the check demands at least one character beyond
        // the fixed text.
        EXPECT_GT(r.xMessage.size(), std::string(c.message).size() + 1);  // the database's message follows
        EXPECT_EQ(r.xPrgName, c.program);
        EXPECT_EQ(r.xRoutine, c.routine);
        if (std::string(c.table) == "SysBRShare") {
            // A failed share read ends in the same state as a missing share row, so the login can
            // go on with usable codes.
            EXPECT_EQ(f.S().SHSTK, "001");  // the codes stay at the login branch
        }
    }
}
