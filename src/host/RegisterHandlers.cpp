#include "host/HandlerRegistry.h"

namespace host {

void registerAllHandlers(HandlerRegistry& registry) {
    (void)registry;
}

}  // namespace host
