#include "host/copy/ReplaceRows.h"

#include <exception>
#include <string_view>

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "platform/db/Error.h"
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

namespace {
std::vector<std::string> names(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        std::string name = os::trim(std::string(text.substr(start, end - start)));
        if (!name.empty()) out.push_back(std::move(name));
        start = end + 1;
    }
    return out;
}
bool named(const std::vector<std::string>& list, const std::string& name) {
    for (const std::string& n : list)
        if (n == name) return true;
    return false;
}
}  // namespace

std::vector<ReplaceColumn> list(std::string_view columns, std::string_view integers, std::string_view numbers) {
    const std::vector<std::string> whole = names(integers), decimal = names(numbers);
    std::vector<ReplaceColumn> out;
    for (std::string& name : names(columns)) {
        if (named(whole, name)) out.push_back(integer(std::move(name)));
        else if (named(decimal, name)) out.push_back(number(std::move(name)));
        else out.push_back(text(std::move(name)));
    }
    return out;
}
}  // namespace col

namespace {

// A number text already in the form quotedNumber writes (the form the embedded backend reads
// a decimal column in): fixed notation, at most 15 significant digits, no needless zeros, no
// blanks. Read as a double it writes back as itself, so it is written as it stands; any other
// text takes the conversion, with its errors.
bool writtenAsItStands(std::string_view s) {
    std::size_t i = s.empty() || s[0] != '-' ? 0 : 1;
    const std::size_t whole = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    const std::size_t wholeDigits = i - whole;
    if (wholeDigits == 0 || (wholeDigits > 1 && s[whole] == '0')) return false;
    // Every digit before the point counts: a long whole number goes the long way.
    int significant = s[whole] == '0' ? 0 : static_cast<int>(wholeDigits);
    if (i < s.size()) {
        if (s[i] != '.' || i + 1 == s.size() || s.back() == '0') return false;
        for (++i; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            if (significant > 0 || s[i] != '0') ++significant;
        }
    }
    return significant > 0 && significant <= 15;
}

}  // namespace

std::string replaceValue(const ReplaceColumn& column, const db::Field& field) {
    auto cut = [&](std::string text) { return column.width ? os::leftChars(text, column.width) : text; };
    if (column.fixed) return column.kind == ColumnKind::Flag ? *column.fixed : quoted(cut(*column.fixed));
    if (column.nullAsNull && field.isNull()) return "NULL";
    switch (column.kind) {
        case ColumnKind::Integer: return quotedInteger(field.asInteger());
        case ColumnKind::Number: {
            if (!field.isNull()) {
                std::string text = field.asString();
                if (writtenAsItStands(text)) return quoted(text);
            }
            return quotedNumber(field.asFloat(), column.name);
        }
        // The suite's programs wrote yes as -1; a bit column stores that as 1, so 1 is what
        // the target must hold.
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

namespace {

// The columns of an every-column INSERT: the source row's, RecID left out, each with the kind
// the handler listed for it; an unlisted one that keeps a NULL, as a number when the source
// declares it a floating-point one (so that an infinity there fails the row naming it, where
// as text it would be stored as the word the driver wrote for it), else as text.
std::vector<ReplaceColumn> everyColumnOf(const ReplaceTable& table, const db::Query& row) {
    std::vector<ReplaceColumn> columns;
    const db::ResultSet& source = row.result();
    for (std::size_t i = 0; i < source.columns.size(); ++i) {
        const std::string& name = source.columns[i];
        std::string key = os::upper(name);
        if (key == "RECID") continue;
        ReplaceColumn c = source.isFloating(i) ? col::number(name) : col::text(name);
        c.nullAsNull = true;
        for (const ReplaceColumn& listed : table.columns)
            if (os::upper(listed.name) == key) c = listed;
        columns.push_back(std::move(c));
    }
    return columns;
}

}  // namespace

void InsertBuilder::resolve(const db::Query& row) {
    seen_ = row.result().columns;
    columns_ = table_.everyColumn ? everyColumnOf(table_, row) : table_.columns;
    index_.clear();
    head_ = "INSERT INTO " + table_.table + " ( ";
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const ReplaceColumn& c = columns_[i];
        index_.push_back(c.fixed ? -1 : row.result().columnIndex(c.sourceName()));
        if (i) head_ += ", ";
        head_ += "[" + c.name + "]";
    }
    head_ += " ) VALUES ( ";
}

std::string InsertBuilder::sql(const db::Query& row) {
    if (columns_.empty() || seen_ != row.result().columns) resolve(row);
    std::string out = head_;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const ReplaceColumn& c = columns_[i];
        if (i) out += ",";
        if (c.fixed) out += replaceValue(c, db::Field());
        // A column the row lacks: field() throws with the column's name.
        else out += replaceValue(c, index_[i] < 0 ? row.field(c.sourceName()) : row.fieldAt(static_cast<std::size_t>(index_[i])));
    }
    out += ")";
    return out;
}

