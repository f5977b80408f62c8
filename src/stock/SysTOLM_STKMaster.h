#pragma once
// The stock master download of one item from head office, and its removal ("STKMSD").
namespace host {
struct Server;
}

namespace stock {

// Head-office pass: reads RemoteTrigger, leaves a failure's text in its ReturnMsg.
bool stkms_Process(host::Server& S);

}  // namespace stock
