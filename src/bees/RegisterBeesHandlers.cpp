#include "bees/RegisterBeesHandlers.h"

#include <memory>

#include "bees/SysTOLM_BEESDeliveryWindows.h"
#include "bees/SysTOLM_BEESFiles.h"
#include "bees/SysTOLM_BEESInventory.h"
#include "bees/SysTOLM_BEESItems.h"
#include "bees/SysTOLM_BEESOrders.h"
#include "bees/SysTOLM_BEESPrices.h"
#include "bees/SysTOLM_BEESProdAssortIncl.h"
#include "bees/SysTOLM_BEESProdAssortUnav.h"
#include "host/HandlerRegistry.h"

namespace bees {

void registerBeesHandlers(host::HandlerRegistry& registry) {
    registry.setObject("TBEESItem", [](host::Server& S) { return std::make_unique<items::TBEESItem>(S); });
    registry.setObject("TInventory", [](host::Server& S) { return std::make_unique<inventory::TInventory>(S); });
    registry.setObject("TPrices", [](host::Server& S) { return std::make_unique<prices::TPrices>(S); });
    registry.setObject("TOrders", [](host::Server& S) { return std::make_unique<orders::TOrders>(S); });
    registry.setObject("TProductAssortIncl", [](host::Server& S) { return std::make_unique<TProductAssortIncl>(S); });
    registry.setObject("TProductAssortUnav", [](host::Server& S) { return std::make_unique<TProductAssortUnav>(S); });
    registry.setObject("TDeliveryWindow", [](host::Server& S) { return std::make_unique<TDeliveryWindow>(S); });
    registry.setObject("TFiles", [](host::Server& S) { return std::make_unique<TFiles>(S); });
}

}  // namespace bees
