#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/ResultSet.h"

namespace db {

// How texts cross the ODBC interface.
enum class OdbcText {
    Wide,  // the wide-character API (UTF-16): SQL Server's drivers
    // The narrow API carrying UTF-8 untouched: for drivers without wide entry points (the
    // SQLite ODBC driver), where the driver manager's conversion of wide calls would replace
    // every character outside Latin-1.
    Utf8,
};

// One ODBC connection through unixODBC: texts go in and come back as UTF-8, every value is
// read as text (NULL as nullopt), and every diagnostic record of a failure becomes the message
// of the db::Error thrown.
class OdbcSession {
public:
    // Connects without a prompt. loginTimeoutSeconds 0 keeps the driver's default.
    OdbcSession(const std::string& connectionString, int loginTimeoutSeconds, OdbcText text = OdbcText::Wide);
    ~OdbcSession();
    OdbcSession(const OdbcSession&) = delete;
    OdbcSession& operator=(const OdbcSession&) = delete;

    bool isOpen() const { return dbc_ != nullptr; }
    void close();

    // Sends the text as one command and drains every result it produces (row counts, result
    // sets, messages), so that an error raised by any statement of a batch is seen.
    // timeoutSeconds 0: no limit. Returns the last row count a result reported (a result set
    // reports none), 0 when none did.
    std::int64_t execute(const std::string& sql, int timeoutSeconds = 0);
    // One statement, prepared, its "?" markers bound in turn to the values as binary data
    // (SQL_C_BINARY), then executed. Returns the rows it changed.
    std::int64_t execute(const std::string& sql, const std::vector<std::string_view>& binaryValues, int timeoutSeconds = 0);
    // The rows of the first result set the command produces; the rest is drained as above.
    // At most maxRows rows are read.
    ResultSet fetch(const std::string& sql, int timeoutSeconds = 0,
                    std::size_t maxRows = std::numeric_limits<std::size_t>::max());

    // Autocommit off begins the driver's transaction; endTransaction commits or rolls it
    // back and turns autocommit on again.
    void beginTransaction();
    void endTransaction(bool commit);

private:
    void* env_ = nullptr;
    void* dbc_ = nullptr;
    OdbcText text_;
};

}  // namespace db
