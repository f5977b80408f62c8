/*
 * Ties handler names to the BEES classes that do the work. Each entry pairs a name with a small
 * factory, and running a factory builds the handler on the server passed to it. Registering
 * therefore builds no handler and touches no server.
 */
#include "bees/RegisterBeesHandlers.h"

#include <memory>

#include "bees/SysTOLM_BEESAccounts.h"
#include "bees/SysTOLM_BEESComboAccounts.h"
#include "bees/SysTOLM_BEESCredits.h"
#include "bees/SysTOLM_BEESDeliveryWindows.h"
#include "bees/SysTOLM_BEESFiles.h"
#include "bees/SysTOLM_BEESInventory.h"
#include "bees/SysTOLM_BEESInvoices.h"
#include "bees/SysTOLM_BEESItems.h"
#include "bees/SysTOLM_BEESOrders.h"
#include "bees/SysTOLM_BEESPrices.h"
#include "bees/SysTOLM_BEESProdAssortIncl.h"
#include "bees/SysTOLM_BEESProdAssortUnav.h"
#include "bees/SysTOLM_BEESStdDeals.h"
#include "bees/SysTOLM_BEESStdPromotions.h"
#include "bees/SysTOLM_BEESVarDeals.h"
#include "bees/SysTOLM_BEESVarPromotions.h"
#include "host/queue/HandlerRegistry.h"

namespace bees {

// The factories capture nothing and get their server as an argument, so they stay valid after this
// function returns. Each run makes a new object and hands its ownership to the caller, so rows
// gathered in one handler's fields do not carry over into the next.
void registerBeesHandlers(host::HandlerRegistry& registry) {
    // The string is the key the handler is registered under, separate from the C++ name: renaming
    // or moving a class leaves it as it is, while changing the string changes what a lookup must
    // ask for.
    registry.setObject("TBEESItem", [](host::Server& S) { return std::make_unique<items::TBEESItem>(S); });
    registry.setObject("TAccounts", [](host::Server& S) { return std::make_unique<accounts::TAccounts>(S); });
    registry.setObject("TInventory", [](host::Server& S) { return std::make_unique<inventory::TInventory>(S); });
    registry.setObject("TPrices", [](host::Server& S) { return std::make_unique<prices::TPrices>(S); });
    registry.setObject("TOrders", [](host::Server& S) { return std::make_unique<orders::TOrders>(S); });
    registry.setObject("TProductAssortIncl", [](host::Server& S) { return std::make_unique<TProductAssortIncl>(S); });
    registry.setObject("TProductAssortUnav", [](host::Server& S) { return std::make_unique<TProductAssortUnav>(S); });
    registry.setObject("TDeliveryWindow", [](host::Server& S) { return std::make_unique<TDeliveryWindow>(S); });
    registry.setObject("TFiles", [](host::Server& S) { return std::make_unique<TFiles>(S); });
    registry.setObject("TCredits", [](host::Server& S) { return std::make_unique<TCredits>(S); });
    registry.setObject("TComboAccounts", [](host::Server& S) { return std::make_unique<TComboAccounts>(S); });
    registry.setObject("TStdPromotions", [](host::Server& S) { return std::make_unique<TStdPromotions>(S); });
    registry.setObject("TVarPromotions", [](host::Server& S) { return std::make_unique<TVarPromotions>(S); });
    registry.setObject("TStdDeals", [](host::Server& S) { return std::make_unique<TStdDeals>(S); });
    registry.setObject("TVarDeals", [](host::Server& S) { return std::make_unique<TVarDeals>(S); });
    registry.setObject("TInvoices", [](host::Server& S) { return std::make_unique<invoices::TInvoices>(S); });
}

}  // namespace bees
