/*
 * Seeds a store database with one invoice, runs invoice rows of the trigger queue against it and
 * checks what reaches a fake relay. A test builds a fixture, seeds it, may then break or extend
 * the data, and runs a pass through runOne, run or Process_Local_Triggers. The outcome is read
 * from three places: the trigger row (status, message, stored request), the requests the fake
 * recorded, and the follow-up order row queued in SVRTrig. Seeding has to come before any change
 * to the data, and faults on the fake have to be set before the pass that should meet them.
 */
#include <gtest/gtest.h>

#include <regex>

#include "bees/BeesJson.h"
#include "host/queue/SysTOLMControl.h"
#include "support/BeesFixture.h"
#include "support/TableRows.h"

using bees::Json;
using testsupport::BeesEndpoint;
using testsupport::BeesFixture;
using testsupport::Trig;
using testsupport::TrigOutcome;

namespace {

// Invoice INV1 of retailer D1, made from sales order 5001 that came from BEES: a lager on a
// 750 ml bottle, a parent line (type "H", never sent), a free cider under its link code whose
// container the store does not have, and the delivery line.
void seedInvoice(BeesFixture& b) {
    // The totals agree with each other, so keep them in step when changing a line: 173.91 + 26.09
    // = 200 excluding VAT, 26.09 + 3.91 = 30 VAT, 200 + 30 = 230 including it. BaseType and
    // BaseRef on the invoice header are what tie it to order 5001.
    testsupport::openRaw(b.storeDb())->executeScript(R"SQL(
        INSERT INTO STKUOMContainer (CO, ContainerID, Material, Name, Returnable, Size, UnitOfMeasurement)
        VALUES ('01', 'BTL750', 'GLASS', 'Bottle', 1, 750, 'ML');
        INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Status, ContainerID)
        VALUES ('01', '001', 'S', 'LAGER6', '', 'A', 'BTL750'), ('01', '001', 'H', 'PACK', '', 'A', ''),
               ('01', '001', 'S', 'CIDER', 'CID-L', 'A', 'NOSUCH'), ('01', '001', 'S', 'DELIVERY', '', 'A', '');
        INSERT INTO DEBMaster (CO, Branch, Account, Status, PayMthd) VALUES ('01', '001', 'D1', 'O', 'Cheque');
        INSERT INTO ORDHeader (CO, Branch, SourceBranch, TxTp, Account, DocNo, TranDate, TranTime, Status, DocOrigin,
                               DocOriginRef)
        VALUES ('01', '001', '001', 'DEBSOR', 'D1', '5001', '2026/03/10', '09:15:00', '9', 'BEES', 'BEES-778');
        INSERT INTO DOCHeader (CO, Branch, SourceBranch, TxTp, Account, DocNo, TranDate, TranTime, PaymentDate,
                               DocOrigin, Deposit, TotalDiscount, TermDays, PurchaseOrder, TotalExcl, TotalVAT,
                               TotalIncl, BaseType, BaseRef)
        VALUES ('01', '001', '001', 'DEBINV', 'D1', 'INV1', '2026/03/12', '14:30:05', '2026/04/11', 'POS', 0, 5, 30,
                'PO-9', 200, 30, 230, 'DEBSOR', '5001');
        INSERT INTO DOCDetails (CO, Branch, SourceBranch, TxTp, Account, DocNo, StockCode, LinkCode, StockType, Dept,
                                LineDiscount, FreeLineInd, PriceExcl, Quantity, LineTotalExcl, LineVAT, LineTotalIncl)
        VALUES ('01', '001', '001', 'DEBINV', 'D1', 'INV1', 'LAGER6', '', 'S', 'BEV', 0, 'N', 86.9565, 2, 173.91,
                26.09, 200),
               ('01', '001', '001', 'DEBINV', 'D1', 'INV1', 'PACK', '', 'H', 'BEV', 0, 'N', 0, 1, 0, 0, 0),
               ('01', '001', '001', 'DEBINV', 'D1', 'INV1', 'CIDER', 'CID-L', 'S', 'BEV', 0, 'Y', 0, 1, 0, 0, 0),
               ('01', '001', '001', 'DEBINV', 'D1', 'INV1', 'DELIVERY', '', 'S', 'FEE', 0, 'N', 26.09, 1, 26.09,
                3.91, 30);
    )SQL");
}

// Text1 holds the transaction type of the document, so together with DocNo and Account it points
// at the seeded DOCHeader row. Create and Update differ in TxTp alone.
const Trig Create{.TxTp = "BEEIVA", .DocNo = "INV1", .Account = "D1", .Text1 = "DEBINV"};
const Trig Update{.TxTp = "BEEIVU", .DocNo = "INV1", .Account = "D1", .Text1 = "DEBINV"};

