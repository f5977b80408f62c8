#pragma once
// Replacing a store's copy of master rows by the head-office rows: the shape of most
// downloads. A handler states the tables, the key condition, the columns with their kinds and
// its messages; the helper reads at head office, builds the deletes and the inserts into
// SQL batch 1 and runs them on the store connection as one batch in one transaction, so that a
// refused row leaves the store's previous rows in place.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Query.h"

namespace host {

struct Server;

// How a head-office value is read and written into the INSERT.
enum class ColumnKind {
    Text,     // read as text, quoted; NULL is ''
    Integer,  // read as a whole number, decimal digits, quoted; NULL is '0'
    Number,   // read as a floating-point number, fixed notation (never exponent form), quoted
    Flag,     // read as yes/no, written unquoted as 1 or 0: a bit column reads back nothing else
};

// One column of the store INSERT.
struct ReplaceColumn {
    std::string name;                  // the column written
    ColumnKind kind = ColumnKind::Text;
    std::string source;                // the head-office column read; empty: the same name
    std::optional<std::string> fixed;  // a value of the handler's own instead of a read one
    std::size_t width = 0;             // texts cut to this many characters; 0: as read

    const std::string& sourceName() const { return source.empty() ? name : source; }
    ReplaceColumn from(std::string sourceColumn) const;
    ReplaceColumn cut(std::size_t characters) const;
};

namespace col {
ReplaceColumn text(std::string name);
ReplaceColumn integer(std::string name);
ReplaceColumn number(std::string name);
ReplaceColumn flag(std::string name);
// A value the handler gives (the trigger's company, a local stamp, an empty text), quoted.
ReplaceColumn fixed(std::string name, std::string value);
}  // namespace col

// One table of a replacement. The key condition selects both the head-office rows that are
// read and the store rows that are deleted.
struct ReplaceTable {
    std::string table;          // store table written
    std::string sourceTable;    // head-office table read; empty: the same name
    std::string where;          // " WHERE CO = '01'"; empty: the whole table
    std::string orderBy;        // columns after " ORDER BY "; empty: as the database returns them
    std::vector<ReplaceColumn> columns;
    std::string readError;      // logged and left in ReturnMsg before the database's message
    std::string readErrorLog;   // the log line's own text where it differs from readError
    bool rowsRequired = true;   // no head-office rows is "not found"; otherwise an empty copy is right
    bool firstRowOnly = false;  // one row per key: further head-office rows are not copied

    const std::string& sourceName() const { return sourceTable.empty() ? table : sourceTable; }
};

// What a missing source does to the store's copy.
enum class WhenSourceEmpty {
    KeepStoreRows,   // the store keeps what it had
    ClearStoreRows,  // head office holds no rows of the key, so neither does the store
};

struct ReplaceJob {
    std::vector<ReplaceTable> tables;
    WhenSourceEmpty whenEmpty = WhenSourceEmpty::KeepStoreRows;
    std::string notFound;     // logged and left in ReturnMsg when a required table has no rows
    std::string writeFailed;  // logged and left in ReturnMsg when the batch fails; empty: the
                              // executor's own report is the only word
};

enum class ReplaceResult { NotRun, Replaced, ReadFailed, NotFound, WriteFailed };

// One replacement in two steps, for handlers that log between reading and writing; most call
// replaceRows(). Messages go to the head-office trigger (RemoteTrigger.ReturnMsg) and the log.
class RowReplacement {
public:
    RowReplacement(Server& S, ReplaceJob job);

    // Clears ReturnMsg, then reads every table at head office. False on a read error (the store
    // is not touched) or when a required table has no rows (the store's rows are deleted when
    // the job says ClearStoreRows).
    bool read();
    std::size_t rowCount(std::size_t table = 0) const;
    // The deletes of every table and one INSERT per head-office row in read order, in batch 1,
    // run on the store connection in one transaction.
    bool write();

    ReplaceResult result() const { return result_; }
    // The table whose read failed or found nothing.
    std::size_t failedTable() const { return failedTable_; }

private:
    bool fail(ReplaceResult result, const std::string& message, const std::string& logLine);

    Server& S;
    ReplaceJob job_;
    std::vector<db::Query> source_;
    ReplaceResult result_ = ReplaceResult::NotRun;
    std::size_t failedTable_ = 0;
};

// read() and write() of one replacement.
bool replaceRows(Server& S, ReplaceJob job);

// The statements and values the replacement writes.
std::string replaceReadSql(const ReplaceTable& table);
std::string replaceDeleteSql(const ReplaceTable& table);
std::string replaceInsertSql(const ReplaceTable& table, const db::Query& row);
std::string replaceValue(const ReplaceColumn& column, const db::Field& field);

}  // namespace host
