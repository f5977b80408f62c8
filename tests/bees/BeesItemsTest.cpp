/*
 * Runs item triggers against a seeded stock table and checks the requests that reach a fake relay:
 * BEEITA sends the qualifying items in one PUT, BEEITD sends a list of ids in one DELETE. An
 * access token is fetched before the relay is called, so a failure may come from the token step,
 * from reading the store or from the relay itself. The tests tell these apart by the message left
 * on the trigger row and by whether a relay request was recorded. Each test seeds first and then
 * sets faults or breaks tables before it runs the pass.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "bees/BeesJson.h"
#include "host/queue/SysTOLMControl.h"
#include "support/BeesFixture.h"

using testsupport::BeesEndpoint;
using testsupport::BeesFault;
using testsupport::BeesFixture;
using testsupport::Trig;
using testsupport::TrigOutcome;

namespace {

// One lager that qualifies, with a link code, images under both codes, its container,
// package, supplier, brands and culture; beside it items the create path must leave out.
void seedItems(BeesFixture& b) {
    // Each item beside SC1 misses the create path by one column: SC0 by BeverageItem, SC2 by
    // Status, SC3 by StockType, SC4 by IsEnabled, SC5 by Branch. Keep it to one each, or a lost
    // filter could hide behind another. The image rows do the same for the choice of picture: one
    // under the plain stock code, one for another platform, the expected one, and a later
    // duplicate.
    testsupport::openRaw(b.storeDb())->executeScript(R"SQL(
        INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Status, BeverageItem, IsEnabled,
            AlcoholVolume, BrandID, SubBrandID, CasingTemplate, ContainerID, CountryOfOrigin, DefaultLanguage,
            BriefDescription, IsHidden, IsAlcoholic, IsNarcotic, VariableWeight, IsVariant, Food, DeptCode, MinQty,
            MaxQty, FriendlyName, PackageID, PalletQuantity, Supplier, SuppCode, BarCode)
        VALUES ('01', '001', 'S', 'SC1', 'LC1', 'A', 'Y', 'Y', 5.5, 'B1', 'B2', 'CT', 'C1', 'ZA', 'EN',
            'Lager ' || char(233) || char(10), 'N', 'Y', 'N', 'N', 'N', '', 'BEV', 5, 12.9, 'Lager 330ml', 'P1', 80,
            'SUP1', 'S-1', '600123');
        INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Status, BeverageItem, IsEnabled)
        VALUES ('01', '001', 'S', 'SC0', '', 'A', 'N', 'Y'),
               ('01', '001', 'S', 'SC2', '', 'X', 'Y', 'Y'),
               ('01', '001', 'P', 'SC3', '', 'A', 'Y', 'Y'),
               ('01', '001', 'S', 'SC4', '', 'A', 'Y', 'N'),
               ('01', '002', 'S', 'SC5', '', 'A', 'Y', 'Y');
        INSERT INTO STKMstImages (CO, StockCode, LinkCode, Platform, Src) VALUES
            ('01', 'SC1', '', 'BEES', 'https://img.example/sc1.png'),
            ('01', 'SC1', 'LC1', 'WEB', 'https://img.example/web.png'),
            ('01', 'SC1', 'LC1', 'BEES', 'https://img.example/lc 1.png'),
            ('01', 'SC1', 'LC1', 'BEES', 'https://img.example/later.png');
        INSERT INTO STKUOMContainer (CO, ContainerID, Material, Name, Returnable, Size, UnitOfMeasurement)
        VALUES ('01', 'C1', 'Glass', 'Bottle', 1, 330, 'ml');
        INSERT INTO STKUOMPackage (CO, PackageID, Count, ItemCount, Name, Pack, Size, UnitOfMeasurement)
        VALUES ('01', 'P1', 24, 24, 'Case', 'Box', 0, '');
        INSERT INTO CRDMaster (CO, Branch, Account, Name) VALUES ('01', '001', 'SUP1', 'Supplier One');
        INSERT INTO STKBrands (CO, BrandID, BrandName) VALUES ('01', 'B1', 'Brand One'), ('01', 'B2', 'Sub Brand');
        INSERT INTO SysLanguageMst (CultureCode, Code1, CountryCode) VALUES ('EN', 'en', 'ZA');
    )SQL");
}

// Several values change on the way from the rows. Fractions are cut, not rounded: 5.5 becomes 5
// and 12.9 becomes 12. The language EN turns into en-ZA through SysLanguageMst, the accented
// letter and the line feed are escaped, and the space in the image address becomes %20. itemCount
// is sent as text while count stays a number, and the package's zero size and blank unit are left
// out.
const char* const LagerPayload =
    R"([{"abv":5,"agingGroup":"REGULAR","brandId":"B1","brandName":"Brand One","casingDescriptionTemplate":"CT",)"
    R"("classification":"classification","container":{"material":"Glass","name":"Bottle","returnable":true,)"
    R"("size":330,"unitOfMeasurement":"ml"},"countryOfOrigin":"ZA","defaultLanguage":"en-ZA",)"
    R"("description":"Lager \u00e9\u000a","enabled":true,"hidden":false,"image":"https://img.example/lc%201.png",)"
    R"("isAlcoholic":true,"isNarcotic":false,"itemType":"BEV","minOrderQuantity":5,"maxOrderQuantity":12,)"
    R"("name":"Lager 330ml","package":{"count":24,"id":"P1","itemCount":"24","name":"Case","pack":"Box"},)"
    R"("palletQuantity":80,"productClass":"BEV","sku":"SC1","sourceData":{"vendorItemId":"LC1",)"
    R"("mfrShortCode":"SUP1","mfrItemId":"S-1"},"subBrandName":"Sub Brand","supplierShortName":"Supplier One",)"
    R"("uncategorized":true,"upc":"600123","variableWeight":false,"variant":false}])";

// Takes the id from the recorded request, so the message on the row must name that very call and
// not just some trace id.
void expectTrace(const std::string& message, const std::string& trace) {
    EXPECT_EQ(message, "Processed Successfully. Trace #Id:" + trace);
}

}  // namespace

TEST(BeesItems, CreateSendsTheQualifyingItemsInOnePutInAnyLetterCase) {
    // The lower-case code has to give the same request and result as the upper-case one, so the
    // whole test runs for both.
    for (const char* code : {"BEEITA", "beeita"}) {
        SCOPED_TRACE(code);
        BeesFixture b;
        seedItems(b);
        TrigOutcome out = b.runOne({.TxTp = code});

        auto puts = b.fake.requestsTo(BeesEndpoint::Relay);
        // One request with one item in it also shows that the five other seeded items were
        // filtered out.
        ASSERT_EQ(puts.size(), 1u);
        const auto& put = puts[0];
        EXPECT_EQ(put.method, "PUT");
        EXPECT_EQ(put.entity, "ITEMS");
        EXPECT_EQ(put.version, "v2");
        EXPECT_EQ(put.tlsVersion, "TLSv1.2");
        EXPECT_EQ(put.httpVersion, "HTTP/1.1");
        EXPECT_EQ(put.header("country"), "ZA");
        // The token must be the first one this fixture's fake has issued, so a fixed or left-over
        // token would fail here.
        EXPECT_EQ(put.header("authorization"), "Bearer " + b.fake.issuedTokens().at(0));
        EXPECT_EQ(put.payload, LagerPayload);

        std::string trace = put.header("requesttraceid");
        // Only the start of the trace id is fixed. The full value is read from the request and
        // then looked for in the row's message.
        EXPECT_EQ(trace.rfind("items-put-v2-", 0), 0u);
        EXPECT_EQ(out.Status, "9");
        expectTrace(out.ReturnMsg, trace);
        // The row keeps the payload exactly as it was sent, together with the body of the relay's
        // reply.
        EXPECT_EQ(out.APIRequest, LagerPayload);
        EXPECT_EQ(out.APIResponse, R"({"accepted":true})");
        EXPECT_TRUE(b.fake.violations().empty()) << b.fake.violations().front();
        EXPECT_TRUE(b.secretsLeaked().empty()) << b.secretsLeaked().front();
    }
}

TEST(BeesItems, DeleteListsEveryItemButParentsAndExcluded) {
    BeesFixture b;
    seedItems(b);
    // Without a stock code the delete covers the whole branch; with one it is limited to that
    // item.
    TrigOutcome all = b.runOne({.TxTp = "BEEITD"});
    TrigOutcome one = b.runOne({.TxTp = "BEEITD", .StockCode = "SC0"});
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "DELETE");
    // No order is asked of the read: the ids are compared as a set.
    auto ids = bees::Json::parse(sent[0].payload).at("vendorItemIds").get<std::vector<std::string>>();
    std::sort(ids.begin(), ids.end());
    // The delete filters less than the create: SC0 (no beverage) and SC4 (not enabled) are listed,
    // while SC2 (status X), SC3 (type P) and SC5 (other branch) stay out. SC1 appears under its
    // link code LC1; the other two have none and go by their stock code.
    EXPECT_EQ(ids, (std::vector<std::string>{"LC1", "SC0", "SC4"}));
    EXPECT_EQ(sent[1].payload, R"({"vendorItemIds":["SC0"]})");
    EXPECT_EQ(one.Status, "9");
    expectTrace(one.ReturnMsg, sent[1].header("requesttraceid"));
    EXPECT_EQ(all.Status, "9");
    EXPECT_TRUE(b.fake.violations().empty()) << b.fake.violations().front();
}

TEST(BeesItems, FailuresLeaveTheirTextAndTheEarlierApiColumns) {
    // A case fails in one of two ways: through fault, set on the given endpoint, or through sql,
    // run on the seeded store. The cases that use sql leave fault at its defaults.
    struct Case {
        const char* name;
        std::string txTp;
        BeesEndpoint endpoint;
        BeesFault fault;
        std::string sql;      // breaks the store data first
        std::string message;  // the exact text, or its beginning when it ends in "*"
        bool sent;            // a relay request went out
    };
    // A std::string, so that the cases can append to it with +; two string literals can't be
    // joined that way.
    const std::string token = "Failed to Generate Access Token for Items: ";
    // A 200 from the token endpoint is not enough: a body that isn't JSON and a JSON array both
    // fail, each with its own text. For the DELETE even a 201 counts as failure. A missing package
    // or container row stops the whole create before anything is sent.
    const Case cases[] = {
        {"token refused", "BEEITA", BeesEndpoint::Token, {.status = 401}, "",
         token + "HTTP Error generating bearer token: 401 - Unauthorized", false},
        {"token not JSON", "BEEITA", BeesEndpoint::Token, {.replaceBody = true, .body = "x"}, "",
         token + "Error generating bearer token: 200 - OK", false},
        {"token an array", "BEEITA", BeesEndpoint::Token, {.replaceBody = true, .body = "[]"}, "",
         token + "Error generating bearer token: Invalid JSON response", false},
        {"PUT 500", "BEEITA", BeesEndpoint::Relay, {.status = 500}, "",
         "Items Creation Failed: HTTP/1.1 500 Internal Server Error", true},
        {"DELETE 500", "BEEITD", BeesEndpoint::Relay, {.status = 500}, "",
         "Items Deletion Failed: Error: HTTP/1.1 500 Internal Server Error", true},
        {"DELETE 201", "BEEITD", BeesEndpoint::Relay, {.status = 201}, "",
         "Items Deletion Failed: HTTP Error: 201 - Created", true},
        {"no package row", "BEEITA", BeesEndpoint::Relay, {}, "DELETE FROM STKUOMPackage",
         "Failed to load package: Package not found", false},
        {"no container row", "BEEITA", BeesEndpoint::Relay, {}, "DELETE FROM STKUOMContainer",
         "Failed to load container: Container not found", false},
        {"no item", "BEEITA", BeesEndpoint::Relay, {}, "UPDATE STKMaster SET IsEnabled = 'N'",
         "Source Data not Found", false},
        {"nothing to delete", "BEEITD", BeesEndpoint::Relay, {}, "UPDATE STKMaster SET Status = 'X'",
         "Failed to build vendor item Ids - Source Data not Found", false},
        {"supplier unreadable", "BEEITA", BeesEndpoint::Relay, {}, "DROP TABLE CRDMaster",
         "Failed to get supplier name: ERROR Reading CRDMaster *", false},
        {"images unreadable", "BEEITA", BeesEndpoint::Relay, {}, "DROP TABLE STKMstImages",
         "SQL Error Reading STKMstImages: *", false},
        {"brands unreadable", "BEEITA", BeesEndpoint::Relay, {}, "DROP TABLE STKBrands",
         "Failed to load brand name: SQL Error on Table: STKBrands :-\r*", false},
        {"stock unreadable", "BEEITA", BeesEndpoint::Relay, {}, "DROP TABLE STKMaster",
         "[LoadBEESItems] - ERROR Reading STKMaster - *", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeesFixture b;
        seedItems(b);
        if (!c.sql.empty()) testsupport::exec(b.storeDb(), c.sql);
        b.fake.setFault(c.endpoint, c.fault);
        long long id = testsupport::addTrigger(b.storeDb(), {.TxTp = c.txTp});
        // The API columns are filled beforehand because a failed run must leave them alone. On
        // empty columns, a run that cleared them would go unnoticed.
        testsupport::exec(b.storeDb(), "UPDATE SVRTrig SET APIRequest = 'earlier request', "
                                       "APIResponse = 'earlier reply' WHERE RecID = " + std::to_string(id));
        // This row has an unknown type and comes after the failing one. Its status "5" below
        // proves that the pass carried on.
        long long next = testsupport::addTrigger(b.storeDb(), {.TxTp = "NOSUCH"});
        host::Process_Local_Triggers(b.S());

        TrigOutcome out = testsupport::triggerOutcome(b.storeDb(), id);
        EXPECT_EQ(out.Status, "2");
        // A trailing "*" marks a message that ends in words the test can't fix, such as the
        // database's own. The star is cut off and the rest has to match from position 0. back()
        // needs a message that isn't empty, so each case must give one.
        if (c.message.back() == '*')
            EXPECT_EQ(out.ReturnMsg.rfind(c.message.substr(0, c.message.size() - 1), 0), 0u) << out.ReturnMsg;
        else
            EXPECT_EQ(out.ReturnMsg, c.message);
        EXPECT_TRUE(b.f.view().logged("! <- ")) << b.f.view().allLog();
        EXPECT_EQ(out.APIRequest, "earlier request");
        EXPECT_EQ(out.APIResponse, "earlier reply");
        // A request the relay refused still counts as sent, so this separates failures at the
        // relay from those that stopped earlier.
        EXPECT_EQ(b.fake.requestsTo(BeesEndpoint::Relay).empty(), !c.sent);
        EXPECT_EQ(testsupport::triggerOutcome(b.storeDb(), next).Status, "5");
        EXPECT_TRUE(b.fake.violations().empty()) << b.fake.violations().front();
        EXPECT_TRUE(b.secretsLeaked().empty()) << b.secretsLeaked().front();
    }
}

// The PUT accepts a 206, so its check of the reply is wider than a plain 200.
TEST(BeesItems, APartialContentReplyToThePutIsSuccess) {
    BeesFixture b;
    seedItems(b);
    b.fake.setFault(BeesEndpoint::Relay, {.status = 206});
    EXPECT_EQ(b.runOne({.TxTp = "BEEITA", .StockCode = "SC1"}).Status, "9");
}

TEST(BeesItems, ATransportFailureFailsTheRowWithTheTransportText) {
    for (const auto& c : testsupport::transportFailures()) {
        SCOPED_TRACE(c.name);
        // Declared before the fixture, so it is destroyed after it and the folder outlives
        // whatever the fixture does with it.
        testsupport::TempDir folder;
        auto b = testsupport::transportFixture(c, folder);
        seedItems(*b);
        TrigOutcome out = b->runOne({.TxTp = "BEEITA"});
        EXPECT_EQ(out.Status, "2");
        // With strangerCa the run already fails while fetching the token, and the status in the
        // text is 0 because no HTTP reply arrived. In the other cases the message is that of the
        // PUT, so the token step was passed.
        std::string head = c.strangerCa ? "Failed to Generate Access Token for Items: HTTP Error generating bearer token: 0 - "
                                        : "Items Creation Failed: ";
        EXPECT_EQ(out.ReturnMsg.rfind(head, 0), 0u) << out.ReturnMsg;
        // The transport's own words may stand anywhere after the fixed start, so they are searched
        // for and not compared at a set position.
        EXPECT_NE(out.ReturnMsg.find(c.text), std::string::npos) << out.ReturnMsg;
        EXPECT_TRUE(b->secretsLeaked().empty()) << b->secretsLeaked().front();
    }
}
