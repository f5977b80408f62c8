/*
 * Refreshes the store's card types from head office's table, writing the trigger's company into CO
 * instead of the source row's value and naming the trigger's StockCode when no source data is
 * found.
 */
#include "host/server/Server.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyMasters.h"

namespace loyalty {

using namespace host::col;

bool gsmvct_Process_CardTypes(host::Server& S) {
    return refreshWholeTable(S, {"POSVIPCardTypes", "GSMVIPCardTypes",
                                 {fixed("CO", S.RemoteTrigger.CO), text("CardType"), text("Description"),
                                  text("VIPContCode"), text("DTODate"), text("DTOTime"), text("DTOUser"),
                                  text("DTOMacID")},
                                 " - Source Data not Found : " + S.RemoteTrigger.StockCode});
}

}  // namespace loyalty
