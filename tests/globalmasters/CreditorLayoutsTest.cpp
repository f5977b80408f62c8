/*
 * Checks the creditor table layouts against the test schema and pins CRDMaster's column count, end
 * columns and two column kinds, so an accidental change to that list fails here.
 */
#include <gtest/gtest.h>

#include "globalmasters/CreditorLayouts.h"
#include "support/LayoutSchema.h"

namespace layouts = globalmasters::layouts;

TEST(CreditorLayouts, EveryColumnIsInTheSchemaOnceWithItsKind) {
    testsupport::expectLayoutsInSchema(layouts::all());
    EXPECT_EQ(layouts::CRDMaster.size(), 113u);
    EXPECT_EQ(layouts::CRDMaster.columns.front().name, "CO");
    EXPECT_EQ(layouts::CRDMaster.columns.back().name, "Consolidate");
    EXPECT_EQ(layouts::CRDMaster.find("Exterm12")->kind, host::ColumnKind::Integer);
    EXPECT_EQ(layouts::CRDMaster.find("SimplifierPerc")->kind, host::ColumnKind::Number);
}
