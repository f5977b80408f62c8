/*
 * These tests seed a store database, run trigger rows through the fixture and compare two results:
 * the requests that reached the fake relay and the fields written back to the row. A row that ends
 * well has Status "9" and one that fails has "2", with ReturnMsg carrying the trace id or the
 * error text and APIRequest the record of what was sent. Seeding has to come before the run, and a
 * test that breaks a table does so between the two. The later tests combine the inventory and
 * price seeds with debtors, to put account, inventory and price codes through the same checks.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>

#include "bees/BeesAPI.h"
#include "bees/BeesJson.h"
#include "host/queue/SysTOLMControl.h"
#include "support/BeesFixture.h"

using testsupport::BeesEndpoint;
using testsupport::BeesFixture;
using testsupport::TrigOutcome;

namespace {

// Works on the database behind the fixture directly, so a test can insert rows or damage the
// schema without going through the code under test.
void sql(BeesFixture& b, const std::string& text) { testsupport::openRaw(b.storeDb())->executeScript(text); }

// Items of branch "001" with their balances: a fraction, an oversold item, a kit of two
// components, a discontinued item and a component-only item.
void seedInventory(BeesFixture& b) {
    // Item K has 50 on hand in its own right, a figure that must not show up in the payload
    // because a kit is counted from its components. Item Z belongs to company 02 and shares branch
    // 001, so it shows whether the company is part of the selection.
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

// The same id appears in the row's ReturnMsg or APIRequest, which lets a test tie a row to the
// request it caused.
std::string traceOf(const testsupport::BeesRequest& r) { return r.header("requesttraceid"); }

}  // namespace

TEST(BeesInventory, CreateSendsWholeAvailableQuantitiesAndKitsTheirComponents) {
    BeesFixture b;
    seedInventory(b);
    TrigOutcome out = b.runOne({.TxTp = "BEEINA"});
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    // A fatal check, because sent[0] below would be out of range if nothing had been sent; the
    // row's message then tells why.
    ASSERT_EQ(sent.size(), 1u) << out.ReturnMsg;
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].entity, "INVENTORY");
    EXPECT_EQ(sent[0].version, "v3");
    // A has 7.9 and sends 7. B has 1 less 4.2 on order, which is -3.2, and sends 0. K needs two of
    // A and one of C: A allows 3 kits and C allows 9, so the smaller, 3, is sent. The branch is
    // repeated once for each item, and X, C and Z are left out.
    const std::string payload =
        R"({"deliveryCenterIds":["001","001","001"],"inventories":[)"
        R"({"vendorItemId":"A","quantity":7,"itemType":"SKU","isSimpleInventory":false},)"
        R"({"vendorItemId":"B","quantity":0,"itemType":"SKU","isSimpleInventory":false},)"
        R"({"vendorItemId":"K","quantity":3,"itemType":"SKU","isSimpleInventory":false}]})";
    EXPECT_EQ(sent[0].payload, payload);
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully. Trace #Id:" + traceOf(sent[0]));
    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
    // id is not fixed.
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
    // Four branch entries match the four items. X is now included, while the component-only C and
    // the other company's Z stay out here too.
    EXPECT_EQ(sent[0].payload, R"({"deliveryCenterIds":["001","001","001","001"],"vendorItemIds":["A","B","K","X"]})");
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.APIRequest, sent[0].payload);
}

TEST(BeesInventory, FailuresEndTheRowAndTheNextRowIsServed) {
    BeesFixture b;
    seedInventory(b);
    // The balance table gone: the quantity of the first item cannot be read.
    sql(b, "ALTER TABLE STKBalance RENAME TO STKBalanceGone");
    // The three rows share one pass and fail or succeed for different reasons: the first cannot
    // read a balance, the second matches no item, and the delete succeeds because it does not
    // depend on the balance table.
    auto out = b.run({{.TxTp = "BEEINA"}, {.TxTp = "BEEINA", .StockCode = "NONE"}, {.TxTp = "BEEIND"}});
    EXPECT_EQ(out[0].Status, "2");
    EXPECT_EQ(out[0].ReturnMsg.rfind("Failed to read the available quantity of item A: ", 0), 0u) << out[0].ReturnMsg;
    EXPECT_EQ(out[1].Status, "2");
    EXPECT_EQ(out[1].ReturnMsg, "No Items Found to Create Inventory Payload.");
    EXPECT_EQ(out[2].Status, "9");
    // The single request is the delete; neither failed create got as far as the relay.
    EXPECT_EQ(b.fake.requestsTo(BeesEndpoint::Relay).size(), 1u);
}

namespace {

// List "L1" of three items, one priced a fraction above cost, one below; list "L2" with one.
void seedPrices(BeesFixture& b) {
    // P1 has a link code and a container, the other two have neither, so the payload shows both
    // forms of an item. Last and average cost differ for P1 (10.00 and 12) and P2 (10.00 and 5),
    // so that the choice of cost basis changes which of them qualifies.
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

// P2 is here although its 9.99 is below its last cost of 10.00: the cost test decides whether the
// list goes out, and a list that does carries its other items too. Prices have two decimals,
// 10.004 becoming 10 and 20.125 becoming 20.12. An item without a link code uses its stock code as
// vendorItemId, and one without a container has no measureUnit.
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
    // L1 qualifies through both P1 and P3 yet goes out once; L2 makes the second request.
    ASSERT_EQ(sent.size(), 2u) << out.ReturnMsg;
    EXPECT_EQ(sent[0].method, "PUT");
    EXPECT_EQ(sent[0].entity, "PRICES");
    EXPECT_EQ(sent[0].payload, ListL1);
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully. Trace #Id:" + traceOf(sent[1]));
    // Each send adds a block that ends in two carriage returns, so the record keeps both lists in
    // order, while ReturnMsg names just the last trace.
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
    // P1 and P2 swap results when the basis changes. At last cost 10.00, P1 passes and P2 at 9.99
    // does not; at average cost, P1 fails against 12 and P2 passes against 5.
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
        // "A" selects the average cost and an empty value the last cost. The fixture is new for
        // each case, so neither this setting nor the request count carries over.
        b.S().CompanyParams[3] = c.basis;
        // The row starts with an old message, to prove that the run replaces it even when nothing
        // is sent.
        TrigOutcome out = b.runOne({.TxTp = "BEEPRA", .StockCode = c.stockCode, .ReturnMsg = "stale", .PriceCode = "L1"});
        EXPECT_EQ(b.fake.requestsTo(BeesEndpoint::Relay).size(), c.sends);
        EXPECT_EQ(out.Status, "9");
        // A price that fails the cost test is no error: the row still ends as processed, with an
        // empty record.
        if (c.sends == 0) {
            EXPECT_EQ(out.ReturnMsg, "Processed Successfully.");
            EXPECT_EQ(out.APIRequest, "");
        }
    }
}

TEST(BeesPrices, ASecondListRefusedKeepsTheFirstRecord) {
    BeesFixture b;
    seedPrices(b);
    // P3 is on lists L1 and L2: BEES takes the first and answers the second 500.
    b.fake.setFaultOn(BeesEndpoint::Relay, 2, {.status = 500});
    auto out = b.run({{.TxTp = "BEEPRA", .StockCode = "P3", .Text1 = "LIST"}, {.TxTp = "BEEPRD", .Text1 = "LIST"}});
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    // Two sends come from the first row and the third is the delete of the second row.
    ASSERT_EQ(sent.size(), 3u) << out[0].ReturnMsg;
    // The row names P3, so the list carries that item alone and its id appears once, not three
    // times as in the bulk create.
    EXPECT_EQ(bees::Json::parse(sent[0].payload).at("ids"), bees::Json::parse(R"(["L1"])"));
    EXPECT_EQ(bees::Json::parse(sent[1].payload).at("ids"), bees::Json::parse(R"(["L2"])"));
    EXPECT_EQ(out[0].Status, "2");
    EXPECT_EQ(out[0].ReturnMsg, "Price PUT Failed: HTTP/1.1 500 Internal Server Error");
    // The record holds the accepted L1 send and no block for the refused L2, so it still tells
    // what BEES has taken.
    EXPECT_EQ(out[0].APIRequest, "Trace #Id:" + traceOf(sent[0]) + "\rListed Price: L1\rPrice Payload: " +
                                     sent[0].payload + "\r\r");
    // The pass went on: the next row was served.
    EXPECT_EQ(out[1].Status, "9") << out[1].ReturnMsg;
}

TEST(BeesPrices, DeleteListsThePriceCodesAndTheItemKeys) {
    BeesFixture b;
    seedPrices(b);
    TrigOutcome out = b.runOne({.TxTp = "BEEPRD", .Text1 = "LIST"});
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    ASSERT_EQ(sent.size(), 1u) << out.ReturnMsg;
    EXPECT_EQ(sent[0].method, "DELETE");
    // Each list and item key appears once, although P3 is on both lists. P1 goes by its link code,
    // and P2 is included in spite of its price below cost.
    EXPECT_EQ(sent[0].payload, R"({"type":"LIST","ids":["L1","L2"],"vendorItemIds":["LK1","P2","P3"]})");
    EXPECT_EQ(out.Status, "9");
    // One request covers both lists, so the record leaves the listed price empty.
    EXPECT_EQ(out.APIRequest, "Trace #Id:" + traceOf(sent[0]) + "\rListed Price: \rPrice Payload: " +
                                  sent[0].payload + "\r\r");
}

TEST(BeesPrices, AFailedPriceReadFailsTheRow) {
    struct Case {
        const char* name;
        const char* breakIt;
        std::string message;  // the beginning of the row's message
    };
    const Case cases[] = {
        {"prices unreadable", "ALTER TABLE STKPrice RENAME TO STKPriceGone", "SQL Error Getting Prices [STKPrice]:"},
        // The qualifying rows read, the list's own items not (it reads the VAT code as well).
        {"a list's items unreadable", "ALTER TABLE STKMaster DROP COLUMN VATCode",
         "SQL Error Getting Prices [STKPrice]:"},
        // The prices read; the text names the table that did not.
        {"containers unreadable", "ALTER TABLE STKUOMContainer RENAME TO STKUOMContainerGone",
         "Failed to read container C1 of item P1: SQL Error on Table: STKUOMContainer :-\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeesFixture b;
        seedPrices(b);
        // This has to follow the seeding, which itself inserts into the tables and the column
        // being removed.
        sql(b, c.breakIt);
        TrigOutcome out = b.runOne({.TxTp = "BEEPRA", .Text1 = "LIST"});
        EXPECT_EQ(out.Status, "2");
        EXPECT_EQ(out.ReturnMsg.rfind(c.message, 0), 0u) << out.ReturnMsg;
        // In the container case only P1 has a container to read, yet L2, which holds P3 alone, is
        // not sent either: the failure ends the row before its first send.
        EXPECT_TRUE(b.fake.requestsTo(BeesEndpoint::Relay).empty());
    }
}

namespace {

// Items with balances and prices, one BEES debtor and one that is not: enough for every
// account, inventory and price code to send.
void seedAccountStockPushes(BeesFixture& b) {
    // The two seeds use different stock codes, so they can share one database.
    seedInventory(b);
    seedPrices(b);
    sql(b, "INSERT INTO DEBMaster (CO, Branch, Account, Name, BEESInd) VALUES ('01', '001', 'D1', 'Tavern', 'Y'), "
           "('01', '001', 'D9', 'Not on BEES', 'N')");
}

std::string lowerCase(std::string code) {
    // The cast to unsigned char is needed because tolower is undefined for a negative char value
    // other than EOF.
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

}  // namespace

TEST(BeesAccountStockPushes, EveryCodeSendsOnceWithItsOperation) {
    using bees::RelayOp;
    // The order matters to the checks after the loop. Each code is sent twice, so relays[0] is the
    // first account create and relays[2] the first account delete.
    const std::pair<const char*, RelayOp> codes[] = {
        {"BEEACA", RelayOp::CreateAccount},   {"BEEACD", RelayOp::DeleteAccounts},
        {"BEEINA", RelayOp::CreateInventory}, {"BEEIND", RelayOp::DeleteInventory},
        {"BEEPRA", RelayOp::CreatePrice},     {"BEEPRD", RelayOp::DeletePrice},
    };
    BeesFixture b;
    seedAccountStockPushes(b);
    for (const auto& [code, op] : codes) {
        // The pass takes a code in any letter case: in lower case it is the same push, with
        // the same rows (the account create leaves D9 out, the inventory create item X).
        std::string upperPayload;
        // The upper-case spelling must come first, since its payload becomes the reference for the
        // lower-case one.
        for (const std::string& spelling : {std::string(code), lowerCase(code)}) {
            SCOPED_TRACE(spelling);
            const bool price = std::string(code).rfind("BEEPR", 0) == 0;
            // One fixture serves the whole loop and its fake keeps earlier requests, so the test
            // compares against the count before the run.
            std::size_t before = b.fake.requestsTo(BeesEndpoint::Relay).size();
            // One price list, so that the price push sends once.
            TrigOutcome out =
                b.runOne({.TxTp = spelling, .Text1 = price ? "LIST" : "", .PriceCode = price ? "L2" : ""});
            auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
            ASSERT_EQ(sent.size(), before + 1) << out.ReturnMsg;
            const auto& request = sent.back();
            const std::string trace = testsupport::expectSentAs(request, op, out);
            if (price) {
                // The sixth letter tells create from delete: BEEPRA records list L2, BEEPRD an
                // empty one. It is read from code, not spelling, so the lower-case run expects the
                // same text.
                EXPECT_EQ(out.APIRequest, "Trace #Id:" + trace + "\rListed Price: " + (code[5] == 'A' ? "L2" : "") +
                                              "\rPrice Payload: " + request.payload + "\r\r");
            } else {
                EXPECT_EQ(out.APIRequest, request.payload);
            }
            if (upperPayload.empty()) upperPayload = request.payload;
            else EXPECT_EQ(request.payload, upperPayload);
        }
    }
    // The fake holds the platform's own table: the account delete is DELETE "v1".
    auto relays = b.fake.requestsTo(BeesEndpoint::Relay);
    EXPECT_EQ(relays[2].version, "v1");
    EXPECT_EQ(relays[0].payload.find("D9"), std::string::npos) << relays[0].payload;
    // The delete also names the debtor that is not on BEES, which the create leaves out.
    EXPECT_NE(relays[2].payload.find("D9"), std::string::npos) << relays[2].payload;
    EXPECT_TRUE(b.fake.violations().empty()) << b.fake.violations().front();
}

TEST(BeesAccountStockPushes, AFailedRequestFailsTheRowWithTheUnitsTextAndThePassGoesOn) {
    // The price pushes start their record of sends afresh; the others leave what the row held.
    const testsupport::PushFault cases[] = {
        {"BEEACA", BeesEndpoint::Token, {.status = 401},
         "Failed to Create Accounts: HTTP Error generating bearer token: 401 - Unauthorized"},
        {"BEEINA", BeesEndpoint::Relay, {.status = 500}, "Inventory Create/Update Failed: HTTP/1.1 500 Internal Server Error"},
        {"BEEPRD", BeesEndpoint::Relay, {.status = 500}, "Price Delete Failed: Error: HTTP/1.1 500 Internal Server Error",
         false, true},
        {"BEEIND", BeesEndpoint::Relay, {.delay = std::chrono::milliseconds(4000)}, "Inventory Deletion Failed: Error: ",
         true},
        {"BEEPRA", BeesEndpoint::Relay, {.delay = std::chrono::milliseconds(4000)}, "Price PUT Failed: ", true, true},
        {"BEEPRA", BeesEndpoint::Token, {.replaceBody = true, .body = "[]"},
         "Failed to Generate Access Token for Prices: Error generating bearer token: Invalid JSON response", false, true},
        {"BEEACD", BeesEndpoint::Relay, {.status = 201}, "Failed to Delete Accounts: HTTP Error: 201 - Created"},
    };
    // The lambda builds the row for each case. Price codes are narrowed to L2, whose only item P3
    // costs 1 and sells at 30, so it passes the cost test and the push does reach the faulty
    // endpoint.
    testsupport::expectPushFaults(cases, seedAccountStockPushes, [](const testsupport::PushFault& c) {
        const bool price = std::string(c.txTp).rfind("BEEPR", 0) == 0;
        return testsupport::Trig{.TxTp = c.txTp, .Text1 = price ? "LIST" : "", .PriceCode = price ? "L2" : ""};
    });
}
