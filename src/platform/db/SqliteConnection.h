#pragma once
#include <string>

#include "platform/db/Connection.h"
#include "platform/os/Clock.h"

struct sqlite3;

namespace db {

// The embedded backend: a SQLite file, with the server's T-SQL translated on the way in.
class SqliteConnection : public Connection {
public:
    SqliteConnection(const std::string& path, const os::Clock* clock);
    ~SqliteConnection() override;

    bool connected() const override { return db_ != nullptr; }
    void close() override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return inTransaction_; }
    void execute(const std::string& batch) override;
    ResultSet query(const std::string& sql) override;
    std::string describe() const override { return "SQLite " + path_; }

    sqlite3* handle() const { return db_; }

private:
    void runRaw(const std::string& sql);
    ResultSet queryRaw(const std::string& sql);

    sqlite3* db_ = nullptr;
    std::string path_;
    const os::Clock* clock_;
    bool inTransaction_ = false;
};

}  // namespace db
