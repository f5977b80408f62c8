#pragma once
#include <set>
#include <string>

#include "bees/BeesPush.h"

namespace bees::prices {

// The price push: "BEEPRA" sends each price list that holds an item priced at or above its
// cost (entity PRICES, one PUT per list), "BEEPRD" withdraws the company's prices.
class TPrices : public BeesUnit {
public:
    explicit TPrices(host::Server& S) : BeesUnit(S) {}
    bool Process() override;

private:
    bool LoadItemPrices();
    bool LoadPriceCodeItems(const std::string& priceCode, bool& found);
    bool BuildPricesPayload();
    bool LoadPriceCodes();
    bool LoadPriceItems();
    bool BuildPricesDeletePayload();
    bool SendPrices(const Json& payload, const std::string& isDelete);

    std::string sPriceCode;
};

}  // namespace bees::prices
