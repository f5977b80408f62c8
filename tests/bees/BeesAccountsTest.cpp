/*
 * Runs the account rows of the queue, BEEACA to create and BEEACD to delete, against a seeded
 * store and a fake of the remote service. Each test builds a fresh fixture, seeds the debtors and
 * hands rows to the pass. It then reads the outcome from the row and, where the request itself
 * matters, from what the fake recorded. Status "9" marks a row that went out, "2" one that failed.
 * The fake keeps its requests for the life of a fixture, so an expected count of one holds just
 * for a fresh one.
 */
#include <gtest/gtest.h>

#include "bees/BeesJson.h"
#include "support/BeesFixture.h"

using bees::Json;
using testsupport::BeesEndpoint;
using testsupport::BeesFixture;
using testsupport::TrigOutcome;

namespace {

// Opens a raw connection of its own to the fixture's store, so a test can change or break tables
// without going through the units under test. The text may hold several statements, as the seed
// does.
void sql(BeesFixture& b, const std::string& text) { testsupport::openRaw(b.storeDb())->executeScript(text); }

// A debtor with every field, its billing address in a known city, a MAIN contact; beside it
// debtors that differ in one thing each. The clock stands at 2026/03/14.
void seedDebtors(BeesFixture& b) {
    // The values carry the cases. D1's names and address have blanks around them that the expected
    // JSON lacks; D2 has no trade name, a zero term and a lower-case status; D3 has no name. The
    // expiry dates of D2 and D3 are the clock's day and the day before, so moving the clock or
    // these dates changes the licence states asserted below. D1's OTHER contact is there to be
    // left out.
    sql(b, R"SQL(
        INSERT INTO DEBMaster (CO, Branch, Account, Name, TradeName, CreateDate, CreateTime, LicenseNo, Channel, Email,
            Telephone, DefBranch, Region, Route, DeliveryScheduleId, HasEmptiesLoan, Interest, CustOrderNo,
            LicenseExpDate, LicenseDescription, LicenseType, Contact, PayMthd, TermFromValue, PickupAllowed, PriceCat,
            CostPlus, Category, Status, ReasonCode, Category2, VATNumber, BEESInd) VALUES
            ('01', '001', 'D1', ' Tavern Ltd ', ' The Tavern ', '2025/01/02', '03:04:05', 'L-1', 'BAR', 'a@b.c', '011',
             '001', 'R1', 'RT1', 'S1', 'Y', 'N', 'Y', '2026/05/01', 'On-con', 'T1', 'Ann Van Der Berg', 'Cheque', 30,
             'Y', 'A', 12.5, 'C1', 'O', '', 'C2', 'VAT9', 'Y');
        INSERT INTO DEBMaster (CO, Branch, Account, Name, TradeName, LicenseNo, Contact, PayMthd, TermFromValue,
            PriceCat, CostPlus, Status, ReasonCode, LicenseExpDate, BEESInd) VALUES
            ('01', '001', 'D2', 'Shop', '', 'L-2', 'Bob', 'cash', 0, 'A', 0, 'x', 'R9', '2026/03/14', 'Y'),
            ('01', '001', 'D3', '', '', '', '', 'Bank Transfer', 7, '', 10, 'A', 'R9', '2026/03/13', 'Y'),
            ('01', '001', 'D4', 'Off', '', '', '', '', 1, '', 0, 'O', '', '', 'N');
        INSERT INTO DEBMstAddresses (CO, Branch, Account, BillingAddr, ShippingAddr, Address1, CityCode, Latitude,
            Longitude) VALUES ('01', '001', 'D1', 'Y', 'N', ' 1 Main Rd ', 'JHB', '-26.2', '28.0');
        INSERT INTO DEBContacts (CO, Branch, Account, Title, Name, Email, Cellphone) VALUES
            ('01', '001', 'D1', 'MAIN', 'Rep One', 'r@b.c', '082'), ('01', '001', 'D1', 'OTHER', 'X', '', '');
        INSERT INTO DEBCityMst (CO, CityCode, CityName, PostalCode, ProvCode) VALUES ('01', 'JHB', 'Joburg', '2000', 'GP');
        INSERT INTO DEBProvinceMst (CO, ProvCode, Description) VALUES ('01', 'GP', 'Gauteng');
        INSERT INTO DEBRegion (CO, Region, Description) VALUES ('01', 'R1', 'North');
        INSERT INTO DEBRoute (CO, Route, Description) VALUES ('01', 'RT1', 'Route One');
        INSERT INTO DEBCategory1 (CO, Category1, Description) VALUES ('01', 'C1', 'Bars');
        INSERT INTO DEBCategory2 (CO, Category2, Description) VALUES ('01', 'C2', 'Pubs');
        INSERT INTO SYSCodeMaster (CO, CodeType, Code, Description) VALUES ('01', 'DEBRSN', 'R9', 'Overdue');
    )SQL");
}

// What D1 must become, character for character. The trade name wins over the name for displayName,
// the contact splits at its first blank into Ann and Van Der Berg, and a cost-plus of 12.5 gives
// price list MKP125 although the price category is A. With no reason code there is no statusReason
// key, and with no shipping address deliveryAddress is an empty object.
const char* const TavernAccount =
    R"({"vendorAccountId":"D1","customerAccountId":"D1","displayName":"The Tavern","legalName":"Tavern Ltd",)"
    R"("billingAddress":{"address":"1 Main Rd","city":"Joburg","latitude":"-26.2","longitude":"28.0",)"
    R"("state":"Gauteng","zipcode":"2000"},"challengeIds":["L-1"],"channel":"BAR",)"
    R"("contacts":[{"type":"EMAIL","value":"a@b.c"},{"type":"PHONE","value":"011"}],)"
    R"("createdAt":"2025-01-02T03:04:05Z","deliveryAddress":{},"deliveryCenterId":"001","deliveryRegion":"North",)"
    R"("deliveryRoute":"Route One","deliveryScheduleId":"S1","hasEmptiesLoan":true,"hasOverprice":false,)"
    R"("hasPONumberRequirement":true,"isKeyAccount":false,"liquorLicense":[{"description":"On-con",)"
    R"("expirationDate":"2026-05-01","number":"L-1","status":"VALID","type":"T1"}],)"
    R"("owner":{"email":"a@b.c","firstName":"Ann","lastName":"Van Der Berg","phone":"011"},)"
    R"("paymentMethods":["CHECK"],"paymentTerms":[{"termPeriods":[{"days":30,"minimumOrderTotal":0}],"type":"CHECK"}],)"
    R"("pickupAllowed":true,"priceListId":"MKP125","representatives":[{"email":"r@b.c","name":"Rep One",)"
    R"("phone":"082","primary":true,"role":"SALES","supervisor":{"email":"r@b.c","name":"Rep One","phone":"082"}}],)"
    R"("salesRoute":"Route One","segment":"Bars","status":"ACTIVE","subSegment":"Pubs","taxId":"VAT9",)"
    R"("timezone":"Africa/Johannesburg"})";

}  // namespace

