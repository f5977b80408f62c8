#include "loyalty/RegisterLoyaltyHandlers.h"

#include "host/HandlerRegistry.h"

namespace loyalty {

void registerLoyaltyHandlers(host::HandlerRegistry& registry) {}

}  // namespace loyalty
