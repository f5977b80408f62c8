/*
 * Refreshes the store's member categories from head office's table, with CO taken from the trigger
 * and the other columns from the source rows; the not-found message carries the trigger's
 * StockCode.
 */
#include "host/server/Server.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyMasters.h"

namespace loyalty {

using namespace host::col;

bool gsmvca_Process_Categories(host::Server& S) {
    return refreshWholeTable(S, {"POSVIPCategory", "GSMVIPCategory",
                                 {fixed("CO", S.RemoteTrigger.CO), text("VIPCatCode"), text("Description"),
                                  text("DTODate"), text("DTOTime"), text("DTOUser"), text("DTOMacID")},
                                 " - Source Data not Found : " + S.RemoteTrigger.StockCode});
}

}  // namespace loyalty
