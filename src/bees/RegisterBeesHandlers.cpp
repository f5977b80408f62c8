#include "bees/RegisterBeesHandlers.h"

#include "host/HandlerRegistry.h"

namespace bees {

void registerBeesHandlers(host::HandlerRegistry& registry) {}

}  // namespace bees