// Gives the queued order updates as text, each cell closed by "|" and each row by a newline,
// oldest first. An empty string means that none was queued, so one comparison checks the number of
// rows as well as their content.
std::string orderUpdates(BeesFixture& b) {
    return testsupport::queryRows(b.storeDb(), "SELECT Status, CO, Branch, Account, DocNo, Text1 FROM SVRTrig "
                                            "WHERE TxTp = 'BEEODU' ORDER BY RecID");
}

}  // namespace

TEST(BeesInvoices, ACreateFromASalesOrderPostsTheInvoiceAndQueuesTheOrderUpdate) {
    BeesFixture b;
    seedInvoice(b);
    // ASSERT is used for the status and the request count because the lines after them index into
    // the results.
    TrigOutcome out = b.runOne(Create);
    ASSERT_EQ(out.Status, "9") << out.ReturnMsg;
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].entity, "INVOICES");
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(out.APIRequest, sent[0].payload);

    // "date" is the moment of sending; everything else comes from the rows.
    Json invoices = Json::parse(out.APIRequest);
    // The sending time can't be known in advance, so its shape is checked first and the value is
    // then replaced by a fixed word. That lets the rest of the payload be compared as one exact
    // text.
    std::string date = invoices.at(0).at("date");
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"))) << date;
    invoices[0]["date"] = "now";
    // The comparison is on text, so the order of the members counts too. The skipped parent line
    // still uses up a number: the keys run 1, 3, 4. itemsQuantity counts the lines sent, 3, and
    // not the units, which would be 2 + 1 + 1 = 4. The cider keeps its stock code as sku but has
    // its link code as vendorItemId, and its unknown container gives an empty unit, not a failure.
    // dueDate joins PaymentDate with the invoice's TranTime.
    EXPECT_EQ(bees::jsonText(invoices),
              R"([{"acceptLanguage":"en-ZA","channel":"BEES","customerInvoiceNumber":"INV1","date":"now",)"
              R"("invoicedDate":"2026-03-12T14:30:05Z","deleted":false,"deliveryCenterId":"001","deposit":0,)"
              R"("discount":5,"dueDate":"2026-04-11T14:30:05Z","fileAvailable":false,"items":[)"
              R"({"sku":"LAGER6","itemClassification":"BEV","key":"1","measureUnit":"ML","discount":0,)"
              R"("freeGood":false,"price":86.9565,"quantity":2,"subtotal":173.91,"tax":26.09,)"
              R"("taxes":[{"taxAmount":26.09,"taxId":"VAT"}],"package":{"unitOfMeasurement":"ML"},"total":200,)"
              R"("vendorItemId":"LAGER6"},)"
              R"({"sku":"CIDER","itemClassification":"BEV","key":"3","measureUnit":"","discount":0,"freeGood":true,)"
              R"("price":0,"quantity":1,"subtotal":0,"tax":0,"taxes":[{"taxAmount":0,"taxId":"VAT"}],)"
              R"("package":{"unitOfMeasurement":""},"total":0,"vendorItemId":"CID-L"},)"
              R"({"sku":"DELIVERY","itemClassification":"FEE","key":"4","measureUnit":"","discount":0,)"
              R"("freeGood":false,"price":26.09,"quantity":1,"subtotal":26.09,"tax":3.91,)"
              R"("taxes":[{"taxAmount":3.91,"taxId":"VAT"}],"package":{"unitOfMeasurement":""},"total":30,)"
              R"("vendorItemId":"DELIVERY"}],)"
              R"("itemsQuantity":3,"orderDate":"2026-03-10T09:15:00Z","orderId":"BEES-778","paymentTerm":30,)"
              R"("paymentType":"Cheque","poNumber":"PO-9","status":"CLOSED","subtotal":200,"tax":30,)"
              R"("taxes":[{"taxId":"VAT","taxAmount":30}],"total":230,)"
              R"("vendor":{"accountId":"D1","invoiceId":"INV1","orderNumber":"5001"}}])");
    // The queued row carries the number and type of the sales order, not those of the invoice, and
    // waits with status "0": the pass that created it has not served it.
    EXPECT_EQ(orderUpdates(b), "0|01|001|D1|5001|DEBSOR|\n");
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(b.fake.violations().empty()) << b.fake.violations().front();
}

