#include <gtest/gtest.h>

#include "bees/BeesJson.h"
#include "support/BeesFixture.h"

using testsupport::BeesEndpoint;
using testsupport::BeesFixture;
using testsupport::TrigOutcome;

namespace {

void sql(BeesFixture& b, const std::string& text) { testsupport::openRaw(b.storeDb())->executeScript(text); }

// Items of branch "001" with their balances: a fraction, an oversold item, a kit of two
// components, a discontinued item and a component-only item.
void seedInventory(BeesFixture& b) {
    sql(b, R"SQL(
        INSERT INTO STKMaster (CO, Branch, StockCode, StockType, Status) VALUES
            ('01', '001', 'A', 'S', 'A'), ('01', '001', 'B', 'S', 'A'), ('01', '001', 'K', 'K', 'A'),
            ('01', '001', 'X', 'S', 'X'), ('01', '001', 'C', 'C', 'A'), ('02', '001', 'Z', 'S', 'A');
        INSERT INTO STKBalance (CO, Branch, StockCode, Wh, OnHand, SalesOrder) VALUES
            ('01', '001', 'A', 'W1', 7.9, 0), ('01', '001', 'B', 'W1', 1, 4.2), ('01', '001', 'K', 'W1', 50, 0),
            ('01', '001', 'C', 'W1', 9, 0);
        INSERT INTO STKKitMaster (CO, Branch, StockCode, KitStockCode, KitQty, KitUnits, KitFixedCost) VALUES
            ('01', '001', 'K', 'A', 2, 1, 'N'), ('01', '001', 'K', 'C', 1, 1, 'N');
    )SQL");
}

std::string traceOf(const testsupport::BeesRequest& r) { return r.header("requesttraceid"); }

}  // namespace

TEST(BeesInventory, CreateSendsWholeAvailableQuantitiesAndKitsTheirComponents) {
    BeesFixture b;
    seedInventory(b);
    TrigOutcome out = b.runOne({.TxTp = "BEEINA"});
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    ASSERT_EQ(sent.size(), 1u) << out.ReturnMsg;
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].entity, "INVENTORY");
    EXPECT_EQ(sent[0].version, "v3");
    const std::string payload =
        R"({"deliveryCenterIds":["001","001","001"],"inventories":[)"
        R"({"vendorItemId":"A","quantity":7,"itemType":"SKU","isSimpleInventory":false},)"
        R"({"vendorItemId":"B","quantity":0,"itemType":"SKU","isSimpleInventory":false},)"
        R"({"vendorItemId":"K","quantity":3,"itemType":"SKU","isSimpleInventory":false}]})";
    EXPECT_EQ(sent[0].payload, payload);
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully. Trace #Id:" + traceOf(sent[0]));
    EXPECT_EQ(traceOf(sent[0]).rfind("inventory-post-v3-", 0), 0u);
    EXPECT_EQ(out.APIRequest, payload);
    EXPECT_TRUE(b.fake.violations().empty()) << b.fake.violations().front();
}

TEST(BeesInventory, DeleteWithdrawsDiscontinuedItemsToo) {
    BeesFixture b;
    seedInventory(b);
    TrigOutcome out = b.runOne({.TxTp = "BEEIND"});
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    ASSERT_EQ(sent.size(), 1u) << out.ReturnMsg;
    EXPECT_EQ(sent[0].method, "DELETE");
    EXPECT_EQ(sent[0].payload, R"({"deliveryCenterIds":["001","001","001","001"],"vendorItemIds":["A","B","K","X"]})");
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.APIRequest, sent[0].payload);
}

TEST(BeesInventory, FailuresEndTheRowAndTheNextRowIsServed) {
    BeesFixture b;
    seedInventory(b);
    // The balance table gone: the quantity of the first item cannot be read.
    sql(b, "ALTER TABLE STKBalance RENAME TO STKBalanceGone");
    auto out = b.run({{.TxTp = "BEEINA"}, {.TxTp = "BEEINA", .StockCode = "NONE"}, {.TxTp = "BEEIND"}});
    EXPECT_EQ(out[0].Status, "2");
    EXPECT_EQ(out[0].ReturnMsg.rfind("Failed to read the available quantity of item A: ", 0), 0u) << out[0].ReturnMsg;
    EXPECT_EQ(out[1].Status, "2");
    EXPECT_EQ(out[1].ReturnMsg, "No Items Found to Create Inventory Payload.");
    EXPECT_EQ(out[2].Status, "9");
    EXPECT_EQ(b.fake.requestsTo(BeesEndpoint::Relay).size(), 1u);
}

namespace {

// List "L1" of three items, one priced a fraction above cost, one below; list "L2" with one.
void seedPrices(BeesFixture& b) {
    sql(b, R"SQL(
        INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, StockType, Status, IsEnabled, ContainerID,
                               PalletQuantity, LastCostExcl, AvgCostExcl, VATCode) VALUES
            ('01', '001', 'P1', 'LK1', 'S', 'A', 'Y', 'C1', 80, 10.00, 12, 'V'),
            ('01', '001', 'P2', '', 'S', 'A', 'Y', '', 10, 10.00, 5, 'V'),
            ('01', '001', 'P3', '', 'S', 'A', 'Y', '', 0, 1, 1, 'V');
        INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode, Excl) VALUES
            ('01', '001', 'P1', 'LK1', 'L1', 10.004), ('01', '001', 'P2', '', 'L1', 9.99),
            ('01', '001', 'P3', '', 'L1', 20.125), ('01', '001', 'P3', '', 'L2', 30);
        INSERT INTO STKUOMContainer (CO, ContainerID, UnitOfMeasurement) VALUES ('01', 'C1', 'ml');
        INSERT INTO SysPrices (CO, PriceCode) VALUES ('01', 'L1'), ('01', 'L2');
    )SQL");
}

