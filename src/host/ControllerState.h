#pragma once
#include "host/HandlerRegistry.h"
#include "host/TriggerRecord.h"

namespace host {

// The trigger controller's state: the current-trigger records and the cycle's values.
struct ControllerState {
    TriggerRecord RemoteTrigger;
    TriggerRecord LocalTrigger;
    HandlerRegistry Handlers;
};

}  // namespace host
