/*
 * Fills the handler registry by calling the stock subsystem's own registration.
 */
#include "host/HandlerRegistry.h"
#include "stock/StockReference.h"

namespace host {

void registerAllHandlers(HandlerRegistry& registry) {
    stock::registerStockHandlers(registry);
}

}  // namespace host
