#include "platform/db/SqliteRules.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

#include "platform/db/SqliteRulesImpl.inc"

namespace db {

int registerSqliteRules(sqlite3* db) { return registerAll(db); }

}  // namespace db
