/*
 * Replaces STKCategory3 rows through a job built from eight text columns, returning the bool of
 * host::replaceRows unchanged.
 */
#include "host/server/Server.h"
#include "stock/StockReference.h"

namespace stock {

using namespace host::col;

bool stkc3_Process(host::Server& S) {
    // Category2 travels as a plain column; nothing here checks it against another table.
    return host::replaceRows(
        S, readFirstJob(S, companyTable(S, "STKCategory3",
                                        {text("CO"), text("Category3"), text("Description"), text("Category2"),
                                         text("DTODate"), text("DTOTime"), text("DTOUser"), text("DTOMacID")},
                                        "SQL Error Reading : STKCategory3\r")));
}

}  // namespace stock
