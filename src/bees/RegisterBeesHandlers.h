#pragma once

namespace host {
class HandlerRegistry;
}

namespace bees {

// Registers every BEES handler under its routine or class name.
void registerBeesHandlers(host::HandlerRegistry& registry);

}  // namespace bees