TEST(BeesInvoices, TheOrderPartsAndTheOrderUpdateHangOnTheBaseOrder) {
    // orderKeys and update are separate flags because they part ways in the last case: the payload
    // needs the order row itself, while the queued update needs just the reference on the invoice
    // header.
    struct Case {
        const char* name;
        const char* change;
        const char* channel;
        bool orderKeys;
        bool update;
    };
    const Case cases[] = {
        {"made from a BEES order", "", "BEES", true, true},
        {"no base order", "UPDATE DOCHeader SET BaseRef = ''", "POS", false, false},
        // The order is not in the store (yet): the invoice goes all the same, and so does the
        // update, which will fail by itself if the order never arrives.
        {"base order not found", "DELETE FROM ORDHeader", "POS", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case keeps a deleted or changed row from reaching the next one.
        BeesFixture b;
        seedInvoice(b);
        testsupport::exec(b.storeDb(), c.change);
        TrigOutcome out = b.runOne(Create);
        ASSERT_EQ(out.Status, "9") << out.ReturnMsg;
        Json invoice = Json::parse(out.APIRequest).at(0);
        // With the order found, the channel is the order's DocOrigin, "BEES". In the other two
        // cases it equals the invoice's own DocOrigin, "POS".
        EXPECT_EQ(invoice.at("channel"), c.channel);
        // The keys must be absent altogether when there is no order; an empty value would fail
        // these checks.
        EXPECT_EQ(invoice.contains("orderDate"), c.orderKeys);
        EXPECT_EQ(invoice.contains("orderId"), c.orderKeys);
        EXPECT_EQ(invoice.at("vendor").contains("orderNumber"), c.orderKeys);
        EXPECT_EQ(orderUpdates(b).empty(), !c.update);
    }
}

// An update sends just the status and the two ids that identify the invoice. It queues no order
// update, although the seeded invoice does have a base order.
TEST(BeesInvoices, AnUpdatePatchesTheStatusOpen) {
    BeesFixture b;
    seedInvoice(b);
    TrigOutcome out = b.runOne(Update);
    ASSERT_EQ(out.Status, "9") << out.ReturnMsg;
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "PATCH");
    // The trace id is taken from the recorded request, which ties the message stored on the row to
    // the call that was really made.
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully. Trace #Id:" + sent[0].header("requesttraceid"));
    EXPECT_EQ(out.APIRequest, R"([{"status":"OPEN","vendor":{"accountId":"D1","invoiceId":"INV1"}}])");
    EXPECT_EQ(orderUpdates(b), "");
}

