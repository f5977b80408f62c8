/*
 * Replaces the GSMMstAssItems rows whose own stock and link code are the trigger's item. Rows
 * where that item stands only as AssStockCode and AssLinkCode fall outside the filter and stay
 * untouched.
 */
#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

bool gsmass_Process(host::Server& S) {
    return replaceItemRows(S,
                           {itemTable(S, "GSMMstAssItems",
                                      {text("StockCode"), text("LinkCode"), text("AssStockCode"), text("AssLinkCode"),
                                       text("AssDescription1"), text("OEMNumber"), text("OEMBrand"), text("EANNumber")},
                                      " SQL Error Reading GSMMstAssItems : ")});
}

}  // namespace globalmasters
