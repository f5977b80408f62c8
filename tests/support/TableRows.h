#pragma once
// Table helpers for handler tests: rows filled after the schema's own columns, a table's rows
// read back as one comparable text, and the current trigger a handler reads. Because the
// columns come from the database itself, a column added to schema/ is seeded and compared
// without a test edit.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace host {
struct TriggerRecord;
}

namespace testsupport {

// Set-up in SQLite's own dialect (several statements, triggers, DDL) on a database file.
void script(const std::filesystem::path& db, const std::string& sql);

// Name and declared type of every column of a table but RecID, in table order.
std::vector<std::pair<std::string, std::string>> columnsOf(const std::filesystem::path& db, const std::string& table);

// `count` rows of one company, every column filled after its declared type: texts name their
// column, row and origin (with a quote in them), numbers carry decimals, a bit column
// (Returnable) alternates. Tables without a CO column take no company.
void seed(const std::filesystem::path& db, const std::string& table, const std::string& co, int count,
          const std::string& origin);
// The same with the listed columns given their values as SQL literals ({"CO", "'01'"},
// {"Account", "'A1'"}, {"Name", "NULL"}); a table without one of them takes none. "{i}" in a
// value stands for the row's number ("'C{i}'", "CASE {i} WHEN 1 THEN 10 ELSE -3 END").
void seed(const std::filesystem::path& db, const std::string& table, const std::map<std::string, std::string>& fixed,
          int count, const std::string& origin);

// The rows of any query as text ("a|b|\n" per row), NULL as "NULL".
std::string queryRows(const std::filesystem::path& db, const std::string& sql);

// How tableRows lists rows: sorted by the columns read (a stable order whatever the writer's
// order), or in the order they were written (RecID).
enum class RowOrder { Sorted, Written };
// The rows of a table that a condition selects ("CO = '01' AND Account = 'A1'"; empty: every
// row), the listed columns only (every column but RecID when none are listed), as queryRows
// writes them.
std::string tableRows(const std::filesystem::path& db, const std::string& table, const std::string& where = "",
                      std::vector<std::string> columns = {}, RowOrder order = RowOrder::Sorted);
// Shorthands of tableRows, every column sorted: a company's rows; the rows of a clause
// (" WHERE CO = '01'"; empty: every row).
std::string companyRows(const std::filesystem::path& db, const std::string& table, const std::string& co);
std::string rowsWhere(const std::filesystem::path& db, const std::string& table, const std::string& where);

// The whole content of a file ("" when there is none): the batch a failure kept for the operator.
std::string fileText(const std::filesystem::path& file);

// A fresh current trigger of company "01", branch "001", stock code "SC1" and the type.
void setTrigger(host::TriggerRecord& trigger, const std::string& txTp);

}  // namespace testsupport
