#pragma once

namespace host {
struct Server;
}

namespace icdocs {

// A return that a company of the group made to this company (head office "GSMCRN", queued by
// the returner's upload) is parked here as a point-of-sale credit note ("ICOCRN", "C") on the
// returner's debtor account, once: a note already parked for the return ends the row "9"
// without a second one.
bool stkrtd_Create_CreditNote(host::Server& S);

}  // namespace icdocs
