/*
 * Turns a connection string into a database connection. parseConnectionString yields a map with
 * upper-case keys, helpers pick values from it under several spellings, and openConnection chooses
 * by Provider between embedded SQLite, SQLite through ODBC and SQL Server through ODBC. For SQL
 * Server the string is parsed again and rewritten in the driver's terms. A string that fits no
 * backend throws.
 */
#include "platform/db/ConnectionFactory.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/BuildInfo.h"
#include "platform/db/Error.h"
#include "platform/db/OdbcConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/SqliteJournal.h"
#include "platform/db/TranslatingConnection.h"
#include "platform/os/Format.h"

namespace db {

namespace {

// The odbcinst.ini name of the SQLite ODBC driver (Debian's libsqliteodbc).
const char* const SqliteOdbcDriver = "SQLite3";

// Compares exactly, so the caller passes the provider already trimmed and in upper case.
bool isSqlServerProvider(const std::string& provider) {
    for (const char* p : {"MSOLEDBSQL", "MSOLEDBSQL19", "SQLNCLI11", "SQLNCLI10", "SQLNCLI", "SQLOLEDB", "SQLOLEDB.1"})
        if (provider == p) return true;
    return false;
}

// The order of the keys is their precedence: with both "Data Source" and "Server" filled, the one
// listed first wins. A key that is present but blank is passed over, and "" means none was found.
std::string firstItem(const std::map<std::string, std::string>& items, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        std::string v = os::trim(connectionItem(items, k));
        if (!v.empty()) return v;
    }
    return "";
}

// Accepts SSPI besides YES and TRUE, as "Integrated Security=SSPI" is the usual way to ask for a
// Windows login.
bool yes(const std::string& value) {
    std::string v = os::upper(os::trim(value));
    return v == "YES" || v == "TRUE" || v == "SSPI";
}

// A positive option wins over the string. Text is taken only as one to six digits, which keeps
// stoi from throwing: "30" gives 30, while "-5", "30s" and "1000000" give 0, as does no value.
int seconds(int fromOptions, const std::map<std::string, std::string>& items,
            std::initializer_list<const char*> keys) {
    if (fromOptions > 0) return fromOptions;
    std::string text = firstItem(items, keys);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6) return 0;
    return std::stoi(text);
}

// A relative Initial Catalog is placed under Data Source when that is filled: "shop.db" with
// "/data" gives "/data/shop.db". An absolute one ignores the folder.
std::filesystem::path sqliteFile(const std::map<std::string, std::string>& items) {
    std::filesystem::path file = os::trim(connectionItem(items, "Initial Catalog"));
    std::string folder = os::trim(connectionItem(items, "Data Source"));
    if (file.is_relative() && !folder.empty()) file = std::filesystem::path(folder) / file;
    return file;
}

// The path in the options comes before the one fixed by the build. Testing for the file here gives
// a clear message before the driver is asked to load it.
std::string sqliteExtension(const ConnectOptions& options) {
    std::string path = options.sqliteExtension;
    if (path.empty()) path = build::SqliteExtension;
    if (path.empty() || !std::filesystem::exists(path))
        throw Error("The SQLite extension module \"" + path +
                    "\" does not exist: build the tolmsqlite target or set TOLM_SQLITE_EXTENSION");
    return path;
}

// The SQLite ODBC driver reads its attributes up to the next ";" and knows no braces.
std::string plainOdbcValue(const std::string& value, const char* what) {
    if (value.find(';') != std::string::npos)
        throw Error(std::string("The ") + what + " \"" + value + "\" holds a \";\", which the SQLite ODBC driver cannot take");
    return value;
}

std::unique_ptr<StatementLog> statementLog(const ConnectOptions& options) {
    return options.statementLog.empty() ? nullptr : std::make_unique<StatementLog>(options.statementLog);
}

}  // namespace

