/*
 * Runs the shared deal push with the variant promotion settings.
 */
#pragma once
#include "bees/BeesPromotionFamilies.h"

namespace bees {

extern const DealKind TVarDealsKind;

class TVarDeals : public TDealPush {
public:
    explicit TVarDeals(host::Server& S) : TDealPush(S, TVarDealsKind) {}
};

}  // namespace bees
