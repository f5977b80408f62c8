/*
 * Fills the login context held in Server, from the company row through to the values drawn from
 * parameters. The steps pass data on through Server itself: the company loader settles the
 * spelling of LoginCO, the branch loader that of LoginBranch, and the later statements build their
 * WHERE clauses from both, so company comes first, branch second, then shares and parameters. The
 * single-row reads go through loadFirstRow on one shared query object, which it closes again
 * before the next read needs it. Parameters come last because one of them can lay the branch
 * details over the company's.
 */
#include "host/login/SysLogIn.h"

#include <utility>

#include "host/config/SysParameters.h"
#include "host/login/SysLoadAccess.h"
#include "host/login/SysLoadParams.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/window/SystemError.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace host {

namespace {

using Detail = std::pair<std::string LoginDetails::*, const char*>;

// Each pair names a field and the SysCompany column it is filled from. readDetails walks the whole
// array, so a further field needs only a further pair here.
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

// These fields are also the source for BranchOverCompany, so the branch row has to be loaded
// before sli_LoadParameters runs.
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

// N is deduced from the array, so the tables can grow without a count to keep in step. Applying a
// LoginDetails member pointer to S works because Server has LoginDetails as a base.
template <std::size_t N>
void readDetails(Server& S, const db::Query& q, const Detail (&details)[N]) {
    for (const auto& [member, column] : details) S.*member = q.text(column);
}

// The first row of a login table on the load query, its fields taken by `take`; `found` says
// whether there was one. A read that fails is reported.
ReadStatus loadFirstRow(Server& S, const ReadReport& report, const std::string& sql, bool& found,
                        const TakeRows& take) {
    // The query object is shared by all the loaders here, so `take` must not start another load:
    // that would replace the result it is still reading from.
    auto& q = S.gData.vLoadQuery1;
    // Cleared before the read, so a read that never reaches its rows leaves "not found" whatever
    // the caller passed in.
    found = false;
    const ReadStatus read = readQueryReported(S, report, q, S.gData.Vorlane, sql, [&](db::Query& row) {
        // Set before `take` runs, so it can be true although taking the fields then failed.
        // Callers therefore look at the read status as well. Rows after the first are ignored.
        found = !row.eof();
        if (found) take(row);
    });
    q.close();
    return read;
}

}  // namespace

