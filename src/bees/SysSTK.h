#pragma once
#include <string>

namespace host {
struct Server;
}

namespace bees {

// Stock quantities of one item in the store database. Company: blank means the login
// company. Branch: "*ALL*" (exactly) counts every branch of the company, blank means the
// stock-share branch. Warehouse: blank counts every warehouse. A failed read is reported
// and passed on to the caller: a quantity that could not be read is never taken as 0.

// The on-hand quantity.
double sk_GetOnhandStock(host::Server& S, const std::string& xStockCode, const std::string& xWH,
                         const std::string& xBranch, const std::string& xCO);

// On hand less what sales orders, lay-byes, dispatch and transit hold; may be negative.
double sk_GetAvailOnhandStock(host::Server& S, const std::string& xStockCode, const std::string& xWH,
                              const std::string& xBranch, const std::string& xCO);

// The whole kits the stock components can make: over the components that are not fixed
// cost, the least of each one's available quantity divided by what one kit takes of it
// (quantity times units, either 0 counting as 1), cut toward zero. 0 without such components.
double sk_GetKitOnhandStock(host::Server& S, const std::string& xStockCode, const std::string& xWH,
                            const std::string& xBranch, const std::string& xCO);

// Whether a kit of the login company's stock-share branch holds the item as a component.
bool sk_IsKitComponent(host::Server& S, const std::string& xStockCode);

// What open sales orders of the login company and debtor-share branch still hold of the
// item, in base units: ordered less invoiced (never below 0) times the line's units, each
// group rounded to the item's quantity decimals. Open kit lines (stock type "K") whose kit
// holds the item count too: the kit line's open base units times the component's kit quantity
// and units (0 counting as 1). Blank warehouse: all warehouses; otherwise the lines of that
// warehouse, kit lines included. xKitComponent false: the caller has read that no kit holds
// the item (sk_IsKitComponent), and the kit lines are not read.
double sk_CalcSalesOrderQty(host::Server& S, const std::string& xStockCode, const std::string& xWH,
                            bool xKitComponent = true);

}  // namespace bees
