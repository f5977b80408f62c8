#include "loyalty/LoyaltyTestKit.h"

#include <stdexcept>

#include "platform/db/SqliteConnection.h"

namespace loyaltytest {

void script(const fs::path& db, const std::string& sql) { testsupport::openRaw(db)->executeScript(sql); }

std::vector<std::pair<std::string, std::string>> columnsOf(const fs::path& db, const std::string& table) {
    std::vector<std::pair<std::string, std::string>> columns;
    for (const auto& row : db::NativeSqliteLink(db.string()).fetch("PRAGMA table_info(" + table + ")").rows)
        if (*row[1] != "RecID") columns.emplace_back(*row[1], *row[2]);
    return columns;
}

namespace {
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
}  // namespace

void seedRows(const fs::path& db, const std::string& table, int count, const std::string& origin,
              const std::map<std::string, std::string>& fixed) {
    auto columns = columnsOf(db, table);
    std::string names, sql;
    for (const auto& [name, type] : columns) names += (names.empty() ? "" : ",") + name;
    for (int i = 1; i <= count; ++i) {
        std::string values;
        int ordinal = 0;
        for (const auto& [name, type] : columns) {
            ++ordinal;
            std::string v;
            if (auto it = fixed.find(name); it != fixed.end()) v = replaceAll(it->second, "{i}", std::to_string(i));
            else if (type == "INTEGER") v = std::to_string(i * 100 + ordinal);
            else if (type == "REAL") v = std::to_string(i) + "." + std::to_string(ordinal) + "25";
            else v = "'" + origin + "''s " + name + " " + std::to_string(i) + "'";
            values += (values.empty() ? "" : ",") + v;
        }
        sql += "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ");";
    }
    script(db, "BEGIN;" + sql + "COMMIT;");
}

std::string rowsOf(const fs::path& db, const std::string& table, const std::string& where,
                   std::vector<std::string> columns) {
    if (columns.empty())
        for (const auto& [name, type] : columnsOf(db, table)) columns.push_back(name);
    std::string names;
    for (const auto& c : columns) names += (names.empty() ? "" : ",") + c;
    std::string out;
    for (const auto& row : testsupport::select(db, "SELECT " + names + " FROM " + table +
                                                       (where.empty() ? "" : " WHERE " + where) + " ORDER BY " + names)
                               .rows) {
        for (const auto& cell : row) out += (cell ? *cell : "NULL") + "|";
        out += "\n";
    }
    return out;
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
    if (!S.gData.ConnectDB_VLX("SQLITE", store.dbFolder(), "store.db", "", ""))
        throw std::runtime_error("store: " + S.LastErrorText);
    if (!S.gData.ConnectDB_Remote("SQLITE", headOffice.dbFolder(), "head.db", "", ""))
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
