/*
 * Replaces the store's CRDRebateCode rows by head office's through creditorJob and replaceRows.
 * All eleven columns are copied as text, the claim code and GLAcNo among them.
 */
#include "globalmasters/CreditorLedger.h"

namespace globalmasters {

using namespace host::col;

bool crdreb_Process(host::Server& S) {
    return host::replaceRows(S, creditorJob(S, "CRDRebateCode",
                                            {text("CO"), text("RebateCode"), text("Description"), text("ShortName"),
                                             text("RebateType"), text("ClaimCode"), text("GLAcNo"), text("DTODate"),
                                             text("DTOTime"), text("DTOUser"), text("DTOMacID")}));
}

}  // namespace globalmasters
