#include "platform/db/SqliteConnection.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include <sqlite3.h>

#include "platform/db/Error.h"
#include "platform/db/SqliteJournal.h"
#include "platform/db/SqliteRules.h"
#include "platform/os/Format.h"

namespace db {

namespace {

// SQLite's answer when another connection held the lock past the busy time-out. Not
// SQLITE_LOCKED: without a shared cache it is a conflict inside this connection's own work,
// which comes back every time and must fail its row rather than keep it claimed.
Error sqliteError(sqlite3* db) {
    const int code = sqlite3_errcode(db) & 0xff;
    const bool busy = code == SQLITE_BUSY;
    return Error(sqlite3_errmsg(db), busy ? Error::Cause::Busy : Error::Cause::Statement);
}

// A column declared as a floating-point number, as the SQLite ODBC driver tells one: REAL,
// FLOAT, DOUBLE or NUMERIC, but nothing SQLite's affinity rules take for a whole number, a text
// or a blob first. Such a column can hold an infinity.
bool floatingDeclaration(const char* declared) {
    if (!declared) return false;
    const std::string type = os::upper(declared);
    auto has = [&](const char* word) { return type.find(word) != std::string::npos; };
    if (has("INT") || has("CHAR") || has("CLOB") || has("TEXT") || has("BLOB")) return false;
    return has("REAL") || has("FLOA") || has("DOUB") || has("NUMERIC");
}

// A prepared statement that is finalized whatever happens.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (!db_) throw Error("Connection is closed", Error::Cause::ConnectionLost);
        // SQLite reads up to a NUL and takes the rest for the end of the text.
        if (sql.find('\0') != std::string::npos) throw Error("The SQL text holds a NUL character");
        const char* tail = nullptr;
        // The length counts the string's own terminating NUL: SQLite then reads the text where
        // it stands instead of copying it first.
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size() + 1), &stmt_, &tail) != SQLITE_OK)
            throw sqliteError(db_);
        // SQLite prepares the first statement and leaves the rest: run as it stands, a second
        // statement would be dropped without a word. Blanks and comments may follow.
        const char* end = sql.data() + sql.size();
        if (tail && tail < end) {
            sqlite3_stmt* rest = nullptr;
            int rc = sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &rest, nullptr);
            sqlite3_finalize(rest);
            if (rc != SQLITE_OK || rest) {
                sqlite3_finalize(stmt_);
                throw Error("Only one SQL statement is allowed in one command: " + sql);
            }
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    // SQLITE_ROW or SQLITE_DONE; anything else throws with the database's message.
    int step() {
        if (!stmt_) return SQLITE_DONE;  // only blanks or a comment
        int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw sqliteError(db_);
        return rc;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

void configureSqlite() {
    // Once a second thread has run in the process (the claims' keeper starts one per cycle), every
    // lock is a locked instruction: SQLite's own allocation lock alone then cost about a tenth of a
    // stock master download.
    if (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) != SQLITE_OK)
        throw std::logic_error("SQLite's settings are made before it opens its first database");
}

NativeSqliteLink::NativeSqliteLink(const std::string& path, int busyTimeoutMilliseconds) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw Error("Cannot open database \"" + path + "\": " + message);
    }
    sqlite3_busy_timeout(db_, busyTimeoutMilliseconds);
    if (registerSqliteRules(db_) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db_);
        close();
        throw Error("Cannot register the SQL Server rules on \"" + path + "\": " + message);
    }
}

NativeSqliteLink::~NativeSqliteLink() { close(); }

void NativeSqliteLink::close() {
    if (!db_) return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    inTransaction_ = false;
}

std::int64_t NativeSqliteLink::run(const std::string& sql) {
    Statement s(db_, sql);
    sqlite3_int64 before = sqlite3_total_changes64(db_);
    while (s.step() == SQLITE_ROW) {
    }
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE until the next one
    // completes, so after any other statement it would still be that earlier count. When the
    // running total has not moved, this statement changed nothing; when it has, the statement
    // was a write and sqlite3_changes is its own count (rows written by triggers left out).
    if (sqlite3_total_changes64(db_) == before) return 0;
    return sqlite3_changes64(db_);
}

