#pragma once
// Replacing the target's copy of keyed rows by the source's rows: the shape of most downloads
// (head office to store) and of the store's uploads (store to head office). A handler states
// the tables, the key condition, the columns with their kinds and its messages; the helper
// reads the source, builds the deletes, the handler's own statements and the inserts into SQL
// batch 1 and runs them on the target connection as one batch in one transaction, so that a
// refused row leaves the target's previous rows in place.
//
// Traps:
// - Batch 1 is the helper's while it writes: whatever the handler left there is dropped. A
//   statement that must commit with the rows goes into the job (statementsBetween,
//   statementsAfter), never into the batch beforehand.
// - A handler that must look between the read and the write (log the count, check the target,
//   add a trigger row built from the read) takes the two steps of RowReplacement; the job
//   stays reachable through job() until write().
// - One batch is one command: a transfer of many thousands of wide rows belongs to
//   ChunkedTransfer, which keeps one transaction without building one huge command.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Query.h"

namespace host {

struct DbLink;
struct Server;
struct TriggerRecord;

// How a source value is read and written into the INSERT.
enum class ColumnKind {
    Text,     // read as text, quoted; NULL is ''
    Integer,  // read as a whole number, decimal digits, quoted; NULL is '0'
    Number,   // read as a floating-point number, fixed notation (never exponent form), quoted
    Flag,     // read as yes/no, written unquoted as 1 or 0: a bit column reads back nothing else
};

// One column of the target INSERT.
struct ReplaceColumn {
    std::string name;                  // the column written
    ColumnKind kind = ColumnKind::Text;
    std::string source;                // the source column read; empty: the same name
    std::optional<std::string> fixed;  // a value of the handler's own instead of a read one
    std::size_t width = 0;             // texts cut to this many characters; 0: as read
    // A NULL at the source is written as NULL: a column of an every-column copy that the
    // handler gave no kind for. Source and target are the same table, so NULL is a value the
    // column takes, while '' is one a decimal column refuses on SQL Server.
    bool nullAsNull = false;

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
// The columns of a comma-separated list in its order ("CO, Branch, GRVNo"): those named in
// `integers` whole numbers, those in `numbers` numbers, every other one text.
std::vector<ReplaceColumn> list(std::string_view columns, std::string_view integers = "",
                                std::string_view numbers = "");
}  // namespace col

// Which way a job copies.
enum class Direction {
    // Read head office (RemoteDB), write the store (vlx_ExecSQL); messages in RemoteTrigger.
    Download,
    // Read the store (Vorlane), write head office (rem_ExecSQL); messages in LocalTrigger.
    Upload,
};

// One table of a replacement. The key condition selects both the source rows that are read
// and the target rows that are deleted.
struct ReplaceTable {
    std::string table;          // target table written
    std::string sourceTable;    // source table read; empty: the same name
    std::string where;          // " WHERE CO = '01'"; empty: the whole table
    std::string orderBy;        // columns after " ORDER BY "; empty: as the database returns them
    std::vector<ReplaceColumn> columns;
    std::string readError;      // logged and left in ReturnMsg before the database's message
    std::string readErrorLog;   // the log line's own text where it differs from readError
    // Non-empty: a failed read is first shown in the system error report ("999999", "SQL Error
    // on Table: " the source table " :-", the database's words) under this routine's name,
    // then logged and left in ReturnMsg like any other.
    std::string readReportRoutine;
    std::string notFound;       // this table's own not-found text; empty: the job's
    bool rowsRequired = true;   // no source rows is "not found"; otherwise an empty copy is right
    bool firstRowOnly = false;  // one row per key: further source rows are not copied
    // A source without rows leaves this table's target rows alone (no delete, no insert):
    // a list that only ever grows at the source, or one direction of a two-sided link.
    bool onlyWhenSourceHasRows = false;
    // The INSERT copies every column of the source row but RecID (the target numbers its own
    // rows), in the source's column order. A column also listed in `columns` is written with
    // that column's kind; every other one as text, which keeps the source's own text of a
    // number: list the decimal columns where the source may be a server whose text form of a
    // float is not fixed notation. An unlisted column's NULL stays NULL.
    bool everyColumn = false;
    // Read with the others, so a failed read fails the job, but never written or deleted at
    // the target: rows the source keeps to itself.
    bool readOnly = false;

