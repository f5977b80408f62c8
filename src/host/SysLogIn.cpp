/*
 * Loads what a login needs once company, branch and user are known: the company and branch
 * details, the branches whose data is shared, and the parameters and rights. The detail tables
 * pair LoginDetails members with column names, so one loop copies a whole row into the server. The
 * company comes first because it settles the spelling of LoginCO that later statements use, and
 * sli_LoadParameters comes after both detail loads because it may replace company details with the
 * default bank's or the branch's. The steps share one load query, each closing it before the next
 * opens it.
 */
#include "host/SysLogIn.h"

#include <utility>

#include "host/Server.h"
#include "host/SqlBatch.h"
#include "host/SysLoadAccess.h"
#include "host/SysLoadParams.h"
#include "host/SysParameters.h"
#include "host/SystemError.h"
#include "platform/os/Format.h"

namespace host {

namespace {

using Detail = std::pair<std::string LoginDetails::*, const char*>;

// Each entry ties a member to the column it is filled from. A new company detail needs an entry
// here to be loaded, and one in BranchOverCompany if the branch may replace it.
const Detail CompanyDetails[] = {
    {&LoginDetails::COName, "COName"},           {&LoginDetails::COBusAddress1, "COBusAddress1"},
    {&LoginDetails::COBusAddress2, "COBusAddress2"}, {&LoginDetails::COBusAddress3, "COBusAddress3"},
    {&LoginDetails::COBusAddress4, "COBusAddress4"}, {&LoginDetails::COPostAddress1, "COPostAddress1"},
    {&LoginDetails::COPostAddress2, "COPostAddress2"}, {&LoginDetails::COPostAddress3, "COPostAddress3"},
    {&LoginDetails::COPostAddress4, "COPostAddress4"}, {&LoginDetails::COPhone, "COPhone"},
    {&LoginDetails::COFax, "COFax"},             {&LoginDetails::COEMail, "COEMail"},
    {&LoginDetails::CORegNo, "CORegNo"},         {&LoginDetails::COVatNo, "COVatNo"},
    {&LoginDetails::COWebSite, "COWebSite"},     {&LoginDetails::COBankName, "COBankName"},
    {&LoginDetails::COBranchName, "COBranchName"}, {&LoginDetails::COBranchCode, "COBranchCode"},
    {&LoginDetails::COAccNo, "COAccNo"},         {&LoginDetails::COAccName, "COAccName"},
};

// Besides the counterparts of the company details this holds branch-only fields such as Online and
// BranchType, which BranchOverCompany does not use.
const Detail BranchDetails[] = {
    {&LoginDetails::BRName, "BRName"},
    {&LoginDetails::ShortName, "ShortName"},
    {&LoginDetails::BRBusAddress1, "BRBusAddress1"},
    {&LoginDetails::BRBusAddress2, "BRBusAddress2"},
    {&LoginDetails::BRBusAddress3, "BRBusAddress3"},
    {&LoginDetails::BRBusAddress4, "BRBusAddress4"},
    {&LoginDetails::BRPostAddress1, "BRPostAddress1"},
    {&LoginDetails::BRPostAddress2, "BRPostAddress2"},
    {&LoginDetails::BRPostAddress3, "BRPostAddress3"},
    {&LoginDetails::BRPostAddress4, "BRPostAddress4"},
    {&LoginDetails::BRTel, "BRTel"},
    {&LoginDetails::BRFax, "BRFax"},
    {&LoginDetails::BREmail, "BREmail"},
    {&LoginDetails::BRWebSite, "BRWebSite"},
    {&LoginDetails::BRRegNo, "BRRegNo"},
    {&LoginDetails::BRVATNo, "BRVATNo"},
    {&LoginDetails::Online, "Online"},
    {&LoginDetails::BranchType, "BranchType"},
    {&LoginDetails::TradingBranch, "TradingBranch"},
    {&LoginDetails::BranchCategory, "BranchCategory"},
    {&LoginDetails::BRStatusBarColor, "BRStatusBarColor"},
    {&LoginDetails::BRBankName, "BRBankName"},
    {&LoginDetails::BRBranchName, "BRBranchName"},
    {&LoginDetails::BRBranchCode, "BRBranchCode"},
    {&LoginDetails::BRAccNo, "BRAccNo"},
    {&LoginDetails::BRAccName, "BRAccName"},
};

// With branch parameter 149 "Y" the branch's own name, addresses and bank stand in for the
// company's.
const std::pair<std::string LoginDetails::*, std::string LoginDetails::*> BranchOverCompany[] = {
    {&LoginDetails::COName, &LoginDetails::BRName},
    {&LoginDetails::COBusAddress1, &LoginDetails::BRBusAddress1},
    {&LoginDetails::COBusAddress2, &LoginDetails::BRBusAddress2},
    {&LoginDetails::COBusAddress3, &LoginDetails::BRBusAddress3},
    {&LoginDetails::COBusAddress4, &LoginDetails::BRBusAddress4},
    {&LoginDetails::COPostAddress1, &LoginDetails::BRPostAddress1},
    {&LoginDetails::COPostAddress2, &LoginDetails::BRPostAddress2},
    {&LoginDetails::COPostAddress3, &LoginDetails::BRPostAddress3},
    {&LoginDetails::COPostAddress4, &LoginDetails::BRPostAddress4},
    {&LoginDetails::COPhone, &LoginDetails::BRTel},
    {&LoginDetails::COFax, &LoginDetails::BRFax},
    {&LoginDetails::COEMail, &LoginDetails::BREmail},
    {&LoginDetails::COWebSite, &LoginDetails::BRWebSite},
    {&LoginDetails::CORegNo, &LoginDetails::BRRegNo},
    {&LoginDetails::COVatNo, &LoginDetails::BRVATNo},
    {&LoginDetails::COBankName, &LoginDetails::BRBankName},
    {&LoginDetails::COBranchName, &LoginDetails::BRBranchName},
    {&LoginDetails::COBranchCode, &LoginDetails::BRBranchCode},
    {&LoginDetails::COAccNo, &LoginDetails::BRAccNo},
    {&LoginDetails::COAccName, &LoginDetails::BRAccName},
};

// The array is taken by reference so that its length N is known and no count has to be kept beside
// the table. The member pointers belong to LoginDetails and are applied to the server directly.
template <std::size_t N>
void readDetails(Server& S, const db::Query& q, const Detail (&details)[N]) {
    // Values go straight into the server, so an exception part way leaves the earlier members
    // replaced and the later ones as they were.
    for (const auto& [member, column] : details) S.*member = q.text(column);
}

}  // namespace

// Returns false both for an unknown company and for a failed read. The first leaves its reason in
// LastErrorText, the second goes through the error report. In neither case should the login
// details be used.
bool sli_LoadCompany(Server& S) {
    auto& q = S.gData.vLoadQuery1;
    try {
        q.close();
        q.open(S.gData.Vorlane.get(),
               batchText({"SELECT * FROM SysCompany WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoginCO)}));
        // The query is closed before returning, and LoginCO keeps the code as given, so the
        // message names what was asked for.
        if (q.eof()) {
            q.close();
            S.LastErrorText = "Company Data NOT FOUND for Company: " + S.LoginCO;
            return false;
        }
        // The service row may spell the code otherwise; every later statement uses the
        // company's own spelling.
        S.LoginCO = q.text("CO");
        readDetails(S, q, CompanyDetails);
        q.close();
        return true;
    } catch (const std::exception& e) {
        q.close();
        sfg_SystemError(S, "999999", std::string("SQL Error on Table: SysCompany:\r") + e.what(), QueryLibraryUnit,
                        "sli_LoadCompany");
        return false;
    }
}

// Needs LoginCO as sli_LoadCompany left it, because a branch is identified by company and branch
// together. The two kinds of failure are told apart as they are there.
bool sli_LoadBranch(Server& S) {
    auto& q = S.gData.vLoadQuery1;
    try {
        q.close();
        q.open(S.gData.Vorlane.get(),
               batchText({"SELECT * FROM SysBranch WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoginCO),
                          " AND [Branch] = " + quoted(S.LoginBranch)}));
        if (q.eof()) {
            q.close();
            S.LastErrorText = "Branch Data NOT FOUND for Branch : [" + S.LoginCO + "] - " + S.LoginBranch;
            return false;
        }
        // The branch code is taken over in the table's own spelling too, since the share,
        // parameter and access statements are all filtered with it.
        S.LoginBranch = q.text("Branch");
        readDetails(S, q, BranchDetails);
        q.close();
        return true;
    } catch (const std::exception& e) {
        q.close();
        sfg_SystemError(S, "999999", std::string("SQL Error on Table: SysBranch:\r") + e.what(), QueryLibraryUnit,
                        "sli_LoadBranch");
        return false;
    }
}

// Starts with every area pointing at the login branch and company, so an area is not shared unless
// a row says so. The row replaces only the six branch codes; the six company codes stay at
// LoginCO.
bool sli_SharedBranches(Server& S) {
    for (std::string* code : {&S.SHSTK, &S.SHCRD, &S.SHDEB, &S.SHGLG, &S.SHPUR, &S.SHVIP}) *code = S.LoginBranch;
    for (std::string* co : {&S.SHSTKCO, &S.SHCRDCO, &S.SHDEBCO, &S.SHGLGCO, &S.SHPURCO, &S.SHVIPCO}) *co = S.LoginCO;
    auto& q = S.gData.vLoadQuery1;
    try {
        q.close();
        q.open(S.gData.Vorlane.get(),
               batchText({"SELECT * FROM SysBRShare WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoginCO),
                          " AND [Branch] = " + quoted(S.LoginBranch)}));
        // Having no share row is a normal case: the defaults set above stand and the result is
        // true.
        if (!q.eof()) {
            // Read all six before taking any, so a failed read leaves every code at the login
            // branch rather than a mixture.
            std::string stk = q.text("SHSTK"), crd = q.text("SHCRD"), deb = q.text("SHDEB"), glg = q.text("SHGLG"),
                        pur = q.text("SHPUR"), vip = q.text("SHVIP");
            S.SHSTK = stk;
            S.SHCRD = crd;
            S.SHDEB = deb;
            S.SHGLG = glg;
            S.SHPUR = pur;
            S.SHVIP = vip;
        }
        q.close();
        return true;
    } catch (const std::exception& e) {
        q.close();
        sfg_SystemError(S, "500007", std::string("SQL Error on Table: SysBRShare\r") + e.what(), "SysLogIn",
                        "sli_SharedBranches");
        return false;
    }
}

// Expects LoginCO, LoginBranch, LoginUserGroup and ProgramUser to be set and the detail rows to be
// loaded. Single failures are reported by the loaders and do not stop the login, so the result is
// true throughout.
bool sli_LoadParameters(Server& S) {
    // Must run before the sld_GetParam calls below, which look up the values loaded here.
    par_LoadAllParams(S, S.LoginCO, S.LoginBranch);
    acc_LoadAllAccess(S, S.LoginCO, S.LoginBranch, S.ProgramUser);

    // A value that is not a number keeps the initial one rather than stopping the login.
    std::string p40 = os::trim(sld_GetParam(S, "CO", 40));
    // Only a single character is accepted: "7" sets 7, while "12" is ignored for its length and
    // "x" because it is not a number. In those cases COParam40 keeps the value it had before this
    // call.
    if (!p40.empty() && os::charLength(p40) < 2) {
        if (auto n = wholeNumber(p40)) S.COParam40 = *n;
    }
    // Taken as it stands, while the neighbouring text parameters are trimmed, so blanks around
    // this value are kept.
    S.COParam30 = sld_GetParam(S, "CO", 30);
    S.CCYCode = os::trim(sld_GetParam(S, "CO", 32));
    // A first value for the currency name. sli_LoadCCYDetails replaces it when the currency table
    // has a row for CCYCode, otherwise this one stays.
    S.CCYName = os::trim(sld_GetParam(S, "CO", 29));
    S.COParam80 = os::trim(sld_GetParam(S, "CO", 80));
    S.COParam81 = os::trim(sld_GetParam(S, "CO", 81));
    S.COParam82 = os::trim(sld_GetParam(S, "CO", 82));
    S.COParam83 = os::trim(sld_GetParam(S, "CO", 83));
    S.COParam84 = os::trim(sld_GetParam(S, "CO", 84));

    // The ledger settings get their defaults on each call, so nothing is carried over from an
    // earlier login. A parameter then replaces its default only if it is usable: "6" for number 29
    // gives 6, while an empty or non-numeric value leaves 4.
    S.GLGParam28 = "N";
    S.GLGParam29 = 4;
    S.GLGParam30 = 0;
    if (std::string v = os::trim(sld_GetParam(S, "GLG", 28)); !v.empty()) S.GLGParam28 = v;
    if (auto n = wholeNumber(sld_GetParam(S, "GLG", 29))) S.GLGParam29 = *n;
    if (auto n = wholeNumber(sld_GetParam(S, "GLG", 30))) S.GLGParam30 = *n;

    // Parameter 69 holds the bank code; when it is blank the bank details from the company row
    // stay as they are.
    if (!os::trim(sld_GetParam(S, "CO", 69)).empty()) sli_LoadDefaultBank(S);
    // Depends on CCYCode, which was set from parameter 32 above. Its false result is not needed,
    // because the values in place then simply remain.
    if (!S.CCYCode.empty()) sli_LoadCCYDetails(S);
    // After the default bank, so that the branch's own bank wins.
    if (sld_GetParam(S, "BRANCH", 149) == "Y")
        for (const auto& [company, branch] : BranchOverCompany) S.*company = S.*branch;
    return true;
}

// Replaces three of the company's bank fields, the bank name, branch code and account number.
// COBranchName and COAccName are not touched and still come from the company row.
void sli_LoadDefaultBank(Server& S) {
    auto& q = S.gData.vLoadQuery1;
    try {
        q.close();
        q.open(S.gData.Vorlane.get(),
               batchText({"SELECT * FROM GLGBankMaster WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoginCO),
                          " AND [BankCode] = " + quoted(sld_GetParam(S, "CO", 69))}));
        // An unknown bank code changes nothing and is not reported.
        if (!q.eof()) {
            // All three are read before any is assigned, so a failed read cannot leave one bank's
            // name beside another's account number.
            std::string name = q.text("BankName"), branchCode = q.text("BranchCode"), accNo = q.text("BankAccNo");
            S.COBankName = name;
            S.COBranchCode = branchCode;
            S.COAccNo = accNo;
        }
        q.close();
    } catch (const std::exception& e) {
        q.close();
        sfg_SystemError(S, "999999", std::string("SQL Error on Table: GLGBankMaster :-\r") + e.what(),
                        QueryLibraryUnit, "sli_LoadDefaultBank");
    }
}

// Looks the currency up by CCYCode alone, as currencies are not kept per company. False means no
// row or a failed read, and the currency fields then keep their values.
bool sli_LoadCCYDetails(Server& S) {
    auto& q = S.gData.vLoadQuery1;
    try {
        q.close();
        q.open(S.gData.Vorlane.get(), batchText({"SELECT * FROM SysCurrencyMst WITH (NOLOCK) ",
                                                 " WHERE [CCYCode] = " + quoted(S.CCYCode)}));
        if (q.eof()) {
            q.close();
            return false;
        }
        // The values are gathered in locals first, for the same reason as the bank's: name, symbol
        // and numeric code change together or not at all.
        std::string name = q.text("CCYName"), symbol = q.text("CCYSymbol");
        long long numCode = q.field("CCYNumCode").asInteger();
        S.CCYName = name;
        S.CCYSymbol = symbol;
        S.CCYNumCode = numCode;
        q.close();
        return true;
    } catch (const std::exception& e) {
        q.close();
        sfg_SystemError(S, "999999", std::string("SQL Error on Table: SysCurrencyMst :-\r") + e.what(),
                        QueryLibraryUnit, "sli_LoadCCYDetails");
        return false;
    }
}

}  // namespace host
