#pragma once

struct sqlite3;

namespace db {

// Name of the collation that gives SQLite the comparison rules of SQL Server's default
// collation: letter case and trailing blanks do not count. Every text column of schema/
// is declared with it.
inline constexpr const char* TextCollation = "TSQL";

// Registers the collation and the functions the server's T-SQL relies on (CONCAT with NULL
// as '', LEN, ISNULL, GETDATE...) on one SQLite connection. Returns an SQLite result code.
int registerSqliteRules(sqlite3* db);

}  // namespace db
