#pragma once

namespace host {
class HandlerRegistry;
}

namespace app {

// Every handler the server has, one call per subsystem. The executable and the tests hand this
// to the Server through ServerSetup::registerHandlers, so both run the same handlers.
void registerAllHandlers(host::HandlerRegistry& registry);

}  // namespace app
