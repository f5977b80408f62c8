#pragma once
#include <string>
#include <vector>

#include "host/server/Server.h"

namespace console {

// Runs start-up and the timer loop without a window. Without "AUTO" the loop starts as if
// Start were pressed, since nobody is there to press it. Returns the exit status: 0 after a
// stop signal, 1 when start-up failed.
int runHeadless(host::ServerSetup setup, const std::vector<std::string>& arguments);

}  // namespace console
