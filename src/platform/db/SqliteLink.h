#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/ResultSet.h"

namespace db {

// A connection that speaks SQLite's own dialect, one statement per call: the native SQLite
// handle, or a SQLite file reached through an ODBC driver. The T-SQL runner
// (TranslatingConnection) sits on top of it, so both paths translate and run a batch alike.
class SqliteLink {
public:
    virtual ~SqliteLink() = default;

    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    // One statement; rows it returns are stepped through and dropped. Returns the rows it
    // changed: 0 for a statement that changes none by its nature (a SELECT, a CREATE, BEGIN).
    virtual std::int64_t run(const std::string& sql) = 0;
    // One statement whose "?" markers take the values in turn, each bound as a BLOB byte for byte.
    virtual std::int64_t runBound(const std::string& sql, const std::vector<std::string_view>& blobs) = 0;
    // True when the SELECT returns at least one row; reads no further than the first.
    virtual bool hasRow(const std::string& sql) = 0;
    // One statement, every row read (a statement without rows gives no columns).
    virtual ResultSet fetch(const std::string& sql) = 0;

    // A write transaction, its lock taken at once, so that a batch never fails half-way on a
    // lock that another connection took after the batch had begun.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;  // no effect when no transaction is open
    virtual bool inTransaction() const = 0;
};

}  // namespace db
