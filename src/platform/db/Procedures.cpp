#include "platform/db/Procedures.h"

#include <string>

#include "platform/db/Error.h"

namespace db {

namespace {

std::string literal(const Cell& value) {
    if (!value) return "NULL";
    std::string out = "'";
    for (char c : *value) {
        if (c == '\0') break;  // a text ends at its first NUL
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

ResultSet oneValue(const char* column, std::string value) {
    ResultSet r;
    r.columns.emplace_back(column);
    r.rows.push_back({Cell(std::move(value))});
    return r;
}

// The next document number of a company, branch, module and transaction type, from the counter
// row in SYSNumbers: one row, column NUMBER; 0 when there is no counter row (the caller reports
// it; a counter is set up by the suite, never invented here).
//
// The number is drawn and committed in a transaction of its own before the caller writes the
// document, so that a number once handed out is never handed out again, even when the batch that
// uses it is rolled back. Inside an open transaction that promise cannot be kept (its rollback
// would return the number), so the draw is refused there instead of waiting on its own lock.
ResultSet generateNumber(SqliteLink& link, const std::vector<Cell>& a) {
    if (a.size() != 4)
        throw Error("VORLANE_GENERATE_NUMBER expects 4 arguments (company, branch, module, transaction type), got " +
                    std::to_string(a.size()));
    if (link.inTransaction())
        throw Error("VORLANE_GENERATE_NUMBER cannot run inside an open transaction: a number drawn there would "
                    "be handed out again if the transaction were rolled back");
    std::string where = " WHERE [CO] = " + literal(a[0]) + " AND [Branch] = " + literal(a[1]) +
                        " AND [Module] = " + literal(a[2]) + " AND [TxType] = " + literal(a[3]);
    link.begin();
    ResultSet r;
    try {
        link.run("UPDATE SYSNumbers SET [LastNumber] = [LastNumber] + 1" + where);
        r = link.fetch("SELECT [LastNumber] AS [NUMBER] FROM SYSNumbers" + where);
        link.commit();
    } catch (...) {
        link.rollback();
        throw;
    }
    if (r.rows.empty()) return oneValue("NUMBER", "0");
    r.rows.resize(1);
    return r;
}

// The amount a debtor account has had due for longer than the given number of days: one row,
// column TotalDUE (0 when nothing is due), from the DEBBalanceDue rows of company, branch and
// account. A read: it runs inside or outside a transaction.
ResultSet balanceDue(SqliteLink& link, const std::vector<Cell>& a) {
    if (a.size() != 4)
        throw Error("DEB_Get_BalanceDue expects 4 arguments (company, branch, account, days), got " +
                    std::to_string(a.size()));
    return link.fetch("SELECT COALESCE(SUM([Amount]), 0) AS [TotalDUE] FROM DEBBalanceDue WHERE [CO] = " +
                      literal(a[0]) + " AND [Branch] = " + literal(a[1]) + " AND [Account] = " + literal(a[2]) +
                      " AND [AgeDays] > CAST(" + literal(a[3]) + " AS INTEGER)");
}

constexpr Procedure procedures[] = {
    {"VORLANE_GENERATE_NUMBER", true, generateNumber},
    {"DEB_GET_BALANCEDUE", false, balanceDue},
};

}  // namespace

const Procedure* findProcedure(std::string_view name) {
    for (const Procedure& p : procedures)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace db
