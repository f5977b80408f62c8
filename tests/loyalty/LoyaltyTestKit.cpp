#include "loyalty/LoyaltyTestKit.h"

#include <stdexcept>


namespace loyaltytest {

std::string rowsOf(const fs::path& db, const std::string& table, const std::string& where,
                   std::vector<std::string> columns) {
    if (columns.empty())
        for (const auto& [name, type] : columnsOf(db, table)) columns.push_back(name);
    std::string names;
    for (const auto& c : columns) names += (names.empty() ? "" : ",") + c;
    return testsupport::rowsOf(db, "SELECT " + names + " FROM " + table + (where.empty() ? "" : " WHERE " + where) +
                                       " ORDER BY " + names);
}

std::string count(const fs::path& db, const std::string& table, const std::string& where) {
    return testsupport::scalar(db, "SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where));
}

void refuseInsert(const fs::path& db, const std::string& table, const std::string& when, const std::string& message) {
    script(db, "CREATE TRIGGER Refuse" + table + " BEFORE INSERT ON " + table + " WHEN " + when +
                   " BEGIN SELECT RAISE(ABORT, '" + message + "'); END");
}

void prepareStore(testsupport::ServerFixture& store, testsupport::ServerFixture& headOffice, const std::string& co,
                  const std::string& branch) {
    host::Server& S = store.S();
    if (!S.cData.ConnectDB_Common()) throw std::runtime_error("common: " + S.LastErrorText);
    if (!S.gData.ConnectDB_VLX(store.connector(), store.dbFolder(), "store.db", "", ""))
        throw std::runtime_error("store: " + S.LastErrorText);
    if (!S.gData.ConnectDB_Remote(store.connector(), headOffice.dbFolder(), "head.db", "", ""))
        throw std::runtime_error("head office: " + S.LastErrorText);
    S.ServiceCO = S.LoginCO = co;
    S.ServiceBranch = S.LoginBranch = branch;
    S.HQHost = "hqhost";
    S.HQDBase = "hqdb";
    S.VlxHost = "storehost" + branch;
    S.VlxDBase = "storedb" + branch;
    S.ProgramUser = "ZODERO";
}

}  // namespace loyaltytest
