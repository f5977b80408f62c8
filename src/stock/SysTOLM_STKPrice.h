#pragma once
// The selling price download: one price row of an item from head office into the store.
namespace host {
struct Server;
}  // namespace host

namespace stock {

// Head-office pass: reads RemoteTrigger, leaves a failure's text in its ReturnMsg.
bool stksp_Process(host::Server& S);

}  // namespace stock
