// The loadable form of the embedded backend's collation and functions, for connections
// that reach a SQLite file through the SQLite ODBC driver (its LoadExt attribute).
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <charconv>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/db/SqliteRulesImpl.inc"

extern "C" int sqlite3_tolmsqlite_init(sqlite3* db, char**, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    return registerAll(db);
}

extern "C" int sqlite3_extension_init(sqlite3* db, char** err, const sqlite3_api_routines* api) {
    return sqlite3_tolmsqlite_init(db, err, api);
}
