/*
 * Checks that a POSVCT row in head office's queue makes the store's voucher types for its own
 * company match head office's. The loop runs the same steps twice, with and without source rows
 * for company 01, since an empty source has to fail and leave the store's rows alone.
 */
#include <gtest/gtest.h>

#include "host/queue/SysTOLMControl.h"
#include "loyalty/LoyaltyTestKit.h"
#include "support/TriggerQueue.h"

using namespace loyaltytest;
using testsupport::ServerFixture;

TEST(VoucherTypes, TheCompanysTypesFollowHeadOfficeAndNoneThereKeepsTheStores) {
    for (bool headOfficeHasTypes : {true, false}) {
        SCOPED_TRACE(headOfficeHasTypes);
        ServerFixture f;
        if (headOfficeHasTypes) seed(f.headDb(), "POSVoucherTypes", "01", 3, "head");
        // Company 02 has a row at head office in both rounds, so a source check that ignored the
        // company would find data and miss the empty case.
        seed(f.headDb(), "POSVoucherTypes", "02", 1, "head");
        seed(f.storeDb(), "POSVoucherTypes", "01", 2, "old");
        seed(f.storeDb(), "POSVoucherTypes", "02", 1, "other");
        std::string before = testsupport::companyRows(f.storeDb(), "POSVoucherTypes", "01");
        prepareStore(f, f, "01", "001");
        long long row = testsupport::addTrigger(f.headDb(), {.TxTp = "POSVCT"});

        host::Process_Remote_Triggers(f.S());

        testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), row);
        if (headOfficeHasTypes) {
            EXPECT_EQ(out.Status, "9");
            EXPECT_EQ(testsupport::companyRows(f.storeDb(), "POSVoucherTypes", "01"),
                      testsupport::companyRows(f.headDb(), "POSVoucherTypes", "01"));
        } else {
            EXPECT_EQ(out.Status, "2");
            EXPECT_EQ(out.ReturnMsg, "ERROR - POS Voucher Types Ranging NOT processed");
            EXPECT_TRUE(f.view().logged("[POSVCT] - Voucher Types Source Data not Found"));
            EXPECT_EQ(testsupport::companyRows(f.storeDb(), "POSVoucherTypes", "01"), before);
        }
        // The store runs as company 01, so its company 02 row must keep the text "other" and not
        // take head office's "head".
        EXPECT_NE(testsupport::companyRows(f.storeDb(), "POSVoucherTypes", "02").find("other"), std::string::npos);
    }
}
