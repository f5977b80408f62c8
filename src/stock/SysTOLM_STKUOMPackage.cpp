/*
 * Builds one replacement job for the company's STKUOMPackage rows and returns the result of
 * running it; both counts are listed as integers, but Size as a number.
 */
#include "host/server/Server.h"
#include "stock/StockReference.h"

namespace stock {

using namespace host::col;

bool stkpkg_Process(host::Server& S) {
    return host::replaceRows(
        S, clearingJob(S, companyTable(S, "STKUOMPackage",
                                       {text("CO"), text("PackageID"), integer("Count"), integer("ItemCount"),
                                        text("Name"), text("Pack"), number("Size"), text("UnitOfMeasurement")},
                                       "SQL Error Reading stkpkands: ", "PackageID")));
}

}  // namespace stock
