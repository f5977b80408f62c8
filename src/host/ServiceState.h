#pragma once

namespace host {

// The service host's and service pass's state (service rows, command line, stop flag).
struct ServiceState {};

}  // namespace host