// Keys are trimmed and upper-cased, values keep their spaces, and a repeated key keeps its last
// value. Each round moves pos past one item and the loop ends when no further semicolon is found.
std::map<std::string, std::string> parseConnectionString(const std::string& text) {
    std::map<std::string, std::string> items;
    std::string lastKey;
    const std::size_t n = text.size();
    std::size_t pos = 0;
    while (pos < n) {
        std::size_t semi = text.find(';', pos);
        std::size_t eq = text.find('=', pos);
        if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
            std::string piece = text.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos);
            // A piece without "=" is taken as the rest of a value that held a bare semicolon:
            // "Password=a;b;User ID=x" gives the password "a;b". Blank pieces are dropped, and so
            // is a piece ahead of the first key.
            if (!lastKey.empty() && !os::trim(piece).empty()) items[lastKey] += ";" + piece;
            if (semi == std::string::npos) break;
            pos = semi + 1;
            continue;
        }
        std::string key = os::upper(os::trim(text.substr(pos, eq - pos)));
        std::size_t valueStart = eq + 1;
        std::string value;
        std::size_t end = std::string::npos;
        bool enclosed = false;
        char open = valueStart < n ? text[valueStart] : '\0';
        if (open == '{' || open == '"' || open == '\'') {
            // Enclosed only when the closer is followed by the end of the item; otherwise the
            // opening character is part of a plain value (a password "{x", say).
            char close = open == '{' ? '}' : open;
            std::size_t i = valueStart + 1;
            while (i < n) {
                if (text[i] == close) {
                    // A doubled closer stands for one: {a}}b} gives a}b.
                    if (i + 1 < n && text[i + 1] == close) { value += close; i += 2; continue; }
                    break;
                }
                value += text[i++];
            }
            if (i < n) {
                // Only spaces may stand between the closer and the semicolon or the end of the
                // text; with anything else there, the plain reading below overwrites the value
                // gathered so far.
                std::size_t after = text.find_first_not_of(' ', i + 1);
                if (after == std::string::npos || text[after] == ';') {
                    enclosed = true;
                    end = after;
                }
            }
        }
        if (!enclosed) {
            end = text.find(';', valueStart);
            value = text.substr(valueStart, end == std::string::npos ? std::string::npos : end - valueStart);
        }
        items[key] = value;
        lastKey = key;
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return items;
}

// Upper-cases the key to match how the parser stores it. A missing key and an empty value look the
// same to the caller.
std::string connectionItem(const std::map<std::string, std::string>& items, const std::string& key) {
    auto it = items.find(os::upper(key));
    return it == items.end() ? std::string() : it->second;
}

// Braces the value only when it needs them, doubling each closing brace: "a;b" becomes {a;b},
// "a}b" becomes {a}}b}, and "abc" is left alone. An opening brace counts only in first place,
// where it would mark the value as enclosed.
std::string odbcValue(const std::string& value) {
    if (value.find_first_of(";}") == std::string::npos && (value.empty() || value.front() != '{')) return value;
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}') out += '}';
    }
    return out + "}";
}

