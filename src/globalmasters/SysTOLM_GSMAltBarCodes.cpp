/*
 * Replaces the alternate barcodes of the trigger's item, matched on stock code and link code
 * together. When head office has no rows for that pair, the store keeps its barcodes and the
 * handler fails.
 */
#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

bool gsmab_Process(host::Server& S) {
    return replaceItemRows(S, {itemTable(S, "GSMAltBarcodes",
                                         {text("StockCode"), text("LinkCode"), text("BarCode"), text("Description1"),
                                          text("DTODate"), text("DTOTime"), text("DTOUser"), text("DTOMacID")},
                                         " SQL Error Reading GSMAltBarcodes : ")});
}

}  // namespace globalmasters
