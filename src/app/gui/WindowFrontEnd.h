#pragma once
#include <string>
#include <vector>

#include "host/server/Server.h"

namespace gui {

// Runs the server with its main window until the window closes. Returns the exit status:
// 0 when closed, 1 when start-up failed.
int runWindow(const char* programPath, host::ServerSetup setup, const std::vector<std::string>& arguments);

}  // namespace gui