// Leaving Account out of the row makes it a bulk push: D1, D2 and D3 travel in one POST, in the
// order seeded. The fixture is built anew for each spelling, so one request is the right count
// both times.
TEST(BeesAccounts, ABulkCreateSendsTheBeesDebtorsAsOneArray) {
    // The pass takes the code in any letter case; in lower case it is the same push, and D4,
    // no BEES debtor, stays at home either way.
    for (const char* code : {"BEEACA", "beeaca"}) {
        SCOPED_TRACE(code);
        BeesFixture b;
        seedDebtors(b);
        TrigOutcome out = b.runOne({.TxTp = code});
        auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
        // Fatal, because sent[0] would be read past the end if nothing went out; the row's message
        // then tells why.
        ASSERT_EQ(sent.size(), 1u) << out.ReturnMsg;
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].entity, "ACCOUNTS");
        EXPECT_EQ(sent[0].version, "v2");
        EXPECT_EQ(out.Status, "9");
        // The row quotes the trace id that the request really carried, so a row can be matched to
        // its request.
        EXPECT_EQ(out.ReturnMsg, "Processed Successfully. Trace #Id:" + sent[0].header("requesttraceid"));
        EXPECT_EQ(out.APIRequest, sent[0].payload);
        Json accounts = Json::parse(sent[0].payload);
        ASSERT_EQ(accounts.size(), 3u) << sent[0].payload;
        for (const Json& account : accounts) EXPECT_NE(account["vendorAccountId"], "D4");
        // Compared as text, so key order and number format count as well as the values.
        EXPECT_EQ(accounts[0].dump(), TavernAccount);

        // One debtor per case, one field each.
        const Json& shop = accounts[1];
        // D2's trade name is blank, so the display name falls back to the name.
        EXPECT_EQ(shop["displayName"], "Shop");
        // A cost-plus of zero leaves the price category itself as the price list. D3 below, with
        // 10 and no category, gets MKP10.
        EXPECT_EQ(shop["priceListId"], "A");
        EXPECT_EQ(shop["paymentMethods"], Json::array({"CASH"}));
        // A stored term of 0 goes out as one day.
        EXPECT_EQ(shop["paymentTerms"][0]["termPeriods"][0]["days"], 1);
        EXPECT_EQ(shop["liquorLicense"][0]["status"], "ABOUT_TO_EXPIRE");  // today
        // The store holds a lower-case 'x', which still becomes BLOCKED, while D3's 'A' below goes
        // out unchanged.
        EXPECT_EQ(shop["status"], "BLOCKED");
        EXPECT_EQ(shop["statusReason"], "Overdue");
        // Bob is a single word: the last name is an empty text, but its key stays.
        EXPECT_EQ(shop["owner"]["lastName"], "");
        // Missing related rows show in two ways: without a MAIN contact the key is dropped,
        // without an address the object stays and is empty.
        EXPECT_FALSE(shop.contains("representatives"));
        EXPECT_EQ(shop["billingAddress"], Json::object());
        const Json& blank = accounts[2];
        EXPECT_EQ(blank["displayName"], "");
        // A blank name drops legalName, although displayName is kept as an empty text.
        EXPECT_FALSE(blank.contains("legalName"));
        EXPECT_EQ(blank["priceListId"], "MKP10");
        EXPECT_EQ(blank["paymentMethods"], Json::array({"BANK_SLIP"}));
        // The day before the clock's day has already expired; D2 shows that the day itself has
        // not.
        EXPECT_EQ(blank["liquorLicense"][0]["status"], "EXPIRED");
        EXPECT_EQ(blank["status"], "A");
        EXPECT_EQ(blank["statusReason"], "Overdue");
        // The streamed text is evaluated just when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(b.fake.violations().empty()) << b.fake.violations().front();
    }
}

