/*
 * Checks the loyalty record layouts against the schema, column by column.
 */
#include <gtest/gtest.h>

#include "loyalty/LoyaltyRecords.h"
#include "support/LayoutSchema.h"

TEST(LoyaltyRecords, EveryColumnIsInTheSchemaWithItsKindAndEveryOtherLeftOutByName) {
    testsupport::expectLayoutsInSchema(loyalty::records::all());
}
