/*
 * Runs the shared promotion push with the variant promotion settings, adding only the constructor.
 */
#pragma once
#include "bees/BeesPromotionFamilies.h"

namespace bees {

extern const PromotionKind TVarPromotionsKind;

class TVarPromotions : public TPromotionPush {
public:
    explicit TVarPromotions(host::Server& S) : TPromotionPush(S, TVarPromotionsKind) {}
};

}  // namespace bees