// Pins both sides of the limit. Thirty days after 2026/03/14 is 2026/04/13, which still counts as
// about to expire; 2026/04/14 is day 31 and valid.
TEST(BeesAccounts, LicenceStatusAroundThirtyDays) {
    BeesFixture b;
    seedDebtors(b);
    struct Case {
        const char* expiry;
        // Null means that the liquorLicense key must be missing.
        const char* status;
    };
    // No expiry date: no licence at all, and the account still goes.
    const Case cases[] = {{"2026/04/13", "ABOUT_TO_EXPIRE"}, {"2026/04/14", "VALID"}, {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expiry);
        sql(b, std::string("UPDATE DEBMaster SET LicenseExpDate = '") + c.expiry + "' WHERE Account = 'D1'");
        // One fixture serves all the cases, each overwriting D1's expiry. The payload is therefore
        // read from the row and not from the fake, which also holds the requests of earlier cases.
        TrigOutcome out = b.runOne({.TxTp = "BEEACA", .Account = "D1"});
        EXPECT_EQ(out.Status, "9") << out.ReturnMsg;
        Json account = Json::parse(out.APIRequest)[0];
        if (c.status) {
            EXPECT_EQ(account["liquorLicense"][0]["status"], c.status);
        } else {
            EXPECT_FALSE(account.contains("liquorLicense")) << out.APIRequest;
        }
    }
}

