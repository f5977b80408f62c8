#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "host/queue/ClockSteps.h"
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
    // While a pass runs: how many seconds the common database server's clock runs ahead of the
    // local clock, read once as the pass begins. The pass dates what it writes (release, claim,
    // schedule check, the claims' keeper, write-back) by the local clock moved by it, so each date
    // is the server's at the moment of the write and the outcome of work done is still written
    // when the common database goes in the middle of the pass. Empty between passes.
    std::optional<long long> PassServerLeadSecs;
    // The clocks as the start or the last pass read them, and whether releases are held after a
    // step of the clock (see ClockSteps.h).
    ClockSteps StepWatch;
    // How often each row kept claimed because its database was out of reach or busy has been
    // tried so far, by the queue's database (its connection string) and the row's RecID. Kept
    // for the whole run; a row's count goes once an outcome of it is written.
    std::map<std::pair<std::string, long long>, int> UnavailableTries;
};

}  // namespace host
