#pragma once
#include <string>
#include <string_view>

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace db {

// A named query object of a data module: opened with SQL on a connection, all rows read at
// once, then walked with a cursor. Fields are found by name, ignoring letter case.
class Query {
public:
    // Runs the statement and reads every row; throws db::Error (the query stays closed).
    void open(Connection& connection, const std::string& sql);
    void close();
    bool active() const { return active_; }

    bool eof() const { return !active_ || row_ >= result_.rows.size(); }
    void first() { row_ = 0; }
    void next() { ++row_; }
    std::size_t recordCount() const { return active_ ? result_.rows.size() : 0; }
    // Frees the current record's values once the caller is done with them: a copy of many
    // wide rows builds each row's statement from its record and lets the record go, so that
    // the rows and the statements made of them are never held whole side by side. The record
    // still counts; reading a field of it afterwards throws db::Error.
    void releaseRecord();
    // Moves the current record's value of a column out, "" for NULL, so that a large value
    // (a file) is handed on without a copy; the field reads as NULL afterwards. Throws like
    // field().
    std::string take(std::string_view name);

    bool hasField(std::string_view name) const { return result_.columnIndex(name) >= 0; }
    // The field of the current row; throws db::Error when the column does not exist or
    // the cursor stands past the last row.
    Field field(std::string_view name) const;
    std::string text(std::string_view name) const { return field(name).asString(); }
    // The field of the current row by its position in the result; throws db::Error like field().
    Field fieldAt(std::size_t column) const;

    const ResultSet& result() const { return result_; }

private:
    // The column of a name; throws db::Error when the result has none.
    std::size_t column(std::string_view name) const;
    // The column, once the current record is known to hold it (not past the last record, not
    // released); throws db::Error naming the field otherwise.
    std::size_t readable(std::size_t column, std::string_view name) const;

    ResultSet result_;
    std::size_t row_ = 0;
    bool active_ = false;
};

}  // namespace db
