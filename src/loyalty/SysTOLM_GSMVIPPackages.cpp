/*
 * Refreshes the store's packages from head office's table, with CO taken from the trigger;
 * CardCharge is carried as a number, while the card type and contract code travel as plain text
 * columns.
 */
#include "host/server/Server.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyMasters.h"

namespace loyalty {

using namespace host::col;

bool gsmvpk_Process_Packages(host::Server& S) {
    return refreshWholeTable(S, {"POSVIPPackage", "GSMVIPPackage",
                                 {fixed("CO", S.RemoteTrigger.CO), text("VIPPackCode"), text("Description"),
                                  text("CardType"), number("CardCharge"), text("RewardMthd"), text("VIPContCode"),
                                  text("DTODate"), text("DTOTime"), text("DTOUser"), text("DTOMacID")},
                                 " - Source Data not Found"});
}

}  // namespace loyalty
