#include "platform/db/SqliteConnection.h"

#include <sqlite3.h>

#include "platform/db/Error.h"
#include "platform/db/SqliteRules.h"

namespace db {

SqliteConnection::SqliteConnection(const std::string& path, const os::Clock* clock) : path_(path), clock_(clock) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw Error("Cannot open database \"" + path + "\": " + message);
    }
    sqlite3_busy_timeout(db_, 10000);
    if (registerSqliteRules(db_) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db_);
        close();
        throw Error("Cannot register the SQL Server rules on \"" + path + "\": " + message);
    }
}

SqliteConnection::~SqliteConnection() { close(); }

void SqliteConnection::close() {
    if (!db_) return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    inTransaction_ = false;
}

void SqliteConnection::begin() {
    if (inTransaction_) throw Error("A transaction is already open");
    runRaw("BEGIN IMMEDIATE");
    inTransaction_ = true;
}

void SqliteConnection::commit() {
    if (!inTransaction_) throw Error("No transaction is open");
    runRaw("COMMIT");
    inTransaction_ = false;
}

void SqliteConnection::rollback() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    if (db_ && !sqlite3_get_autocommit(db_)) runRaw("ROLLBACK");
}

void SqliteConnection::execute(const std::string& batch) { runRaw(batch); }

ResultSet SqliteConnection::query(const std::string& sql) { return queryRaw(sql); }

void SqliteConnection::runRaw(const std::string& sql) {
    if (!db_) throw Error("Connection is closed");
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string message = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw Error(message);
    }
}

ResultSet SqliteConnection::queryRaw(const std::string& sql) {
    if (!db_) throw Error("Connection is closed");
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw Error(sqlite3_errmsg(db_));
    ResultSet result;
    int columns = sqlite3_column_count(stmt);
    for (int i = 0; i < columns; ++i) result.columns.emplace_back(sqlite3_column_name(stmt, i));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<Cell> row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int i = 0; i < columns; ++i) {
            if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
                row.emplace_back(std::nullopt);
            } else {
                const unsigned char* text = sqlite3_column_text(stmt, i);
                row.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                             static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
            }
        }
        result.rows.push_back(std::move(row));
    }
    std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) throw Error(message);
    return result;
}

}  // namespace db
