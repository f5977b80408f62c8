#pragma once

namespace host {
class HandlerRegistry;
}

namespace globalmasters {

// Registers every global master handler under its routine or class name.
void registerGlobalMastersHandlers(host::HandlerRegistry& registry);

}  // namespace globalmasters
