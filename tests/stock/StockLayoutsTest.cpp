#include <gtest/gtest.h>

#include <set>

#include "platform/os/Format.h"
#include "stock/StockLayouts.h"
#include "support/LayoutSchema.h"
#include "support/TestSupport.h"

namespace layouts = stock::layouts;

TEST(StockLayouts, EveryColumnIsInTheSchemaWithItsKind) {
    testsupport::TempDir dir;
    auto db = dir.path() / "company.db";
    testsupport::createDatabase(db, "company");
    for (const host::Layout* layout : layouts::all()) {
        SCOPED_TRACE(std::string(layout->table));
        testsupport::expectLayoutInSchema(db, *layout);
        std::set<std::string> names;
        for (const auto& c : layout->columns) EXPECT_TRUE(names.insert(os::upper(c.name)).second) << c.name;
    }
}

TEST(StockLayouts, ColumnCountsAndKindsWhereTheyMatter) {
    EXPECT_EQ(layouts::STKMaster.size(), 198u);
    EXPECT_EQ(layouts::STKBalance.size(), 60u);
    EXPECT_EQ(layouts::STKBalanceUpload.size(), 63u);
    EXPECT_EQ(layouts::STKKitMaster.size(), 15u);
    EXPECT_EQ(layouts::STKMstSplitCodes.size(), 20u);
    EXPECT_EQ(layouts::STKMstSizes.size(), 11u);
    EXPECT_EQ(layouts::STKPrice.size(), 26u);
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
