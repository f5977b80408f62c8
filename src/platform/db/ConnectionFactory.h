#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/db/Connection.h"
#include "platform/os/Clock.h"

namespace db {

// What the platform needs beyond the connection string itself.
struct ConnectOptions {
    // The ODBC driver that serves SQL Server providers (an odbcinst.ini name).
    std::string sqlServerDriver = "FreeTDS";
    // The clock whose local date and time `current_timestamp` answers on the embedded
    // backend; the system clock when null.
    const os::Clock* clock = nullptr;
    int connectTimeoutSeconds = 0;  // 0: the driver's default
    int commandTimeoutSeconds = 0;  // 0: no limit
};

// The items of an ADO-style connection string "Key=Value;Key=Value;" (keys compared
// without regard to letter case, values untouched).
std::map<std::string, std::string> parseConnectionString(const std::string& text);
// The value of one item, or "" when absent.
std::string connectionItem(const std::map<std::string, std::string>& items, const std::string& key);

// Turns one of the system's connection strings into a live connection:
//   Provider=SQLITE      -> the SQLite file named by Initial Catalog (relative names are
//                           resolved against Data Source when it is given);
//   Provider=SQLITEODBC  -> the same file through unixODBC and the SQLite ODBC driver;
//   any other provider or an ODBC "Driver=" string -> SQL Server over ODBC.
// Throws db::Error with the backend's message when the database cannot be opened.
std::unique_ptr<Connection> openConnection(const std::string& connectionString, const ConnectOptions& options);

}  // namespace db
