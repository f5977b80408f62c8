#pragma once
#include <string>

#include "bees/BeesPush.h"

namespace bees::inventory {

// The inventory push: "BEEINA" tells BEES the available quantity of the company's items
// (entity INVENTORY), "BEEIND" withdraws them.
class TInventory : public BeesUnit {
public:
    explicit TInventory(host::Server& S) : BeesUnit(S) {}
    bool Process() override;

private:
    bool LoadInventoryItems();
    bool BuildInventoryDeletePayload();
    bool BuildInventoryPayload();
    bool SendInventory(const Json& payload, const std::string& mode);
};

}  // namespace bees::inventory
