#include "platform/db/SqliteJournal.h"

#include <sqlite3.h>

#include "platform/db/Error.h"
#include "platform/db/SqliteLink.h"
#include "platform/os/Format.h"

namespace db {

namespace {

std::string firstValue(SqliteLink& link, const std::string& sql) {
    ResultSet r = link.fetch(sql);
    // No row, no column and NULL all become "", which matches neither "wal" nor "2", so the checks
    // below refuse them.
    if (r.rows.empty() || r.rows[0].empty() || !r.rows[0][0]) return "";
    return *r.rows[0][0];
}

}  // namespace

void createSqliteDatabase(const std::string& path) {
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string mode;
    if (rc == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(handle, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
        // A failed step leaves rc at SQLITE_OK and mode empty; the mode check at the end then
        // reports it with SQLite's message.
        if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    // The text belongs to the handle, so it is copied before the close.
    std::string message = handle ? sqlite3_errmsg(handle) : "out of memory";
    sqlite3_close_v2(handle);
    if (rc != SQLITE_OK) throw Error("Cannot create database \"" + path + "\": " + message);
    if (os::lower(mode) != "wal")
        throw Error("Cannot put database \"" + path + "\" in WAL mode: " + (mode.empty() ? message : "it stays \"" + mode + "\""));
}

void requireSqliteJournal(SqliteLink& link, const std::string& path) {
    link.run("PRAGMA synchronous=FULL");
    if (path == ":memory:") return;  // nothing on disk to lose
    std::string mode = os::lower(firstValue(link, "PRAGMA journal_mode"));
    if (mode != "wal")
        throw Error("The SQLite database \"" + path + "\" uses the journal mode \"" + mode +
                    "\": the server runs only on files in WAL mode (set it once with PRAGMA journal_mode=WAL)");
    // 2 is FULL; a driver or build that ignored the pragma is caught here, not at a power failure.
    std::string sync = firstValue(link, "PRAGMA synchronous");
    if (sync != "2")
        throw Error("The SQLite database \"" + path + "\" did not take synchronous=FULL (it reads \"" + sync + "\")");
}

}  // namespace db