std::string replaceInsertSql(const ReplaceTable& table, const db::Query& row) { return InsertBuilder(table).sql(row); }

std::string keyWhere(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string sql;
    for (const auto& [column, value] : keys) sql += (sql.empty() ? " WHERE [" : " AND [") + column + "] = " + quoted(value);
    return sql;
}

RowReplacement::RowReplacement(Server& server, ReplaceJob job)
    : S(server), job_(std::move(job)), source_(job_.tables.size()) {}

TriggerRecord& RowReplacement::trigger() {
    return job_.direction == Direction::Download ? S.RemoteTrigger : S.LocalTrigger;
}

DbLink& RowReplacement::source() {
    return job_.direction == Direction::Download ? S.gData.RemoteDB : S.gData.Vorlane;
}

bool RowReplacement::runTarget() {
    return job_.direction == Direction::Download ? S.gData.vlx_ExecSQL(1) : S.gData.rem_ExecSQL(1);
}

bool RowReplacement::fail(ReplaceResult result, std::size_t table, const std::string& message,
                          const std::string& logLine) {
    outcome_.kind = result;
    outcome_.table = table;
    outcome_.message = message;
    if (job_.placeOutcome) trigger().ReturnMsg = message;
    if (!logLine.empty()) svr_WriteLog(S, logLine);
    return false;
}

bool RowReplacement::writes(std::size_t table) const {
    const ReplaceTable& t = job_.tables[table];
    return !t.readOnly && (!t.onlyWhenSourceHasRows || source_[table].recordCount() > 0);
}

std::size_t RowReplacement::rowCount(std::size_t table) const {
    return table < source_.size() ? source_[table].recordCount() : 0;
}

bool RowReplacement::read() {
    outcome_ = ReplaceOutcome();
    if (job_.placeOutcome) trigger().ReturnMsg.clear();
    for (std::size_t i = 0; i < job_.tables.size(); ++i) {
        const ReplaceTable& t = job_.tables[i];
        const ReadStatus read = t.readReportRoutine.empty()
                                    ? readQuery(source_[i], source(), replaceReadSql(t))
                                    : readQueryReported(S, tableReadReport(t.sourceName(), t.readReportRoutine),
                                                        source_[i], source(), replaceReadSql(t));
        if (!read) {
            // A read that fails says nothing about what the source holds: the target keeps
            // its rows and the trigger fails with the database's own words.
            const std::string& logText = t.readErrorLog.empty() ? t.readError : t.readErrorLog;
            outcome_.databaseMessage = read.message;
            return fail(ReplaceResult::ReadFailed, i, t.readError + read.message, logText + read.message);
        }
    }
    for (std::size_t i = 0; i < job_.tables.size(); ++i) {
        const ReplaceTable& t = job_.tables[i];
        if (!t.rowsRequired || t.onlyWhenSourceHasRows || source_[i].recordCount() > 0) continue;
        if (job_.whenEmpty == WhenSourceEmpty::ClearTargetRows) {
            sfg_ClearSQL(S);
            for (std::size_t k = 0; k < job_.tables.size(); ++k)
                if (writes(k)) sfg_AddSQL(S, replaceDeleteSql(job_.tables[k]));
            runTarget();
        }
        const std::string& text = t.notFound.empty() ? job_.notFound : t.notFound;
        return fail(ReplaceResult::NotFound, i, text, text);
    }
    return true;
}

