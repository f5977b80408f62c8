#pragma once
// The end of every loyalty upload: the head-office write and the fan-out rows that tell the
// other active stores, in one head-office transaction. Either head office holds the upload and
// every other store will hear of it, or nothing changed and the store trigger fails with the
// part that was refused.
#include <string>

#include "loyalty/LoyaltyFanOut.h"

namespace host {
struct Server;
}

namespace loyalty {

// Runs SQL batch 1 (the head-office write), then reads the active stores and writes their
// fan-out rows. On success the store trigger is marked done ("9"); on failure its ReturnMsg
// says which part failed: "[" TxTp "] - Failed to add data", the fan-out's own text, or the
// store list's read error. `routine` names the writer in a report of that read.
bool commitUpload(host::Server& S, FanOut form, const std::string& routine);

}  // namespace loyalty
