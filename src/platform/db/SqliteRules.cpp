/*
 * Hands the SQLite connection to registerAll and returns its result code unchanged.
 */
#include "platform/db/SqliteRules.h"

#include <sqlite3.h>

#include <charconv>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/db/SqliteRulesImpl.inc"

namespace db {

int registerSqliteRules(sqlite3* db) { return registerAll(db); }

}  // namespace db
