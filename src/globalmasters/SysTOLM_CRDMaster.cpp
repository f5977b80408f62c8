#include "globalmasters/CreditorLayouts.h"
#include "globalmasters/CreditorLedger.h"

namespace globalmasters {

// Every type beginning "CRDMS" is the same refresh of the account's master row. A creditor
// head office no longer has stays at the store: no type removes one.
bool crdms_Process(host::Server& S) {
    return host::replaceRows(S, creditorJob(S, "CRDMaster", host::replaceColumns(layouts::CRDMaster), true));
}

}  // namespace globalmasters
