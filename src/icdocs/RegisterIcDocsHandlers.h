#pragma once

namespace host {
class HandlerRegistry;
}

namespace icdocs {

// Registers every inter-company document handler under its routine or class name.
void registerIcDocsHandlers(host::HandlerRegistry& registry);

}  // namespace icdocs
