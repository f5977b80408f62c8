#include <gtest/gtest.h>

#include "stock/StockDailyLayouts.h"
#include "stock/StockLayouts.h"
#include "support/LayoutSchema.h"

namespace layouts = stock::layouts;

TEST(StockLayouts, EveryColumnIsInTheSchemaWithItsKind) {
    testsupport::expectLayoutsInSchema(layouts::all());
    testsupport::expectLayoutsInSchema(layouts::daily());
}

TEST(StockLayouts, ColumnCountsAndKindsWhereTheyMatter) {
    EXPECT_EQ(layouts::STKMaster.size(), 198u);
    EXPECT_EQ(layouts::STKBalance.size(), 60u);
    EXPECT_EQ(layouts::STKBalanceUpload.size(), 63u);
    EXPECT_EQ(layouts::STKKitMaster.size(), 15u);
    EXPECT_EQ(layouts::STKMstSplitCodes.size(), 20u);
    EXPECT_EQ(layouts::STKMstSizes.size(), 11u);
    EXPECT_EQ(layouts::STKPrice.size(), 26u);
    EXPECT_EQ(layouts::STKDailyCosts.size(), 192u);
    EXPECT_EQ(layouts::STKDailyStats.size(), 27u);
    EXPECT_EQ(layouts::STKDailyCosts.columns.back().name, "RebAvg31");
    // First and last columns fix the order; a few kinds that a slip would change.
    EXPECT_EQ(layouts::STKMaster.columns.front().name, "CO");
    EXPECT_EQ(layouts::STKMaster.columns.back().name, "IsVariant");
    EXPECT_EQ(layouts::STKBalance.columns.back().name, "Damaged");
    EXPECT_EQ(layouts::STKMaster.find("PalletQuantity")->kind, host::ColumnKind::Integer);
    EXPECT_EQ(layouts::STKMaster.find("CustomVATRate")->kind, host::ColumnKind::Number);
    EXPECT_EQ(layouts::STKMaster.find("BeverageItem")->kind, host::ColumnKind::Text);
    EXPECT_EQ(layouts::STKKitMaster.find("KitFixedCost")->kind, host::ColumnKind::Text);
    EXPECT_EQ(layouts::STKMstSplitCodes.find("SplitCode")->kind, host::ColumnKind::Integer);
}