const char* const ListL1 =
    R"({"type":"LIST","ids":["L1","L1","L1"],"prices":[)"
    R"({"type":"PER_UNIT","vendorItemId":"LK1","sku":"P1","basePrice":10,"measureUnit":"ml","minimumPrice":0.01,)"
    R"("quantityPerPallet":80,"taxes":[{"taxId":"VAT","type":"%","value":0,"hidden":false}]},)"
    R"({"type":"PER_UNIT","vendorItemId":"P2","sku":"P2","basePrice":9.99,"minimumPrice":0.01,)"
    R"("quantityPerPallet":10,"taxes":[{"taxId":"VAT","type":"%","value":0,"hidden":false}]},)"
    R"({"type":"PER_UNIT","vendorItemId":"P3","sku":"P3","basePrice":20.12,"minimumPrice":0.01,)"
    R"("quantityPerPallet":0,"taxes":[{"taxId":"VAT","type":"%","value":0,"hidden":false}]}]})";

}  // namespace

TEST(BeesPrices, ABulkCreateSendsEachQualifyingListOnceAndRecordsEverySend) {
    BeesFixture b;
    seedPrices(b);
    TrigOutcome out = b.runOne({.TxTp = "BEEPRA", .Text1 = "LIST"});
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    ASSERT_EQ(sent.size(), 2u) << out.ReturnMsg;
    EXPECT_EQ(sent[0].method, "PUT");
    EXPECT_EQ(sent[0].entity, "PRICES");
    EXPECT_EQ(sent[0].payload, ListL1);
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully. Trace #Id:" + traceOf(sent[1]));
    EXPECT_EQ(out.APIRequest, "Trace #Id:" + traceOf(sent[0]) + "\rListed Price: L1\rPrice Payload: " + ListL1 +
                                  "\r\rTrace #Id:" + traceOf(sent[1]) + "\rListed Price: L2\rPrice Payload: " +
                                  sent[1].payload + "\r\r");
}

TEST(BeesPrices, TheCostTestUsesTheCostBasisOfTheCompany) {
    struct Case {
        const char* name;
        const char* basis;
        const char* stockCode;
        size_t sends;
    };
    const Case cases[] = {
        {"10.004 at cost 10.00 passes", "", "P1", 1},
        {"9.99 at cost 10.00 is skipped", "", "P2", 0},
        {"average cost 12 fails 10.00", "A", "P1", 0},
        {"average cost 5 passes 9.99", "A", "P2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeesFixture b;
        seedPrices(b);
        b.S().CompanyParams[3] = c.basis;
        TrigOutcome out = b.runOne({.TxTp = "BEEPRA", .StockCode = c.stockCode, .ReturnMsg = "stale", .PriceCode = "L1"});
        EXPECT_EQ(b.fake.requestsTo(BeesEndpoint::Relay).size(), c.sends);
        EXPECT_EQ(out.Status, "9");
        if (c.sends == 0) {
            EXPECT_EQ(out.ReturnMsg, "Processed Successfully.");
            EXPECT_EQ(out.APIRequest, "");
        }
    }
}

TEST(BeesPrices, ASecondListRefusedKeepsTheFirstRecord) {
    BeesFixture b;
    seedPrices(b);
    // The first list goes through, the second is answered 500.
    sql(b, "UPDATE STKPrice SET PriceCode = 'L0' WHERE StockCode = 'P1'");
    b.fake.setFault(BeesEndpoint::Relay, {.status = 500});
    TrigOutcome refused = b.runOne({.TxTp = "BEEPRA", .StockCode = "P3", .Text1 = "LIST"});
    EXPECT_EQ(refused.Status, "2");
    EXPECT_EQ(refused.ReturnMsg.rfind("Price PUT Failed: ", 0), 0u) << refused.ReturnMsg;
    EXPECT_EQ(refused.APIRequest, "");
    b.fake.clearFaults();

    TrigOutcome out = b.runOne({.TxTp = "BEEPRA", .StockCode = "P1", .Text1 = "LIST"});
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.APIRequest.rfind("Trace #Id:", 0), 0u);
}

TEST(BeesPrices, DeleteListsThePriceCodesAndTheItemKeys) {
    BeesFixture b;
    seedPrices(b);
    TrigOutcome out = b.runOne({.TxTp = "BEEPRD", .Text1 = "LIST"});
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    ASSERT_EQ(sent.size(), 1u) << out.ReturnMsg;
    EXPECT_EQ(sent[0].method, "DELETE");
    EXPECT_EQ(sent[0].payload, R"({"type":"LIST","ids":["L1","L2"],"vendorItemIds":["LK1","P2","P3"]})");
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.APIRequest, "Trace #Id:" + traceOf(sent[0]) + "\rListed Price: \rPrice Payload: " +
                                  sent[0].payload + "\r\r");
}

TEST(BeesPrices, AFailedPriceReadFailsTheRow) {
    BeesFixture b;
    seedPrices(b);
    sql(b, "ALTER TABLE STKPrice RENAME TO STKPriceGone");
    TrigOutcome out = b.runOne({.TxTp = "BEEPRA"});
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg.rfind("SQL Error Getting Prices [STKPrice]:", 0), 0u) << out.ReturnMsg;
    EXPECT_TRUE(b.fake.requestsTo(BeesEndpoint::Relay).empty());
}
