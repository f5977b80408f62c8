/*
 * Replaces the store's supplier rows of the trigger's stock code by head office's, then notifies
 * the offline tills.
 */
#include "host/server/Server.h"
#include "stock/StockItemLists.h"

namespace stock {

using namespace host::col;

// Suppliers belong to the stock code: every link code's rows are replaced together.
bool stkasa_Process(host::Server& S) {
    // The trigger's company and branch are written as fixed values into every row.
    const host::TriggerRecord& T = S.RemoteTrigger;
    host::ReplaceTable suppliers =
        itemTable(S, "STKAltSuppliers",
                  {fixed("CO", T.CO), fixed("Branch", T.Branch), text("StockCode"), text("LinkCode"), text("Account"),
                   text("Name"), text("SuppCode"), number("Units"), text("PackSize"), number("PackCase"),
                   number("CasePall"), text("ReOrderType"), text("PinRuleCode"), text("DTODate"), text("DTOTime"),
                   text("DTOUser"), text("DTOMacID")},
                  "STKAltSuppliers", false);
    // Tills are notified only after the replacement has succeeded; a notification that fails still
    // makes the handler answer false.
    if (!host::replaceRows(S, itemJob(S, {std::move(suppliers)}))) return false;
    return notifyOfflineTills(S, "STKASA", [&](host::OTLTriggerFields& t) {
        t.Account = T.Account;
        t.Text1 = T.Text1;
    });
}

}  // namespace stock
