#include "host/server/Server.h"
#include "stock/StockItemLists.h"
#include "stock/StockLayouts.h"

namespace stock {

// Head office without barcodes of the item means the item has none: the store's go too, and the
// trigger still fails so that someone looks at an item that lost every barcode.
bool stkab_Process(host::Server& S) {
    host::ReplaceTable barcodes =
        itemTable(S, "STKAltBarcodes", host::replaceColumns(layouts::STKAltBarcodes), "STKALTBARCODES");
    if (!host::replaceRows(S, itemJob(S, {std::move(barcodes)}, host::WhenSourceEmpty::ClearTargetRows)))
        return false;
    return notifyOfflineTills(S, "STKABA", [&](host::OTLTriggerFields& t) { t.LinkCode = S.RemoteTrigger.LinkCode; });
}

}  // namespace stock