std::int64_t NativeSqliteLink::runBound(const std::string& sql, const std::vector<std::string_view>& blobs) {
    Statement s(db_, sql);
    sqlite3_stmt* stmt = s.get();
    int markers = stmt ? sqlite3_bind_parameter_count(stmt) : 0;
    if (markers != static_cast<int>(blobs.size()))
        throw Error("The statement has " + std::to_string(markers) + " parameter markers for " +
                    std::to_string(blobs.size()) + " values: " + sql);
    for (std::size_t i = 0; i < blobs.size(); ++i) {
        // Never a null pointer, which SQLite would bind as NULL: an empty value is a BLOB of
        // no bytes. SQLITE_STATIC: the bytes outlive the statement, no copy of a large file.
        static const char none = 0;
        const char* data = blobs[i].empty() ? &none : blobs[i].data();
        if (sqlite3_bind_blob64(stmt, static_cast<int>(i + 1), data, blobs[i].size(), SQLITE_STATIC) != SQLITE_OK)
            throw Error(sqlite3_errmsg(db_));
    }
    sqlite3_int64 before = sqlite3_total_changes64(db_);
    while (s.step() == SQLITE_ROW) {
    }
    if (sqlite3_total_changes64(db_) == before) return 0;
    return sqlite3_changes64(db_);
}

bool NativeSqliteLink::hasRow(const std::string& sql) {
    Statement s(db_, sql);
    return s.step() == SQLITE_ROW;
}

ResultSet NativeSqliteLink::fetch(const std::string& sql) {
    Statement s(db_, sql);
    ResultSet result;
    sqlite3_stmt* stmt = s.get();
    int columns = stmt ? sqlite3_column_count(stmt) : 0;
    for (int i = 0; i < columns; ++i) {
        result.columns.emplace_back(sqlite3_column_name(stmt, i));
        result.floating.push_back(floatingDeclaration(sqlite3_column_decltype(stmt, i)));
    }
    while (s.step() == SQLITE_ROW) {
        std::vector<Cell> row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int i = 0; i < columns; ++i) {
            const int type = sqlite3_column_type(stmt, i);
            switch (type) {
                case SQLITE_NULL:
                    row.emplace_back(std::nullopt);
                    break;
                case SQLITE_FLOAT: {
                    // SQLite's own text form may use an exponent; the server's numbers never do.
                    // An infinity, which has no such form, arrives in SQLite's words ("Inf",
                    // "-Inf") as the ODBC driver hands it over: the writer that meets it refuses
                    // it naming its column, on both paths alike.
                    const double value = sqlite3_column_double(stmt, i);
                    if (std::isfinite(value)) {
                        row.emplace_back(os::formatNumber(value));
                        break;
                    }
                    [[fallthrough]];
                }
                default: {
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                    auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(stmt, i));
                    // A text ends at its first NUL, as it does on the ODBC path; a BLOB is kept
                    // byte for byte.
                    if (text && type == SQLITE_TEXT) bytes = ::strnlen(text, bytes);
                    row.emplace_back(std::string(text ? text : "", bytes));
                }
            }
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

void NativeSqliteLink::begin() {
    run("BEGIN IMMEDIATE");
    inTransaction_ = true;
}

void NativeSqliteLink::commit() {
    run("COMMIT");
    inTransaction_ = false;
}

void NativeSqliteLink::rollback() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    // SQLite may already have rolled back by itself (a full disk, an interrupted statement).
    if (db_ && !sqlite3_get_autocommit(db_)) run("ROLLBACK");
}

void NativeSqliteLink::script(const std::string& sql) {
    if (!db_) throw Error("Connection is closed", Error::Cause::ConnectionLost);
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string message = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw Error(message);
    }
}

SqliteConnection::SqliteConnection(const std::string& path, const os::Clock* clock, std::unique_ptr<StatementLog> log,
                                   int busyTimeoutMilliseconds)
    : TranslatingConnection(std::make_unique<NativeSqliteLink>(path, busyTimeoutMilliseconds), clock, "SQLite " + path,
                            std::move(log)) {
    requireSqliteJournal(link(), path);
}

sqlite3* SqliteConnection::handle() const {
    return static_cast<const NativeSqliteLink&>(link()).handle();
}

void SqliteConnection::executeScript(const std::string& sql) { static_cast<NativeSqliteLink&>(link()).script(sql); }

}  // namespace db
