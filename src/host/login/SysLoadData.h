#pragma once
#include <string>

namespace host {

struct Server;

// Look-ups of the store database and the document-number draw. The look-ups run on the
// store's load query vLoadQuery1 and, unless said otherwise, read the rows of LoginCO. A
// look-up that fills work variables clears all of them first.

// The next number of a company, branch, module and transaction type, in decimal without
// leading zeros; "0" when none could be drawn, the reason then in LastErrorText.
std::string sg_GenerateDocNo(Server& S, const std::string& xCO, const std::string& xBranch,
                             const std::string& xModule, const std::string& xTxTp);

// The accounting period whose dates include the date ("yyyy/mm/dd"); 0 when none or when
// the read fails (after a report). Leaves the period's FromDate, ToDate, APActive and
// APOpen in WorkStr1 to WorkStr4.
int sld_GetPeriod(Server& S, const std::string& date);

// One code of the code master: WorkStr1 Description, WorkStr2..4 UserFld1..3, WorkStr5
// AllowVAT, WorkInt1 GLAccNo. False when there is no such code or the read failed; a caller
// that must tell the two apart passes error, which receives the failed read's message.
bool sld_GetCodeMaster(Server& S, const std::string& xCodeType, const std::string& xCode,
                       std::string* error = nullptr);

// A city: WorkStr1 province name, WorkStr2 municipality name, WorkStr3 postal code,
// WorkStr4 city name. False when there is no such city or a read failed; error, when given,
// receives the failed read's message.
bool sld_GetCityDetail(Server& S, const std::string& xCityCode, std::string* error = nullptr);

// Single descriptions: the text, or empty when there is no row or the read failed (the
// failure is reported).
std::string sld_GetProvinceName(Server& S, const std::string& xProvCode);
std::string sld_GetMunicipalityName(Server& S, const std::string& xMunCode);
std::string sld_GetBrandName(Server& S, const std::string& xBrandID);
std::string sld_GetDefaultLanguage(Server& S, const std::string& xCultureCode);  // "en-ZA"; any company

// The same two look-ups for callers that must not take a failed read for "no name": the
// failure is reported as above, and its message comes back in error.
struct LookupText {
    std::string text;
    std::string error;  // empty when the read succeeded
};
LookupText sld_FindBrandName(Server& S, const std::string& xBrandID);
LookupText sld_FindDefaultLanguage(Server& S, const std::string& xCultureCode);

// Debtor descriptions: the text, or empty when there is no row. A failed read sets
// LastErrorText and passes the exception on to the caller.
std::string sld_GetDEBCategory1(Server& S, const std::string& xCode);
std::string sld_GetDEBCategory2(Server& S, const std::string& xCode);
std::string sld_GetDEBRegion(Server& S, const std::string& xCode);
std::string sld_GetDEBRoute(Server& S, const std::string& xCode);

// Units-of-measure rows. Container: WorkStr1 Material, WorkStr2 Name, WorkStr3
// UnitOfMeasurement, WorkBool1 Returnable, WorkDbl1 Size. Package: WorkStr1 PackageID,
// WorkStr2 Name, WorkStr3 Pack, WorkStr4 UnitOfMeasurement, WorkInt1 Count, WorkInt2
// ItemCount, WorkDbl1 Size. False when there is no row, or silently with LastErrorText set
// when the read failed.
bool sld_GetUOMContainer(Server& S, const std::string& xContainerID);
bool sld_GetUOMPackage(Server& S, const std::string& xPackageID);

}  // namespace host