bool RowReplacement::write() {
    sfg_ClearSQL(S);
    try {
        if (!job_.insertOnly) {
            for (std::size_t i = 0; i < job_.tables.size(); ++i)
                if (writes(i)) sfg_AddSQL(S, replaceDeleteSql(job_.tables[i]));
        }
        for (const std::string& sql : job_.statementsBetween) sfg_AddSQL(S, sql);
        for (std::size_t i = 0; i < job_.tables.size(); ++i) {
            if (job_.tables[i].readOnly) continue;
            db::Query& rows = source_[i];
            InsertBuilder insert(job_.tables[i]);
            for (rows.first(); !rows.eof(); rows.next()) {
                sfg_AddSQL(S, insert.sql(rows));
                rows.releaseRecord();
                if (job_.tables[i].firstRowOnly) break;
            }
        }
        for (const std::string& sql : job_.statementsAfter) sfg_AddSQL(S, sql);
    } catch (const std::exception& e) {
        // A source row this table cannot take (a missing column, a number that is not one):
        // nothing of the half-built batch may run.
        sfg_ClearSQL(S);
        outcome_.databaseMessage = e.what();
        std::string message = job_.writeFailed.empty() ? e.what() : job_.writeFailed + "\r" + e.what();
        fail(ReplaceResult::WriteFailed, 0, message, job_.raiseUnbuildableRow ? "" : message);
        if (job_.raiseUnbuildableRow) throw db::Error(message);
        return false;
    }
    if (!runTarget()) {
        outcome_.databaseMessage = S.LastErrorText;
        const std::string& message = job_.writeFailed.empty() ? S.LastErrorText : job_.writeFailed;
        return fail(ReplaceResult::WriteFailed, 0, message, job_.writeFailed);
    }
    outcome_ = ReplaceOutcome{ReplaceResult::Replaced, "", 0, ""};
    // A store trigger is done only when its handler says so; the head-office pass marks its
    // own rows.
    if (job_.placeOutcome && job_.direction == Direction::Upload) S.LocalTrigger.Status = "9";
    return true;
}

bool replaceRows(Server& S, ReplaceJob job) {
    RowReplacement replacement(S, std::move(job));
    return replacement.read() && replacement.write();
}

ReplaceOutcome runReplacement(Server& S, ReplaceJob job) {
    job.placeOutcome = false;
    RowReplacement replacement(S, std::move(job));
    if (replacement.read()) replacement.write();
    return replacement.outcome();
}

// --- company-keyed downloads ----------------------------------------------------------------

std::string tagged(const TriggerRecord& trigger, const std::string& text) { return "[" + trigger.TxTp + "]" + text; }
std::string tagged(const Server& S, const std::string& text) { return tagged(S.RemoteTrigger, text); }

ReplaceTable companyTable(const Server& S, std::string table, std::vector<ReplaceColumn> columns,
                          std::string readError, std::string orderBy) {
    ReplaceTable t;
    t.table = std::move(table);
    t.where = " WHERE CO = " + quoted(S.RemoteTrigger.CO);
    t.orderBy = std::move(orderBy);
    t.columns = std::move(columns);
    t.readError = std::move(readError);
    return t;
}

ReplaceJob readFirstJob(const Server& S, ReplaceTable table) {
    ReplaceJob job;
    job.tables.push_back(std::move(table));
    job.whenEmpty = WhenSourceEmpty::KeepTargetRows;
    job.notFound = tagged(S, " - Source Data not Found : " + S.RemoteTrigger.StockCode);
    job.writeFailed = tagged(S, " - Failed to add data");
    return job;
}

ReplaceJob clearingJob(const Server& S, ReplaceTable table) {
    ReplaceJob job;
    job.tables.push_back(std::move(table));
    job.whenEmpty = WhenSourceEmpty::ClearTargetRows;
    job.notFound = tagged(S, " - Source Data not Found");
    // A refused batch has been reported by the executor; the dispatcher's text names the table.
    return job;
}

}  // namespace host
