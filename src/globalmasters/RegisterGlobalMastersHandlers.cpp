#include "globalmasters/RegisterGlobalMastersHandlers.h"

#include "host/HandlerRegistry.h"

namespace globalmasters {

void registerGlobalMastersHandlers(host::HandlerRegistry& registry) {}

}  // namespace globalmasters
