#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/db/Connection.h"
#include "platform/db/OdbcSession.h"
#include "platform/db/SqliteLink.h"

namespace db {

// SQL Server through its ODBC driver: the server's T-SQL goes to the database as written.
// A batch is one command inside the connection's transaction (autocommit off); with
// XACT_ABORT on, the first failing statement aborts the whole batch.
class OdbcConnection : public Connection {
public:
    // description: names the server and database for messages; never the credentials.
    // setup: a statement run once after connecting (for SQL Server "SET XACT_ABORT ON");
    // empty for none.
    OdbcConnection(const std::string& odbcConnectionString, int loginTimeoutSeconds, int commandTimeoutSeconds,
                   std::string description, const std::string& setup, OdbcText text = OdbcText::Wide);

    bool connected() const override { return session_.isOpen(); }
    void close() override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return inTransaction_; }
    // Outside a transaction the batch runs in one of its own. The count is the last one the
    // driver reports for the batch (statements without one, such as a SELECT, are passed over).
    std::int64_t execute(const std::string& batch) override;
    // The markers become "?" bound as binary (SQLBindParameter), the statement is prepared and
    // executed as one command.
    std::int64_t execute(const std::string& sql, const std::vector<Parameter>& params) override;
    ResultSet query(const std::string& sql) override;
    std::string describe() const override { return description_; }

private:
    // Runs the command inside the open transaction, else in one of its own.
    std::int64_t inOwnTransaction(const std::function<std::int64_t()>& run);

    OdbcSession session_;
    int commandTimeoutSeconds_;
    bool inTransaction_ = false;
    std::string description_;
};

// A SQLite file through the SQLite ODBC driver, one SQLite statement per call. Transactions
// are SQLite's own BEGIN IMMEDIATE / COMMIT / ROLLBACK, sent in autocommit mode, so that the
// write lock is taken at once as on the native handle.
class SqliteOdbcLink : public SqliteLink {
public:
    SqliteOdbcLink(const std::string& odbcConnectionString, int loginTimeoutSeconds);

    bool isOpen() const override { return session_.isOpen(); }
    void close() override;
    std::int64_t run(const std::string& sql) override;
    std::int64_t runBound(const std::string& sql, const std::vector<std::string_view>& blobs) override;
    bool hasRow(const std::string& sql) override;
    ResultSet fetch(const std::string& sql) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return inTransaction_; }

private:
    OdbcSession session_;
    bool inTransaction_ = false;
};

}  // namespace db
