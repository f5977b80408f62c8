/*
 * Replaces the supplier rows of a stock code by head office's, starting from the usual per-item
 * table and widening its filter.
 */
#include "globalmasters/GlobalStockMaster.h"
#include "globalmasters/GroupReference.h"
#include "host/server/Server.h"

namespace globalmasters {

using namespace host::col;

// Suppliers belong to the stock code: every link code's rows are read and replaced.
bool gsmasa_Process(host::Server& S) {
    host::ReplaceTable suppliers =
        itemTable(S, "GSMAltSuppliers",
                  {text("StockCode"), text("LinkCode"), text("Account"), text("Name"), text("SuppCode"),
                   number("Units"), text("PackSize"), number("PackCase"), number("CasePall"), text("ReOrderType"),
                   text("DTODate"), text("DTOTime"), text("DTOUser"), text("DTOMacID")},
                  " SQL Error Reading GSMAltSuppliers : ");
    // itemTable has filtered on both codes, so the filter is overwritten here. A trigger for 100/A
    // then also replaces the rows of 100/B, while a read error still names 100/A.
    suppliers.where = host::keyWhere({{"StockCode", S.RemoteTrigger.StockCode}});
    return replaceItemRows(S, {std::move(suppliers)});
}

}  // namespace globalmasters
