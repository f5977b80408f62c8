/*
 * Generates table contents from the columns the database reports and turns query results into
 * plain text that a test can compare. Seeding reads the column list, builds one INSERT per row and
 * runs them as a single script; reading builds a SELECT over the same kind of list and joins the
 * cells. All database access goes through withDatabase, directly or by way of select, so a
 * connection kept open for the file is reused.
 */
#include "support/TableRows.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sqlite3.h>

#include "host/queue/TriggerRecord.h"
#include "platform/db/SqliteConnection.h"
#include "support/TestSupport.h"

namespace testsupport {

namespace fs = std::filesystem;

void script(const fs::path& db, const std::string& sql) {
    withDatabase(db, [&](db::SqliteConnection& c) { c.executeScript(sql); });
}

std::vector<std::pair<std::string, std::string>> columnsOf(const fs::path& db, const std::string& table) {
    std::vector<std::pair<std::string, std::string>> columns;
    withDatabase(db, [&](db::SqliteConnection& c) {
        // SQLite's own statement, which the T-SQL translation of query() would refuse.
        sqlite3_stmt* info = nullptr;
        const std::string sql = "PRAGMA table_info(" + table + ")";
        if (sqlite3_prepare_v2(c.handle(), sql.c_str(), -1, &info, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(c.handle()));
        const auto text = [&](int column) {
            const unsigned char* value = sqlite3_column_text(info, column);
            // A field without a value comes back as a null pointer, from which a std::string must
            // not be built.
            return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
        };
        // Field 1 of a table_info row is the column's name and field 2 its declared type. An
        // unknown table gives no rows, hence an empty list.
        while (sqlite3_step(info) == SQLITE_ROW)
            if (text(1) != "RecID") columns.emplace_back(text(1), text(2));
        // Finalized before the callback ends, because the connection may be a kept one that lives
        // on after this call.
        sqlite3_finalize(info);
    });
    return columns;
}

namespace {
// "{i}" in a given value stands for the row's number, so that rows of one key can differ.
std::string withRowNumber(std::string value, int row) {
    const std::string number = std::to_string(row);
    // The search resumes behind the number just put in. For row 12, "C{i}-{i}" becomes "C12-{i}"
    // with the next search starting at position 3, and then "C12-12".
    for (std::size_t at = value.find("{i}"); at != std::string::npos; at = value.find("{i}", at + number.size()))
        value.replace(at, 3, number);
    return value;
}
}  // namespace

void seed(const fs::path& db, const std::string& table, const std::string& co, int count, const std::string& origin) {
    seed(db, table, std::map<std::string, std::string>{{"CO", "'" + co + "'"}}, count, origin);
}

void seed(const fs::path& db, const std::string& table, const std::map<std::string, std::string>& fixed, int count,
          const std::string& origin) {
    auto columns = columnsOf(db, table);
    std::string names, sql;
    for (const auto& [name, type] : columns) names += (names.empty() ? "" : ",") + name;
    for (int i = 1; i <= count; ++i) {
        std::string values;
        int ordinal = 0;
        for (const auto& [name, type] : columns) {
            ++ordinal;
            std::string v;
            if (auto f = fixed.find(name); f != fixed.end()) v = withRowNumber(f->second, i);
            else if (name == "Returnable") v = std::to_string(i % 2);
            else if (type == "INTEGER") v = std::to_string(i * 100 + ordinal);
            else if (type == "REAL" || type == "NUMERIC") v = std::to_string(i) + ".125";
            else v = "'" + origin + "''s " + name + " " + std::to_string(i) + "'";
            values += (values.empty() ? "" : ",") + v;
        }
        sql += "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ");";
    }
    // One transaction makes the rows appear together and spares a separate commit for each INSERT.
    script(db, "BEGIN;" + sql + "COMMIT;");
}

std::string queryRows(const fs::path& db, const std::string& sql) {
    std::string out;
    for (const auto& row : select(db, sql).rows) {
        for (const auto& cell : row) out += (cell ? *cell : "NULL") + "|";
        out += "\n";
    }
    return out;
}

namespace {

std::string selectRows(const fs::path& db, const std::string& table, const std::string& clause,
                       std::vector<std::string> columns, RowOrder order) {
    if (columns.empty())
        for (const auto& [name, type] : columnsOf(db, table)) columns.push_back(name);
    std::string names;
    for (const auto& c : columns) names += (names.empty() ? "" : ",") + c;
    // The sorted form orders by all the columns read, so only identical rows can tie.
    return queryRows(db, "SELECT " + names + " FROM " + table + clause + " ORDER BY " +
                             (order == RowOrder::Sorted ? names : "RecID"));
}

}  // namespace

std::string tableRows(const fs::path& db, const std::string& table, const std::string& where,
                      std::vector<std::string> columns, RowOrder order) {
    return selectRows(db, table, where.empty() ? "" : " WHERE " + where, std::move(columns), order);
}

std::string companyRows(const fs::path& db, const std::string& table, const std::string& co) {
    return tableRows(db, table, "CO = '" + co + "'");
}

std::string rowsWhere(const fs::path& db, const std::string& table, const std::string& where) {
    return selectRows(db, table, where, {}, RowOrder::Sorted);
}

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void setTrigger(host::TriggerRecord& trigger, const std::string& txTp) {
    // The reset clears whatever an earlier trigger left in the fields not set below.
    trigger = {};
    trigger.CO = "01";
    trigger.Branch = "001";
    trigger.TxTp = txTp;
    trigger.StockCode = "SC1";
}

}  // namespace testsupport
