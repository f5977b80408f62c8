#pragma once
// The one way a query is opened. A read that fails is a status carrying the database's own
// words, never an empty result: "no rows" from a failed read would let a handler write over
// what the database may well hold. Each caller keeps its own text around those words and puts
// it where the system keeps it (the trigger row, the log, LastErrorText, a report).
//
// Traps:
// - A connection that is closed fails the read with its message like any other refusal: the
//   link is taken by the helper, not by the caller, so a closed one cannot slip past the status.
// - What a caller reads from the rows while the read is still "its read" goes in `take`: a
//   field that cannot be read there (a column the database lacks, a text that is no number)
//   fails the read with the same status instead of leaving the routine as an exception.
#include <exception>
#include <functional>
#include <string>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace host {

struct Server;
struct DbLink;

struct ReadStatus {
    bool ok = true;
    std::string message;       // the database's words when the read failed
    std::exception_ptr error;  // the failure itself
    explicit operator bool() const { return ok; }
    // Throws the failure as it was raised, its kind kept: for a caller whose own failure path
    // is the exception (what its catcher learns of the database must not change on the way).
    [[noreturn]] void rethrow() const {
        std::rethrow_exception(error);
    }
};

// Reads what the caller needs from the rows just opened.
using TakeRows = std::function<void(db::Query&)>;

// Opens `q` with every row of `sql` read, then lets `take` read them. A read that fails
// leaves `q` closed.
ReadStatus readQuery(db::Query& q, DbLink& database, const std::string& sql, const TakeRows& take = {});
ReadStatus readQuery(db::Query& q, db::Connection& database, const std::string& sql, const TakeRows& take = {});

// The system error report a failed read raises: its number, the text before the database's
// words, the program and the routine the report names.
struct ReadReport {
    std::string errorNo;
    std::string text;
    std::string program;
    std::string routine;
};

// The suite's usual report of a failed table read: error 999999, "SQL Error on Table: " the
// table " :-" and a line break before the database's words; the program is the data-access
// library unless the caller names its own.
ReadReport tableReadReport(const std::string& table, const std::string& routine, const std::string& program = "");

// readQuery, and a read that fails raises `report` (which empties LastErrorText and the work
// variables) before the status comes back; a repeat of a connection's loss that a report has
// told already (DbLink::reportFailure) is not shown again, and the rest is the same.
ReadStatus readQueryReported(Server& S, const ReadReport& report, db::Query& q, DbLink& database,
                             const std::string& sql, const TakeRows& take = {});

}  // namespace host
