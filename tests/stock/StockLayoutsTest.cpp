/*
 * Checks the general and the daily stock layouts against the database schema with one shared
 * helper.
 */
#include <gtest/gtest.h>

#include "stock/StockDailyLayouts.h"
#include "stock/StockLayouts.h"
#include "support/LayoutSchema.h"

namespace layouts = stock::layouts;

TEST(StockLayouts, EveryColumnIsInTheSchemaWithItsKindAndEveryOtherLeftOutByName) {
    testsupport::expectLayoutsInSchema(layouts::all());
    testsupport::expectLayoutsInSchema(layouts::daily());
}
