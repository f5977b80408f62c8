#pragma once
#include <string>

namespace host {

// What one company login sets. Every login starts again from these initial values, so
// nothing of the company served before can be mistaken for the current one's.
struct LoginDetails {
    // The company and branch as the database stores them (the service row's codes until the
    // company and branch rows are read).
    std::string LoginCO, LoginBranch;
    int LoginPeriod = 0;          // the accounting period of the server date
    std::string LoginUserGroup;   // never assigned: the group loaders read the blank group

    // Company details (SysCompany).
    std::string COName, COBusAddress1, COBusAddress2, COBusAddress3, COBusAddress4, COPostAddress1,
        COPostAddress2, COPostAddress3, COPostAddress4, COPhone, COFax, COEMail, CORegNo, COVatNo, COWebSite,
        COBankName, COBranchName, COBranchCode, COAccNo, COAccName;

    // Branch details (SysBranch).
    std::string BRName, ShortName, BRBusAddress1, BRBusAddress2, BRBusAddress3, BRBusAddress4, BRPostAddress1,
        BRPostAddress2, BRPostAddress3, BRPostAddress4, BRTel, BRFax, BREmail, BRWebSite, BRRegNo, BRVATNo, Online,
        BranchType, TradingBranch, BranchCategory, BRStatusBarColor, BRBankName, BRBranchName, BRBranchCode,
        BRAccNo, BRAccName;

    // The branch under which the company keeps each family of masters for the login branch:
    // stock, creditors, debtors, ledger, purchases, loyalty. Each has its company beside it,
    // which is always the login company.
    std::string SHSTK, SHCRD, SHDEB, SHGLG, SHPUR, SHVIP;
    std::string SHSTKCO, SHCRDCO, SHDEBCO, SHGLGCO, SHPURCO, SHVIPCO;

    // Currency: code (company parameter 32), name (parameter 29, or the currency row's name),
    // symbol and numeric code from the currency row.
    std::string CCYCode, CCYName, CCYSymbol;
    long long CCYNumCode = 0;

    // Company parameters kept for the documents this server writes: 30 as stored, 80 to 84
    // trimmed, 40 as a number when it is a single digit.
    std::string COParam30, COParam80, COParam81, COParam82, COParam83, COParam84;
    long long COParam40 = 0;

    // Ledger parameters 28 to 30, with the ledger's own defaults.
    std::string GLGParam28 = "N";
    long long GLGParam29 = 4;
    long long GLGParam30 = 0;

    // Seconds between the store's stock-balance triggers ("SVR" parameter 2); 0: none.
    int STKBLDInterval = 0;
};

// The company login's context. The stock, debtor and creditor share branches are known by
// two names in the handlers; both names reach the one stored value.
struct LoginContext : LoginDetails {
    LoginContext() = default;
    // The aliases refer to this object's own members: a copy would point into another one.
    LoginContext(const LoginContext&) = delete;
    LoginContext& operator=(const LoginContext&) = delete;

    std::string& StockShareBranch = SHSTK;
    std::string& DebtorShareBranch = SHDEB;
    std::string& CreditorShareBranch = SHCRD;

    // Back to the initial values of a login (the aliases keep pointing at this object).
    void resetLogin() { static_cast<LoginDetails&>(*this) = LoginDetails{}; }
};

}  // namespace host
