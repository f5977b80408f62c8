#include "bees/SysTOLM_BEESCredits.h"

#include <cmath>
#include <cstdlib>

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace bees {

bool TCredits::Process() {
    bool ok = LoadCreditAccounts() && runPaths({{"BEECRD", [this] { return BuildCreditsPayload(); }}});
    S.gData.vMstQuery1.close();
    S.gData.vLoadQuery1.close();
    zDebtors.reset();
    return ok;
}

namespace {

const char* const ReadError = "SQL Error Getting Credit Accounts Data [DEBMaster]: ";

// What a credit line needs of a debtor, not the whole debtor: with every column a page of
// debtors would cost ten times as much.
const char* const CreditColumns =
    "[Account], [Status], [TermFrom], [TermFromValue], [TermFromType], [CreditLimit], [TempCRLimit], "
    "[TempCRLimitDate], [Balance]";

// Debtors a page. Each debtor costs a procedure call of its own, so larger pages save no
// time worth having; smaller ones keep what the push holds beside its payload small.
constexpr std::size_t DebtorsPerPage = 200;

}  // namespace

// The first page of debtors into vMstQuery1; the push reads the others as it goes.
bool TCredits::LoadCreditAccounts() {
    std::string condition = "[CO] = " + host::quoted(T.CO) + "\r\n   AND [Branch] = " +
                            host::quoted(S.DebtorShareBranch);
    if (!os::trim(T.Account).empty()) condition += "\r\n   AND [Account] = " + host::quoted(T.Account);
    try {
        // Inside: a closed connection fails the read with this push's text like any other refusal.
        zDebtors = std::make_unique<host::PagedRead>(S.gData.Vorlane.get(), "DEBMaster", condition, CreditColumns,
                                                     DebtorsPerPage);
        if (!zDebtors->next(S.gData.vMstQuery1)) return fail("No Debtors Found to Create Credits Payload.");
    } catch (const std::exception& e) {
        return fail(ReadError + std::string(e.what()));
    }
    return true;
}

bool TCredits::BuildCreditsPayload() {
    std::string today;
    try {
        today = host::sfg_GetToday(S, 0);
    } catch (const std::exception& e) {
        return fail(std::string("Failed to read the server date: ") + e.what());
    }
    const int dayOfMonth = std::atoi(today.substr(8, 2).c_str());
    db::Query& q = S.gData.vMstQuery1;
    Json credits = Json::array();
    for (bool more = true; more;) {
        if (!AddCreditPage(credits, today, dayOfMonth)) return false;
        try {
            more = zDebtors->next(q);
        } catch (const std::exception& e) {
            return fail(ReadError + std::string(e.what()));
        }
    }
    return SendCredits(credits);
}

// The credit lines of the debtors of the page in vMstQuery1.
bool TCredits::AddCreditPage(Json& credits, const std::string& today, int dayOfMonth) {
    db::Query& q = S.gData.vMstQuery1;
    for (q.first(); !q.eof(); q.next()) {
        const std::string account = q.text("Account");
        const std::string termFrom = q.text("TermFrom"), termType = q.text("TermFromType");
        double creditLimit = 0, tempLimit = 0, balance = 0;
        long long termValue = 0;
        try {
            termValue = q.field("TermFromValue").asInteger();
            creditLimit = q.field("CreditLimit").asFloat();
            tempLimit = q.field("TempCRLimit").asFloat();
            balance = q.field("Balance").asFloat();
        } catch (const std::exception& e) {
            return fail(ReadError + std::string(e.what()));
        }

        // Term days. Terms counted in months are taken as 30 days a month, so "2 MONTHS"
        // is not read as two days and a sound account is not blocked as overdue.
        long long termDays = termType == "M" ? termValue * 30 : termValue;
        long long days;
        if (termFrom == "S")
            days = termDays > dayOfMonth ? termDays : dayOfMonth + termDays;
        else
            days = std::llabs(termDays);

        std::string terms = os::formatInteger(termValue);
        terms += termType == "D" ? " DAYS" : termType == "M" ? " MONTHS" : termType;
        terms += termFrom == "I" ? " FROM INVOICE" : termFrom == "S" ? " FROM STATEMENT" : termFrom;
        terms = os::trim(terms);

        double total = creditLimit;
        // A blank date sorts before every day, so an undated temporary limit never counts.
        if (tempLimit != 0 && q.text("TempCRLimitDate") >= today)
            total = host::sfg_RoundTo(creditLimit + tempLimit, 2);
        double available = host::sfg_RoundTo(creditLimit - balance, 2);
        double due = 0;
        if (!GetBalanceDue(account, static_cast<int>(days), due)) return false;
        long long overdue = static_cast<long long>(std::trunc(due));

        std::string status = "active", reason;
        if (available == 0) status = "inactive", reason = "credit_inactive";
        if (available < 0) available = 0, status = "blocked", reason = "credit_overdue";
        if (overdue > 0) status = "blocked", reason = "credit_balance_overdue";
        if (os::trim(q.text("Status")) != "O") status = "inactive", reason = "credit_inactive";

        Json credit;
        credit["accountIds"] = Json::array({account});
        credit["available"] = std::max(available, 0.0);
        credit["balance"] = host::sfg_RoundTo(std::max(balance, 0.0), 2);
        credit["consumption"] = 0;
        credit["overdue"] = std::max(overdue, 0LL);
        credit["paymentTerms"] = terms;
        credit["total"] = std::max(total, 0.0);
        credit["creditLineSituation"]["status"] = status;
        if (!reason.empty()) credit["creditLineSituation"]["reason"] = reason;
        credits.push_back(std::move(credit));
    }
    return true;
}

// A failed procedure fails this row with its text; nothing is sent and the pass goes on.
bool TCredits::GetBalanceDue(const std::string& account, int days, double& due) {
    db::Query& q = S.gData.vLoadQuery1;
    const host::ReadStatus read =
        host::readQuery(q, S.gData.Vorlane,
                        "EXEC DEB_Get_BalanceDue " + host::quoted(T.CO) + "," + host::quoted(S.DebtorShareBranch) +
                            "," + host::quoted(account) + "," + host::quoted(os::formatInteger(days)),
                        [&](db::Query& balance) { due = balance.eof() ? 0 : balance.field("TotalDUE").asFloat(); });
    q.close();
    if (!read) return fail("SQL Error Executing Stored Procedure: DEB_Get_BalanceDue: " + read.message);
    return true;
}

bool TCredits::SendCredits(const Json& credits) {
    return send({RelayOp::CreateCredits, "Failed to Generate Credits Bearer Token: ", "Credits Creation Failed: "},
                credits);
}

}  // namespace bees
