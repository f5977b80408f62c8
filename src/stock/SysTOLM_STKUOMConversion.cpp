/*
 * Builds one replacement job for the company's STKUOMConversion rows and returns the result of
 * running it; ConversionRate is the one column not listed as text.
 */
#include "host/server/Server.h"
#include "stock/StockReference.h"

namespace stock {

using namespace host::col;

bool stkumc_Process(host::Server& S) {
    return host::replaceRows(
        S, clearingJob(S, companyTable(S, "STKUOMConversion",
                                       {text("CO"), text("ConversionID"), text("FromUnitID"), text("ToUnitID"),
                                        number("ConversionRate")},
                                       "SQL Error Reading stkucands: ", "ConversionID")));
}

}  // namespace stock
