/*
 * Replaces the store's STKMstAssItems rows of the trigger's item by head office's; the handler's
 * result is that of replaceRows, and no offline till is notified.
 */
#include "host/server/Server.h"
#include "stock/StockItemLists.h"

namespace stock {

using namespace host::col;

bool stkass_Process(host::Server& S) {
    return host::replaceRows(
        S, itemJob(S, {itemTable(S, "STKMstAssItems",
                                 {text("CO"), text("Branch"), text("StockCode"), text("LinkCode"), text("AssStockCode"),
                                  text("AssLinkCode"), text("AssDescription1"), text("OEMNumber"), text("OEMBrand"),
                                  text("EANNumber")},
                                 "STKMstAssItems")}));
}

}  // namespace stock
