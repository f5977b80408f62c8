#pragma once

namespace host {
struct Server;
}

namespace icdocs {

// Head-office "PURORD": head office's copy of the order replaces the store's; the head-office
// trigger is "9" on success, otherwise its ReturnMsg says what failed.
bool stolm_po_Download_Order(host::Server& S);

}  // namespace icdocs
