/*
 * Runs the shared deal push with the contract-price promotion settings.
 */
#pragma once
#include "bees/BeesPromotionFamilies.h"

namespace bees {

extern const DealKind TStdDealsKind;

class TStdDeals : public TDealPush {
public:
    explicit TStdDeals(host::Server& S) : TDealPush(S, TStdDealsKind) {}
};

}  // namespace bees
