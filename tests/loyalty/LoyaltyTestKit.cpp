/*
 * Builds the SQL and session state the loyalty tests share. Conditions, names and messages go into
 * the SQL unescaped.
 */
#include "loyalty/LoyaltyTestKit.h"



namespace loyaltytest {

// An empty condition counts the whole table.
std::string count(const fs::path& db, const std::string& table, const std::string& where) {
    return testsupport::scalar(db, "SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where));
}

// The trigger is named after its table, so a table can hold one refusal at a time.
void refuseInsert(const fs::path& db, const std::string& table, const std::string& when, const std::string& message) {
    script(db, "CREATE TRIGGER Refuse" + table + " BEFORE INSERT ON " + table + " WHEN " + when +
                   " BEGIN SELECT RAISE(ABORT, '" + message + "'); END");
}

void prepareStore(testsupport::ServerFixture& store, testsupport::ServerFixture& headOffice, const std::string& co,
                  const std::string& branch) {
    store.connectAsStoreOf(headOffice, co, branch);
    // Served as co/branch without the login routine: the company and branch a login would set.
    store.S().LoginCO = co;
    store.S().LoginBranch = branch;
}

}  // namespace loyaltytest
