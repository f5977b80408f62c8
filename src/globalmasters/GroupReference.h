#pragma once
// What the global reference units share: the group-wide tables have no company column, so a
// table is read and replaced whole, and the lists of one item by its stock and link code.
#include <string>
#include <vector>

#include "host/copy/ReplaceRows.h"

namespace globalmasters {

// The whole of one group-wide table.
host::ReplaceTable wholeTable(std::string table, std::vector<host::ReplaceColumn> columns, std::string readError,
                              std::string orderBy = "");

// The trigger item's rows of a per-item table, keyed by stock code and link code. A failed read
// is reported as "[" TxTp "]", the read text, the item and the database's words.
host::ReplaceTable itemTable(const host::Server& S, std::string table, std::vector<host::ReplaceColumn> columns,
                             const std::string& readText);

// Categories 1 to 4: the level's own columns, then the six statistics columns every store
// computes for itself, written empty and zero whatever head office holds.
host::ReplaceJob categoryJob(const host::Server& S, int level, std::vector<host::ReplaceColumn> columns);

// Brands and the units-of-measure family: the store's table follows head office's, emptied when
// head office holds none. The row's failure text begins with the handler's message, so a
// refused batch leaves the database's own words there.
bool replaceFollowingTable(host::Server& S, host::ReplaceTable table);

// Replaces the store's rows of the trigger's item (stock code, link code) in one or more
// tables by head office's, in one transaction. No rows at head office leaves the store's rows
// and fails; a refused batch fails with the database's own message.
bool replaceItemRows(host::Server& S, std::vector<host::ReplaceTable> tables);

}  // namespace globalmasters