    const std::string& sourceName() const { return sourceTable.empty() ? table : sourceTable; }
};

// What a missing source does to the target's copy.
enum class WhenSourceEmpty {
    KeepTargetRows,   // the target keeps what it had
    ClearTargetRows,  // the source holds no rows of the key, so neither does the target
    KeepStoreRows = KeepTargetRows,
    ClearStoreRows = ClearTargetRows,
};

struct ReplaceJob {
    Direction direction = Direction::Download;
    std::vector<ReplaceTable> tables;
    WhenSourceEmpty whenEmpty = WhenSourceEmpty::KeepTargetRows;
    // No deletes: the source rows are added to the target. For a record set that the handler
    // has found missing at the target (an upload that checks first), never for a copy that
    // must follow the source.
    bool insertOnly = false;
    // The handler's own statements, committed or refused with the rows: after the deletes and
    // before the inserts (a closing update of the other rows of the key), and after the
    // inserts (an audit row, a trigger row for the next server).
    std::vector<std::string> statementsBetween;
    std::vector<std::string> statementsAfter;
    std::string notFound;     // logged and left in ReturnMsg when a required table has no rows
    // A source row the INSERT cannot be built from (a column missing at the source, a number
    // that is not one) leaves write() as a db::Error carrying writeFailed and the database's
    // words, nothing of the batch having run: the pass then fails the row with that text where
    // the dispatcher's own text for the type would not say what is wrong.
    bool raiseUnbuildableRow = false;
    // Logged and left in ReturnMsg when the batch fails. Empty: the database's own message
    // (LastErrorText) is the row's message; the executor has reported the batch either way.
    std::string writeFailed;
    // True: the outcome's message goes to the direction's trigger (ReturnMsg, cleared first),
    // and an upload that succeeds marks its store trigger done (Status "9"), as store handlers
    // must. False: the handler places outcome() itself.
    bool placeOutcome = true;
};

enum class ReplaceResult { NotRun, Replaced, ReadFailed, NotFound, WriteFailed };

// What a replacement came to.
struct ReplaceOutcome {
    ReplaceResult kind = ReplaceResult::NotRun;
    std::string message;    // the job's text for this outcome (with the database's words where
                            // there are any); empty on success
    std::size_t table = 0;  // the table whose read failed or found nothing
    std::string databaseMessage;  // the database's words on a failed read or write
    bool ok() const { return kind == ReplaceResult::Replaced; }
};

// One replacement in two steps, for handlers that act between reading and writing; most call
// replaceRows(). Messages go to the log and, unless the job says otherwise, to ReturnMsg of
// the direction's trigger.
class RowReplacement {
public:
    RowReplacement(Server& S, ReplaceJob job);

    // Reads every table at the source. False on a read error (the target is not touched) or
    // when a required table has no rows (the target's rows are deleted when the job says
    // ClearTargetRows).
    bool read();
    std::size_t rowCount(std::size_t table = 0) const;
    const db::Query& rows(std::size_t table = 0) const { return source_.at(table); }
    // The job, for statements the handler adds after reading.
    ReplaceJob& job() { return job_; }
    // The deletes of every table, the handler's statements and one INSERT per source row in
    // read order, in batch 1, run on the target connection in one transaction. Each source
    // record is let go once its INSERT is built: after write() the counts stand but rows()
    // holds no values.
    bool write();

    const ReplaceOutcome& outcome() const { return outcome_; }
    ReplaceResult result() const { return outcome_.kind; }
    // The table whose read failed or found nothing.
    std::size_t failedTable() const { return outcome_.table; }

private:
    bool fail(ReplaceResult result, std::size_t table, const std::string& message, const std::string& logLine);
    TriggerRecord& trigger();
    DbLink& source();
    // Whether the target's rows of a table are deleted and replaced.
    bool writes(std::size_t table) const;
    bool runTarget();

    Server& S;
    ReplaceJob job_;
    std::vector<db::Query> source_;
    ReplaceOutcome outcome_;
};

// read() and write() of one replacement.
bool replaceRows(Server& S, ReplaceJob job);
// The same, for a handler that places the outcome itself (placeOutcome is set false).
ReplaceOutcome runReplacement(Server& S, ReplaceJob job);

// The INSERT of a table's columns for one source row after another. Where each column stands in
// the source's result is found once per result layout, not by name per value: a wide row
// looked up by name per column would cost more than the statement.
class InsertBuilder {
public:
    explicit InsertBuilder(const ReplaceTable& table) : table_(table) {}
    // The INSERT of the current record. Throws db::Error for a column the row lacks or a value
    // not of its kind.
    std::string sql(const db::Query& row);

private:
    void resolve(const db::Query& row);

    const ReplaceTable& table_;
    std::vector<std::string> seen_;
    std::vector<ReplaceColumn> columns_;
    std::vector<int> index_;  // the source column of each column; -1: fixed, or not in the row
    std::string head_;
};

// The statements and values the replacement writes.
std::string replaceReadSql(const ReplaceTable& table);
std::string replaceDeleteSql(const ReplaceTable& table);
std::string replaceInsertSql(const ReplaceTable& table, const db::Query& row);
std::string replaceValue(const ReplaceColumn& column, const db::Field& field);

// " WHERE [CO] = '01' AND [Branch] = '001'": a key condition of named columns and values, each
// value quoted.
std::string keyWhere(const std::vector<std::pair<std::string, std::string>>& keys);

// What the company-keyed downloads share (stock, global masters, loyalty tables).
// "[" TxTp "]" followed by the text: how handlers name their trigger in messages. Without a
// trigger: the head-office trigger.
std::string tagged(const TriggerRecord& trigger, const std::string& text);
std::string tagged(const Server& S, const std::string& text);
// The head-office trigger's company's rows of one table, read and replaced by company.
ReplaceTable companyTable(const Server& S, std::string table, std::vector<ReplaceColumn> columns,
                          std::string readError, std::string orderBy = "");
// Head office is read first, and a missing source leaves the store's rows alone; the
// messages name the trigger's stock code.
ReplaceJob readFirstJob(const Server& S, ReplaceTable table);
// The store's copy follows head office even when head office holds no rows of the company.
ReplaceJob clearingJob(const Server& S, ReplaceTable table);

}  // namespace host
