/*
 * Replaces the store's CRDCategory rows by head office's. creditorJob describes the table and its
 * seven text columns, and replaceRows runs the job.
 */
#include "globalmasters/CreditorLedger.h"

namespace globalmasters {

using namespace host::col;

bool crdcat_Process(host::Server& S) {
    return host::replaceRows(S, creditorJob(S, "CRDCategory",
                                            {text("CO"), text("Category"), text("Description"), text("DTODate"),
                                             text("DTOTime"), text("DTOUser"), text("DTOMacID")}));
}

}  // namespace globalmasters
