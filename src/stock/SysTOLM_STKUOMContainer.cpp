/*
 * Builds one replacement job for the company's STKUOMContainer rows and returns the result of
 * running it; Size is listed as a number, Returnable as a flag, the rest as text.
 */
#include "host/server/Server.h"
#include "stock/StockReference.h"

namespace stock {

using namespace host::col;

bool stkpct_Process(host::Server& S) {
    return host::replaceRows(
        S, clearingJob(S, companyTable(S, "STKUOMContainer",
                                       {text("CO"), text("ContainerID"), text("Material"), text("Name"),
                                        flag("Returnable"), number("Size"), text("UnitOfMeasurement")},
                                       "SQL Error Reading stkpcands: ", "ContainerID")));
}

}  // namespace stock
