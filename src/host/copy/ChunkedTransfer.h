#pragma once
// Moving a large table between the two databases without one huge command: an upload of
// 100,000 rows as one batch would be one text of hundreds of megabytes (UTF-16 for an ODBC
// driver), and the server would hold every source row at once. A transfer reads the source
// page by page, sends every N source rows as one command, and by default keeps all of it
// inside one transaction on the target, so that the target holds either the whole transfer or
// nothing of it.
//
// A handler states the table (host/copy/ReplaceRows.h: target, source, key condition, columns), the
// chunk size its log lines count in, and what it logs per chunk; or gives its own statements per
// source row (an upsert, a member with its children).
//
// Traps:
// - The source is read a page at a time in RecID order (host/copy/PagedRead.h, with its traps): the
//   source table must have the suite's RecID column; a row added at the source while the
//   transfer runs is sent when its RecID lies beyond the last one read.
// - In the default mode the target transaction stays open for the whole transfer: nothing else
//   may run on the target connection meanwhile (the statement builder may read the source).
// - The count read first is what the progress lines show as the total; rows the source gains
//   or loses while the transfer runs change what is sent, not that total.
// - A source page that cannot be read fails as the count does: the table's read text and the
//   database's message in message() and the log, and no report or error file, for nothing
//   was refused; in one transaction the target rolls back, chunk by chunk the chunks before
//   it stay. readFailed() tells it from the other failures.
// - Any other failure (a row that cannot be written as a statement, a refused command, the
//   commit) takes the executors' failure path once: rollback, error file, report "900001",
//   LastErrorText. The error file holds the command that failed, or the statements about to
//   go when the failure was not the target's.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host/copy/ReplaceRows.h"
#include "platform/db/Query.h"

namespace host {

struct DbLink;
struct Server;

// How the chunks commit.
enum class TransferCommit {
    // One transaction for the whole transfer: the target has all of it or none of it.
    Once,
    // Each chunk commits on its own, and a failed chunk ends the transfer with the earlier
    // chunks in place. Only for statements that are safe to run again (upserts): the next
    // trigger repeats the transfer from the start.
    PerChunk,
};

// Where a transfer stands after a chunk.
struct TransferProgress {
    std::size_t sent = 0;   // source rows sent so far (committed, in the per-chunk mode)
    std::size_t total = 0;  // the count read before the transfer
};

struct TransferJob {
    Direction direction = Direction::Upload;
    // Target table, source table, key condition (" WHERE ..."), columns, read error text.
    ReplaceTable table;
    // Delete the target's rows of the key first, in the same transaction as the rows.
    bool replaceTarget = false;
    std::size_t chunkRows = 100;  // source rows per command
    std::size_t pageRows = 1000;  // source rows per read
    TransferCommit commit = TransferCommit::Once;
    // The handler's statements per source row; empty: the table's INSERT. A builder that
    // throws fails the transfer.
    std::function<void(const db::Query& row, std::vector<std::string>& statements)> statements;
    // The handler's own statements, sent with the first chunk and after the last row.
    std::vector<std::string> statementsFirst;
    std::vector<std::string> statementsLast;
    // Called after every full chunk, as a loop that runs its batch every N rows would log; the
    // rows after the last full chunk go without a call, so the handler logs its completion
    // line itself once run() returns true.
    std::function<void(const TransferProgress&)> onChunk;
};

// One transfer in two steps: count() tells how many source rows there are, so that a handler
// can log the count or stop on none before anything is written; run() sends them.
class ChunkedTransfer {
public:
    ChunkedTransfer(Server& S, TransferJob job);

    // Counts the source rows of the key. False when the count cannot be read: the table's
    // readError and the database's message are then in message() and the log.
    bool count();
    std::size_t total() const { return total_; }

    // Sends every source row. True when all of it is committed. False after a source read that
    // failed (readFailed(), its text in message()) or after the failure path (report,
    // LastErrorText).
    bool run();

    std::size_t sent() const { return sent_; }
    const std::string& message() const { return message_; }
    // The last failure was a source read's, the count's or a page's.
    bool readFailed() const { return readFailed_; }

private:
    DbLink& source();
    bool sourceUnreadable(const std::string& databaseMessage);

    Server& S;
    TransferJob job_;
    std::size_t total_ = 0;
    std::size_t sent_ = 0;
    std::string message_;
    bool readFailed_ = false;
};

}  // namespace host
