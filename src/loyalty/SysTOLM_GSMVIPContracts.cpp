/*
 * Refreshes the store's contracts from head office's table, with CO taken from the trigger; the
 * rate is carried as a number and the term as an integer, the remaining columns as text.
 */
#include "host/server/Server.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyMasters.h"

namespace loyalty {

using namespace host::col;

bool gsmvcr_Process_Contracts(host::Server& S) {
    return refreshWholeTable(S, {"POSVIPContracts", "GSMVIPContracts",
                                 {fixed("CO", S.RemoteTrigger.CO), text("VIPContCode"), text("Description"),
                                  text("DeviceName"), number("ContractRate"), integer("ContractTerm"),
                                  text("DTODate"), text("DTOTime"), text("DTOUser"), text("DTOMacID")},
                                 " - Source Data not Found"});
}

}  // namespace loyalty