// Every failure ends the row "2" with its text, sends nothing and queues no order update;
// the next row of the pass is served.
TEST(BeesInvoices, AnInvoiceThatCannotBeReadOrBuiltFailsTheRowAndSendsNothing) {
    // change is run after seeding and breaks one thing; trig chooses whether the create or the
    // update path has to notice it.
    struct Case {
        const char* change;
        Trig trig;
        std::string message;  // the whole text, or its start when it ends in the database's words
        bool prefix;
    };
    // Deleting all but the "H" lines leaves PACK in place, and the invoice still counts as having
    // no lines. A container table that can't be read fails the row, unlike the cider's missing
    // container row, which only blanks the unit. The words 'ten' and 'two' are read without an SQL
    // error and fail later, when the JSON object is built.
    const Case cases[] = {
        {"DELETE FROM DEBMaster", Create, "No Vendor Account Data Found to Create Payload.", false},
        {"DELETE FROM DEBMaster", Update, "No Vendor Account Data Found to Create Payload.", false},
        {"DELETE FROM DOCHeader", Create, "No Invoices Found to Create Payload.", false},
        {"DELETE FROM DOCDetails WHERE StockType <> 'H'", Update,
         "No Invoice Details Lines Found to Invoices Payload.", false},
        {"DROP TABLE DOCHeader", Create, "SQL Error Getting Invoice Header Data [DOCHeader]:", true},
        {"DROP TABLE DOCDetails", Create, "SQL Error Getting Invoice Details Lines Data [DOCDetails]:", true},
        {"DROP TABLE DEBMaster", Update, "SQL Error Getting Vendor Account Data [DEBMaster]:", true},
        {"DROP TABLE ORDHeader", Create, "[ValidateSalesOrder] SQL Error Reading ORDHeader: ", true},
        {"DROP TABLE STKUOMContainer", Create, "Failed to read container BTL750 of item LAGER6 on invoice INV1: ",
         true},
        {"UPDATE DOCHeader SET Deposit = 'ten'", Create,
         "Failed to create invoice JSON object for invoice INV1: ", true},
        {"UPDATE DOCDetails SET Quantity = 'two' WHERE StockCode = 'LAGER6'", Create,
         "Failed to create invoice JSON object for invoice INV1: ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        BeesFixture b;
        seedInvoice(b);
        testsupport::exec(b.storeDb(), c.change);
        // The second trigger has an unknown type and ends "5". Seeing that status shows that the
        // pass went on after the first row failed.
        auto out = b.run({c.trig, {.TxTp = "NOSUCH"}});
        EXPECT_EQ(out[0].Status, "2");
        if (c.prefix) {
            // rfind with start position 0 can match only at the beginning, so a result of 0 means
            // "starts with". The size check then makes sure that some detail follows the fixed
            // part.
            EXPECT_EQ(out[0].ReturnMsg.rfind(c.message, 0), 0u) << out[0].ReturnMsg;
            EXPECT_GT(out[0].ReturnMsg.size(), c.message.size());  // the database's or converter's words
        } else {
            EXPECT_EQ(out[0].ReturnMsg, c.message);
        }
        EXPECT_EQ(out[1].Status, "5");
        EXPECT_TRUE(b.fake.requestsTo(BeesEndpoint::Relay).empty());
        // The case that drops ORDHeader is exempt from this check. The std::string makes the
        // comparison go by content; two plain char pointers would be compared by address.
        if (c.change != std::string("DROP TABLE ORDHeader")) { EXPECT_EQ(orderUpdates(b), ""); }
    }
}

// The next pass tells BEES of the order the invoice was made from: invoiced.
TEST(BeesInvoices, TheNextPassPatchesTheOrderTheInvoiceWasMadeFrom) {
    BeesFixture b;
    seedInvoice(b);
    // The invoice tests above need no order lines, but the order update lists items. Text4 of this
    // line is the key expected back in the payload.
    testsupport::exec(b.storeDb(), R"SQL(
        INSERT INTO ORDDetails (CO, Branch, SourceBranch, TxTp, Account, DocNo, LineNo, StockCode, LinkCode, StockType,
                                Quantity, QtyInvoice, PriceExcl, LineTotalExcl, LineVAT, LineTotalIncl, Text4)
        VALUES ('01', '001', '001', 'DEBSOR', 'D1', '5001', 1, 'LAGER6', '', 'S', 2, 2, 86.9565, 173.91, 26.09, 200,
                'BEES-KEY-1');
    )SQL");
    // This first pass sends the invoice and leaves the order update waiting; the call below is the
    // second pass, which serves it.
    ASSERT_EQ(b.runOne(Create).Status, "9");
    host::Process_Local_Triggers(b.S());
    // The row was inserted by the code under test, so its RecID has to be looked up by type.
    TrigOutcome update = testsupport::triggerOutcome(
        b.storeDb(), std::stoll(testsupport::scalar(b.storeDb(), "SELECT RecID FROM SVRTrig WHERE TxTp = 'BEEODU'")));
    ASSERT_EQ(update.Status, "9") << update.ReturnMsg;
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    // Both passes share one fake, so the first request is the invoice and the second the order.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].entity, "ORDERS");
    EXPECT_EQ(sent[1].method, "PATCH");
    Json order = Json::parse(sent[1].payload).at(0).at("order");
    // The two order numbers differ on purpose: the outer one is the order's DocOriginRef, and the
    // one under vendor is the store's own DocNo.
    EXPECT_EQ(order.at("orderNumber"), "BEES-778");
    EXPECT_EQ(order.at("status"), "INVOICED");
    EXPECT_EQ(order.at("vendor").at("orderNumber"), "5001");
    EXPECT_EQ(order.at("items").at(0).at("key"), "BEES-KEY-1");
}

// The order update is stored before the invoice goes out: a refused invoice still lets BEES
// hear of the order. Sent again, the invoice finds its update still waiting and adds none.
TEST(BeesInvoices, TheOrderUpdateOutlivesARefusedInvoiceAndIsQueuedOnce) {
    BeesFixture b;
    seedInvoice(b);
    b.fake.setFault(BeesEndpoint::Relay, {.status = 500});
    // The row is added by hand because its id is needed later to put the same row back in the
    // queue.
    long long id = testsupport::addTrigger(b.storeDb(), Create);
    host::Process_Local_Triggers(b.S());
    TrigOutcome out = testsupport::triggerOutcome(b.storeDb(), id);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "Creating Invoices Failed: HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(orderUpdates(b), "0|01|001|D1|5001|DEBSOR|\n");

    b.fake.clearFaults();
    // Status '0' makes the failed row due again. The fault is cleared first, so this time the
    // relay accepts the invoice.
    testsupport::exec(b.storeDb(), "UPDATE SVRTrig SET Status = '0' WHERE RecID = " + std::to_string(id));
    host::Process_Local_Triggers(b.S());
    EXPECT_EQ(testsupport::triggerOutcome(b.storeDb(), id).Status, "9");
    // The count doesn't filter on Status, so it holds whether or not the second pass has already
    // served the order update.
    EXPECT_EQ(testsupport::scalar(b.storeDb(), "SELECT COUNT(*) FROM SVRTrig WHERE TxTp = 'BEEODU'"), "1");
}
