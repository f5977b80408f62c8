#include "bees/RegisterBeesHandlers.h"

#include <memory>

#include "bees/SysTOLM_BEESItems.h"
#include "bees/SysTOLM_BEESOrders.h"
#include "host/HandlerRegistry.h"

namespace bees {

void registerBeesHandlers(host::HandlerRegistry& registry) {
    registry.setObject("TBEESItem", [](host::Server& S) { return std::make_unique<items::TBEESItem>(S); });
    registry.setObject("TOrders", [](host::Server& S) { return std::make_unique<orders::TOrders>(S); });
}

}  // namespace bees
