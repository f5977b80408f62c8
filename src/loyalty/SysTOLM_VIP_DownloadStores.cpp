#include "host/server/Server.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyMasters.h"

namespace loyalty {

using namespace host::col;

// The store list keeps each store's own company: it is the list the uploads fan out to.
bool vipsto_Process_Stores(host::Server& S) {
    return refreshWholeTable(S, {"POSVIPStores", "GSMVIPStores",
                                 {text("CO"), text("COName"), text("Branch"), text("BRName"), text("Status")},
                                 " - Source Data not Found : " + S.RemoteTrigger.StockCode});
}

}  // namespace loyalty
