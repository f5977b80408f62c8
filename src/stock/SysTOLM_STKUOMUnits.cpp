/*
 * Builds one replacement job for the company's STKUOMUnits rows and returns the result of running
 * it; the two decimals limits are listed as integers, the rest as text.
 */
#include "host/server/Server.h"
#include "stock/StockReference.h"

namespace stock {

using namespace host::col;

bool stkuom_Process(host::Server& S) {
    return host::replaceRows(
        S, clearingJob(S, companyTable(S, "STKUOMUnits",
                                       {text("CO"), text("UnitID"), text("UnitName"), integer("MinDecimals"),
                                        integer("MaxDecimals")},
                                       "SQL Error Reading [STKUOMUnits] : ", "UnitID")));
}

}  // namespace stock
