#pragma once
// What the loyalty master downloads share: a store table emptied and refilled from its
// head-office table, every row under the trigger's company unless the table keeps its own.
#include <string>
#include <vector>

#include "host/copy/ReplaceRows.h"

namespace host {
struct Server;
}

namespace loyalty {

struct WholeTable {
    std::string storeTable;
    std::string sourceTable;
    std::vector<host::ReplaceColumn> columns;  // in the order written
    std::string notFound;                      // after "[" TxTp "]"
};

// Reads the head-office table whole; with rows, replaces the store table whole in one
// transaction. No rows, or a read that fails, leaves the store table as it was.
bool refreshWholeTable(host::Server& S, const WholeTable& table);

}  // namespace loyalty
