/*
 * Hands one registry by reference to the registration functions of five subsystems in a fixed
 * order, stock first and bees last, so all of them work on the caller's own object.
 */
#include "app/RegisterHandlers.h"

#include "bees/RegisterBeesHandlers.h"
#include "globalmasters/RegisterGlobalMastersHandlers.h"
#include "host/queue/HandlerRegistry.h"
#include "icdocs/RegisterIcDocsHandlers.h"
#include "loyalty/RegisterLoyaltyHandlers.h"
#include "stock/StockReference.h"

namespace app {

void registerAllHandlers(host::HandlerRegistry& registry) {
    stock::registerStockHandlers(registry);
    globalmasters::registerGlobalMastersHandlers(registry);
    icdocs::registerIcDocsHandlers(registry);
    loyalty::registerLoyaltyHandlers(registry);
    bees::registerBeesHandlers(registry);
}

}  // namespace app
