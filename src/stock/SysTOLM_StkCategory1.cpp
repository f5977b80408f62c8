/*
 * Runs the STKCategory1 replacement as one nested call: companyTable describes nine text columns
 * and the read-error text, readFirstJob makes that a job, and host::replaceRows supplies the
 * returned bool.
 */
#include "host/server/Server.h"
#include "stock/StockReference.h"

namespace stock {

using namespace host::col;

bool stkc1_Process(host::Server& S) {
    return host::replaceRows(
        S, readFirstJob(S, companyTable(S, "STKCategory1",
                                        {text("CO"), text("Category1"), text("Description"), text("FoodLink"),
                                         text("DeptCode"), text("DTODate"), text("DTOTime"), text("DTOUser"),
                                         text("DTOMacID")},
                                        "SQL Error Reading : STKCategory1\r")));
}

}  // namespace stock
