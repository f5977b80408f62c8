#pragma once

namespace host {
struct Server;
}

namespace icdocs {

// A sale to this company, uploaded by the seller's store, becomes a goods-received voucher
// here ("STKGRV", type "G"; another document type a return, "STKRTD", type "R"), once, with
// the items this company lacks ranged from the global stock master first.
bool stkgrv_Create_GRV(host::Server& S);

}  // namespace icdocs
