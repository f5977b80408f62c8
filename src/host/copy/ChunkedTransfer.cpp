/*
 * Copies a table's rows from one database to the other in commands of a limited number of source
 * rows. Rows come in pages from PagedRead, become statements, gather in a chunk and go to the
 * target when the chunk is full. Page size and chunk size are independent, so a chunk may span
 * pages. The commit mode decides whether one BatchTransaction carries every chunk or each goes
 * through the executor of its own database.
 */
#include "host/copy/ChunkedTransfer.h"

#include <exception>

#include "host/copy/PagedRead.h"
#include "host/server/DataModules.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"

namespace host {

ChunkedTransfer::ChunkedTransfer(Server& server, TransferJob job) : S(server), job_(std::move(job)) {
    if (job_.chunkRows == 0) job_.chunkRows = 1;
    if (job_.pageRows == 0) job_.pageRows = 1;
}

DbLink& ChunkedTransfer::source() {
    return job_.direction == Direction::Download ? S.gData.RemoteDB : S.gData.Vorlane;
}

// Returns false in every case, so that a caller can record the failure and leave in one statement.
// The log takes readErrorLog where the table gives one, while message_ keeps readError.
bool ChunkedTransfer::sourceUnreadable(const std::string& databaseMessage) {
    const ReplaceTable& t = job_.table;
    readFailed_ = true;
    message_ = t.readError + databaseMessage;
    svr_WriteLog(S, (t.readErrorLog.empty() ? t.readError : t.readErrorLog) + databaseMessage);
    return false;
}

bool ChunkedTransfer::count() {
    const ReplaceTable& t = job_.table;
    message_.clear();
    readFailed_ = false;
    total_ = 0;
    db::Query q;
    const ReadStatus read =
        readQuery(q, source(), "SELECT COUNT(*) AS RowCnt FROM " + t.sourceName() + " WITH (NOLOCK) " + t.where,
                  [&](db::Query& counted) { total_ = static_cast<std::size_t>(counted.field("RowCnt").asInteger()); });
    return read || sourceUnreadable(read.message);
}

bool ChunkedTransfer::run() {
    const bool once = job_.commit == TransferCommit::Once;
    const BatchTarget target = job_.direction == Direction::Download ? BatchTarget::Store : BatchTarget::HeadOffice;
    BatchTransaction transaction(S, target);
    sent_ = 0;
    message_.clear();
    readFailed_ = false;
    // Only the single-transaction mode begins the transaction; chunk by chunk, the object is never
    // begun.
    if (once && !transaction.begin()) return false;

    std::vector<std::string> chunk;
    std::size_t inChunk = 0;
    // A failure that is not the target's: in one transaction it takes the failure path with
    // the statements about to go; chunk by chunk, the chunks before it stay and it is logged.
    auto fail = [&](const std::string& message) {
        message_ = message;
        if (once) transaction.fail(chunk, message);
        else svr_WriteLog(S, message);
        S.LastErrorText = message;
        return false;
    };
    auto send = [&]() {
        if (once) return transaction.run(chunk);
        // The swap hands the statements to the executor's batch without copying them, and the
        // clear drops whatever that batch held before.
        S.SQLBatch.swap(chunk);
        chunk.clear();
        return target == BatchTarget::Store ? S.gData.vlx_ExecSQL(1) : S.gData.rem_ExecSQL(1);
    };
    auto add = [&](const std::string& sql) { chunk.push_back(sql + " ;"); };

    // These wait in the first chunk ahead of any row, so the delete runs before the inserts. They
    // do not count towards chunkRows.
    if (job_.replaceTarget) add(replaceDeleteSql(job_.table));
    for (const std::string& sql : job_.statementsFirst) add(sql);

    InsertBuilder insert(job_.table);
    std::vector<std::string> statements;
    // Each row of a page becomes its statements; a full chunk goes at once.
    auto take = [&](const db::Query& row) {
        try {
            statements.clear();
            if (job_.statements) job_.statements(row, statements);
            else statements.push_back(insert.sql(row));
        } catch (const std::exception& e) {
            return fail(e.what());
        }
        for (const std::string& sql : statements) add(sql);
        // Counts source rows, not statements: with chunkRows 100 and a builder giving three
        // statements per row, a command carries 300.
        if (++inChunk < job_.chunkRows) return true;
        if (!send()) return false;
        sent_ += inChunk;
        inChunk = 0;
        if (job_.onChunk) job_.onChunk({sent_, total_});
        return true;
    };

    PagedRead pages(source().get(), job_.table.sourceName(), job_.table.where, "*", job_.pageRows);
    db::Query page;
    for (;;) {
        // Only the page read is guarded here; a row that cannot be turned into statements is
        // caught in take() and goes through fail().
        try {
            if (!pages.next(page)) break;
        } catch (const std::exception& e) {
            // Nothing was refused: the open transaction rolls back as it closes, unreported.
            return sourceUnreadable(e.what());
        }
        for (page.first(); !page.eof(); page.next())
            if (!take(page)) return false;
    }
    for (const std::string& sql : job_.statementsLast) add(sql);
    // Sends the remainder: of 250 rows in chunks of 100, the last 50 go here. It runs even without
    // rows left, since the delete and the handler's own statements may still be waiting.
    if (!send()) return false;
    sent_ += inChunk;
    return once ? transaction.commit() : true;
}

}  // namespace host
