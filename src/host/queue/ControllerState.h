#pragma once
#include <string>

#include "host/queue/HandlerRegistry.h"
#include "host/queue/TriggerRecord.h"

namespace host {

// The trigger controller's state: the current-trigger records, the handlers it dispatches
// to, and the values the service pass sets before it runs the two passes.
struct ControllerState {
    TriggerRecord RemoteTrigger;
    TriggerRecord LocalTrigger;
    HandlerRegistry Handlers;

    // The service row being worked (company and branch of both queues).
    std::string ServiceCO, ServiceBranch;
    // Host and database names of the two connections, for log lines only.
    std::string VlxHost, VlxDBase;  // the store
    std::string HQHost, HQDBase;    // head office
    // The process number of the current cycle, drawn anew at the start of each pass; it
    // marks the rows this cycle claimed and guards their write-back.
    long long ClaimProcessID = 0;
};

}  // namespace host
