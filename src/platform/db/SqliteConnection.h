#pragma once
#include <memory>
#include <string>

#include "platform/db/TranslatingConnection.h"
#include "platform/os/Clock.h"

struct sqlite3;

namespace db {

// SQLite's settings for the whole process, made once by a program that runs the server before it
// opens any database: SQLite keeps no memory statistics. The server never reads them, and
// keeping them takes one lock of the whole library around every allocation SQLite makes (several
// per value of a statement it parses). Throws std::logic_error when SQLite is already in use,
// which takes settings no more.
void configureSqlite();

// The embedded backend: a SQLite file opened through the SQLite C API, with the server's
// T-SQL translated on the way in. The file must exist (a misspelt name must not quietly
// create an empty database).
class SqliteConnection : public TranslatingConnection {
public:
    // busyTimeoutMilliseconds: how long a statement waits for another connection's write lock.
    SqliteConnection(const std::string& path, const os::Clock* clock, std::unique_ptr<StatementLog> log = nullptr,
                     int busyTimeoutMilliseconds = 10000);

    sqlite3* handle() const;
    // Runs SQLite's own dialect as it stands, several statements allowed (schema files, test
    // set-up); no translation, no transaction of its own.
    void executeScript(const std::string& sql);
};

// The native handle as a SQLite-dialect link: prepared statements stepped directly. A link is
// used by one thread at a time (the pass's connections by the pass, the claims' keeper's own by
// the keeper), so SQLite's lock around each of its calls is left out.
class NativeSqliteLink : public SqliteLink {
public:
    explicit NativeSqliteLink(const std::string& path, int busyTimeoutMilliseconds = 10000);
    ~NativeSqliteLink() override;

    bool isOpen() const override { return db_ != nullptr; }
    void close() override;
    std::int64_t run(const std::string& sql) override;
    std::int64_t runBound(const std::string& sql, const std::vector<std::string_view>& blobs) override;
    bool hasRow(const std::string& sql) override;
    ResultSet fetch(const std::string& sql) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return inTransaction_; }

    sqlite3* handle() const { return db_; }
    void script(const std::string& sql);

private:
    sqlite3* db_ = nullptr;
    bool inTransaction_ = false;
};

}  // namespace db
