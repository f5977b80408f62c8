/*
 * Runs trigger rows against a fake BEES server and a seeded SQLite store, then compares three
 * places: the row's status and message, the tables, and the requests the fake received. OrderStore
 * seeds the debtor, stock and number tables for the import cases, and UpdateStore adds sales order
 * 900 on top for the cases that send a local order out. Orders, faults and broken tables have to
 * be put in place before the run, because a run reads, stores and notifies in one call. What BEES
 * has not taken a notice for stays pending in the fake, so a second run in the same case meets it
 * again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <vector>

#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bees/BeesJson.h"
#include "bees/SysTOLM_BEESOrders.h"
#include "host/server/Server.h"
#include "platform/db/SqliteConnection.h"
#include "support/BeesFixture.h"
#include "support/TableRows.h"
#include "support/ReadBack.h"

using bees::Json;
using testsupport::BeesEndpoint;
using testsupport::BeesFixture;
using testsupport::cell;
using testsupport::TrigOutcome;

namespace {

// A store that knows debtor ACC1 with its billing and delivery addresses, a beer, a kit of
// two stock components and one fixed-cost one, an empties item and the transport item, and
// a sales order stored before for the BEES order "C-3".
struct OrderStore {
    // The options reach the fixture before the seed script runs, so a case that needs its own
    // limits, such as the reply size, has to pass them here. The numbers in the seed are tied to
    // the expectations: LastNumber 1000 for DEBSOR makes the first imported order 1001, and stored
    // order 77 holds 2 BEER while the BEER balance starts with SalesOrder 0, which shows whether
    // an import counts the stored lines or merely adds to the old balance.
    explicit OrderStore(http::HttpOptions http = BeesFixture::testHttp()) : b(std::move(http)) {
        testsupport::openRaw(b.storeDb())->executeScript(R"SQL(
            INSERT INTO DEBMaster (CO, Branch, Account, Name, TradeName, Contact, VATIndicator, PriceCat, SalesRep,
                MonthEnd, TermFromValue, Email, CellPhone, Telephone, Telephone2, VATNumber, Area)
            VALUES ('01', '001', 'ACC1', 'Retailer One', 'R1 Trading', 'Ann', 'I', '', 'REP', 30, 14,
                    'r1@example.com', '082', '011', '', '4000', 'NORTH');
            INSERT INTO DEBMstAddresses (CO, Branch, Account, BillingAddr, ShippingAddr, Address1, Address2,
                Telephone, CellPhone, CityCode, Latitude, Longitude)
            VALUES ('01', '001', 'ACC1', 'Y', 'N', ' 1 Main Rd ', 'Town', '011 1', '082 1', 'JHB', '-26.2', '28.04'),
                   ('01', '001', 'ACC1', 'N', 'Y', 'Dock 4', 'Harbour', '', '', '', '', '');
            INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Description1, Units, DefaultWH,
                SellDecimal, QtyDecimal, VATCode, LastCostExcl, LastCostIncl, Weight)
            VALUES ('01', '001', 'S', 'BEER', '', 'Beer 6-pack', 1, 'W1', 2, 0, 'S', 10, 11.5, 2),
                   ('01', '001', 'K', 'KIT', '', 'Party kit', 1, 'W1', 2, 0, 'S', 30, 34.5, 0),
                   ('01', '001', 'S', 'CA', '', 'Glass', 1, 'W1', 2, 0, 'S', 1, 1, 0),
                   ('01', '001', 'S', 'CB', '', 'Tray', 1, 'W1', 2, 0, 'S', 1, 1, 0),
                   ('01', '001', 'S', 'CF', '', 'Packing', 1, 'W1', 2, 0, 'S', 1, 1, 0),
                   ('01', '001', 'S', 'EMPTY1', '', 'Crate deposit', 1, 'W1', 2, 0, 'S', 0, 0, 0),
                   ('01', '001', 'S', 'FEE', '', 'Delivery fee', 1, 'W1', 2, 0, 'S', 0, 0, 0);
            INSERT INTO STKKitMaster (CO, Branch, StockCode, KitStockCode, KitLinkCode, KitQty, KitUnits, KitFixedCost)
            VALUES ('01', '001', 'KIT', 'CA', '', 2, 1, 'N'), ('01', '001', 'KIT', 'CB', '', 1, 0, 'N'),
                   ('01', '001', 'KIT', 'CF', '', 1, 1, 'Y');
            INSERT INTO STKBalance (CO, Branch, StockCode, Wh, OnHand, SalesOrder) VALUES
                ('01', '001', 'BEER', 'W1', 40, 0), ('01', '001', 'CA', 'W1', 10, 0), ('01', '001', 'CB', 'W1', 10, 0),
                ('01', '001', 'CF', 'W1', 10, 0);
            INSERT INTO ORDHeader (CO, Branch, TxTp, DocNo, Account, Status, DocOriginRef)
            VALUES ('01', '001', 'DEBSOR', '77', 'ACC1', '0', 'C-3');
            INSERT INTO ORDDetails (CO, Branch, TxTp, DocNo, Account, SourceBranch, StockCode, LinkCode, Wh, Units,
                Quantity, QtyInvoice)
            VALUES ('01', '001', 'DEBSOR', '77', 'ACC1', '001', 'BEER', '', 'W1', 1, 2, 0);
            INSERT INTO SYSNumbers (CO, Branch, Module, TxType, LastNumber)
            VALUES ('01', '001', 'DEB', 'DEBSOR', 1000), ('01', '001', 'DEB', 'DEBDID', 500);
        )SQL");
        // These settings come back in the expectations and must change together with them:
        // VENDOR-9 is the vendorId in the query of the order read, FEE is the stock code of the
        // line made from a delivery fee, and W1 is the warehouse whose balances the import cases
        // check.
        host::Server& S = b.S();
        S.CompanyParams[3] = "L";
        S.CompanyParams[62] = "P1";
        S.BranchParams[1] = "W1";
        S.BranchParams[143] = "FEE";
        S.ModuleParams["SYS"][216] = "VENDOR-9";
        S.ProgramUser = "ZODERO";
    }

    // One call is one whole trigger row: the read, the storing of each order and the notices back
    // to BEES. Calling it twice on one store is how the cases check what a later read does with
    // orders left pending.
    TrigOutcome importOrders() { return b.runOne({.TxTp = "BEEODG"}); }

    db::ResultSet rows(const std::string& sql) { return testsupport::select(b.storeDb(), sql); }
    std::string value(const std::string& sql) { return testsupport::scalar(b.storeDb(), sql); }

    // Built before the constructor body runs, so the seed script finds the store open to it.
    // UpdateStore works through the same object, its own body running after this one's seed, which
    // is why it can update the BEER row inserted here.
    BeesFixture b;
};

// The figures are passed on as given and nothing checks that they agree. For 3 beers the caller
// gives 300, 345, 115 and 45, where 300 + 45 = 345 and 3 x 115 = 345. The nested braces make taxes
// a list holding one object.
Json summaryItem(double subtotal, double total, double price, double tax) {
    return {{"subtotal", subtotal}, {"total", total}, {"price", price}, {"taxes", Json::array({{{"id", "VAT"}, {"value", tax}}})}};
}

// The type member is left out altogether when no type is given, so ordinary lines arrive without
// one and only a line such as the empties carries it. The key is separate from the SKU because the
// import stores it on the line, in Text4, where the later updates find it.
Json item(const std::string& sku, const std::string& key, double quantity, Json summary, const std::string& type = "") {
    Json i = {{"sku", sku}, {"vendorItemId", sku}, {"key", key}, {"name", sku + " name"}, {"quantity", quantity}};
    if (!type.empty()) i["type"] = type;
    i["summaryItem"] = std::move(summary);
    return i;
}

// The two audit times differ in form on purpose of the checks: createAt is in UTC, updateAt has an
// offset of two hours, so 08:20:00+02:00 has to be stored as 06:20:00. The summary is the same for
// every order built here, whatever its items add up to. The account goes in twice, plain under
// vendor and with the prefix BEES- as beesAccountId.
Json order(const std::string& number, const std::string& account, Json items) {
    return {{"beesAccountId", "BEES-" + account},
            {"channel", "B2B"},
            {"orderNumber", number},
            {"purchaseId", 123456},
            {"status", "PENDING"},
            {"audit", {{"createAt", "2026-03-14T08:15:30Z"}, {"updateAt", "2026-03-14T08:20:00+02:00"}}},
            {"items", std::move(items)},
            {"summary", {{"subtotal", 400}, {"total", 460}, {"discount", 5}, {"taxes", Json::array({{{"value", 60}}})}}},
            {"orderGenericInfo", {{"note", "Back door"}, {"poNumber", "PO-1"}}},
            {"vendor", {{"accountId", account}}}};
}

// Order A: a beer line, a kit line, an empties line with nothing to pay, and a delivery fee.
Json orderA() {
    // The lines total 345 + 46 + 0 = 391, and 441 with the fee of 50, while the summary of the
    // order says 460. That gap lets the import test tell a header filled from the summary from one
    // added up from the lines.
    Json a = order("A-1", "ACC1",
                   Json::array({item("BEER", "k-beer", 3, summaryItem(300, 345, 115, 45)),
                                item("KIT", "k-kit", 1, summaryItem(40, 46, 46, 6)),
                                item("EMPTY1", "k-empty", 2, summaryItem(0, 0, 0, 0), "EMPTY")}));
    // The fee sits outside the items, yet the import turns it into a sales order line of its own
    // with the stock code FEE. The empties line goes the other way: it is an item with a total of
    // 0 and gives no line. Three items and a fee therefore end as three lines.
    a["delivery"] = {{"type", "DELIVERY"}, {"date", "2026-03-16T00:00:00Z"}, {"fee", {{"value", 50}}}};
    return a;
}

// A multiset keeps duplicates, so an item queued twice in one run fails the comparison, which a
// set would hide. Rows count only while their status is 0, and a null stock code is taken as an
// empty text.
std::multiset<std::string> beesInventoryTriggers(OrderStore& s) {
    std::multiset<std::string> codes;
    for (const auto& row : s.rows("SELECT StockCode FROM SVRTrig WHERE TxTp = 'BEEINA' AND Status = '0'").rows)
        codes.insert(row[0].value_or(""));
    return codes;
}

}  // namespace

// One run meets the three fates an order can have here: A-1 is new and gets stored, B-2 names an
// account the store does not know and is denied, and C-3 is already held as sales order 77. The
// row still ends with status 9, so neither a denial nor an order met again counts as a failure.
TEST(BeesOrders, ImportStoresNewOrdersDeniesUnknownAccountsAndRenoticesStoredOnes) {
    OrderStore s;
    s.b.fake.addOrder(orderA());
    s.b.fake.addOrder(order("B-2", "NOPE", Json::array({item("BEER", "k", 1, summaryItem(1, 1, 1, 0))})));
    s.b.fake.addOrder(order("C-3", "ACC1", Json::array({item("BEER", "k", 1, summaryItem(1, 1, 1, 0))})));

    TrigOutcome out = s.importOrders();

    // The row: the read's trace, the read's reply.
    auto gets = s.b.fake.requestsTo(BeesEndpoint::Orders);
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].query,
              "orderBy=PLACEMENT_DATE&orderStatus=PENDING&orderStatusCondition=INCLUDE&sort=ASC&vendorId=VENDOR-9");
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully. Trace #Id:" + gets[0].header("requesttraceid"));
    // Searching backwards from position 0 can match at the start alone, so a result of 0 means
    // that the text begins with the prefix. The message checks further down use the same form
    // where the rest of the text varies.
    EXPECT_EQ(gets[0].header("requesttraceid").rfind("orders-get-v3-", 0), 0u);

    // A alone was stored, as one sales order.
    auto header = s.rows("SELECT * FROM ORDHeader WHERE DocOriginRef = 'A-1'");
    ASSERT_EQ(header.rows.size(), 1u);
    // The totals 400, 460 and 60 come from the summary of the order, not from its lines, which add
    // up to less. TranDate and TranTime are createAt, DTODate and DTOTime are updateAt turned into
    // UTC. Address1 keeps its outer blanks in the header, while the notice to BEES below carries
    // the same address trimmed.
    const std::pair<const char*, std::string> headerCells[] = {
        {"DocNo", "1001"}, {"TxTp", "DEBSOR"}, {"Account", "ACC1"}, {"Reference", "A-1"},
        {"TranDate", "2026/03/14"}, {"TranTime", "08:15:30"}, {"DTODate", "2026/03/14"}, {"DTOTime", "06:20:00"},
        {"Name", "Retailer One"}, {"Address1", " 1 Main Rd "}, {"DeliveryAddress1", "Dock 4"},
        {"TotalExcl", "400"}, {"TotalIncl", "460"}, {"TotalVAT", "60"}, {"Transport", "50"}, {"DetailLines", "3"},
        {"OnlineAccount", "BEES-ACC1"}, {"Details", "123456"}, {"Notes", "Back door"}, {"PurchaseOrder", "PO-1"},
        {"DeliveryDate", "2026/03/16"}, {"DeliveryMethod", "DELIVERY"}, {"DocOrigin", "B2B"}, {"SAPDocNo", "NORTH"}};
    testsupport::expectCells(header, headerCells);
    // The two headers are the seeded order 77 and the new 1001. A third would mean that the denied
    // B-2 left something behind or that C-3 was stored a second time.
    EXPECT_EQ(s.value("SELECT COUNT(*) FROM ORDHeader"), "2");

    auto lines = s.rows("SELECT * FROM ORDDetails WHERE DocNo = '1001' ORDER BY LineNo");
    ASSERT_EQ(lines.rows.size(), 3u);
    EXPECT_EQ(cell(lines, "StockCode", 0), "BEER");
    EXPECT_EQ(cell(lines, "Text4", 0), "k-beer");
    EXPECT_EQ(cell(lines, "Quantity", 0), "3");
    EXPECT_EQ(cell(lines, "LineTotal", 0), "345");  // the debtor's prices include VAT
    EXPECT_EQ(cell(lines, "Price", 0), "115");
    // The price without VAT is the line's subtotal over its quantity, 300 / 3 = 100, next to 345 /
    // 3 = 115 with VAT.
    EXPECT_EQ(cell(lines, "PriceExcl", 0), "100");
    EXPECT_EQ(cell(lines, "StockCode", 1), "KIT");
    EXPECT_EQ(cell(lines, "Text4", 1), "k-kit");
    EXPECT_EQ(cell(lines, "StockCode", 2), "FEE");
    EXPECT_EQ(cell(lines, "LineTotal", 2), "50");
    // Collecting the ids in a set leaves three entries only if each line has an id different from
    // the other two, the fee line included.
    std::set<std::string> dispatchIds;
    for (std::size_t i = 0; i < 3; ++i) dispatchIds.insert(cell(lines, "DispatchID", i));
    EXPECT_EQ(dispatchIds.size(), 3u);

    // Open sales orders count what was stored and this order; BEES hears of every item changed.
    auto salesOrder = [&](const char* code) {
        return s.value(std::string("SELECT SalesOrder FROM STKBalance WHERE StockCode = '") + code + "'");
    };
    // The stored order 77 has 2 and A-1 adds 3, which gives 5 although the balance started at 0.
    // Had C-3 been stored again, its one beer would make it 6.
    EXPECT_EQ(salesOrder("BEER"), "5");
    // One kit was ordered, so the components count as their quantity per kit: 2 for CA and 1 each
    // for CB and CF. CB has KitUnits 0 in the seed and still counts as 1, and CF counts although
    // its cost is fixed.
    EXPECT_EQ(salesOrder("CA"), "2");
    EXPECT_EQ(salesOrder("CB"), "1");
    EXPECT_EQ(salesOrder("CF"), "1");
    // Each code is expected exactly once. The kit is reported along with its three components,
    // while neither the fee nor the empties item, which gave no line, is reported.
    EXPECT_EQ(beesInventoryTriggers(s), (std::multiset<std::string>{"BEER", "CA", "CB", "CF", "KIT"}));
    EXPECT_EQ(s.value("SELECT BEESAccountId FROM DEBMaster WHERE Account = 'ACC1'"), "BEES-ACC1");

    // BEES: A placed under its new number, B denied, C placed again under the number it has.
    auto notices = s.b.fake.notices();
    // The notices follow the order in which the three were queued, so the indexes below stand for
    // A-1, B-2 and C-3. The count has to be asserted first, as the lines after it index into the
    // list.
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].status, "PLACED");
    EXPECT_EQ(notices[0].orderNumber, "A-1");
    EXPECT_EQ(notices[0].vendorOrderNumber, "1001");
    // The seed leaves Telephone2 empty, and the phone list shows that an empty number is left out
    // instead of being sent as an empty text.
    EXPECT_EQ(bees::jsonText(notices[0].order["invoicing"]),
              R"({"legalName":"Retailer One","displayName":"R1 Trading","email":["r1@example.com"],)"
              R"("phone":["082","011"],"taxIds":[{"type":"VAT","value":"4000"}]})");
    // The address chosen is the one marked as the billing address, not the dock kept for
    // deliveries. Its city code is JHB, but the seed adds no city of that code, and the result is
    // an empty city, not an error. The payment term goes as the text "14" here.
    EXPECT_EQ(bees::jsonText(notices[0].order["payment"]),
              R"({"paymentMethod":"","paymentTerm":"14","billingAddress":{"addressLine1":"1 Main Rd",)"
              R"("addressLine2":"Town","addressLine3":"","addressLine4":"","city":"","state":"","country":"ZA",)"
              R"("zipCode":"","geoCoordinates":{"latitude":"-26.2","longitude":"28.04"}}})");
    EXPECT_EQ(notices[1].status, "DENIED");
    EXPECT_EQ(notices[1].orderNumber, "B-2");
    EXPECT_EQ(notices[2].status, "PLACED");
    EXPECT_EQ(notices[2].orderNumber, "C-3");
    EXPECT_EQ(notices[2].vendorOrderNumber, "77");
    // A denial settles an order at BEES just as a placement does, so all three have left the queue
    // and the next read would find nothing.
    EXPECT_TRUE(s.b.fake.pendingOrders().empty());
    EXPECT_TRUE(s.b.f.view().logged("Order \"A-1\" was successfully created. Local Order Number: \"1001\"."));
    EXPECT_TRUE(s.b.f.view().logged("[GetDebtor] Order DENIED. Reason: Account \"NOPE\" does not exist."));
    // The text after the check is evaluated only when the check fails, that is when the list has
    // at least one entry, so taking its front is valid there. The same holds for the line below.
    EXPECT_TRUE(s.b.fake.violations().empty()) << s.b.fake.violations().front();
    EXPECT_TRUE(s.b.secretsLeaked().empty()) << s.b.secretsLeaked().front();
}

// Three of the four entries fail, each at a different step: the first is no object at all, D-1 has
// a time that cannot be parsed, and D-2 names an item the store lacks. D-4 comes last, so it is
// stored only if the run carries on after every failure before it.
TEST(BeesOrders, ABadOrderIsAbandonedAloneAndTheRowCountsTheFailures) {
    OrderStore s;
    Json badDate = order("D-1", "ACC1", Json::array({item("BEER", "k", 1, summaryItem(1, 1, 1, 0))}));
    badDate["audit"]["createAt"] = "yesterday";
    Json noStock = order("D-2", "ACC1", Json::array({item("NOSUCH", "k", 1, summaryItem(1, 1, 1, 0))}));
    // A bare number has no order number to report, which is why the messages name this entry by an
    // empty text in quotes.
    s.b.fake.addOrder(5);
    s.b.fake.addOrder(badDate);
    s.b.fake.addOrder(noStock);
    s.b.fake.addOrder(order("D-4", "ACC1", Json::array({item("BEER", "k", 2, summaryItem(20, 23, 11.5, 3))})));

    TrigOutcome out = s.importOrders();

    EXPECT_EQ(out.Status, "2");
    // The message counts all failures but quotes the reason of the first alone. The reasons for
    // D-1 and D-2 are found in the log, which is checked further down.
    EXPECT_EQ(out.ReturnMsg, "3 of 4 BEES orders failed: [CreateOrder] Order \"\" not imported. Reason: An entry of "
                             "\"orders\" is not a JSON object");
    auto stored = s.rows("SELECT DocOriginRef FROM ORDHeader WHERE DocOriginRef LIKE 'D-%'");
    ASSERT_EQ(stored.rows.size(), 1u);
    EXPECT_EQ(cell(stored, "DocOriginRef"), "D-4");
    // Leaving out seeded order 77, one line remains, the one of D-4. A failed order must not leave
    // lines without a header, which a count of headers would miss.
    EXPECT_EQ(s.value("SELECT COUNT(*) FROM ORDDetails WHERE DocNo <> '77'"), "1");
    EXPECT_EQ(beesInventoryTriggers(s), (std::multiset<std::string>{"BEER"}));
    EXPECT_EQ(s.b.fake.pendingOrders().size(), 3u);  // the three failed ones wait for the next read
    EXPECT_TRUE(s.b.f.view().logged("Invalid ISO date and time: \"yesterday\""));
    EXPECT_TRUE(s.b.f.view().logged("[GetStockData] Failed to retrieve stock data for SKU: \"NOSUCH\"."));

    // Read a page of two at a time, the three that fail keep the fourth one waiting for ever:
    // the operator is told which orders hold the queue, whether the reply says more wait or
    // the orders each say so in their own "pagination".
    auto heldLine = [](OrderStore& store, const std::string& orders) {
        // Gives back the whole log line, not just whether it is there, because its first two
        // characters are its mark and the callers check them. When no line matches, the result is
        // empty, and taking the first two characters of an empty string is valid and gives an
        // empty string.
        const std::string held = "Pending BEES orders " + orders + " hold the queue: no order of the page read could "
                                 "be imported, and later orders wait behind them until these are mended or withdrawn.";
        const auto& log = store.b.f.view().log;
        auto line = std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(held) != l.npos; });
        return line == log.end() ? std::string() : *line;
    };
    // D-4 has left the queue, so what waits now is the bare number, D-1, D-2 and this one. With
    // two to a page, the read gets the number and D-1, both of which fail, and D-5 is not reached.
    // That is why the held line names exactly those two.
    s.b.fake.addOrder(order("D-5", "ACC1", Json::array({item("BEER", "k", 1, summaryItem(1, 1, 1, 0))})));
    s.b.fake.setPageSize(2);
    EXPECT_EQ(s.importOrders().Status, "2");
    std::string line = heldLine(s, "\"\", \"D-1\"");
    EXPECT_EQ(line.substr(0, 2), "! ") << s.b.f.view().allLog();

    for (bool more : {true, false}) {
        SCOPED_TRACE(more ? "each order says more wait" : "each order says none wait");
        // A store of its own for each pass, since the failed orders stay pending and would
        // otherwise add to the next pass. No page size is set here: whether more orders wait comes
        // from the pagination member inside each order.
        OrderStore inside;
        for (Json o : {badDate, noStock}) {
            o["pagination"] = {{"page", 0}, {"hasNext", more}};
            inside.b.fake.addOrder(o);
        }
        EXPECT_EQ(inside.importOrders().Status, "2");
        line = heldLine(inside, "\"D-1\", \"D-2\"");
        // The same two orders fail in both passes, but only hasNext set to true makes them a
        // blocked queue. When nothing waits behind them, the line must not appear at all, and the
        // expected mark is empty.
        EXPECT_EQ(line.substr(0, 2), more ? "! " : "") << inside.b.f.view().allLog();
    }
}

// The first run stores the order and fails to tell BEES, so the order stays pending there. The
// second run reads it once more, recognises it by its BEES number and sends the placed notice
// under 1001, without storing a second header or more lines.
TEST(BeesOrders, AFailedPlacedNoticeIsSentAgainWithTheStoredNumber) {
    struct Case {
        const char* name;
        BeesEndpoint endpoint;  // which fails, at its nth request
        int nth;
        testsupport::BeesFault fault;
        // The two scripts belong together: the first spoils the store before the first run, the
        // second undoes it before the retry. They are empty where the failure is produced by the
        // fake instead.
        const char* breakSql;
        const char* mendSql;
        std::string message;  // its beginning
    };
    // Not "not imported", and never the notice's failure alone: the order is stored and must not
    // be keyed in again.
    const Case cases[] = {
        {"refused by BEES", BeesEndpoint::Relay, 1, {.status = 500}, "", "",
         "1 of 1 BEES orders failed: Order \"A-1\" stored as 1001; placed notice not sent: Update Order Failed: "
         "HTTP/1.1 500 Internal Server Error"},
        {"no token for it", BeesEndpoint::Token, 2, {.status = 401}, "", "",
         "1 of 1 BEES orders failed: Order \"A-1\" stored as 1001; placed notice not sent: Failed to Generate Access "
         "Token for Orders: HTTP Error generating bearer token: 401 - Unauthorized"},
        {"not built", BeesEndpoint::Relay, 1, {}, "ALTER TABLE DEBCityMst RENAME TO CitiesAway",
         "ALTER TABLE CitiesAway RENAME TO DEBCityMst",
         "1 of 1 BEES orders failed: Order \"A-1\" stored as 1001; placed notice not sent: [BillingAddressObj] - "
         "ERROR Building Billing Address JSON - city \"JHB\" could not be read - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderStore s;
        s.b.fake.addOrder(orderA());
        s.b.fake.setFaultOn(c.endpoint, c.nth, c.fault);
        testsupport::openRaw(s.b.storeDb())->executeScript(c.breakSql);
        // The read itself has to succeed in each case, or nothing would be stored to notify about.
        // This is why the token fault is set on the second request: the first token serves the
        // read of the orders and the second one the notice.
        TrigOutcome first = s.importOrders();
        EXPECT_EQ(first.Status, "2");
        EXPECT_EQ(first.ReturnMsg.rfind(c.message, 0), 0u) << first.ReturnMsg;
        EXPECT_EQ(s.value("SELECT COUNT(*) FROM ORDHeader WHERE DocOriginRef = 'A-1'"), "1");

        s.b.fake.clearFaults();
        testsupport::openRaw(s.b.storeDb())->executeScript(c.mendSql);
        // Both causes are undone by now, the fault in the fake and the renamed table, so a failure
        // here would come from the way the import treats an order it already holds.
        TrigOutcome second = s.importOrders();
        EXPECT_EQ(second.Status, "9") << second.ReturnMsg;
        EXPECT_EQ(s.value("SELECT COUNT(*) FROM ORDHeader WHERE DocOriginRef = 'A-1'"), "1");
        EXPECT_EQ(s.value("SELECT COUNT(*) FROM ORDDetails WHERE DocNo = '1001'"), "3");
        auto notices = s.b.fake.notices();
        ASSERT_EQ(notices.size(), 1u);  // the refused one was not taken
        EXPECT_EQ(notices[0].status, "PLACED");
        EXPECT_EQ(notices[0].vendorOrderNumber, "1001");
        EXPECT_TRUE(s.b.fake.pendingOrders().empty());
    }
}

// Having no orders is a success, whether BEES answers with no content or with an empty list. A
// reply that cannot be understood is a failure, and its message tells a failed read of the reply
// from a failed request. In all five cases the request address is kept on the row and the seeded
// order stays the only one.
TEST(BeesOrders, RepliesWithoutOrders) {
    struct Case {
        const char* name;
        testsupport::BeesFault fault;
        std::string status, message;  // message: its beginning
    };
    const Case cases[] = {
        {"no content", {.status = 204}, "9", "Processed Successfully. Trace #Id:orders-get-v3-"},
        {"empty list", {}, "9", "Processed Successfully. Trace #Id:orders-get-v3-"},
        {"no orders member", {.replaceBody = true, .body = R"({"items":[]})"}, "2",
         "Failed to Read BEES Orders: the reply holds no \"orders\" array"},
        {"not JSON", {.replaceBody = true, .body = "<html>"}, "2", "Failed to Read BEES Orders: the reply is not"},
        {"refused", {.status = 500}, "2", "Failed to Get BEES Orders: Error: HTTP/1.1 500 Internal Server Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderStore s;
        s.b.fake.setFault(BeesEndpoint::Orders, c.fault);
        TrigOutcome out = s.importOrders();
        EXPECT_EQ(out.Status, c.status);
        EXPECT_EQ(out.ReturnMsg.rfind(c.message, 0), 0u) << out.ReturnMsg;
        EXPECT_EQ(out.APIRequest.rfind(s.b.fake.baseUrl() + "/api/v1/order-service/v3/orders?orderBy=", 0), 0u);
        EXPECT_EQ(s.value("SELECT COUNT(*) FROM ORDHeader"), "1");
    }
}

namespace {

// The process's peak resident memory in bytes, and its reset to what is resident now.
std::size_t peakResident() {
    // The kernel gives the figure in kB after the label, so "VmHWM:   5120 kB" becomes 5120 x 1024
    // = 5242880. Skipping six characters removes the label, and the conversion passes over the
    // blanks and stops at the unit. The result is 0 if no such line is found.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}
// Writing 5 to this file makes Linux set the peak back to the current resident size. The stream is
// a temporary, so it is flushed and closed at the end of the statement, and the reset has been
// requested before the caller takes its first reading.
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// AddressSanitizer holds every block freed back from reuse (its quarantine, 256 MiB unless
// ASAN_OPTIONS says otherwise), and the blocks stay resident.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC announces the sanitizer with a macro, Clang answers through __has_feature. The question is
// nested in an #if of its own because a preprocessor without __has_feature could not parse the
// call, even behind a defined() test in the same condition.
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

// Whether ASAN_OPTIONS turns the quarantine off, its last setting counting.
bool quarantineOff() {
    // Searching from the end finds the last setting, and the number is read up to the next colon:
    // "quarantine_size_mb=256:quarantine_size_mb=0" gives true. Without the variable, or without
    // the flag in it, the answer is false, since the default quarantine then applies.
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string text = options ? options : "";
    const std::string flag = "quarantine_size_mb=";
    const std::size_t at = text.rfind(flag);
    return at != std::string::npos && std::atol(text.c_str() + at + flag.size()) == 0;
}

// Runs the current test alone in a process of its own with the quarantine off (ASAN_OPTIONS is
// read only at start-up), its output going where this one's goes; true when it passed.
bool passesAloneWithoutQuarantine() {
    // Must be called from within a running test, as the current test info is null outside one. The
    // filter is built from its suite and name, so the child runs this one case and not the whole
    // program.
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe");
    std::vector<std::string> args{exe, std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name()};
    std::vector<std::string> env;
    std::string asan;
    // The environment is copied entry by entry, with ASAN_OPTIONS taken out and rebuilt below.
    // Options set by the caller are kept, and the quarantine setting is put after them, because
    // the last setting wins. That also ends the recursion: in the child quarantineOff() is true,
    // so the test goes on to its body instead of starting another process.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0)
            asan = entry.substr(13) + ":";
        else
            env.push_back(entry);
    }
    env.push_back("ASAN_OPTIONS=" + asan + "quarantine_size_mb=0");
    // The result points into the strings passed in, so args and env must stay alive and unchanged
    // until the child has been started. The closing null pointer marks the end of the list, as
    // posix_spawn expects for both arguments and environment.
    auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> out;
        for (std::string& text : texts) out.push_back(text.data());
        out.push_back(nullptr);
        return out;
    };
    std::vector<char*> argv = pointers(args), envp = pointers(env);
    pid_t child = 0;
    if (posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
    int status = 0;
    // The wait also keeps the child from staying behind as a zombie. A child killed by a signal
    // has not exited normally, so a crash counts as a failure just as a non-zero exit code does.
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// A reply that goes on far past the limit (the order list, then 64 MiB of blanks: JSON still,
// which a client without a limit would read whole and import) is stopped at the limit, whether
// it announces its length or comes in chunks: the row fails saying so, nothing of it is kept,
// and the process's peak memory grows by a few times the limit, not by the reply.
TEST(BeesOrders, AReplyPastTheLimitIsStoppedThereAndNothingOfItIsStored) {
    // Under AddressSanitizer the peak would grow by all that the client and the fake freed on
    // the way, held in the quarantine (18 to 34 MiB here), not by what they held: the case runs
    // again alone with the quarantine off, where the same bound holds.
    if (addressSanitizer && !quarantineOff()) {
        EXPECT_TRUE(passesAloneWithoutQuarantine()) << "the case failed without the quarantine (its output above)";
        return;
    }
    // The limit is 1 MiB, the padding 64 times that, and the growth allowed at the end 16 times.
    // The bound lies well above the few MiB the client needs and well below the 64 MiB that a
    // client holding the whole reply would add.
    constexpr std::size_t limit = 1024 * 1024;
    for (bool announced : {false, true}) {
        SCOPED_TRACE(announced ? "length announced" : "in chunks");
        http::HttpOptions options = BeesFixture::testHttp();
        options.maxReplyBytes = limit;
        // The options are copied into the fixture at construction, so the limit has to be set
        // before this line. A new store for each pass also keeps the order pending and the tables
        // as seeded for the second form of the reply.
        OrderStore s(options);
        s.b.fake.addOrder(orderA());
        s.b.fake.setFault(BeesEndpoint::Orders, {.pad = 64 * limit, .padAnnounced = announced});

        // The reset comes after the store, the fake and the order have been set up, so that their
        // memory counts in the first reading and not as growth.
        resetPeakResident();
        const std::size_t before = peakResident();
        TrigOutcome out = s.importOrders();
        // Taken before any check allocates memory of its own. Both readings are unsigned, so a
        // plain subtraction would wrap to a huge number when the second is the smaller one.
        const std::size_t after = peakResident();
        // The kernel sums the resident count from counters it brings up to date lazily: the
        // second reading can come out a few hundred pages below the first, which is no growth.
        const std::size_t grown = after > before ? after - before : 0;

        EXPECT_EQ(out.Status, "2");
        // The number in the message is the limit set above, 1024 x 1024 = 1048576, so the two have
        // to change together.
        EXPECT_EQ(out.ReturnMsg, "Failed to Get BEES Orders: Error: Reply too large: its body passed 1048576 bytes, the "
                                 "most a reply may hold, and the transfer was stopped");
        EXPECT_TRUE(out.APIResponse.empty()) << out.APIResponse.size() << " bytes of the reply kept";
        EXPECT_EQ(s.value("SELECT COUNT(*) FROM ORDHeader"), "1");
        EXPECT_TRUE(s.b.fake.notices().empty());
        // About 4 MiB, the client's own set-up included.
        EXPECT_LT(grown, 16 * limit) << "peak " << before << " bytes before, " << after << " after";
    }
}

// Both orders go through one run, and A-1 comes first because it has what E-2 lacks, a delivery
// with a fee. If the import kept its working data from one order to the next, E-2 would gain a FEE
// line or a transport amount of 50.
TEST(BeesOrders, NothingOfOneOrderReachesTheNext) {
    OrderStore s;
    s.b.fake.addOrder(orderA());
    s.b.fake.addOrder(order("E-2", "ACC1", Json::array({item("BEER", "k", 1, summaryItem(10, 11.5, 11.5, 1.5))})));
    EXPECT_EQ(s.importOrders().Status, "9");
    auto lines = s.rows("SELECT StockCode FROM ORDDetails T0 JOIN ORDHeader T1 ON T1.DocNo = T0.DocNo "
                        "WHERE T1.DocOriginRef = 'E-2'");
    ASSERT_EQ(lines.rows.size(), 1u);  // no transport line carried over from A
    EXPECT_EQ(cell(lines, "StockCode"), "BEER");
    EXPECT_EQ(s.value("SELECT Transport FROM ORDHeader WHERE DocOriginRef = 'E-2'"), "0");
}

// The lager is ordered as a line (six-packs) and inside braai kits, with 12 cans open in W1
// and 5 in W2: W1 must hold all of it, whichever of the two lines comes first, and whether the
// kits came in an order stored before.
TEST(BeesOrders, AnItemOrderedAsALineAndAsAKitComponentCountsBoth) {
    // A line counts in single units, so 4 packs of 6 are 24 cans, while each kit holds 1 can, so 2
    // kits are 2. With the 12 already open this gives 38, and each single pack adds 6.
    const Json line = item("PLN", "k-pln", 4, summaryItem(40, 46, 11.5, 6));
    const Json kits = item("KIT2", "k-kit2", 2, summaryItem(60, 69, 34.5, 9));
    const Json onePack = item("PLN", "k-pln", 1, summaryItem(10, 11.5, 11.5, 1.5));
    const Json beer = item("BEER", "k-beer", 1, summaryItem(10, 11.5, 11.5, 1.5));
    struct Case {
        const char* name;
        std::vector<Json> orders;
        std::string w1;
    };
    const Case cases[] = {
        {"line first", {order("K-1", "ACC1", Json::array({line, kits}))}, "38"},  // 12 + 4 x 6 + 2 x 1
        {"kit first", {order("K-1", "ACC1", Json::array({kits, line}))}, "38"},
        // One run: KO-1 leaves 14; PO-2 adds its 6 to the 12 and the 2 the stored kits hold.
        {"a kit order stored before a plain one",
         {order("KO-1", "ACC1", Json::array({kits})), order("PO-2", "ACC1", Json::array({onePack}))}, "20"},
        // The same, the run's first line an item no kit holds: whether a kit holds an item is
        // the item's own answer, kept for the rest of the run, never another item's.
        {"a kit order after a line in no kit, then a plain one",
         {order("KO-1", "ACC1", Json::array({beer, kits})), order("PO-2", "ACC1", Json::array({onePack}))}, "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderStore s;
        // The open quantities in the balances agree with the lines added to order 77: 2 packs of 6
        // in W1 make 12, and 5 single cans in W2 make 5. A recount from the lines and an addition
        // to the old balance thus start from the same figures, and a difference in the result
        // comes from the orders of the case.
        testsupport::openRaw(s.b.storeDb())->executeScript(R"SQL(
            INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Description1, Units, DefaultWH,
                SellDecimal, QtyDecimal, VATCode)
            VALUES ('01', '001', 'S', 'PLN', '', 'Lager 6-pack', 6, 'W1', 2, 0, 'S'),
                   ('01', '001', 'K', 'KIT2', '', 'Braai kit', 1, 'W1', 2, 0, 'S');
            INSERT INTO STKKitMaster (CO, Branch, StockCode, KitStockCode, KitLinkCode, KitQty, KitUnits, KitFixedCost)
            VALUES ('01', '001', 'KIT2', 'PLN', '', 1, 1, 'Y');
            INSERT INTO STKBalance (CO, Branch, StockCode, Wh, OnHand, SalesOrder)
            VALUES ('01', '001', 'PLN', 'W1', 100, 12), ('01', '001', 'PLN', 'W2', 100, 5);
            INSERT INTO ORDDetails (CO, Branch, TxTp, DocNo, Account, SourceBranch, StockCode, LinkCode, Wh, Units,
                Quantity, QtyInvoice)
            VALUES ('01', '001', 'DEBSOR', '77', 'ACC1', '001', 'PLN', '', 'W1', 6, 2, 0),
                   ('01', '001', 'DEBSOR', '77', 'ACC1', '001', 'PLN', '', 'W2', 1, 5, 0);
        )SQL");
        // The queue order matters in the last two cases, where the kits must be stored before the
        // plain line of the second order is counted.
        for (const Json& o : c.orders) s.b.fake.addOrder(o);
        ASSERT_EQ(s.importOrders().Status, "9");
        auto salesOrder = [&](const char* wh) {
            return s.value(std::string("SELECT SalesOrder FROM STKBalance WHERE StockCode = 'PLN' AND Wh = '") + wh +
                           "'");
        };
        EXPECT_EQ(salesOrder("W1"), c.w1);
        // Placeholder
        EXPECT_EQ(salesOrder("W2"), "5");
    }
}

// The item itself says a price of 11.5, yet all three prices are expected to be 0, so the stored
// prices are worked out over the quantity and a quantity of 0 must not lead to a division. The
// line total is kept as sent, 11.5.
TEST(BeesOrders, AQuantityOfZeroGivesPricesOfZero) {
    OrderStore s;
    s.b.fake.addOrder(order("Z-1", "ACC1", Json::array({item("BEER", "k", 0, summaryItem(10, 11.5, 11.5, 1.5))})));
    EXPECT_EQ(s.importOrders().Status, "9");
    auto line = s.rows("SELECT Price, PriceExcl, PriceIncl, LineTotal FROM ORDDetails WHERE DocNo = '1001'");
    const std::pair<const char*, std::string> cells[] = {
        {"Price", "0"}, {"PriceExcl", "0"}, {"PriceIncl", "0"}, {"LineTotal", "11.5"}};
    testsupport::expectCells(line, cells);
}

TEST(BeesOrders, IsoDateTimesBecomeUtcDateAndTime) {
    struct Case {
        const char* iso;
        const char* date;
        const char* time;
    };
    // Fractions of a second are dropped. An offset is taken off to reach UTC, which can move the
    // date: 01:15:30+02:00 is 23:15:30 of the day before, and 23:30:00-01:00 on the last of
    // December falls in the next year. A time without a zone is read as UTC already.
    const Case cases[] = {
        {"2026-03-14T08:15:30Z", "2026/03/14", "08:15:30"},
        {"2026-03-14T08:15:30.123Z", "2026/03/14", "08:15:30"},
        {"2026-03-14T01:15:30+02:00", "2026/03/13", "23:15:30"},
        {"2026-12-31T23:30:00-01:00", "2027/01/01", "00:30:00"},
        {"2024-02-29T12:00:00", "2024/02/29", "12:00:00"},
    };
    for (const Case& c : cases) {
        std::string date, time;
        bees::orders::SplitISODateTime(c.iso, date, time);
        EXPECT_EQ(date, c.date) << c.iso;
        EXPECT_EQ(time, c.time) << c.iso;
    }
    // A date has to exist in the calendar, so 30 February fails, and so does 29 February 2025, as
    // 2025 is no leap year. A date without a time is refused too. The exception is what lets the
    // import abandon a single order and report its text.
    for (const char* bad : {"", "yesterday", "2026-02-30T00:00:00Z", "2026-03-14", "2025-02-29T00:00:00Z"}) {
        std::string date, time;
        EXPECT_THROW(bees::orders::SplitISODateTime(bad, date, time), std::invalid_argument) << bad;
    }
}

TEST(BeesOrderModel, ReadsDefaultsBagsAndLists) {
    bees::orders::OrderDocument o;
    // One document with the awkward inputs together: a number for a text, a null for a flag, a
    // fraction, a bag with values of mixed kinds and one key given twice, and lists inside lists.
    bees::orders::LoadOrderFromJSON(o, Json::parse(R"({"orderNumber": 7, "deleted": null, "purchaseId": 1.5,
        "vendor": {"accountId": "A", "dynamicAttributes": {"s": "x", "n": 5, "t": true, "z": null, "o": {}, "s": "y"}},
        "delivery": {"distributionCenters": [{"id": "1", "shippingDays": [{"weekDay": "MON"}]}, {"id": "2"}]},
        "items": [{"sku": "S", "actionReason": [{"type": "T"}]}]})"));
    EXPECT_EQ(o.zOrderNumber, "");  // a number where a text belongs reads as the default
    EXPECT_FALSE(o.zDeleted);
    EXPECT_EQ(o.zPurchaseId, 1.5);
    EXPECT_TRUE(o.zOrderProperties.empty());
    ASSERT_TRUE(o.zVendor.zDynamicAttributes.has_value());
    // The bag turns each value into text: numbers and flags as written, null as the word null, and
    // an object as an empty text. For the key given twice the later value wins, so s is y.
    EXPECT_EQ(*o.zVendor.zDynamicAttributes,
              (std::map<std::string, std::string>{{"s", "y"}, {"n", "5"}, {"t", "true"}, {"z", "null"}, {"o", ""}}));
    ASSERT_EQ(o.zDelivery.zDistributionCenters.size(), 2u);
    EXPECT_EQ(o.zDelivery.zDistributionCenters[0].zShippingDays.size(), 1u);
    // A bag that is absent stays unset, which differs from one that is present and empty. The
    // delivery has none here, while the vendor does.
    EXPECT_FALSE(o.zDelivery.zDynamicAttributes.has_value());
    ASSERT_EQ(o.zItems.size(), 1u);
    EXPECT_EQ(o.zItems[0].zActionReason.size(), 1u);
    // The reason given belongs to the item alone. Lists of the same name exist on the order and on
    // the item, and reading one must not fill the other.
    EXPECT_TRUE(o.zActionReason.empty());
    // A list entry that is no object makes the load throw, unlike a single value of the wrong
    // kind, which falls back to its default.
    EXPECT_THROW(bees::orders::LoadOrderFromJSON(o, Json::parse(R"({"items": [1]})")), std::runtime_error);
}

// --- updates of a local sales order -------------------------------------------------------

namespace {

// Sales order 900 of ACC1 as the suite keeps it: a beer with the key BEES gave it, a free
// glass without a key, an empties line, the delivery line (the fee) and a line of type "H".
struct UpdateStore : OrderStore {
    // Each line stands for one way a line is sent: BEER has a container, a package and a key, CA
    // is free and lacks a key, EMPTY1 has stock type E, FEE is the delivery line and KIT has type
    // H. The first three become items, the fee goes into the delivery and the charges, and the
    // last is not sent.
    UpdateStore() {
        testsupport::openRaw(b.storeDb())->executeScript(R"SQL(
            UPDATE STKMaster SET ContainerID = 'BTL', PackageID = 'TRAY' WHERE StockCode = 'BEER';
            INSERT INTO STKUOMContainer (CO, ContainerID, Material, Name, Returnable, Size, UnitOfMeasurement)
            VALUES ('01', 'BTL', 'Glass', 'Bottle', 1, 750.5, 'ML');
            INSERT INTO STKUOMPackage (CO, PackageID, Count, ItemCount, Name, Pack, Size, UnitOfMeasurement)
            VALUES ('01', 'TRAY', 6, 6, 'Tray of 6', 'P6', 0, 'EA');
            INSERT INTO ORDHeader (CO, Branch, SourceBranch, TxTp, DocNo, Account, Status, TranDate, TranTime,
                DeliveryDate, DeliveryMethod, TotalExcl, TotalIncl, TotalVAT, TotalDiscount, Deposit, Notes,
                PurchaseOrder, DocOriginRef, TermDays)
            VALUES ('01', '001', '001', 'DEBSOR', '900', 'ACC1', '0', '2026/03/10', '09:15:00', '2026/03/16',
                    'DELIVERY', 400, 460, 60, 5, 12, 'Back door', 'PO-1', 'A-1', 30);
            INSERT INTO ORDDetails (CO, Branch, SourceBranch, TxTp, DocNo, Account, LineNo, StockCode, LinkCode,
                StockType, FreeLineInd, Dept, Quantity, BasePrice, LineDiscount, PriceExcl, LineTotalExcl, LineVAT,
                LineTotalIncl, Text4)
            VALUES ('01', '001', '001', 'DEBSOR', '900', 'ACC1', 1, 'BEER', '', 'S', 'N', 'BEV', 3, 115, 0, 100, 300,
                    45, 345, 'k-beer'),
                   ('01', '001', '001', 'DEBSOR', '900', 'ACC1', 2, 'CA', '', 'S', 'Y', 'GLS', 1, 0, 0, 0, 0, 0, 0, ''),
                   ('01', '001', '001', 'DEBSOR', '900', 'ACC1', 3, 'EMPTY1', '', 'E', 'Y', '', 2, 0, 0, 0, 0, 0, 0,
                    'k-empty'),
                   ('01', '001', '001', 'DEBSOR', '900', 'ACC1', 4, 'FEE', '', 'S', 'N', '', 1, 57.5, 0, 50, 50, 7.5,
                    57.5, ''),
                   ('01', '001', '001', 'DEBSOR', '900', 'ACC1', 5, 'KIT', '', 'H', 'N', '', 1, 0, 0, 0, 0, 0, 0, '');
        )SQL");
    }

    // The transaction type selects what is sent for the same order: BEEODU patches it, BEEODA
    // posts it as a new one and BEEODD withdraws it.
    TrigOutcome update(const std::string& txTp) { return b.runOne({.TxTp = txTp, .DocNo = "900", .Account = "ACC1"}); }
    // Takes the last relay request, so at least one must have been sent: the callers assert a
    // successful update first, since the back of an empty list is undefined. The payload is a
    // list, with the order in its first entry.
    Json lastPayload() { return Json::parse(b.fake.requestsTo(BeesEndpoint::Relay).back().payload); }
    std::string key(int line) {
        return value("SELECT Text4 FROM ORDDetails WHERE DocNo = '900' AND LineNo = " + std::to_string(line));
    }
};

bool isGuid(const std::string& text) {
    // Requires upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12, with 4 at the head of
    // the third group and 8, 9, A or B at the head of the fourth, which is the layout of a random
    // GUID. The expression is static, so it is compiled once.
    static const std::regex guid("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    return std::regex_match(text, guid);
}

}  // namespace

TEST(BeesOrderUpdates, APatchCarriesTheOrderItsItemsTheFeeAndTheDebtor) {
    UpdateStore s;
    TrigOutcome out = s.update("BEEODU");
    ASSERT_EQ(out.Status, "9") << out.ReturnMsg;
    Json sent = s.lastPayload();
    EXPECT_EQ(out.APIRequest, bees::jsonText(sent));

    // The glass had no key: it got one, stored at once. The fee charge has an id of its own.
    const std::string glassKey = s.key(2);
    EXPECT_TRUE(isGuid(glassKey)) << glassKey;
    // A reference, not a copy: the two generated ids are replaced inside the payload itself, so
    // that the whole of it can be compared with a fixed text below. Their real values have to be
    // checked before they are overwritten.
    Json& order = sent.at(0).at("order");
    EXPECT_EQ(order.at("items").at(1).at("key"), glassKey);
    order["items"][1]["key"] = "KEY";
    const std::string chargeId = order.at("summary").at("charges").at(0).at("id");
    // The charge id has another form than the item keys: 12 + 1 + 3 + 1 + 15 = 32 lower-case
    // digits without hyphens.
    EXPECT_TRUE(std::regex_match(chargeId, std::regex("^[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}$"))) << chargeId;
    order["summary"]["charges"][0]["id"] = "ID";

    // Items without a container or a package still carry both blocks, filled with zeros and empty
    // texts. The members are not left out.
    const std::string noUnit = R"("container":{"itemSize":0,"name":"","returnable":false,"size":0,"unitOfMeasurement":""},)";
    const std::string noPackage = R"("package":{"itemCount":0,"materialType":"","name":"","pack":"","packageId":"",)"
                                  R"("returnable":false,"unitCount":0,"unitOfMeasurement":""},)";
    // Some values are derived. The container size 750.5 gives an itemSize of 750, a free line
    // becomes FREEGOOD and stock type E becomes EMPTY. The browse subtotal is the total less the
    // delivery fee, 460 - 57.5 = 402.5. The placement time keeps the local offset +02:00, while
    // the delivery date is sent at 08:00 UTC.
    EXPECT_EQ(bees::jsonText(sent),
              R"([{"order":{"delivery":{"date":"2026-03-16T08:00:00Z","deliveryCenterId":"001","note":"Back door",)"
              R"("type":"EXPRESS","fee":{"value":57.5}},"items":[)"
              R"({"container":{"itemSize":750,"name":"Glass","returnable":true,"size":750.5,"unitOfMeasurement":"ML"},)"
              R"("sku":"BEER","itemClassification":"BEV","key":"k-beer","measureUnit":"ML",)"
              R"("package":{"itemCount":6,"materialType":"Glass","name":"Tray of 6","pack":"P6","packageId":"TRAY",)"
              R"("returnable":false,"unitCount":6,"unitOfMeasurement":"ML"},"quantity":3,)"
              R"("summaryItem":{"basePrice":115,"discount":0,"originalPrice":115,"price":100,"subtotal":300,)"
              R"("taxes":[{"id":"VAT","value":45}],"total":345},"type":"REGULAR","typeOfUnit":"ML","vendorItemId":"BEER"},)"
              "{" + noUnit + R"("sku":"CA","itemClassification":"GLS","key":"KEY","measureUnit":"",)" + noPackage +
              R"("quantity":1,"summaryItem":{"basePrice":0,"discount":0,"originalPrice":0,"price":0,"subtotal":0,)"
              R"("taxes":[{"id":"VAT","value":0}],"total":0},"type":"FREEGOOD","typeOfUnit":"","vendorItemId":"CA"},)"
              "{" + noUnit + R"("sku":"EMPTY1","itemClassification":"","key":"k-empty","measureUnit":"",)" + noPackage +
              R"("quantity":2,"summaryItem":{"basePrice":0,"discount":0,"originalPrice":0,"price":0,"subtotal":0,)"
              R"("taxes":[{"id":"VAT","value":0}],"total":0},"type":"EMPTY","typeOfUnit":"","vendorItemId":"EMPTY1"}],)"
              R"("orderGenericInfo":{"note":"Back door","poNumber":"PO-1"},"orderNumber":"A-1","parentOrderNumber":"A-1",)"
              R"("payment":{"paymentMethod":"CASH","paymentTerm":30,"billingAddress":{"addressLine1":"1 Main Rd",)"
              R"("addressLine2":"Town","addressLine3":"","addressLine4":"","city":"","state":"","country":"ZA",)"
              R"("zipCode":"","geoCoordinates":{"latitude":"-26.2","longitude":"28.04"}}},)"
              R"("placementDate":"2026-03-10T09:15:00+02:00","status":"MODIFIED","summary":{"discount":5,)"
              R"("subtotal":400,"taxes":[{"id":"VAT","value":60}],"total":460,"taxAmount":60,)"
              R"("charges":[{"id":"ID","type":"DELIVERY_DATE_FEE","value":57.5}],)"
              R"("aggregateAmount":[{"type":"ORIGINAL_DELIVERY_DATE_FEE","value":57.5},)"
              R"({"type":"DELIVERY_DATE_FEE","value":57.5}],"dynamicValues":{"deposit":12},"browseSubtotal":402.5},)"
              R"("vendor":{"accountId":"ACC1","orderNumber":"900"},"invoicing":{"legalName":"Retailer One",)"
              R"("displayName":"R1 Trading","email":["r1@example.com"],"phone":["082","011"],)"
              R"("taxIds":[{"type":"VAT","value":"4000"}]}}}])");

    // The next patch sends the stored key again and stores nothing new.
    ASSERT_EQ(s.update("BEEODU").Status, "9");
    // BEES knows an item by its key, so a key handed out once has to be the same in each later
    // patch. Reading it from the store again shows that the second run used the stored key and did
    // not replace it.
    EXPECT_EQ(s.lastPayload().at(0).at("order").at("items").at(1).at("key"), glassKey);
    EXPECT_EQ(s.key(2), glassKey);
    EXPECT_EQ(s.key(1), "k-beer");

    // Posting re-keys every line and stamps the order as the suite's own.
    TrigOutcome post = s.update("BEEODA");
    ASSERT_EQ(post.Status, "9") << post.ReturnMsg;
    // Unlike a patch, a post sends the local number 900 as the order number and names no parent
    // order.
    Json posted = s.lastPayload().at(0).at("order");
    EXPECT_EQ(posted.at("channel"), s.b.S().SuiteCode);
    EXPECT_EQ(posted.at("orderNumber"), "900");
    EXPECT_FALSE(posted.contains("parentOrderNumber"));
    EXPECT_EQ(posted.at("status"), "PLACED");
    std::set<std::string> keys;
    for (int line = 1; line <= 3; ++line) {
        EXPECT_TRUE(isGuid(s.key(line))) << s.key(line);
        // Lines count from 1 and items from 0. The two match here because the three item lines
        // come before the fee and the line of type H. The key sent must be the one stored, or
        // later patches would name items BEES does not have.
        EXPECT_EQ(posted.at("items").at(line - 1).at("key"), s.key(line));
        keys.insert(s.key(line));
    }
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_FALSE(keys.count(glassKey));
    EXPECT_EQ(s.key(4), "");  // the delivery line is no item
    EXPECT_EQ(s.value("SELECT DocOrigin FROM ORDHeader WHERE DocNo = '900'"), s.b.S().SuiteCode);

    // A withdrawal names the BEES order and the local one.
    ASSERT_EQ(s.update("BEEODD").Status, "9");
    EXPECT_EQ(bees::jsonText(s.lastPayload()),
              R"([{"order":{"reason":"Administrative Action","orderNumber":"A-1","vendor":{"orderNumber":"900"}}}])");
    EXPECT_TRUE(s.b.fake.violations().empty()) << s.b.fake.violations().front();
}

TEST(BeesOrderUpdates, StatusAndPaymentMethodMaps) {
    struct Case {
        const char* status;
        const char* method;
        const char* payMthd;
        const char* beesStatus;
        const char* payment;
    };
    // Status 9 depends on the delivery method: INVOICED for a delivery, DELIVERED for a pickup. A
    // status without a mapping, such as 3, is sent as it is. Payment names are matched with their
    // case, so "bank transfer" falls back to CASH, as do EFT and an empty method.
    const Case cases[] = {
        {"0", "DELIVERY", "Bank Transfer", "MODIFIED", "BANK_SLIP"},
        {"1", "DELIVERY", "bank transfer", "PLACED", "CASH"},
        {"2", "DELIVERY", "Cheque", "CONFIRMED", "CHECK"},
        {"5", "DELIVERY", "Credit Card", "PARTIAL_DELIVERY", "CREDIT_CARD_POS"},
        {"8", "DELIVERY", "Cash", "CANCELLED", "CASH"},
        {"9", "DELIVERY", "", "INVOICED", "CASH"},
        {"9", "PICKUP", "EFT", "DELIVERED", "CASH"},
        {"3", "PICKUP", "Cheque", "3", "CHECK"},
    };
    // One store serves all the cases, since each sets the status, the delivery method and the
    // payment method afresh before its patch.
    UpdateStore s;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.method + " " + c.payMthd);
        testsupport::exec(s.b.storeDb(), std::string("UPDATE ORDHeader SET Status = '") + c.status +
                                             "', DeliveryMethod = '" + c.method + "' WHERE DocNo = '900';" +
                                             "UPDATE DEBMaster SET PayMthd = '" + c.payMthd + "'");
        ASSERT_EQ(s.update("BEEODU").Status, "9");
        Json order = s.lastPayload().at(0).at("order");
        EXPECT_EQ(order.at("status"), c.beesStatus);
        EXPECT_EQ(order.at("payment").at("paymentMethod"), c.payment);
    }
    // A post of an order still open locally ("0") places it.
    testsupport::exec(s.b.storeDb(), "UPDATE ORDHeader SET Status = '0' WHERE DocNo = '900'");
    ASSERT_EQ(s.update("BEEODA").Status, "9");
    EXPECT_EQ(s.lastPayload().at(0).at("order").at("status"), "PLACED");
}

// The post marks the order as the suite's own and sends it whether or not the mark holds, so a
// mark that met a busy store (another program's lock held past its time-out) decides nothing of
// the row: BEES's refusal is its outcome at the first try, and the order went once.
TEST(BeesOrderUpdates, AMarkThatMetABusyStoreLeavesTheRowToBeesAnswer) {
    UpdateStore s;
    // SQLite in WAL mode answers a writer's wait past its time-out so; a trigger makes the mark
    // alone meet it.
    testsupport::script(s.b.storeDb(), "CREATE TRIGGER held BEFORE UPDATE OF DocOrigin ON ORDHeader "
                                       "BEGIN SELECT held_by_another(); END;");
    // The order of the two calls matters: setting the error text also sets the general error code,
    // so the busy code has to come second. It leaves the text in place.
    auto held = [](sqlite3_context* context, int, sqlite3_value**) {
        sqlite3_result_error(context, "database is locked", -1);
        sqlite3_result_error_code(context, SQLITE_BUSY);
    };
    // SQLite keeps such functions per connection, so it is registered on the live connection of
    // the server, the one that runs the update. The trigger could be created before that, because
    // the function name is looked up when a statement fires it. The cast to a reference throws if
    // the connection is of another kind.
    sqlite3_create_function_v2(dynamic_cast<db::SqliteConnection&>(*s.b.S().gData.Vorlane.live).handle(),
                               "held_by_another", 0, SQLITE_UTF8, nullptr, held, nullptr, nullptr, nullptr);
    s.b.fake.setFault(BeesEndpoint::Relay, {.status = 400});

    TrigOutcome post = s.update("BEEODA");

    EXPECT_EQ(post.Status, "2");
    EXPECT_EQ(post.ReturnMsg, "Create Order Failed: HTTP/1.1 400 Bad Request");
    EXPECT_EQ(s.b.fake.requestsTo(BeesEndpoint::Relay).size(), 1u);
    EXPECT_EQ(s.value("SELECT DocOrigin FROM ORDHeader WHERE DocNo = '900'"), "");
    // The failed mark is reported as any refused batch is.
    ASSERT_EQ(s.b.f.view().reports.size(), 1u);
    EXPECT_NE(s.b.f.view().reports[0].xMessage.find("database is locked"), std::string::npos);
}

// The delivery line is still there, with an amount of 0. It must lead neither to a fee of 0 nor to
// an item, so the count stays at three and the browse subtotal is 460 - 0.
TEST(BeesOrderUpdates, WithoutAFeeThereIsNoChargeAndTheBrowseSubtotalIsTheTotal) {
    UpdateStore s;
    testsupport::exec(s.b.storeDb(), "UPDATE ORDDetails SET LineTotalIncl = 0 WHERE StockCode = 'FEE'");
    ASSERT_EQ(s.update("BEEODU").Status, "9");
    Json order = s.lastPayload().at(0).at("order");
    EXPECT_FALSE(order.at("delivery").contains("fee"));
    EXPECT_FALSE(order.at("summary").contains("charges"));
    EXPECT_FALSE(order.at("summary").contains("aggregateAmount"));
    EXPECT_EQ(order.at("summary").at("browseSubtotal"), 460);
    EXPECT_EQ(order.at("items").size(), 3u);
}

TEST(BeesOrderUpdates, AnOrderThatCannotBeReadOrBuiltFailsItsRowAloneAndSendsNothing) {
    struct Case {
        const char* txTp;
        const char* sql;
        std::string message;  // its beginning
    };
    // Each script breaks one step on the way to the payload: the header, the fee total, the
    // address, the item details, the storing of a new key, the lines, the order lookup and the
    // debtor. The key case names CA because it is the first line without a key. In the withdrawal
    // case only the fee line is left, which does not count as an order line.
    const Case cases[] = {
        {"BEEODU", "UPDATE ORDHeader SET TranDate = '2026/02/30' WHERE DocNo = '900'",
         "Invalid date or time in TranDate of order 900: '2026/02/30' '09:15:00'"},
        {"BEEODU", "ALTER TABLE ORDDetails DROP COLUMN LineTotalIncl",
         "[PatchOrder] Order \"900\" of account \"ACC1\" not sent. Reason: SQL Error Getting Total Order Delivery "
         "Value [ORDDetails]:"},
        {"BEEODA", "DROP TABLE DEBMstAddresses",
         "[PostOrder] Order \"900\" of account \"ACC1\" not sent. Reason: [BillingAddressObj] - ERROR Building "
         "Billing Address JSON - "},
        {"BEEODU", "DROP TABLE STKUOMContainer", "[BuildOrderItems] SQL Error on Table: STKUOMContainer"},
        {"BEEODU",
         "CREATE TRIGGER NoKeys BEFORE UPDATE OF Text4 ON ORDDetails BEGIN SELECT RAISE(ABORT, 'keys refused'); END",
         "[BuildOrderItems] Item key of \"CA\" not stored: "},
        {"BEEODD", "DELETE FROM ORDDetails WHERE DocNo = '900' AND StockCode <> 'FEE'",
         "No Order Details Lines Found to Order Payload."},
        {"BEEODU", "UPDATE ORDHeader SET SourceBranch = '002'", "No Orders Found to Create Payload."},
        {"BEEODA", "DELETE FROM DEBMaster", "No Vendor Account Data Found to Create Payload."},
        {"BEEODU", "DROP TABLE DEBMaster", "SQL Error Getting Vendor Account Data [DEBMaster]:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        UpdateStore s;
        testsupport::openRaw(s.b.storeDb())->executeScript(c.sql);
        // The second row has a type nobody handles and is expected to end with status 5. That it
        // gets an outcome of its own shows the run went on after the first row failed.
        auto out = s.b.run({{.TxTp = c.txTp, .DocNo = "900", .Account = "ACC1"}, {.TxTp = "NOSUCH"}});
        EXPECT_EQ(out[0].Status, "2");
        EXPECT_EQ(out[0].ReturnMsg.rfind(c.message, 0), 0u) << out[0].ReturnMsg;
        EXPECT_EQ(out[1].Status, "5");
        EXPECT_TRUE(s.b.fake.requestsTo(BeesEndpoint::Relay).empty());
    }
}

TEST(BeesOrderUpdates, DeliveredOrdersAreMarkedOnlyOnceBeesTookTheNotice) {
    // D1 and D2 qualify, one with a null mark and one with an empty one. Each of the others fails
    // one condition: D3 is marked already, D4 has a delivery date far ahead, D5 is a pickup, D6 is
    // not at status 9, and the debtor of D7 has BEESInd set to N.
    OrderStore s;
    testsupport::openRaw(s.b.storeDb())->executeScript(R"SQL(
        UPDATE DEBMaster SET BEESInd = 'Y';
        INSERT INTO DEBMaster (CO, Branch, Account, BEESInd) VALUES ('01', '001', 'ACC2', 'N');
        INSERT INTO ORDHeader (CO, Branch, SourceBranch, TxTp, DocNo, Account, Status, DeliveryDate, DeliveryMethod,
                               UField4, DocOriginRef)
        VALUES ('01', '001', '001', 'DEBSOR', 'D1', 'ACC1', '9', '2026/03/01', 'REGULAR', NULL, 'B-1'),
               ('01', '001', '001', 'DEBSOR', 'D2', 'ACC1', '9', '2026/03/13', 'REGULAR', '', 'B-2'),
               ('01', '001', '001', 'DEBSOR', 'D3', 'ACC1', '9', '2026/03/01', 'REGULAR', 'DELIVERED', 'B-3'),
               ('01', '001', '001', 'DEBSOR', 'D4', 'ACC1', '9', '2099/01/01', 'REGULAR', '', 'B-4'),
               ('01', '001', '001', 'DEBSOR', 'D5', 'ACC1', '9', '2026/03/01', 'PICKUP', '', 'B-5'),
               ('01', '001', '001', 'DEBSOR', 'D6', 'ACC1', '0', '2026/03/01', 'REGULAR', '', 'B-6'),
               ('01', '001', '001', 'DEBSOR', 'D7', 'ACC2', '9', '2026/03/01', 'REGULAR', '', 'B-7');
    )SQL");
    // Lists the marked orders as one text, sorted so that it can be compared directly. D3 is in it
    // from the start, so "D3" alone means that the run marked nothing.
    auto marked = [&] {
        std::string docs;
        for (const auto& row : s.rows("SELECT DocNo FROM ORDHeader WHERE UField4 = 'DELIVERED' ORDER BY DocNo").rows)
            docs += (docs.empty() ? "" : ",") + row[0].value_or("");
        return docs;
    };
    auto relays = [&] { return s.b.fake.requestsTo(BeesEndpoint::Relay).size(); };

    // BEES refuses the notice: nothing is marked.
    s.b.fake.setFault(BeesEndpoint::Relay, {.status = 500});
    TrigOutcome refused = s.b.runOne({.TxTp = "BEEODC"});
    EXPECT_EQ(refused.Status, "2");
    EXPECT_EQ(refused.ReturnMsg, "Update Order Failed: HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(marked(), "D3");
    // The relay count runs on over the whole test, as the recorded requests are kept when the
    // faults are cleared: 1, 2 and 3 after the three attempts, and still 3 after the last row.
    EXPECT_EQ(relays(), 1u);

    // BEES takes it but the marks cannot be stored: the row fails with the database's text.
    s.b.fake.clearFaults();
    testsupport::openRaw(s.b.storeDb())
        ->executeScript("CREATE TRIGGER NoMarks BEFORE UPDATE OF UField4 ON ORDHeader "
                        "BEGIN SELECT RAISE(ABORT, 'marks refused'); END");
    TrigOutcome unmarked = s.b.runOne({.TxTp = "BEEODC"});
    EXPECT_EQ(unmarked.Status, "2");
    EXPECT_NE(unmarked.ReturnMsg.find("marks refused"), std::string::npos) << unmarked.ReturnMsg;
    EXPECT_EQ(marked(), "D3");
    EXPECT_EQ(relays(), 2u);

    // The next one reports the same orders again and marks them.
    testsupport::exec(s.b.storeDb(), "DROP TRIGGER NoMarks");
    // Since the marks were not stored, BEES receives the same two orders twice. Marking after the
    // notice means a failure leads to a repeated notice, not to a delivery that goes unreported.
    TrigOutcome delivered = s.b.runOne({.TxTp = "BEEODC"});
    ASSERT_EQ(delivered.Status, "9") << delivered.ReturnMsg;
    Json sent = Json::parse(delivered.APIRequest);
    std::set<std::string> reported;
    for (const Json& e : sent) {
        EXPECT_EQ(e.at("order").at("status"), "DELIVERED");
        // An entry holds its status and its order number and nothing else, so the notice cannot
        // overwrite other details of the order.
        EXPECT_EQ(e.at("order").size(), 2u);
        reported.insert(e.at("order").at("orderNumber").get<std::string>());
    }
    EXPECT_EQ(reported, (std::set<std::string>{"B-1", "B-2"}));
    EXPECT_EQ(marked(), "D1,D2,D3");

    // With D1 and D2 marked, no order qualifies. The row then ends with status 2 and a message,
    // and no request is sent, unlike the import, where having no orders is a success.
    TrigOutcome none = s.b.runOne({.TxTp = "BEEODC"});
    EXPECT_EQ(none.Status, "2");
    EXPECT_EQ(none.ReturnMsg, "[PatchCompleteOrders] No Orders Found to Create Payload.");
    EXPECT_EQ(relays(), 3u);
}
