/*
 * Replaces the store's CRDClaimRsn rows by head office's through creditorJob and replaceRows. The
 * account numbers GLAcNo and ExGLAcNo are copied as text, while GLSubAccNo is the one column read
 * as a whole number.
 */
#include "globalmasters/CreditorLedger.h"

namespace globalmasters {

using namespace host::col;

bool crdclt_Process(host::Server& S) {
    return host::replaceRows(
        S, creditorJob(S, "CRDClaimRsn",
                       {text("CO"), text("ClaimCode"), text("Description"), text("ShortName"), text("UpdateStockValue"),
                        text("UpdateRebate"), text("GLAcNo"), text("PriceDifference"), text("ExGLAcNo"),
                        text("DTODate"), text("DTOTime"), text("DTOUser"), text("DTOMacID"), text("OtherIncome"),
                        text("SettlementDisc"), text("TallyClaim"), integer("GLSubAccNo")}));
}

}  // namespace globalmasters
