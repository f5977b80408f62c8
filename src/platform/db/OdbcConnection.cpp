/*
 * Drives an OdbcSession in two ways that differ in how a transaction is made. OdbcConnection
 * switches the driver's autocommit off and back on, and wraps a lone execute in begin and commit;
 * SqliteOdbcLink leaves autocommit on and sends transaction statements as SQL text. Each keeps its
 * own inTransaction_ flag, which decides whether rollback reaches the database at all.
 */
#include "platform/db/OdbcConnection.h"

#include "platform/db/Error.h"
#include "platform/db/ParameterMarkers.h"

namespace db {

OdbcConnection::OdbcConnection(const std::string& odbcConnectionString, int loginTimeoutSeconds,
                               int commandTimeoutSeconds, std::string description, const std::string& setup,
                               OdbcText text)
    : session_(odbcConnectionString, loginTimeoutSeconds, text),
      commandTimeoutSeconds_(commandTimeoutSeconds),
      description_(std::move(description)) {
    // Runs in autocommit, before any begin(); if it throws, session_'s destructor disconnects.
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
    // The flag drops only after success, so when this throws, the rollback in inOwnTransaction
    // still reaches the driver.
    session_.endTransaction(true);
    inTransaction_ = false;
}

void OdbcConnection::rollback() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    session_.endTransaction(false);
}

std::int64_t OdbcConnection::execute(const std::string& batch) {
    return inOwnTransaction([&] { return session_.execute(batch, commandTimeoutSeconds_); });
}

std::int64_t OdbcConnection::execute(const std::string& sql, const std::vector<Parameter>& params) {
    PositionalStatement statement = positionalMarkers(sql, params);
    std::vector<std::string_view> values = orderedValues(statement, params);
    return inOwnTransaction([&] { return session_.execute(statement.sql, values, commandTimeoutSeconds_); });
}

std::int64_t OdbcConnection::inOwnTransaction(const std::function<std::int64_t()>& run) {
    // An error here leaves the caller's transaction open for the caller to roll back.
    if (inTransaction_) return run();
    begin();
    try {
        std::int64_t changed = run();
        commit();
        return changed;
    } catch (...) {
        try {
            rollback();
        } catch (...) {
            // The command's own error is the one the caller needs.
        }
        throw;
    }
}

// Opens no transaction of its own; returns the first result that has columns, while errors of
// later results still throw.
ResultSet OdbcConnection::query(const std::string& sql) { return session_.fetch(sql, commandTimeoutSeconds_); }

// Utf8 selects the narrow ODBC calls and makes native code 5 count as Busy.
SqliteOdbcLink::SqliteOdbcLink(const std::string& odbcConnectionString, int loginTimeoutSeconds)
    : session_(odbcConnectionString, loginTimeoutSeconds, OdbcText::Utf8) {}

void SqliteOdbcLink::close() {
    inTransaction_ = false;
    session_.close();
}

std::int64_t SqliteOdbcLink::run(const std::string& sql) { return session_.execute(sql); }

std::int64_t SqliteOdbcLink::runBound(const std::string& sql, const std::vector<std::string_view>& blobs) {
    return session_.execute(sql, blobs);
}

// No time-out (0) and at most one row read, however many match.
bool SqliteOdbcLink::hasRow(const std::string& sql) { return !session_.fetch(sql, 0, 1).rows.empty(); }

ResultSet SqliteOdbcLink::fetch(const std::string& sql) { return session_.fetch(sql); }

void SqliteOdbcLink::begin() {
    session_.execute("BEGIN IMMEDIATE");
    inTransaction_ = true;
}

void SqliteOdbcLink::commit() {
    // A COMMIT that fails busy leaves the flag set, so it can be retried or rolled back.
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
