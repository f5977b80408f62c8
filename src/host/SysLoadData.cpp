/*
 * Looks up single rows for the login company (periods, codes, cities, descriptions, units of
 * measure) and draws new document numbers. Each look-up runs on the one shared load query, so
 * values are copied out before another look-up starts. Results with several values go into the
 * numbered slots of S.Work, which are cleared first and stay valid only until the next routine
 * that clears them; single descriptions are returned directly. Failures take three routes: most
 * are reported through sfg_SystemError, the debtor descriptions throw, and the container and
 * package look-ups only leave a text in LastErrorText.
 */
#include "host/SysLoadData.h"

#include <optional>

#include "host/Server.h"
#include "host/SqlBatch.h"
#include "host/SystemError.h"
#include "host/Utilities.h"
#include "platform/os/Format.h"

namespace host {

namespace {

const char* const Unit = "SysLoadData";

// The reference returned is the shared query itself, not a separate result. A second call closes
// the first caller's rows, so fields must be copied out beforehand. The close at the start also
// ends a result that an early return elsewhere left open.
db::Query& openLoad(Server& S, const std::string& sql) {
    db::Query& q = S.gData.vLoadQuery1;
    q.close();
    q.open(S.gData.Vorlane.get(), sql);
    return q;
}

// The shape of a single-description look-up: one column of the first row of the login
// company, and the report a failed read opens.
struct Description {
    const char* select;  // "SELECT [Description] FROM DEBProvinceMst WITH (NOLOCK)"
    // Ends with the equals sign because the quoted code is appended straight after it.
    const char* keyLine; // " AND [ProvCode] = "
    const char* column;
    const char* errorNo;
    const char* table;
    // The unit name handed to the error report, which for brands is the query library's and not
    // this unit's.
    const char* program;
    const char* routine;
};

// The description, "" when there is no row, or the message of a failed read (reported).
LookupText findDescription(Server& S, const Description& d, const std::string& code) {
    // The statement is put together from three parts. For Province with company "01" and code "3"
    // it selects Description from DEBProvinceMst where CO is '01' and ProvCode is '3'. Only the
    // first row is looked at.
    try {
        db::Query& q = openLoad(S, std::string(d.select) + "\r\n WHERE [CO] = " + quoted(S.LoginCO) + "\r\n" +
                                       d.keyLine + quoted(code));
        // A missing row gives an empty text with an empty error, while a failed read gives an
        // empty text with a message. Callers must test the error to tell the two apart, since the
        // text is empty in both cases.
        std::string result = q.eof() ? std::string() : q.text(d.column);
        q.close();
        return {result, ""};
    } catch (const std::exception& e) {
        // The message is built before the report and also returned, so the caller does not depend
        // on what the report does to LastErrorText.
        std::string message = std::string("SQL Error on Table: ") + d.table + " :-\r" + e.what();
        sfg_SystemError(S, d.errorNo, message, d.program, d.routine);
        return {"", message};
    }
}

// Turns the error text into an empty optional. A missing row is still a value, the empty string,
// so only a failed read yields nullopt.
std::optional<std::string> readDescription(Server& S, const Description& d, const std::string& code) {
    LookupText found = findDescription(S, d, code);
    if (!found.error.empty()) return std::nullopt;
    return found.text;
}

// The initialisers are positional and must follow the member order of Description: select,
// keyLine, column, errorNo, table, program, routine. As these members are all plain text pointers,
// two swapped entries would still compile.
const Description Province{"SELECT [Description] FROM DEBProvinceMst WITH (NOLOCK)", " AND [ProvCode] = ",
                           "Description", "800020", "DEBProvinceMst", Unit, "sld_GetProvinceName"};
const Description Municipality{"SELECT [Description] FROM DEBMunicipalMst WITH (NOLOCK)", " AND [MunCode] = ",
                               "Description", "800020", "DEBMunicipalMst", Unit, "sld_GetMunicipalityName"};
// The column read here is BrandName, so the column member has to match the select list and not the
// usual Description.
const Description Brand{"SELECT [BrandName] FROM STKBrands WITH (NOLOCK)", "   AND [BrandID] = ", "BrandName",
                        "999-999", "STKBrands", QueryLibraryUnit, "sld_GetBrandName"};

// Debtor descriptions hand a failed read on to their caller, which decides what the row's
// outcome is.
std::string debtorDescription(Server& S, const std::string& table, const std::string& keyColumn,
                              const std::string& code) {
    // The table and column names go into the statement as they are and only the company and the
    // code are quoted. They must therefore be fixed names from the code, as the four callers pass,
    // and never input.
    try {
        db::Query& q = openLoad(S, "SELECT [Description] FROM " + table + " WITH (NOLOCK)\r\n WHERE [CO] = " +
                                       quoted(S.LoginCO) + "\r\n   AND [" + keyColumn + "] = " + quoted(code));
        std::string result = q.eof() ? std::string() : q.text("Description");
        q.close();
        return result;
    } catch (const std::exception& e) {
        // No report is made here. The text is left in LastErrorText and the same exception goes
        // on, so a caller must be ready to catch it; a missing row does not throw and gives "".
        S.LastErrorText = "SQL Error on Table: " + table + ": \r" + e.what();
        throw;
    }
}

}  // namespace

// "0" is the answer for failure and is never a valid number. LastErrorText then says why, whether
// the procedure gave no number or the call itself failed.
std::string sg_GenerateDocNo(Server& S, const std::string& xCO, const std::string& xBranch,
                             const std::string& xModule, const std::string& xTxTp) {
    std::string result = "0";
    try {
        // The number comes from a stored procedure and not from a plain select, so calling this
        // merely to look at the next number is not the same as reading a row.
        db::Query& q = openLoad(S, "EXEC VORLANE_GENERATE_NUMBER " + quoted(xCO) + "," + quoted(xBranch) + "," +
                                       quoted(xModule) + "," + quoted(xTxTp));
        // No row and a NUMBER of 0 are treated alike: both skip the return below and end in "0". A
        // NUMBER of 1250 is returned as formatted text at once, leaving LastErrorText untouched.
        long long number = q.eof() ? 0 : q.field("NUMBER").asInteger();
        q.close();
        if (number != 0) return os::formatInteger(number);
        // This case sets the text without a report, unlike the exception below, which does both.
        S.LastErrorText = "ERROR Generating Document No. [" + xModule + "] - " + xTxTp;
    } catch (const std::exception& e) {
        std::string message = "Error Reading SYSNUMBERS on GetNumber\rCompany: " + xCO + " - Branch: " + xBranch +
                              "\rModule: " + xModule + " - TxTp: " + xTxTp + "\r" + e.what();
        sfg_SystemError(S, "100030", message, Unit, "sg_GenerateDocNo");
        // The report empties the last error text; callers take the reason for "0" from it.
        S.LastErrorText = message;
    }
    return result;
}

// Finds the period whose FromDate and ToDate enclose the date, both ends included. The result 0
// stands for no matching period and for a failed read. On success WorkStr 1 to 4 hold the start,
// the end and the APActive and APOpen values, so a caller has to use them before the next look-up
// that clears the work variables.
int sld_GetPeriod(Server& S, const std::string& date) {
    sfg_ClearWorkVars(S, "");
    auto& q = S.gData.vLoadQuery1;
    try {
        q.close();
        q.open(S.gData.Vorlane.get(),
               batchText({"SELECT * FROM SYSAP WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoginCO),
                          " AND [FromDate] <= " + quoted(date), " AND [ToDate] >= " + quoted(date)}));
        int period = 0;
        // Without a row the four slots stay cleared, so nothing from an earlier period can be
        // taken for this one.
        if (!q.eof()) {
            period = static_cast<int>(q.field("AP").asInteger());
            S.Work.WorkStr[1] = q.text("FromDate");
            S.Work.WorkStr[2] = q.text("ToDate");
            S.Work.WorkStr[3] = q.text("APActive");
            S.Work.WorkStr[4] = q.text("APOpen");
        }
        q.close();
        return period;
    } catch (const std::exception& e) {
        q.close();
        sfg_SystemError(S, "800009", std::string("SQL Error on Table: SYSAP :-\r") + e.what(), Unit,
                        "sld_GetPeriod");
        return 0;
    }
}

// False has two meanings that only the error argument separates: it is left untouched when the
// code does not exist and is filled when the read failed. The caller should pass an empty string
// in, or null when the difference does not matter.
bool sld_GetCodeMaster(Server& S, const std::string& xCodeType, const std::string& xCode, std::string* error) {
    sfg_ClearWorkVars(S, "");
    try {
        db::Query& q = openLoad(S, "SELECT * FROM SYSCodeMaster WITH (NOLOCK)\r\n WHERE [CO] = " + quoted(S.LoginCO) +
                                       "\r\n AND [CodeType] = " + quoted(xCodeType) + "\r\n AND [Code] = " +
                                       quoted(xCode));
        // The query stays open on this path; openLoad closes it before the next statement.
        if (q.eof()) return false;
        WorkVars& w = S.Work;
        // The slot numbers are the contract with callers: description, three user fields and
        // AllowVAT in WorkStr 1 to 5, and the ledger account in WorkInt 1. Moving one silently
        // changes what a caller reads.
        w.WorkStr[1] = q.text("Description");
        w.WorkStr[2] = q.text("UserFld1");
        w.WorkStr[3] = q.text("UserFld2");
        w.WorkStr[4] = q.text("UserFld3");
        w.WorkStr[5] = q.text("AllowVAT");
        w.WorkInt[1] = q.field("GLAccNo").asInteger();
        q.close();
        return true;
    } catch (const std::exception& e) {
        // A code that could not be read is not a code that was found.
        if (error) *error = e.what();
        sfg_SystemError(S, "999999", std::string("SQL Error on Table: SYSCodeMaster :-\r") + e.what(), Unit,
                        "sld_GetCodeMaster");
        return false;
    }
}

// Fills WorkStr with province name, municipality name, postal code and city name in slots 1 to 4.
// It takes up to three statements: the city row first, then the two names behind its codes.
bool sld_GetCityDetail(Server& S, const std::string& xCityCode, std::string* error) {
    sfg_ClearWorkVars(S, "");
    std::string provCode, munCode;
    try {
        db::Query& q = openLoad(S, "SELECT [ProvCode], [MunCode], [PostalCode], [CityName]\r\n"
                                   " FROM DEBCityMst WITH (NOLOCK)\r\n WHERE [CO] = " +
                                       quoted(S.LoginCO) + "\r\n AND [CityCode] = " + quoted(xCityCode));
        if (q.eof()) return false;
        S.Work.WorkStr[3] = q.text("PostalCode");
        S.Work.WorkStr[4] = q.text("CityName");
        // The codes are kept in locals because the next look-up reopens the query and this row is
        // then gone.
        provCode = q.text("ProvCode");
        munCode = q.text("MunCode");
        q.close();
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        sfg_SystemError(S, "800020", std::string("SQL Error on Table: DEBCityMst :-\r") + e.what(), Unit,
                        "sld_GetCityDetail");
        return false;
    }
    // The province and municipality share the load query, so they are read only after the
    // city's own row is taken. Their report clears the work variables: a failed read there
    // fails the whole city rather than handing back half of it.
    LookupText province = findDescription(S, Province, provCode);
    // Only a failed read stops here. A province code without a row leaves slot 1 empty and the
    // city still counts as found, as does a missing municipality for slot 2.
    if (!province.error.empty()) {
        if (error) *error = province.error;
        return false;
    }
    S.Work.WorkStr[1] = province.text;
    LookupText municipality = findDescription(S, Municipality, munCode);
    if (!municipality.error.empty()) {
        if (error) *error = municipality.error;
        return false;
    }
    S.Work.WorkStr[2] = municipality.text;
    return true;
}

// An unknown code and a failed read both come back as ""; the failed one has been reported by
// then. The municipality and brand names behave the same way.
std::string sld_GetProvinceName(Server& S, const std::string& xProvCode) {
    return readDescription(S, Province, xProvCode).value_or("");
}

std::string sld_GetMunicipalityName(Server& S, const std::string& xMunCode) {
    return readDescription(S, Municipality, xMunCode).value_or("");
}

std::string sld_GetBrandName(Server& S, const std::string& xBrandID) {
    return readDescription(S, Brand, xBrandID).value_or("");
}

// For callers that must tell an unknown brand from a failed read: the message stays in the result,
// where sld_GetBrandName drops it.
LookupText sld_FindBrandName(Server& S, const std::string& xBrandID) { return findDescription(S, Brand, xBrandID); }

std::string sld_GetDefaultLanguage(Server& S, const std::string& xCultureCode) {
    // Drops the error part, so a failed read looks like a culture without a row.
    return sld_FindDefaultLanguage(S, xCultureCode).text;
}

LookupText sld_FindDefaultLanguage(Server& S, const std::string& xCultureCode) {
    try {
        // The culture name is joined in the statement: Code1 "en" and CountryCode "ZA" give
        // "en-ZA". Languages are not kept per company, so this look-up has no CO condition.
        db::Query& q = openLoad(S, "SELECT CONCAT([Code1], '-', [CountryCode]) AS [CultureName] \r\n"
                                   "  FROM SysLanguageMst WITH (NOLOCK) \r\n WHERE [CultureCode] = " +
                                       quoted(xCultureCode));
        std::string result = q.eof() ? std::string() : q.text("CultureName");
        q.close();
        return {result, ""};
    } catch (const std::exception& e) {
        std::string message = std::string("SQL Error on Table: SysLanguageMst :-\r") + e.what();
        sfg_SystemError(S, "999-999", message, QueryLibraryUnit, "sld_GetDefaultLanguage");
        return {"", message};
    }
}

// This and the next three look-ups differ only in table and key column. All of them let the
// exception of a failed read through to the caller.
std::string sld_GetDEBCategory1(Server& S, const std::string& xCode) {
    return debtorDescription(S, "DEBCategory1", "Category1", xCode);
}
std::string sld_GetDEBCategory2(Server& S, const std::string& xCode) {
    return debtorDescription(S, "DEBCategory2", "Category2", xCode);
}
std::string sld_GetDEBRegion(Server& S, const std::string& xCode) {
    return debtorDescription(S, "DEBRegion", "Region", xCode);
}
std::string sld_GetDEBRoute(Server& S, const std::string& xCode) {
    return debtorDescription(S, "DEBRoute", "Route", xCode);
}

// On true, WorkStr 1 to 3 hold material, name and unit, WorkBool 1 the returnable flag and WorkDbl
// 1 the size. False means no row or a failed read, and only the latter sets LastErrorText here.
bool sld_GetUOMContainer(Server& S, const std::string& xContainerID) {
    sfg_ClearWorkVars(S, "");
    try {
        db::Query& q = openLoad(S, "SELECT * FROM STKUOMContainer WITH (NOLOCK)\r\n WHERE [CO] = " +
                                       quoted(S.LoginCO) + "\r\n   AND [ContainerID] = " + quoted(xContainerID));
        if (q.eof()) return false;
        WorkVars& w = S.Work;
        w.WorkStr[1] = q.text("Material");
        w.WorkStr[2] = q.text("Name");
        w.WorkStr[3] = q.text("UnitOfMeasurement");
        w.WorkBool[1] = q.field("Returnable").asBoolean();
        w.WorkDbl[1] = q.field("Size").asFloat();
        q.close();
        return true;
    } catch (const std::exception& e) {
        // An exception may come after some slots were written, so they are emptied again and the
        // caller never sees half a container.
        sfg_ClearWorkVars(S, "");
        S.LastErrorText = std::string("SQL Error on Table: STKUOMContainer :-\r") + e.what();
        return false;
    }
}

// Works like the container look-up but with its own slot layout: the unit of measure is in WorkStr
// 4 here and in WorkStr 3 there, so code reading the slots must know which look-up ran last.
bool sld_GetUOMPackage(Server& S, const std::string& xPackageID) {
    sfg_ClearWorkVars(S, "");
    try {
        db::Query& q = openLoad(S, "SELECT * FROM STKUOMPackage WITH (NOLOCK)\r\n WHERE [CO] = " + quoted(S.LoginCO) +
                                       "\r\n   AND [PackageID] = " + quoted(xPackageID));
        if (q.eof()) return false;
        WorkVars& w = S.Work;
        w.WorkStr[1] = q.text("PackageID");
        w.WorkStr[2] = q.text("Name");
        w.WorkStr[3] = q.text("Pack");
        w.WorkStr[4] = q.text("UnitOfMeasurement");
        // The two counts go into separate integer slots, Count in WorkInt 1 and ItemCount in
        // WorkInt 2, while Size is read as a floating value.
        w.WorkInt[1] = q.field("Count").asInteger();
        w.WorkInt[2] = q.field("ItemCount").asInteger();
        w.WorkDbl[1] = q.field("Size").asFloat();
        q.close();
        return true;
    } catch (const std::exception& e) {
        // Clears slots already filled when a later field failed, so that false always comes with
        // empty work variables.
        sfg_ClearWorkVars(S, "");
        S.LastErrorText = std::string("SQL Error on Table: STKUOMPackage :-\r") + e.what();
        return false;
    }
}

}  // namespace host
