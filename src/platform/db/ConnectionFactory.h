#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/db/Connection.h"
#include "platform/os/Clock.h"

namespace db {

// What the platform needs beyond the connection string itself.
struct ConnectOptions {
    // The ODBC driver that serves SQL Server (an odbcinst.ini name). A name containing
    // "FreeTDS" gets FreeTDS's attributes (Port, TDS_Version); any other is spoken to as
    // Microsoft's "ODBC Driver nn for SQL Server".
    std::string sqlServerDriver = "FreeTDS";
    // The clock whose local date and time `current_timestamp` answers on the embedded
    // backend; the system clock when null.
    const os::Clock* clock = nullptr;
    int connectTimeoutSeconds = 0;  // 0: the connection string's, else the driver's default
    int commandTimeoutSeconds = 0;  // 0: the connection string's, else no limit
    // How long an SQLite connection waits for another connection's write lock before its
    // statement fails busy ("database is locked"), on both paths; at least 1 (the SQLite ODBC
    // driver takes 0 for no limit).
    int sqliteBusyTimeoutMilliseconds = 10000;
    // The SQLite extension module (collation and functions) loaded by the SQLite ODBC driver.
    // Empty: the module built with the program.
    std::string sqliteExtension;
    // A file to which the embedded backend appends every batch as the server wrote it
    // (StatementLog.h); empty: none. SQL Server connections keep no such log.
    std::string statementLog;
};

// The items of an ADO-style connection string "Key=Value;Key=Value;": keys compared without
// regard to letter case; values untouched, except that a value may be enclosed in braces
// ("}}" inside stands for "}") or in double or single quotes (doubled inside). The suite
// writes values unquoted, so a piece without "=" continues the value before it: a password
// "ab;cd" survives "Password=ab;cd;".
std::map<std::string, std::string> parseConnectionString(const std::string& text);
// The value of one item, or "" when absent.
std::string connectionItem(const std::map<std::string, std::string>& items, const std::string& key);

// A value as an ODBC connection string carries it: in braces, "}" doubled, when it holds
// ";" or "}" or begins with "{".
std::string odbcValue(const std::string& value);

// The ODBC connection string that reaches the SQL Server named by one of the suite's SQL
// Server connection strings, through the configured driver.
std::string sqlServerOdbcString(const std::string& connectionString, const ConnectOptions& options);

// Turns one of the system's connection strings into a live connection:
//   Provider=SQLITE      -> the SQLite file named by Initial Catalog (relative names are
//                           resolved against Data Source when it is given);
//   Provider=SQLITEODBC  -> the same file through unixODBC and the SQLite3 ODBC driver, with
//                           the extension module loaded and the same T-SQL translation;
//   Provider=MSOLEDBSQL, SQLNCLI11, SQLOLEDB, SQLOLEDB.1, an ODBC "Driver=" string, or no
//   provider at all (the suite's "ADO" form) -> SQL Server over ODBC (sqlServerOdbcString).
// Throws db::Error with the backend's message when the database cannot be opened, and for
// any other provider.
std::unique_ptr<Connection> openConnection(const std::string& connectionString, const ConnectOptions& options);

}  // namespace db
