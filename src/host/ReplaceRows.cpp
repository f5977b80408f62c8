/*
 * Turns a replacement job into SQL and runs it. read() opens one head-office query per table and
 * keeps it in source_; write() then walks those open queries to build deletes and inserts in SQL
 * batch 1, so read() must have succeeded first. Failures go through fail(), which sets the result,
 * ReturnMsg and the log together. Batch 1 is shared through the server, so it is cleared before
 * each use.
 */
#include "host/ReplaceRows.h"

#include <exception>

#include "host/Log.h"
#include "host/Server.h"
#include "host/SqlBatch.h"
#include "platform/os/Format.h"

namespace host {

ReplaceColumn ReplaceColumn::from(std::string sourceColumn) const {
    ReplaceColumn c = *this;
    c.source = std::move(sourceColumn);
    return c;
}

ReplaceColumn ReplaceColumn::cut(std::size_t characters) const {
    ReplaceColumn c = *this;
    c.width = characters;
    return c;
}

namespace col {
namespace {
ReplaceColumn of(std::string name, ColumnKind kind) {
    ReplaceColumn c;
    c.name = std::move(name);
    c.kind = kind;
    return c;
}
}  // namespace
ReplaceColumn text(std::string name) { return of(std::move(name), ColumnKind::Text); }
ReplaceColumn integer(std::string name) { return of(std::move(name), ColumnKind::Integer); }
ReplaceColumn number(std::string name) { return of(std::move(name), ColumnKind::Number); }
ReplaceColumn flag(std::string name) { return of(std::move(name), ColumnKind::Flag); }
ReplaceColumn fixed(std::string name, std::string value) {
    ReplaceColumn c = of(std::move(name), ColumnKind::Text);
    c.fixed = std::move(value);
    return c;
}
}  // namespace col

std::string replaceValue(const ReplaceColumn& column, const db::Field& field) {
    // The cut comes before the quoting, so it can never take off the closing quote. A width of 0
    // means uncut, and only texts are cut.
    auto cut = [&](std::string text) { return column.width ? os::leftChars(text, column.width) : text; };
    if (column.fixed) return column.kind == ColumnKind::Flag ? *column.fixed : quoted(cut(*column.fixed));
    switch (column.kind) {
        case ColumnKind::Integer: return quotedInteger(field.asInteger());
        case ColumnKind::Number: return quotedNumber(field.asFloat());
        // The suite's programs wrote yes as -1; a bit column stores that as 1, so 1 is what
        // the store must hold.
        case ColumnKind::Flag: return field.asBoolean() ? "1" : "0";
        case ColumnKind::Text: break;
    }
    return quoted(cut(field.asString()));
}

std::string replaceReadSql(const ReplaceTable& table) {
    std::string sql = "SELECT * FROM " + table.sourceName() + " WITH (NOLOCK) " + table.where;
    if (!table.orderBy.empty()) sql += " ORDER BY " + table.orderBy;
    return sql;
}

std::string replaceDeleteSql(const ReplaceTable& table) { return "DELETE FROM " + table.table + " " + table.where; }

// Names and values grow in the same pass and so stay paired: UnitID "KG" and MinDecimals 0 give (
// [UnitID], [MinDecimals] ) VALUES ( 'KG','0').
std::string replaceInsertSql(const ReplaceTable& table, const db::Query& row) {
    std::string names, values;
    for (const ReplaceColumn& c : table.columns) {
        if (!names.empty()) {
            names += ", ";
            values += ",";
        }
        names += "[" + c.name + "]";
        // A fixed column never touches the row, so head office need not have a column of that
        // name.
        values += replaceValue(c, c.fixed ? db::Field() : row.field(c.sourceName()));
    }
    return "INSERT INTO " + table.table + " ( " + names + " ) VALUES ( " + values + ")";
}

// source_ is sized from job_, not from job, which has been moved from by then; this relies on job_
// being declared before source_.
RowReplacement::RowReplacement(Server& server, ReplaceJob job)
    : S(server), job_(std::move(job)), source_(job_.tables.size()) {}

bool RowReplacement::fail(ReplaceResult result, const std::string& message, const std::string& logLine) {
    result_ = result;
    S.RemoteTrigger.ReturnMsg = message;
    if (!logLine.empty()) svr_WriteLog(S, logLine);
    return false;
}

std::size_t RowReplacement::rowCount(std::size_t table) const {
    return table < source_.size() ? source_[table].recordCount() : 0;
}

bool RowReplacement::read() {
    S.RemoteTrigger.ReturnMsg.clear();
    for (std::size_t i = 0; i < job_.tables.size(); ++i) {
        const ReplaceTable& t = job_.tables[i];
        try {
            source_[i].open(S.gData.RemoteDB.get(), replaceReadSql(t));
        } catch (const std::exception& e) {
            // A head-office read that fails says nothing about what head office holds: the
            // store keeps its rows and the trigger fails with the database's own words.
            failedTable_ = i;
            const std::string& logText = t.readErrorLog.empty() ? t.readError : t.readErrorLog;
            return fail(ReplaceResult::ReadFailed, t.readError + e.what(), logText + e.what());
        }
    }
    // Emptiness is judged only once every table has been read. Checked inside the loop above, an
    // empty first table could have its store rows deleted before the read of a second one fails.
    for (std::size_t i = 0; i < job_.tables.size(); ++i) {
        if (!job_.tables[i].rowsRequired || source_[i].recordCount() > 0) continue;
        failedTable_ = i;
        if (job_.whenEmpty == WhenSourceEmpty::ClearStoreRows) {
            sfg_ClearSQL(S);
            // One empty required table clears the store rows of all the job's tables, so that no
            // partial set of related rows remains.
            for (const ReplaceTable& t : job_.tables) sfg_AddSQL(S, replaceDeleteSql(t));
            S.gData.vlx_ExecSQL(1);
        }
        // The result is NotFound and false even when the store rows were cleared.
        return fail(ReplaceResult::NotFound, job_.notFound, job_.notFound);
    }
    return true;
}

bool RowReplacement::write() {
    sfg_ClearSQL(S);
    try {
        // All deletes precede the first insert; otherwise a later table's delete could remove rows
        // just inserted if two entries write the same store table.
        for (const ReplaceTable& t : job_.tables) sfg_AddSQL(S, replaceDeleteSql(t));
        for (std::size_t i = 0; i < job_.tables.size(); ++i) {
            db::Query& rows = source_[i];
            // An optional table without rows adds no insert here, so its delete alone leaves the
            // store's copy empty.
            for (rows.first(); !rows.eof(); rows.next()) {
                sfg_AddSQL(S, replaceInsertSql(job_.tables[i], rows));
                if (job_.tables[i].firstRowOnly) break;
            }
        }
    } catch (const std::exception& e) {
        // A head-office row this table cannot take (a missing column, a number that is not
        // one): nothing of the half-built batch may run.
        sfg_ClearSQL(S);
        std::string message = job_.writeFailed.empty() ? e.what() : job_.writeFailed + "\r" + e.what();
        return fail(ReplaceResult::WriteFailed, message, message);
    }
    // With an empty writeFailed this leaves ReturnMsg empty and adds no log line of its own.
    if (!S.gData.vlx_ExecSQL(1)) return fail(ReplaceResult::WriteFailed, job_.writeFailed, job_.writeFailed);
    result_ = ReplaceResult::Replaced;
    return true;
}

bool replaceRows(Server& S, ReplaceJob job) {
    RowReplacement replacement(S, std::move(job));
    return replacement.read() && replacement.write();
}

}  // namespace host
