/*
 * Replaces the store's STKBrands rows of the trigger's company by head office's; the columns
 * include no Branch, so brands are held per company.
 */
#include "host/server/Server.h"
#include "stock/StockReference.h"

namespace stock {

using namespace host::col;

bool stkbrd_Process(host::Server& S) {
    return host::replaceRows(
        S, clearingJob(S, companyTable(S, "STKBrands",
                                       {text("CO"), text("BrandID"), text("ParentID"), text("BrandName")},
                                       "SQL Error Reading STKBrands: ", "BrandID")));
}

}  // namespace stock
