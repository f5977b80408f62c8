/*
 * Runs the shared promotion push with the contract-price settings, adding only the constructor.
 */
#pragma once
#include "bees/BeesPromotionFamilies.h"

namespace bees {

extern const PromotionKind TStdPromotionsKind;

class TStdPromotions : public TPromotionPush {
public:
    explicit TStdPromotions(host::Server& S) : TPromotionPush(S, TStdPromotionsKind) {}
};

}  // namespace bees