// Deletion disregards the BEES flag: D4, left out of a create, is listed here. The payload is one
// object with a list of ids, and it goes to v1 where the create uses v2.
TEST(BeesAccounts, ADeleteListsEveryDebtorOfTheCompany) {
    BeesFixture b;
    seedDebtors(b);
    TrigOutcome out = b.runOne({.TxTp = "BEEACD"});
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    ASSERT_EQ(sent.size(), 1u) << out.ReturnMsg;
    EXPECT_EQ(sent[0].method, "DELETE");
    EXPECT_EQ(sent[0].version, "v1");
    EXPECT_EQ(sent[0].payload, R"({"accountId":["D1","D2","D3","D4"]})");
    EXPECT_EQ(out.Status, "9");
}

// Each case breaks the seeded store in one way, then runs a create that must fail and a delete
// behind it. Together they show that a failed row sends no partial account and does not stop the
// pass.
TEST(BeesAccounts, AnAccountThatCannotBeBuiltFailsTheRowAndSendsNothing) {
    struct Case {
        const char* name;
        std::string breakIt;
        std::string message;  // the beginning of the row's message
        // The reason case has to name D2, because D1 has no reason code to look up.
        const char* account = "D1";
    };
    // The first and third cases share a message because the city is read while the billing address
    // is being built. 2026/02/30 has the right form but is no day of the calendar, so it fails for
    // another reason than the misspelt date.
    const Case cases[] = {
        {"addresses dropped", "DROP TABLE DEBMstAddresses",
         "[BillingAddressObj] - ERROR Building Billing Address JSON - "},
        {"contacts dropped", "DROP TABLE DEBContacts", "[RepresentativesArray]: ERROR Reading DEBContacts - "},
        {"city unreadable", "DROP TABLE DEBCityMst", "[BillingAddressObj] - ERROR Building Billing Address JSON - "},
        {"bad licence date", "UPDATE DEBMaster SET LicenseExpDate = '2026/02/30' WHERE Account = 'D1'",
         "Failed to build account D1: "},
        // Not "yyyy/mm/dd" although a lenient reading finds a date in it: no garbled expiry goes out.
        {"misspelt licence date", "UPDATE DEBMaster SET LicenseExpDate = '2026/1/05x' WHERE Account = 'D1'",
         "Failed to build account D1: invalid LicenseExpDate - '2026/1/05x' is not a valid date"},
        {"no debtor", "DELETE FROM DEBMaster", "No Debtor Accounts Found to Create Accounts Payload."},
        // A look-up that cannot be read fails the row rather than sending an empty text.
        {"region unreadable", "DROP TABLE DEBRegion", "Failed to build account D1: "},
        {"reason unreadable", "DROP TABLE SYSCodeMaster", "Failed to build account D2: reason code read failed - ",
         "D2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeesFixture b;
        seedDebtors(b);
        sql(b, c.breakIt);
        auto out = b.run({{.TxTp = "BEEACA", .Account = c.account}, {.TxTp = "BEEACD", .Account = "D2"}});
        EXPECT_EQ(out[0].Status, "2");
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // prefix test. Where a table is gone, the rest of the message is the database's own
        // wording.
        EXPECT_EQ(out[0].ReturnMsg.rfind(c.message, 0), 0u) << out[0].ReturnMsg;
        auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
        // With the debtor table emptied the delete finds nobody either, so no request is expected
        // at all. The std::string makes this compare characters and not pointers.
        ASSERT_EQ(sent.size(), c.name == std::string("no debtor") ? 0u : 1u);
        if (!sent.empty()) { EXPECT_EQ(sent[0].method, "DELETE"); }  // the pass went on
    }
}

// The message joins two texts: the unit says what it was trying to do, the client says why that
// failed.
TEST(BeesAccounts, ARefusedTokenIsTheUnitsTextAndTheClientsMessage) {
    BeesFixture b;
    seedDebtors(b);
    b.fake.setFault(BeesEndpoint::Token, {.status = 401});
    TrigOutcome out = b.runOne({.TxTp = "BEEACA", .Account = "D1"});
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "Failed to Create Accounts: HTTP Error generating bearer token: 401 - Unauthorized");
}
