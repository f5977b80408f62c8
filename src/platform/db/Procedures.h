#pragma once
#include <string_view>
#include <vector>

#include "platform/db/ResultSet.h"
#include "platform/db/SqliteLink.h"

namespace db {

// The suite's database procedures that the server calls with EXEC, as the embedded backend
// provides them: C++ over the link, reading and writing the company database's own tables.
struct Procedure {
    std::string_view name;  // upper case
    // True: the procedure commits its own work and must not run inside an open transaction.
    bool ownTransaction;
    ResultSet (*run)(SqliteLink& link, const std::vector<Cell>& arguments);
};

// The procedure of that (upper-case) name, or null when the backend has none.
const Procedure* findProcedure(std::string_view name);

}  // namespace db