// Rebuilds the string from the items it knows; others in the source, its Driver included, are left
// out. The driver comes from the options, FreeTDS by default, and its name decides which of the
// two forms is written.
std::string sqlServerOdbcString(const std::string& connectionString, const ConnectOptions& options) {
    auto items = parseConnectionString(connectionString);
    std::string driver = os::trim(options.sqlServerDriver);
    if (driver.empty()) driver = "FreeTDS";
    std::string host = firstItem(items, {"Data Source", "Server", "Address", "Addr", "Network Address"});
    std::string database = firstItem(items, {"Initial Catalog", "Database"});
    std::string user = firstItem(items, {"User ID", "Uid", "User"});
    // Unlike the host and the user, the password is not trimmed, as spaces at its ends may be part
    // of it.
    std::string password = connectionItem(items, "Password");
    if (password.empty()) password = connectionItem(items, "Pwd");
    bool trusted = yes(connectionItem(items, "Trusted_Connection")) || yes(connectionItem(items, "Integrated Security"));

    std::string out = "Driver={" + driver + "};";
    if (os::upper(driver).find("FREETDS") != std::string::npos) {
        // FreeTDS wants the port apart from the host and a protocol version to speak; 7.4 is
        // SQL Server 2012 and later. A named instance is found by the server browser instead.
        std::string server = host, port = "1433";
        // For example "tcp:db1,1444" gives server "db1" and port "1444", while "db1" alone keeps
        // 1433.
        if (os::upper(server).rfind("TCP:", 0) == 0) server = server.substr(4);
        if (std::size_t comma = server.find(','); comma != std::string::npos) {
            port = os::trim(server.substr(comma + 1));
            server = os::trim(server.substr(0, comma));
        }
        out += "Server=" + odbcValue(server) + ";";
        if (server.find('\\') == std::string::npos) out += "Port=" + odbcValue(port) + ";";
        out += "Database=" + odbcValue(database) + ";TDS_Version=7.4;ClientCharset=UTF-8;";
    } else {
        // An Encrypt item is passed on; without one, Optional is written out so that the driver's
        // own default does not apply.
        std::string encrypt = firstItem(items, {"Encrypt"});
        out += "Server=" + odbcValue(host) + ";Database=" + odbcValue(database) +
               ";Encrypt=" + odbcValue(encrypt.empty() ? "Optional" : encrypt) + ";";
        std::string trust = firstItem(items, {"TrustServerCertificate", "Trust Server Certificate"});
        if (!trust.empty()) out += "TrustServerCertificate=" + odbcValue(trust) + ";";
    }
    // A trusted login is used only when neither a user nor a password is given; either one
    // switches to a login by name.
    if (trusted && user.empty() && password.empty())
        out += "Trusted_Connection=Yes;";
    else
        out += "UID=" + odbcValue(user) + ";PWD=" + odbcValue(password) + ";";
    return out;
}

std::unique_ptr<Connection> openConnection(const std::string& connectionString, const ConnectOptions& options) {
    auto items = parseConnectionString(connectionString);
    std::string provider = os::upper(os::trim(connectionItem(items, "Provider")));
    const int busyTimeout = std::max(options.sqliteBusyTimeoutMilliseconds, 1);
    if (provider == "SQLITE")
        return std::make_unique<SqliteConnection>(sqliteFile(items).string(), options.clock, statementLog(options),
                                                  busyTimeout);
    if (provider == "SQLITEODBC") {
        std::string file = sqliteFile(items).string();
        std::string odbc = std::string("Driver={") + SqliteOdbcDriver + "};Database=" + plainOdbcValue(file, "file name") +
                           ";LoadExt=" + plainOdbcValue(sqliteExtension(options), "extension module") +
                           ";Timeout=" + std::to_string(busyTimeout) + ";NoCreat=1;";
        auto link = std::make_unique<SqliteOdbcLink>(odbc, seconds(options.connectTimeoutSeconds, items, {}));
        requireSqliteJournal(*link, file);
        return std::make_unique<TranslatingConnection>(std::move(link), options.clock,
                                                       "SQLite " + file + " (ODBC " + SqliteOdbcDriver + ")",
                                                       statementLog(options));
    }
    // These two forms have no Provider: one is recognised by Driver, the other by Data Source or
    // Server. A provider that is named but unknown is not guessed at from its other items and
    // falls through to the error.
    bool odbcDriverForm = provider.empty() && !connectionItem(items, "Driver").empty();
    bool adoForm = provider.empty() && !firstItem(items, {"Data Source", "Server"}).empty();
    if (isSqlServerProvider(provider) || odbcDriverForm || adoForm) {
        std::string host = firstItem(items, {"Data Source", "Server", "Address", "Addr", "Network Address"});
        std::string database = firstItem(items, {"Initial Catalog", "Database"});
        std::string driver = os::trim(options.sqlServerDriver).empty() ? "FreeTDS" : os::trim(options.sqlServerDriver);
        return std::make_unique<OdbcConnection>(
            sqlServerOdbcString(connectionString, options),
            seconds(options.connectTimeoutSeconds, items, {"Connection Timeout", "Connect Timeout"}),
            seconds(options.commandTimeoutSeconds, items, {"Command Timeout"}),
            "SQL Server " + host + " database " + database + " (ODBC " + driver + ")",
            // Without it SQL Server goes on with the statements after a failed one, and the
            // commit keeps half a batch.
            "SET XACT_ABORT ON");
    }
    throw Error("No database backend for the connection string provider \"" + provider + "\"");
}

}  // namespace db
