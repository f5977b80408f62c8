#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/ResultSet.h"

namespace db {

// A value for the named marker ":name" of a statement, sent as binary data byte for byte and
// never through the SQL text: a picture or a document file of any size and content.
struct Parameter {
    std::string name;   // without the colon; matched ignoring letter case
    std::string bytes;
};

// Lines of a batch as one text: joined by carriage return and line feed.
std::string joinLines(const std::vector<std::string>& lines);

// A live connection to one database. The server writes T-SQL; each backend runs it as
// SQL Server would (the embedded SQLite backend translates a documented subset).
class Connection {
public:
    virtual ~Connection() = default;

    virtual bool connected() const = 0;
    virtual void close() = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // Runs a batch of statements that return no rows, inside the current transaction when
    // one is open, else in a transaction of its own: applied whole or not at all. The first
    // failing statement throws db::Error (db::Unsupported, before anything runs, for T-SQL
    // the embedded backend does not translate).
    //
    // Returns the number of rows the batch's last statement changed (an UPDATE counts every
    // row its WHERE matched, as SQL Server does), so that a caller can tell a guarded write
    // that found nothing from one that landed. Only the last statement's count is meaningful
    // on every backend: end the batch with the statement to be counted. A statement that
    // changes no rows by its nature (a SELECT, a CREATE) counts 0 on the embedded backend,
    // where SQL Server reports the count of the last statement before it that had one.
    virtual std::int64_t execute(const std::string& batch) = 0;
    // The same for a batch held as lines, run as the text they make joined by "\r\n"
    // (joinLines). A backend that can run the lines where they stand spares the joined copy of
    // a batch of tens of megabytes.
    virtual std::int64_t executeLines(const std::vector<std::string>& lines) { return execute(joinLines(lines)); }

    // Runs one statement whose ":name" markers (outside literals, names and comments) take the
    // parameters' bytes as binary values: a BLOB on SQLite, VARBINARY on SQL Server. Every marker
    // needs a parameter and every parameter a marker, else db::Error before anything runs. Inside
    // the current transaction when one is open, else committed by itself. Returns the rows the
    // statement changed.
    virtual std::int64_t execute(const std::string& sql, const std::vector<Parameter>& params) = 0;

    // Runs a statement that returns rows (a SELECT, an EXEC of a procedure) and reads all of
    // them.
    virtual ResultSet query(const std::string& sql) = 0;

    // Names the database for messages and logs ("SQLite file x.db", "ODBC FreeTDS").
    virtual std::string describe() const = 0;
};

}  // namespace db
