/*
 * Checks the look-ups that read one row for the login company and hand it back as text or through
 * the shared S.Work slots, and the drawing of document numbers. Each test starts from a
 * LookupStore, calls a look-up, then drops the table behind it to see how a failed read differs
 * from a missing row. The look-ups fail in different ways: some send a report to the view, some
 * throw, and some only leave a reason in LastErrorText. Because S.Work is shared, a result has to
 * be read before the next look-up replaces it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "host/login/SysLoadData.h"
#include "host/server/Server.h"
#include "host/window/SystemError.h"
#include "host/writers/SqlBatch.h"
#include "support/TestSupport.h"

using namespace host;
using testsupport::ServerFixture;

namespace {

// A store of company "01" with a second company's rows beside it, so that every look-up
// shows it reads the login company only.
struct LookupStore : ServerFixture {
    // LoginCO is set by hand, with no login, because the company-bound look-ups take their company
    // from it. Rows of company "02" use codes that "01" lacks, so a look-up that ignored the
    // company would find them.
    LookupStore() {
        connect();
        S().LoginCO = "01";
        testsupport::exec(storeDb(), R"(
INSERT INTO SYSCodeMaster (CO, CodeType, Code, Description, UserFld1, UserFld2, UserFld3, AllowVAT, GLAccNo)
  VALUES ('01', 'RSN', 'A''B', 'Damaged', 'u1', 'u2', 'u3', 'Y', 4100),
         ('02', 'RSN', 'X', 'Other company', '', '', '', 'N', 1);
INSERT INTO DEBProvinceMst (CO, ProvCode, Description) VALUES ('01', 'GP', 'Gauteng'), ('02', 'WC', 'Western Cape');
INSERT INTO DEBMunicipalMst (CO, MunCode, Description) VALUES ('01', 'TSH', 'Tshwane');
INSERT INTO DEBCityMst (CO, CityCode, CityName, ProvCode, MunCode, PostalCode)
  VALUES ('01', 'PTA', 'Pretoria', 'GP', 'TSH', '0001'),
         ('01', 'NOP', 'Nowhere', 'WC', 'TSH', '9999');
INSERT INTO SysLanguageMst (CultureCode, Code1, CountryCode) VALUES ('1033', 'en', 'ZA');
INSERT INTO DEBCategory1 (CO, Category1, Description) VALUES ('01', 'C1', 'Retail');
INSERT INTO DEBCategory2 (CO, Category2, Description) VALUES ('01', 'C2', 'Wholesale');
INSERT INTO DEBRegion (CO, Region, Description) VALUES ('01', 'N', 'North'), ('02', 'S', 'South');
INSERT INTO DEBRoute (CO, Route, Description) VALUES ('01', 'R7', 'Route seven');
INSERT INTO STKBrands (CO, BrandID, BrandName) VALUES ('01', 'B1', 'Acme'), ('02', 'B2', 'Other');
INSERT INTO STKUOMContainer (CO, ContainerID, Material, Name, Returnable, Size, UnitOfMeasurement)
  VALUES ('01', 'KEG', 'Steel', 'Keg 50', 1, 50.5, 'L'), ('02', 'CAN', 'Tin', 'Can', 0, 0.33, 'L');
INSERT INTO STKUOMPackage (CO, PackageID, Count, ItemCount, Name, Pack, Size, UnitOfMeasurement)
  VALUES ('01', 'P24', 4, 24, 'Tray', 'TRY', 0.125, 'EA');
)");
    }
    // Dropping the table makes the read itself fail, which is a different outcome from a read that
    // finds no row.
    void drop(const std::string& table) { testsupport::exec(storeDb(), "DROP TABLE " + table); }
    // Leftovers of an earlier look-up that a new one must not let through.
    void dirtyWorkVars() {
        // These slots lie beyond the ones the tested look-ups fill. The code master, for example,
        // uses WorkStr 1 to 5 and WorkInt 1, so WorkStr 6 and WorkInt 3 can only become blank if
        // the look-up clears the slots first.
        S().Work.WorkStr[6] = "stale";
        S().Work.WorkInt[3] = 7;
        S().Work.WorkDbl[2] = 1.5;
        S().Work.WorkBool[2] = true;
    }
    void expectWorkVarsCleared() {
        EXPECT_EQ(S().Work.WorkStr[6], "");
        EXPECT_EQ(S().Work.WorkInt[3], 0);
        EXPECT_EQ(S().Work.WorkDbl[2], 0.0);
        EXPECT_FALSE(S().Work.WorkBool[2]);
    }
};

}  // namespace

TEST(LoadData, CodeMasterFillsWorkVariablesFromTheLoginCompanysCode) {
    LookupStore f;
    Server& S = f.S();
    f.dirtyWorkVars();
    ASSERT_TRUE(sld_GetCodeMaster(S, "RSN", "A'B"));  // the quote is doubled, not a syntax error
    f.expectWorkVarsCleared();
    EXPECT_EQ(S.Work.WorkStr[1], "Damaged");
    EXPECT_EQ(S.Work.WorkStr[2], "u1");
    EXPECT_EQ(S.Work.WorkStr[3], "u2");
    EXPECT_EQ(S.Work.WorkStr[4], "u3");
    EXPECT_EQ(S.Work.WorkStr[5], "Y");
    EXPECT_EQ(S.Work.WorkInt[1], 4100);

    // Code X exists for company "02" only. The miss also has to blank WorkStr[1], which still held
    // "Damaged" from the look-up before.
    EXPECT_FALSE(sld_GetCodeMaster(S, "RSN", "X"));  // another company's code
    EXPECT_EQ(S.Work.WorkStr[1], "");
    EXPECT_TRUE(f.view().reports.empty());
}

TEST(LoadData, CityDetailJoinsProvinceAndMunicipality) {
    LookupStore f;
    Server& S = f.S();
    // City PTA carries the codes GP and TSH; the look-up turns them into the names in slots 1 and
    // 2, while the postal code and city name come from the city row itself.
    ASSERT_TRUE(sld_GetCityDetail(S, "PTA"));
    EXPECT_EQ(S.Work.WorkStr[1], "Gauteng");
    EXPECT_EQ(S.Work.WorkStr[2], "Tshwane");
    EXPECT_EQ(S.Work.WorkStr[3], "0001");
    EXPECT_EQ(S.Work.WorkStr[4], "Pretoria");

    // The province belongs to another company: found city, empty province.
    ASSERT_TRUE(sld_GetCityDetail(S, "NOP"));
    // City NOP points to province WC, which only company "02" has. A missing province is no
    // failure: the look-up still returns true and leaves the name blank.
    EXPECT_EQ(S.Work.WorkStr[1], "");
    EXPECT_EQ(S.Work.WorkStr[4], "Nowhere");

    EXPECT_FALSE(sld_GetCityDetail(S, "ZZZ"));
    EXPECT_TRUE(f.view().reports.empty());
}

// A read that fails is reported and is never taken for a found row.
TEST(LoadData, FailedCodeMasterAndCityReadsReportAndReturnFalse) {
    // In the last two cases the city row is read without trouble and the nested province or
    // municipality read fails. The city look-up must then give false too, and the report names the
    // nested routine.
    struct Case {
        const char* dropped;
        std::function<bool(Server&)> lookup;
        const char* errorNo;
        const char* routine;
    };
    const Case cases[] = {
        {"SYSCodeMaster", [](Server& S) { return sld_GetCodeMaster(S, "RSN", "A'B"); }, "999999", "sld_GetCodeMaster"},
        {"DEBCityMst", [](Server& S) { return sld_GetCityDetail(S, "PTA"); }, "800020", "sld_GetCityDetail"},
        {"DEBProvinceMst", [](Server& S) { return sld_GetCityDetail(S, "PTA"); }, "800020", "sld_GetProvinceName"},
        {"DEBMunicipalMst", [](Server& S) { return sld_GetCityDetail(S, "PTA"); }, "800020",
         "sld_GetMunicipalityName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped);
        // Each case drops a table, so it gets a store of its own.
        LookupStore f;
        f.drop(c.dropped);
        f.dirtyWorkVars();
        EXPECT_FALSE(c.lookup(f.S()));
        // The slots are cleared even when the read fails, so a caller that ignores the result
        // cannot pick up an earlier row.
        f.expectWorkVarsCleared();
        // Exactly one report: when a nested read has already reported, the city look-up must not
        // report the same failure again.
        ASSERT_EQ(f.view().reports.size(), 1u);
        const SystemErrorReport& r = f.view().reports[0];
        EXPECT_EQ(r.xErrorNo, c.errorNo);
        EXPECT_EQ(r.xRoutine, c.routine);
        EXPECT_EQ(r.xPrgName, "SysLoadData");
        // rfind with start position 0 finds the text only at the very beginning, so this is a
        // prefix test. Whatever follows the prefix is left open.
        EXPECT_EQ(r.xMessage.rfind(std::string("\rSQL Error on Table: ") + c.dropped + " :-\r", 0), 0u) << r.xMessage;
    }
}

TEST(LoadData, SingleDescriptionsGiveTextEmptyOrReportedEmpty) {
    // Two styles of report are covered: the province and municipality look-ups report under
    // SysLoadData with 800020, the language and brand look-ups under QueryLibraryUnit with
    // 999-999.
    struct Case {
        const char* table;
        std::function<std::string(Server&, const std::string&)> lookup;
        const char* found;
        const char* expected;
        const char* errorNo;
        const char* program;
    };
    const Case cases[] = {
        {"DEBProvinceMst", sld_GetProvinceName, "GP", "Gauteng", "800020", "SysLoadData"},
        {"DEBMunicipalMst", sld_GetMunicipalityName, "TSH", "Tshwane", "800020", "SysLoadData"},
        {"SysLanguageMst", sld_GetDefaultLanguage, "1033", "en-ZA", "999-999", QueryLibraryUnit},
        {"STKBrands", sld_GetBrandName, "B1", "Acme", "999-999", QueryLibraryUnit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        LookupStore f;
        EXPECT_EQ(c.lookup(f.S(), c.found), c.expected);
        // No table holds this key. The quote in it must reach the database escaped, since a syntax
        // error would show up as a report in the next check.
        EXPECT_EQ(c.lookup(f.S(), "A'B"), "");
        EXPECT_TRUE(f.view().reports.empty());
        f.drop(c.table);
        // The caller gets the same empty text as for a missing row; only the report tells the two
        // apart.
        EXPECT_EQ(c.lookup(f.S(), c.found), "");
        ASSERT_EQ(f.view().reports.size(), 1u);
        EXPECT_EQ(f.view().reports[0].xErrorNo, c.errorNo);
        EXPECT_EQ(f.view().reports[0].xPrgName, c.program);
    }
    LookupStore other;
    // Switching LoginCO changes which rows are visible: GP belongs to "01" and vanishes, while
    // brand B2 of "02" appears. The language text joins Code1 and CountryCode, "en" and "ZA", into
    // "en-ZA".
    other.S().LoginCO = "02";
    EXPECT_EQ(sld_GetDefaultLanguage(other.S(), "1033"), "en-ZA");  // languages belong to no company
    EXPECT_EQ(sld_GetProvinceName(other.S(), "GP"), "");
    EXPECT_EQ(sld_GetBrandName(other.S(), "B2"), "Other");
}

TEST(LoadData, DebtorDescriptionsPassAFailedReadOnWithItsText) {
    struct Case {
        const char* table;
        std::function<std::string(Server&, const std::string&)> lookup;
        const char* found;
        const char* expected;
    };
    const Case cases[] = {
        {"DEBCategory1", sld_GetDEBCategory1, "C1", "Retail"},
        {"DEBCategory2", sld_GetDEBCategory2, "C2", "Wholesale"},
        {"DEBRegion", sld_GetDEBRegion, "N", "North"},
        {"DEBRoute", sld_GetDEBRoute, "R7", "Route seven"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        LookupStore f;
        EXPECT_EQ(c.lookup(f.S(), c.found), c.expected);
        // "S" is a region of company "02" and does not exist in the other three tables, so one key
        // tests both kinds of miss.
        EXPECT_EQ(c.lookup(f.S(), "S"), "");  // missing here, or another company's
        f.drop(c.table);
        // Unlike the look-ups above, these let the exception through to the caller. The reason is
        // already in LastErrorText by then, and the view gets no report.
        EXPECT_THROW(c.lookup(f.S(), c.found), std::exception);
        EXPECT_EQ(f.S().LastErrorText.rfind(std::string("SQL Error on Table: ") + c.table + ": \r", 0), 0u);
        EXPECT_TRUE(f.view().reports.empty());
    }
}

TEST(LoadData, UnitsOfMeasureRowsFillWorkVariablesOrFailSilently) {
    LookupStore f;
    Server& S = f.S();
    f.dirtyWorkVars();
    ASSERT_TRUE(sld_GetUOMContainer(S, "KEG"));
    f.expectWorkVarsCleared();
    EXPECT_EQ(S.Work.WorkStr[1], "Steel");
    EXPECT_EQ(S.Work.WorkStr[2], "Keg 50");
    EXPECT_EQ(S.Work.WorkStr[3], "L");
    EXPECT_TRUE(S.Work.WorkBool[1]);
    // 50.5 and the 0.125 used further down have exact binary forms, so comparing doubles for
    // equality holds here.
    EXPECT_EQ(S.Work.WorkDbl[1], 50.5);
    EXPECT_FALSE(sld_GetUOMContainer(S, "CAN"));  // another company's

    ASSERT_TRUE(sld_GetUOMPackage(S, "P24"));
    EXPECT_EQ(S.Work.WorkStr[1], "P24");
    EXPECT_EQ(S.Work.WorkStr[2], "Tray");
    EXPECT_EQ(S.Work.WorkStr[3], "TRY");
    EXPECT_EQ(S.Work.WorkStr[4], "EA");
    EXPECT_EQ(S.Work.WorkInt[1], 4);
    EXPECT_EQ(S.Work.WorkInt[2], 24);
    EXPECT_EQ(S.Work.WorkDbl[1], 0.125);
    // The keg turned this flag on. The package look-up stores no flag, so the slot must read false
    // and not keep the container's value.
    EXPECT_FALSE(S.Work.WorkBool[1]);
    EXPECT_FALSE(sld_GetUOMPackage(S, "A'B"));
    // A miss blanks the slot that held "P24" a moment ago.
    EXPECT_EQ(S.Work.WorkStr[1], "");

    // A failed read gives false with its reason and no report.
    f.drop("STKUOMContainer");
    f.drop("STKUOMPackage");
    EXPECT_FALSE(sld_GetUOMContainer(S, "KEG"));
    // With no report and the same false as for a missing row, LastErrorText is the only place
    // where a caller can see that the read failed.
    EXPECT_EQ(S.LastErrorText.rfind("SQL Error on Table: STKUOMContainer :-\r", 0), 0u);
    EXPECT_FALSE(sld_GetUOMPackage(S, "P24"));
    EXPECT_EQ(S.LastErrorText.rfind("SQL Error on Table: STKUOMPackage :-\r", 0), 0u);
    EXPECT_TRUE(f.view().reports.empty());
}

TEST(LoadData, DocumentNumbersIncreasePerCompanyBranchModuleAndType) {
    LookupStore f;
    Server& S = f.S();
    testsupport::exec(f.storeDb(), R"(
INSERT INTO SYSNumbers (CO, Branch, Module, TxType, LastNumber) VALUES
  ('01', '001', 'STK', 'GRV', 12344), ('01', '001', 'STK', 'RTD', 0),
  ('01', '002', 'STK', 'GRV', 500),   ('02', '001', 'STK', 'GRV', 7);
)");
    struct Draw {
        const char *co, *branch, *module, *txtp, *expected;
    };
    // The draws are interleaved to show that the four counters do not touch each other. GRV of
    // company "01", branch "001" goes from 12344 to 12345 and, after two draws on other counters,
    // to 12346. A stored 0 gives "1" as the first number.
    const Draw draws[] = {
        {"01", "001", "STK", "GRV", "12345"}, {"01", "001", "STK", "RTD", "1"}, {"01", "002", "STK", "GRV", "501"},
        {"01", "001", "STK", "GRV", "12346"}, {"02", "001", "STK", "GRV", "8"}, {"01", "001", "STK", "RTD", "2"},
    };
    for (const Draw& d : draws) EXPECT_EQ(sg_GenerateDocNo(S, d.co, d.branch, d.module, d.txtp), d.expected);

    // The batch that used a number fails and is rolled back: the number stays used.
    std::string used = sg_GenerateDocNo(S, "01", "001", "STK", "GRV");
    EXPECT_EQ(used, "12347");
    // The drawn number goes into a batch whose second statement names a table that does not exist,
    // so the batch as a whole fails.
    sfg_AddSQL(S, "INSERT INTO SVRTrig (CO, Branch, TxTp, DocNo) VALUES ('01', '001', 'STKGRV', " + host::quoted(used) + ")",
               "NEW");
    sfg_AddSQL(S, "INSERT INTO NoSuchTable (X) VALUES ('1')");
    EXPECT_FALSE(S.gData.vlx_ExecSQL(1));
    // The next number is 12348 and not 12347 again: the draw does not depend on the caller's
    // batch, so a rollback leaves a gap in the numbers and never a duplicate.
    EXPECT_EQ(sg_GenerateDocNo(S, "01", "001", "STK", "GRV"), "12348");
}

TEST(LoadData, DocumentNumberFailuresGiveZeroAndKeepTheReason) {
    LookupStore f;
    Server& S = f.S();
    // No counter for this company, branch, module and type.
    EXPECT_EQ(sg_GenerateDocNo(S, "01", "001", "DEB", "INV"), "0");
    EXPECT_EQ(S.LastErrorText, "ERROR Generating Document No. [DEB] - INV");
    EXPECT_TRUE(f.view().reports.empty());

    // A failed draw is reported, and the reason outlives the report for the caller.
    f.drop("SYSNumbers");
    EXPECT_EQ(sg_GenerateDocNo(S, "01", "001", "DEB", "INV"), "0");
    ASSERT_EQ(f.view().reports.size(), 1u);
    const SystemErrorReport& r = f.view().reports[0];
    EXPECT_EQ(r.xErrorNo, "100030");
    EXPECT_EQ(r.xPrgName, "SysLoadData");
    EXPECT_EQ(r.xRoutine, "sg_GenerateDocNo");
    EXPECT_EQ(r.xMessage.rfind("\rError Reading SYSNUMBERS on GetNumber\rCompany: 01 - Branch: 001\r"
                               "Module: DEB - TxTp: INV\r",
                               0),
              0u);
    // The report carries the same text as LastErrorText with one "\r" in front, so reporting must
    // neither clear nor change the reason.
    EXPECT_EQ("\r" + S.LastErrorText, r.xMessage);
}
