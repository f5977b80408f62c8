#pragma once

namespace host {
class HandlerRegistry;
}

namespace loyalty {

// Registers every loyalty handler under its routine or class name.
void registerLoyaltyHandlers(host::HandlerRegistry& registry);

}  // namespace loyalty