// LoginCO is both input and output: the code given at login selects the row, and the row's own
// code then replaces it.
bool sli_LoadCompany(Server& S) {
    bool found = false;
    const ReadStatus read =
        loadFirstRow(S, {"999999", "SQL Error on Table: SysCompany:\r", QueryLibraryUnit, "sli_LoadCompany"},
                     batchText({"SELECT * FROM SysCompany WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoginCO)}),
                     found, [&](db::Query& company) {
                         // The service row may spell the code otherwise; every later statement uses the
                         // company's own spelling.
                         S.LoginCO = company.text("CO");
                         readDetails(S, company, CompanyDetails);
                     });
    // Only a read that worked but brought no row gets this text; a failed read has already been
    // reported. With LoginCO "01" it reads "Company Data NOT FOUND for Company: 01".
    if (read && !found) S.LastErrorText = "Company Data NOT FOUND for Company: " + S.LoginCO;
    return read && found;
}

// Expects LoginCO as sli_LoadCompany left it, since both codes select the row. The outcomes are
// the same three: found, no row with a reason in LastErrorText, or a failed read already reported.
bool sli_LoadBranch(Server& S) {
    bool found = false;
    const ReadStatus read =
        loadFirstRow(S, {"999999", "SQL Error on Table: SysBranch:\r", QueryLibraryUnit, "sli_LoadBranch"},
                     batchText({"SELECT * FROM SysBranch WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoginCO),
                                " AND [Branch] = " + quoted(S.LoginBranch)}),
                     found, [&](db::Query& branch) {
                         // From here on the stored spelling is used, by the share lookup and by
                         // the parameter and access loaders.
                         S.LoginBranch = branch.text("Branch");
                         readDetails(S, branch, BranchDetails);
                     });
    if (read && !found) S.LastErrorText = "Branch Data NOT FOUND for Branch : [" + S.LoginCO + "] - " + S.LoginBranch;
    return read && found;
}

// Puts the defaults in place first and lets a share row overwrite them, so neither a missing row
// nor a failed read leaves codes from an earlier login.
bool sli_SharedBranches(Server& S) {
    for (std::string* code : {&S.SHSTK, &S.SHCRD, &S.SHDEB, &S.SHGLG, &S.SHPUR, &S.SHVIP}) *code = S.LoginBranch;
    // The company half of each pair stays at the login company: the share row supplies branch
    // codes only.
    for (std::string* co : {&S.SHSTKCO, &S.SHCRDCO, &S.SHDEBCO, &S.SHGLGCO, &S.SHPURCO, &S.SHVIPCO}) *co = S.LoginCO;
    bool found = false;
    const ReadStatus read =
        loadFirstRow(S, {"500007", "SQL Error on Table: SysBRShare\r", "SysLogIn", "sli_SharedBranches"},
                     batchText({"SELECT * FROM SysBRShare WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoginCO),
                                " AND [Branch] = " + quoted(S.LoginBranch)}),
                     found, [&](db::Query& share) {
                         // Read all six before taking any, so a failed read leaves every code at the login
                         // branch rather than a mixture.
                         std::string stk = share.text("SHSTK"), crd = share.text("SHCRD"), deb = share.text("SHDEB"),
                                     glg = share.text("SHGLG"), pur = share.text("SHPUR"), vip = share.text("SHVIP");
                         // The row's values are taken as they are; a blank one replaces the login
                         // branch too.
                         S.SHSTK = stk;
                         S.SHCRD = crd;
                         S.SHDEB = deb;
                         S.SHGLG = glg;
                         S.SHPUR = pur;
                         S.SHVIP = vip;
                     });
    // `found` is left out on purpose: a branch without a share row is a normal case, and its
    // defaults already stand.
    return read.ok;
}

// The parameter arrays must be loaded before the first sld_GetParam below, and the company and
// branch rows before this call, because their fields are overwritten at the end.
bool sli_LoadParameters(Server& S) {
    par_LoadAllParams(S, S.LoginCO, S.LoginBranch);
    acc_LoadAllAccess(S, S.LoginCO, S.LoginBranch, S.ProgramUser);

    // A value that is not a number keeps the initial one rather than stopping the login.
    std::string p40 = os::trim(sld_GetParam(S, "CO", 40));
    // Only a single character is accepted: "7" sets 7, while "12" or a blank leaves COParam40 as
    // it was.
    if (!p40.empty() && os::charLength(p40) < 2) {
        if (auto n = wholeNumber(p40)) S.COParam40 = *n;
    }
    // Kept with its blanks, unlike the trimmed values around it.
    S.COParam30 = sld_GetParam(S, "CO", 30);
    S.CCYCode = os::trim(sld_GetParam(S, "CO", 32));
    // A first value only: sli_LoadCCYDetails replaces it when the currency row is found.
    S.CCYName = os::trim(sld_GetParam(S, "CO", 29));
    S.COParam80 = os::trim(sld_GetParam(S, "CO", 80));
    S.COParam81 = os::trim(sld_GetParam(S, "CO", 81));
    S.COParam82 = os::trim(sld_GetParam(S, "CO", 82));
    S.COParam83 = os::trim(sld_GetParam(S, "CO", 83));
    S.COParam84 = os::trim(sld_GetParam(S, "CO", 84));

    // Set anew on each call, so a blank or non-numeric parameter gives "N", 4 and 0 and not the
    // values of a company loaded before.
    S.GLGParam28 = "N";
    S.GLGParam29 = 4;
    S.GLGParam30 = 0;
    if (std::string v = os::trim(sld_GetParam(S, "GLG", 28)); !v.empty()) S.GLGParam28 = v;
    if (auto n = wholeNumber(sld_GetParam(S, "GLG", 29))) S.GLGParam29 = *n;
    if (auto n = wholeNumber(sld_GetParam(S, "GLG", 30))) S.GLGParam30 = *n;

    // A blank parameter 69 means no default bank, and the bank details of the company row stay.
    if (!os::trim(sld_GetParam(S, "CO", 69)).empty()) sli_LoadDefaultBank(S);
    // The result is ignored: without a currency row the login goes on with the name from parameter
    // 29.
    if (!S.CCYCode.empty()) sli_LoadCCYDetails(S);
    // After the default bank, so that the branch's own bank wins.
    if (sld_GetParam(S, "BRANCH", 149) == "Y")
        for (const auto& [company, branch] : BranchOverCompany) S.*company = S.*branch;
    return true;
}

// Replaces three of the bank details taken from the company row; COBranchName and COAccName keep
// that row's values. With no bank row, nothing changes.
void sli_LoadDefaultBank(Server& S) {
    bool found = false;
    loadFirstRow(S, tableReadReport("GLGBankMaster", "sli_LoadDefaultBank"),
                 batchText({"SELECT * FROM GLGBankMaster WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoginCO),
                            " AND [BankCode] = " + quoted(sld_GetParam(S, "CO", 69))}),
                 found, [&](db::Query& bank) {
                     // All three are read before one is assigned, so a failing read cannot mix two
                     // banks' details.
                     std::string name = bank.text("BankName"), branchCode = bank.text("BranchCode"),
                                 accNo = bank.text("BankAccNo");
                     S.COBankName = name;
                     S.COBranchCode = branchCode;
                     S.COAccNo = accNo;
                 });
}

// Needs CCYCode set, as it selects the row. Unlike the company and branch loaders it leaves no
// text in LastErrorText when there is no row.
bool sli_LoadCCYDetails(Server& S) {
    bool found = false;
    const ReadStatus read = loadFirstRow(
        S, tableReadReport("SysCurrencyMst", "sli_LoadCCYDetails"),
        batchText({"SELECT * FROM SysCurrencyMst WITH (NOLOCK) ", " WHERE [CCYCode] = " + quoted(S.CCYCode)}), found,
        [&](db::Query& currency) {
            std::string name = currency.text("CCYName"), symbol = currency.text("CCYSymbol");
            // Converted before the assignments below, so a failure here leaves name, symbol and
            // number as they were.
            long long numCode = currency.field("CCYNumCode").asInteger();
            S.CCYName = name;
            S.CCYSymbol = symbol;
            S.CCYNumCode = numCode;
        });
    return read && found;
}

}  // namespace host
