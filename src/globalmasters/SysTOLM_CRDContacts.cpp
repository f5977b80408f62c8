/*
 * Replaces CRDContacts rows by head office's. The job sets creditorJob's last argument to true, as
 * the CRDMaster refresh does, where the creditor code tables leave it at its default.
 */
#include "globalmasters/CreditorLedger.h"

namespace globalmasters {

using namespace host::col;

bool crdacu_Process(host::Server& S) {
    return host::replaceRows(
        S, creditorJob(S, "CRDContacts",
                       {text("CO"), text("Branch"), text("Account"), text("ContactName"), text("Designation"),
                        text("Telephone"), text("Cellphone"), text("Fax"), text("EMail"), text("DTODate"),
                        text("DTOTime"), text("DTOUser"), text("DTOMacID")},
                       true));
}

}  // namespace globalmasters
