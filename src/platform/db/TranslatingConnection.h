#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/SqliteLink.h"
#include "platform/db/StatementLog.h"
#include "platform/db/TsqlTranslator.h"
#include "platform/os/Clock.h"

namespace db {

// A connection that runs the server's T-SQL on a SQLite file: each batch is translated
// (TsqlTranslator), checked whole, and only then run statement by statement on the link. The
// IF EXISTS branches and the stored procedures (Procedures.h) are carried out here.
class TranslatingConnection : public Connection {
public:
    // clock: whose local time `current_timestamp` answers; the system clock when null.
    // log: where every batch goes as it came, before translation; none when null.
    TranslatingConnection(std::unique_ptr<SqliteLink> link, const os::Clock* clock, std::string description,
                          std::unique_ptr<StatementLog> log = nullptr);

    bool connected() const override { return link_->isOpen(); }
    void close() override { link_->close(); }
    void begin() override;
    void commit() override;
    void rollback() override { link_->rollback(); }
    bool inTransaction() const override { return link_->inTransaction(); }
    // Outside a transaction a batch of more than one statement runs in a transaction of its
    // own, so that it is applied whole or not at all. The count is the last step's: an
    // IF EXISTS counts the statement of the branch it took (0 when it took none), an EXEC
    // counts 0 (a procedure's writes are its own business, not the caller's statement).
    std::int64_t execute(const std::string& batch) override;
    // Translated where the lines stand (tsql::translateLines); the log still gets the joined text.
    std::int64_t executeLines(const std::vector<std::string>& lines) override;
    // One INSERT, UPDATE or DELETE, translated like any other; its markers are bound on the link.
    std::int64_t execute(const std::string& sql, const std::vector<Parameter>& params) override;
    // The rows of the first statement that returns a result set; the other statements of the
    // text run too, as in execute().
    ResultSet query(const std::string& sql) override;
    std::string describe() const override { return description_; }

protected:
    SqliteLink& link() { return *link_; }
    const SqliteLink& link() const { return *link_; }

private:
    // Logs the text (when a log is kept), then translates it.
    std::vector<tsql::Step> prepare(const char* kind, const std::string& text,
                                    const std::vector<std::string>& boundNames = {}) const;
    void checkOpen() const;
    tsql::NowText now() const;
    // Both return the rows the last statement run changed.
    std::int64_t runAll(const std::vector<tsql::Step>& steps, ResultSet* result);
    std::int64_t runStep(const tsql::Step& step, ResultSet* result, bool& haveResult);

    std::unique_ptr<SqliteLink> link_;
    const os::Clock* clock_;
    os::SystemClock systemClock_;
    std::string description_;
    std::unique_ptr<StatementLog> log_;
};

}  // namespace db
