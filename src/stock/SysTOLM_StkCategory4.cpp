/*
 * Replaces STKCategory4 rows through host::replaceRows, with readFirstJob's job passed on
 * unaltered.
 */
#include "host/server/Server.h"
#include "stock/StockReference.h"

namespace stock {

using namespace host::col;

bool stkc4_Process(host::Server& S) {
    // The DTO date and time are declared as text like the other columns, so no date type is
    // requested here.
    return host::replaceRows(
        S, readFirstJob(S, companyTable(S, "STKCategory4",
                                        {text("CO"), text("Category4"), text("Description"), text("Category3"),
                                         text("DTODate"), text("DTOTime"), text("DTOUser"), text("DTOMacID")},
                                        "SQL Error Reading : STKCategory4\r")));
}

}  // namespace stock
