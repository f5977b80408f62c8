/*
 * Holds every promotion layout's columns against the schema, by kind too.
 */
#include <gtest/gtest.h>

#include "stock/PromotionLayouts.h"
#include "support/LayoutSchema.h"

TEST(PromotionLayouts, EveryColumnIsInTheSchemaWithItsKind) {
    testsupport::expectLayoutsInSchema(stock::layouts::promotions());
}
