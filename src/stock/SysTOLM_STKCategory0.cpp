/*
 * Replaces the company's STKCategory0 rows: the column list describes the table, readFirstJob
 * turns that description into a job, and host::replaceRows runs it, its result going back to the
 * caller as it is.
 */
#include "host/server/Server.h"
#include "stock/StockReference.h"

namespace stock {

using namespace host::col;

bool stkc0_Process(host::Server& S) {
    return host::replaceRows(
        S, readFirstJob(S, companyTable(S, "STKCategory0",
                                        {text("CO"), text("Category0"), text("Description"), text("DTODate"),
                                         text("DTOTime"), text("DTOUser"), text("DTOMacID"), integer("GLAccNo"),
                                         integer("GLSubAccNo"), text("GLPostGroupCode"), integer("OnlineID")},
                                        "SQL Error Reading : STKCategory0\r")));
}

}  // namespace stock
