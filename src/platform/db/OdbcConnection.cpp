#include "platform/db/OdbcConnection.h"

#include "platform/db/Error.h"

namespace db {

OdbcConnection::OdbcConnection(const std::string& odbcConnectionString, int loginTimeoutSeconds,
                               int commandTimeoutSeconds, std::string description, const std::string& setup,
                               OdbcText text)
    : session_(odbcConnectionString, loginTimeoutSeconds, text),
      commandTimeoutSeconds_(commandTimeoutSeconds),
      description_(std::move(description)) {
    if (!setup.empty()) session_.execute(setup, commandTimeoutSeconds_);
}

void OdbcConnection::close() {
    inTransaction_ = false;
    session_.close();
}

void OdbcConnection::begin() {
    if (inTransaction_) throw Error("A transaction is already open");
    session_.beginTransaction();
    inTransaction_ = true;
}

void OdbcConnection::commit() {
    if (!inTransaction_) throw Error("No transaction is open");
    session_.endTransaction(true);
    inTransaction_ = false;
}

void OdbcConnection::rollback() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    session_.endTransaction(false);
}

std::int64_t OdbcConnection::execute(const std::string& batch) {
    if (inTransaction_) return session_.execute(batch, commandTimeoutSeconds_);
    begin();
    try {
        std::int64_t changed = session_.execute(batch, commandTimeoutSeconds_);
        commit();
        return changed;
    } catch (...) {
        try {
            rollback();
        } catch (...) {
            // The batch's own error is the one the caller needs.
        }
        throw;
    }
}

ResultSet OdbcConnection::query(const std::string& sql) { return session_.fetch(sql, commandTimeoutSeconds_); }

SqliteOdbcLink::SqliteOdbcLink(const std::string& odbcConnectionString, int loginTimeoutSeconds)
    : session_(odbcConnectionString, loginTimeoutSeconds, OdbcText::Utf8) {}

void SqliteOdbcLink::close() {
    inTransaction_ = false;
    session_.close();
}

std::int64_t SqliteOdbcLink::run(const std::string& sql) { return session_.execute(sql); }

bool SqliteOdbcLink::hasRow(const std::string& sql) { return !session_.fetch(sql, 0, 1).rows.empty(); }

ResultSet SqliteOdbcLink::fetch(const std::string& sql) { return session_.fetch(sql); }

void SqliteOdbcLink::begin() {
    session_.execute("BEGIN IMMEDIATE");
    inTransaction_ = true;
}

void SqliteOdbcLink::commit() {
    session_.execute("COMMIT");
    inTransaction_ = false;
}

void SqliteOdbcLink::rollback() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    try {
        session_.execute("ROLLBACK");
    } catch (const Error& e) {
        // SQLite ends a transaction by itself after some failures; then nothing is left to undo.
        if (std::string(e.what()).find("no transaction is active") == std::string::npos) throw;
    }
}

}  // namespace db
