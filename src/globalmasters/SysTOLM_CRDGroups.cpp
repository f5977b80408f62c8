/*
 * Replaces the store's CRDGroups rows by head office's. creditorJob describes the seven text
 * columns and replaceRows does the reading and writing.
 */
#include "globalmasters/CreditorLedger.h"

namespace globalmasters {

using namespace host::col;

bool crdgrp_Process(host::Server& S) {
    return host::replaceRows(S, creditorJob(S, "CRDGroups",
                                            {text("CO"), text("GroupCode"), text("Description"), text("DTODate"),
                                             text("DTOTime"), text("DTOUser"), text("DTOMacID")}));
}

}  // namespace globalmasters
