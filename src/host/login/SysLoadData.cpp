/*
 * Runs look-ups on the store database, nearly all through readLoad, which lends its caller the
 * open query for the length of one callback and then closes it. Results go back as return values
 * or in the shared work variables S.Work, which hold them just until the next look-up that clears
 * them, so a caller copies what it needs first. Look-ups differ mainly in how they treat a failed
 * read: some report it and return an empty value, some also hand back its message, the
 * unit-of-measure ones set LastErrorText quietly, and the debtor ones pass the exception on. No
 * row is an ordinary outcome and not a failure, except when a document number is drawn.
 */
#include "host/login/SysLoadData.h"

#include <functional>
#include <optional>

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/SystemError.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace host {

namespace {

const char* const Unit = "SysLoadData";

// A look-up on the load query: `take` reads what the caller keeps, and the query is closed
// after, read or not. A failure is reported when `report` is given.
ReadStatus readLoad(Server& S, const std::string& sql, const TakeRows& take, const ReadReport* report = nullptr) {
    // All look-ups here share this one query. A callback must therefore copy values out before it
    // returns, and must not start another look-up, which would run on the query still being read.
    db::Query& q = S.gData.vLoadQuery1;
    const ReadStatus read = report ? readQueryReported(S, *report, q, S.gData.Vorlane, sql, take)
                                   : readQuery(q, S.gData.Vorlane, sql, take);
    q.close();
    return read;
}

// The shape of a single-description look-up: one column of the first row of the login
// company, and the report a failed read opens.
struct Description {
    const char* select;  // "SELECT [Description] FROM DEBProvinceMst WITH (NOLOCK)"
    // Ends just after the equals sign, since the quoted code is appended straight to it.
    const char* keyLine; // " AND [ProvCode] = "
    // Must be the name under which the select returns its column, as the text is fetched by this
    // name.
    const char* column;
    const char* errorNo;
    const char* table;
    const char* program;
    const char* routine;
};

// The description, "" when there is no row, or the message of a failed read (reported).
LookupText findDescription(Server& S, const Description& d, const std::string& code) {
    const ReadReport report{d.errorNo, std::string("SQL Error on Table: ") + d.table + " :-\r", d.program, d.routine};
    std::string result;
    const ReadStatus read = readLoad(
        S, std::string(d.select) + "\r\n WHERE [CO] = " + quoted(S.LoginCO) + "\r\n" + d.keyLine + quoted(code),
        [&](db::Query& q) { result = q.eof() ? std::string() : q.text(d.column); }, &report);
    // The report text comes first and is never empty, so error is non-empty for each failed read,
    // even one with no message of its own. Callers rely on that when they test error to tell
    // failure from a missing row.
    if (!read) return {"", report.text + read.message};
    return {result, ""};
}

// Keeps the two outcomes apart: no value for a failed read, an empty string for a missing row.
std::optional<std::string> readDescription(Server& S, const Description& d, const std::string& code) {
    LookupText found = findDescription(S, d, code);
    if (!found.error.empty()) return std::nullopt;
    return found.text;
}

const Description Province{"SELECT [Description] FROM DEBProvinceMst WITH (NOLOCK)", " AND [ProvCode] = ",
                           "Description", "800020", "DEBProvinceMst", Unit, "sld_GetProvinceName"};
const Description Municipality{"SELECT [Description] FROM DEBMunicipalMst WITH (NOLOCK)", " AND [MunCode] = ",
                               "Description", "800020", "DEBMunicipalMst", Unit, "sld_GetMunicipalityName"};
// Differs from the two above in its column, BrandName, and in the unit its report names,
// QueryLibraryUnit.
const Description Brand{"SELECT [BrandName] FROM STKBrands WITH (NOLOCK)", "   AND [BrandID] = ", "BrandName",
                        "999-999", "STKBrands", QueryLibraryUnit, "sld_GetBrandName"};

// Debtor descriptions hand a failed read on to their caller, which decides what the row's
// outcome is.
std::string debtorDescription(Server& S, const std::string& table, const std::string& keyColumn,
                              const std::string& code) {
    // The table and key column go into the statement as they are, so they must be fixed names from
    // the code; just the code value is quoted.
    std::string result;
    const ReadStatus read =
        readLoad(S,
                 "SELECT [Description] FROM " + table + " WITH (NOLOCK)\r\n WHERE [CO] = " + quoted(S.LoginCO) +
                     "\r\n   AND [" + keyColumn + "] = " + quoted(code),
                 [&](db::Query& q) { result = q.eof() ? std::string() : q.text("Description"); });
    if (read) return result;
    // Set before the rethrow, which does not come back here; that is also why no return follows
    // it.
    S.LastErrorText = "SQL Error on Table: " + table + ": \r" + read.message;
    read.rethrow();
}

// A container or package of the login company into the work variables by `take`. None found
// leaves them empty; a failed read leaves them empty too, with the reason in LastErrorText and
// no report.
bool readUnitOfMeasure(Server& S, const std::string& table, const std::string& keyColumn, const std::string& key,
                       const std::function<void(const db::Query&)>& take) {
    // Cleared before the read so that a missing row cannot leave the previous look-up's values
    // behind.
    sfg_ClearWorkVars(S, "");
    bool found = false;
    const ReadStatus read = readLoad(S,
                                     "SELECT * FROM " + table + " WITH (NOLOCK)\r\n WHERE [CO] = " + quoted(S.LoginCO) +
                                         "\r\n   AND [" + keyColumn + "] = " + quoted(key),
                                     [&](db::Query& q) {
                                         found = !q.eof();
                                         if (found) take(q);
                                     });
    if (read) return found;
    // Cleared a second time because the read may have failed after the callback had filled some of
    // the variables.
    sfg_ClearWorkVars(S, "");
    S.LastErrorText = "SQL Error on Table: " + table + " :-\r" + read.message;
    return false;
}

}  // namespace

// The number is drawn by the stored procedure VORLANE_GENERATE_NUMBER; this function just takes
// NUMBER from the first row and turns it into text. It returns "0" in two cases: a failed read,
// which is reported, and a result of zero or no row, which sets LastErrorText without a report.
// Callers must test for "0" before using the text as a document number.
std::string sg_GenerateDocNo(Server& S, const std::string& xCO, const std::string& xBranch,
                             const std::string& xModule, const std::string& xTxTp) {
    const ReadReport report{"100030",
                            "Error Reading SYSNUMBERS on GetNumber\rCompany: " + xCO + " - Branch: " + xBranch +
                                "\rModule: " + xModule + " - TxTp: " + xTxTp + "\r",
                            Unit, "sg_GenerateDocNo"};
    long long number = 0;
    const ReadStatus read = readLoad(
        S,
        "EXEC VORLANE_GENERATE_NUMBER " + quoted(xCO) + "," + quoted(xBranch) + "," + quoted(xModule) + "," +
            quoted(xTxTp),
        [&](db::Query& q) { number = q.eof() ? 0 : q.field("NUMBER").asInteger(); }, &report);
    if (!read) {
        // The report empties the last error text; callers take the reason for "0" from it.
        S.LastErrorText = report.text + read.message;
        return "0";
    }
    // Zero stands for "nothing drawn", so it can never be a valid number: 1234 comes back as
    // "1234", while 0 goes on to the error below.
    if (number != 0) return os::formatInteger(number);
    S.LastErrorText = "ERROR Generating Document No. [" + xModule + "] - " + xTxTp;
    return "0";
}

// Both ends of the period count, so a date equal to FromDate or ToDate is inside it. The statement
// has no ordering and the first row is taken, so the result is definite just when a company's
// periods do not overlap.
int sld_GetPeriod(Server& S, const std::string& date) {
    sfg_ClearWorkVars(S, "");
    const ReadReport report{"800009", "SQL Error on Table: SYSAP :-\r", Unit, "sld_GetPeriod"};
    int period = 0;
    const ReadStatus read = readLoad(
        S,
        batchText({"SELECT * FROM SYSAP WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoginCO),
                   " AND [FromDate] <= " + quoted(date), " AND [ToDate] >= " + quoted(date)}),
        [&](db::Query& q) {
            // Returning early leaves period at 0 and the work variables empty, which is how a
            // caller sees that no period covers the date.
            if (q.eof()) return;
            period = static_cast<int>(q.field("AP").asInteger());
            S.Work.WorkStr[1] = q.text("FromDate");
            S.Work.WorkStr[2] = q.text("ToDate");
            S.Work.WorkStr[3] = q.text("APActive");
            S.Work.WorkStr[4] = q.text("APOpen");
        },
        &report);
    // A failed read gives 0 even if the callback had already set the period.
    return read ? period : 0;
}

// The error string is written just when the read fails. A caller that reads it to tell failure
// from a missing code must pass it in empty, since neither success nor a missing code clears it.
bool sld_GetCodeMaster(Server& S, const std::string& xCodeType, const std::string& xCode, std::string* error) {
    sfg_ClearWorkVars(S, "");
    const ReadReport report = tableReadReport("SYSCodeMaster", "sld_GetCodeMaster", Unit);
    bool found = false;
    const ReadStatus read =
        readLoad(S,
                 "SELECT * FROM SYSCodeMaster WITH (NOLOCK)\r\n WHERE [CO] = " + quoted(S.LoginCO) +
                     "\r\n AND [CodeType] = " + quoted(xCodeType) + "\r\n AND [Code] = " + quoted(xCode),
                 [&](db::Query& q) {
                     found = !q.eof();
                     if (!found) return;
                     WorkVars& w = S.Work;
                     w.WorkStr[1] = q.text("Description");
                     w.WorkStr[2] = q.text("UserFld1");
                     w.WorkStr[3] = q.text("UserFld2");
                     w.WorkStr[4] = q.text("UserFld3");
                     w.WorkStr[5] = q.text("AllowVAT");
                     w.WorkInt[1] = q.field("GLAccNo").asInteger();
                 },
                 &report);
    // The found flag counts only if the read as a whole succeeded; a failure after the row was
    // seen still ends in false.
    if (read) return found;
    // A code that could not be read is not a code that was found.
    if (error) *error = read.message;
    return false;
}

// Makes up to three reads in turn: the city's row, then the province and the municipality by the
// codes found in it. WorkStr3 and WorkStr4 are filled by the first read, WorkStr1 and WorkStr2 by
// the later two.
bool sld_GetCityDetail(Server& S, const std::string& xCityCode, std::string* error) {
    sfg_ClearWorkVars(S, "");
    const ReadReport report{"800020", "SQL Error on Table: DEBCityMst :-\r", Unit, "sld_GetCityDetail"};
    // Held in locals because the query is closed before the codes are used for the next two reads.
    std::string provCode, munCode;
    bool found = false;
    const ReadStatus read = readLoad(S,
                                     "SELECT [ProvCode], [MunCode], [PostalCode], [CityName]\r\n"
                                     " FROM DEBCityMst WITH (NOLOCK)\r\n WHERE [CO] = " +
                                         quoted(S.LoginCO) + "\r\n AND [CityCode] = " + quoted(xCityCode),
                                     [&](db::Query& q) {
                                         found = !q.eof();
                                         if (!found) return;
                                         S.Work.WorkStr[3] = q.text("PostalCode");
                                         S.Work.WorkStr[4] = q.text("CityName");
                                         provCode = q.text("ProvCode");
                                         munCode = q.text("MunCode");
                                     },
                                     &report);
    if (!read) {
        // This is the bare message of the read, while an error from the province or municipality
        // begins with its report text.
        if (error) *error = read.message;
        return false;
    }
    if (!found) return false;
    // The province and municipality share the load query, so they are read only after the
    // city's own row is taken. Their report clears the work variables: a failed read there
    // fails the whole city rather than handing back half of it.
    LookupText province = findDescription(S, Province, provCode);
    // Just a failed read stops here. A province code without a row gives an empty name and no
    // error, and the city still counts as found.
    if (!province.error.empty()) {
        if (error) *error = province.error;
        return false;
    }
    S.Work.WorkStr[1] = province.text;
    LookupText municipality = findDescription(S, Municipality, munCode);
    // The same rule as for the province: an unknown municipality leaves WorkStr2 empty and the
    // result true.
    if (!municipality.error.empty()) {
        if (error) *error = municipality.error;
        return false;
    }
    S.Work.WorkStr[2] = municipality.text;
    return true;
}

// value_or folds a failed read and a missing row into the same empty string; the failure shows
// just in the report.
std::string sld_GetProvinceName(Server& S, const std::string& xProvCode) {
    return readDescription(S, Province, xProvCode).value_or("");
}

std::string sld_GetMunicipalityName(Server& S, const std::string& xMunCode) {
    return readDescription(S, Municipality, xMunCode).value_or("");
}

std::string sld_GetBrandName(Server& S, const std::string& xBrandID) {
    return readDescription(S, Brand, xBrandID).value_or("");
}

// Hands back the whole LookupText, so the caller can still see the failure that sld_GetBrandName
// folds away.
LookupText sld_FindBrandName(Server& S, const std::string& xBrandID) { return findDescription(S, Brand, xBrandID); }

std::string sld_GetDefaultLanguage(Server& S, const std::string& xCultureCode) {
    // Drops the error: after a failed read the text is empty, just as for an unknown culture code.
    return sld_FindDefaultLanguage(S, xCultureCode).text;
}

// The condition is on the culture code alone, with no company. The name is put together in the
// statement: Code1 "en" and CountryCode "ZA" give "en-ZA". The report carries the name
// sld_GetDefaultLanguage for both entry points.
LookupText sld_FindDefaultLanguage(Server& S, const std::string& xCultureCode) {
    const ReadReport report{"999-999", "SQL Error on Table: SysLanguageMst :-\r", QueryLibraryUnit,
                            "sld_GetDefaultLanguage"};
    std::string result;
    const ReadStatus read = readLoad(
        S,
        "SELECT CONCAT([Code1], '-', [CountryCode]) AS [CultureName] \r\n"
        "  FROM SysLanguageMst WITH (NOLOCK) \r\n WHERE [CultureCode] = " +
            quoted(xCultureCode),
        [&](db::Query& q) { result = q.eof() ? std::string() : q.text("CultureName"); }, &report);
    if (!read) return {"", report.text + read.message};
    return {result, ""};
}

// This and the three look-ups below differ just in table and key column. Their callers must be
// ready for an exception, which the other description look-ups here turn into an empty text.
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

bool sld_GetUOMContainer(Server& S, const std::string& xContainerID) {
    // The callback runs just when a row was found, so it needs no test for the end of the query.
    return readUnitOfMeasure(S, "STKUOMContainer", "ContainerID", xContainerID, [&](const db::Query& q) {
        WorkVars& w = S.Work;
        w.WorkStr[1] = q.text("Material");
        w.WorkStr[2] = q.text("Name");
        w.WorkStr[3] = q.text("UnitOfMeasurement");
        w.WorkBool[1] = q.field("Returnable").asBoolean();
        w.WorkDbl[1] = q.field("Size").asFloat();
    });
}

bool sld_GetUOMPackage(Server& S, const std::string& xPackageID) {
    return readUnitOfMeasure(S, "STKUOMPackage", "PackageID", xPackageID, [&](const db::Query& q) {
        WorkVars& w = S.Work;
        // WorkStr1 holds the package's own key here but the material for a container, so the
        // variables can be read correctly only by knowing which of the two look-ups ran last.
        w.WorkStr[1] = q.text("PackageID");
        w.WorkStr[2] = q.text("Name");
        w.WorkStr[3] = q.text("Pack");
        w.WorkStr[4] = q.text("UnitOfMeasurement");
        // The two counts are whole numbers in separate slots, while Size is kept as a
        // floating-point value because it may have a fraction.
        w.WorkInt[1] = q.field("Count").asInteger();
        w.WorkInt[2] = q.field("ItemCount").asInteger();
        w.WorkDbl[1] = q.field("Size").asFloat();
    });
}

}  // namespace host
