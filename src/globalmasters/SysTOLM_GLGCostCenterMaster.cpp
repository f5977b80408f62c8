/*
 * Replaces the store's GLGCostCenterMaster rows by head office's. ledgerJob describes the seven
 * text columns and replaceRows runs the job.
 */
#include "globalmasters/CreditorLedger.h"

namespace globalmasters {

using namespace host::col;

bool glgccm_Process(host::Server& S) {
    return host::replaceRows(S, ledgerJob(S, "GLGCostCenterMaster",
                                          {text("CO"), text("CostCenter"), text("Description"), text("DTODate"),
                                           text("DTOTime"), text("DTOUser"), text("DTOMacID")}));
}

}  // namespace globalmasters
