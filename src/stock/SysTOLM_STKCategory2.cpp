/*
 * Replaces the company's STKCategory2 rows through one single-table job; each row carries its
 * Category1 code along, but the STKCategory1 table itself is not part of the job.
 */
#include "host/server/Server.h"
#include "stock/StockReference.h"

namespace stock {

using namespace host::col;

bool stkc2_Process(host::Server& S) {
    return host::replaceRows(
        S, readFirstJob(S, companyTable(S, "STKCategory2",
                                        {text("CO"), text("Category2"), text("Description"), text("Category1"),
                                         text("DTODate"), text("DTOTime"), text("DTOUser"), text("DTOMacID")},
                                        "SQL Error Reading : STKCategory2\r")));
}

}  // namespace stock
