/*
 * Drives the pushes of product assortments, delivery windows and files, and checks the exact JSON
 * that reaches the fake relay. Tests seed the tables they need, run rows through the pass and read
 * status and message back from the row; the inclusion row without a branch is the exception and
 * goes straight to its unit. Creates and deletes stand side by side to show where they pick the
 * same records and where they differ. Requests pile up within a fixture, so the order of the runs
 * decides which count or index a check may use.
 */
#include <gtest/gtest.h>

#include "bees/BeesJson.h"
#include "bees/SysTOLM_BEESProdAssortIncl.h"
#include "host/queue/SysTOLMControl.h"
#include "support/BeesFixture.h"

using testsupport::BeesEndpoint;
using testsupport::BeesFixture;
using testsupport::Trig;
using testsupport::TrigOutcome;

namespace {

// Writes to the store over a raw connection, so no unit under test takes part in preparing its own
// input.
void seed(BeesFixture& b, const char* sql) { testsupport::openRaw(b.storeDb())->executeScript(sql); }

// The payload of the one relay request the row sent.
std::string sentPayload(BeesFixture& b) {
    // A count other than one yields a text such as "(2 requests)", which equals no payload, so the
    // comparison fails and shows the count. It has to be called before the fixture sends a second
    // request.
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    return sent.size() == 1 ? sent[0].payload : "(" + std::to_string(sent.size()) + " requests)";
}

}  // namespace

// Both codes skip X4, of stock type P, and Z1, of another company. The create also drops X1, X2
// and X3, for status, beverage flag and enabled flag in turn. The delete keeps them, so an item
// that no longer qualifies can still be withdrawn.
TEST(BeesAssortments, InclusionSelectsByCodeAndListsEachBranchOnce) {
    struct Case {
        const char* txTp;
        const char* payload;
    };
    // Branches stand in the order the items bring them: A1 brings 002, A2 brings 001, and A3's 002
    // is not repeated. A2 has a link code, so L2 takes its place in the item list, while items
    // with a blank link code go by their stock code.
    const Case cases[] = {
        {"BEEPIA", R"({"deliveryCenterIds":["002","001"],"vendorItemIds":["A1","L2","A3"],)"
                   R"("itemAttribute":{"deliveryMethods":["PICKUP","STANDARD"]}})"},
        {"BEEPID", R"({"deliveryCenterIds":["002","001"],"vendorItemIds":["A1","L2","A3","X1","X2","X3"]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.txTp);
        BeesFixture b;
        seed(b, R"SQL(
            INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Status, BeverageItem, IsEnabled) VALUES
              ('01', '002', 'S', 'A1', '',   'A', 'Y', 'Y'),
              ('01', '001', 'S', 'A2', 'L2', 'A', 'Y', 'Y'),
              ('01', '002', 'S', 'A3', '',   'A', 'Y', 'Y'),
              ('01', '001', 'S', 'X1', '',   'X', 'Y', 'Y'),
              ('01', '001', 'S', 'X2', '',   'A', 'N', 'Y'),
              ('01', '001', 'S', 'X3', '',   'A', 'Y', 'N'),
              ('01', '001', 'P', 'X4', '',   'A', 'Y', 'Y'),
              ('02', '001', 'S', 'Z1', '',   'A', 'Y', 'Y');
        )SQL");
        // The pass serves only rows of its own branch: a row without one is handed to the unit.
        host::TriggerRecord& t = b.S().LocalTrigger;
        // t refers to the fixture's own trigger record, cleared so that no field is left over.
        // Branch stays blank, which makes the unit cover both 001 and 002.
        t = {};
        t.CO = "01";
        t.TxTp = c.txTp;
        // The unit takes its row from LocalTrigger and leaves the outcome there, which is why the
        // checks below read t.
        EXPECT_TRUE(bees::TProductAssortIncl(b.S()).Process()) << t.ReturnMsg;
        EXPECT_EQ(sentPayload(b), c.payload);
        EXPECT_EQ(t.Status, "9");
        EXPECT_EQ(t.APIRequest, c.payload);
        // Narrowed to one branch and one item.
        TrigOutcome one = b.runOne({.TxTp = c.txTp, .Branch = "001", .StockCode = "A2"});
        EXPECT_EQ(one.Status, "9") << one.ReturnMsg;
        // Just the beginning is compared, since the create goes on with itemAttribute where the
        // delete closes the object. The fake holds two requests by now, so the payload is taken
        // from the row.
        EXPECT_EQ(one.APIRequest.rfind(R"({"deliveryCenterIds":["001"],"vendorItemIds":["L2"])", 0), 0u) << one.APIRequest;
    }
}

// AS1 has accounts and items and goes out twice, with one payload under POST and DELETE. AS2 has
// an account but no items. AS3 has neither and complains of the accounts, so those are looked at
// first. D9 is missing from the payload because it belongs to branch 002.
TEST(BeesAssortments, UnavailableNeedsAccountsAndItems) {
    BeesFixture b;
    seed(b, R"SQL(
        INSERT INTO STKAssortUnavailDeb (CO, Branch, AssortmentNo, Account) VALUES
          ('01', '001', 'AS1', 'D1'), ('01', '001', 'AS1', 'D2'), ('01', '001', 'AS2', 'D1'), ('01', '002', 'AS1', 'D9');
        INSERT INTO STKAssortUnavailDet (CO, Branch, AssortmentNo, StockCode, LinkCode) VALUES
          ('01', '001', 'AS1', 'S1', ''), ('01', '001', 'AS1', 'S2', 'L2');
    )SQL");
    auto out = b.run({{.TxTp = "BEEPUA", .DocNo = "AS1"},
                      {.TxTp = "BEEPUD", .DocNo = "AS1"},
                      {.TxTp = "BEEPUA", .DocNo = "AS2"},
                      {.TxTp = "BEEPUA", .DocNo = "AS3"}});
    const char* payload = R"({"deliveryCenterId":"001","vendorAccountIds":["D1","D2"],"vendorItemIds":["S1","L2"]})";
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    // Two requests for four rows: AS2 and AS3 fail without sending.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].payload, payload);
    EXPECT_EQ(sent[1].method, "DELETE");
    EXPECT_EQ(sent[1].payload, payload);
    EXPECT_EQ(out[0].Status, "9");
    EXPECT_EQ(out[1].Status, "9");
    EXPECT_EQ(out[2].Status, "2");
    EXPECT_EQ(out[2].ReturnMsg, "No Items Linked Product Assortment Unavailable.");
    EXPECT_EQ(out[3].ReturnMsg, "No Account Linked Product Assortment Unavailable.");
}

// Windows are offered for the seven days after the clock's day, here 5 to 11 December. The mask
// starts at Monday, so YYYYYNN removes the 5th and the 6th, a Saturday and a Sunday.
TEST(BeesDeliveryWindows, WindowsFollowTheClockTheMaskAndTheFee) {
    struct Case {
        const char* name;
        // A mask shorter than a week leaves the remaining days open: YN stops Tuesday the 8th and
        // lets Wednesday to Sunday through, and a blank mask stops nothing. A fee that is blank or
        // written with a comma counts as 0 and does not fail the row.
        std::string mask, fee;
        std::vector<std::string> ids;
        double value;
    };
    // Friday 4 December 2026.
    const Case cases[] = {
        {"weekdays", "YYYYYNN", "12.50", {"20261207", "20261208", "20261209", "20261210", "20261211"}, 12.5},
        {"no delivery", "NNNNNNN", "5", {}, 0},
        {"short mask", "YN", "", {"20261205", "20261206", "20261207", "20261209", "20261210", "20261211"}, 0},
        {"blank mask, bad fee", "", "12,50", {"20261205", "20261206", "20261207", "20261208", "20261209", "20261210",
                                               "20261211"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeesFixture b;
        b.f.clock().set({2026, 12, 4, 9, 0, 0, 0});
        TrigOutcome out = b.runOne({.TxTp = "BEEDWA", .Text1 = c.mask, .Text2 = c.fee});
        // With no day open the row still succeeds and an empty array goes out, so in that case the
        // loop below has nothing to check.
        EXPECT_EQ(out.Status, "9") << out.ReturnMsg;
        bees::Json windows = bees::Json::parse(sentPayload(b));
        std::vector<std::string> ids;
        for (const auto& w : windows) {
            ids.push_back(w.at("id"));
            EXPECT_EQ(w.at("fee").at("value").get<double>(), c.value);
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(out.APIRequest, sentPayload(b));
    }
    // A new fixture, so that the counts below start from zero.
    BeesFixture b;
    // Late on Wednesday the 9th the fourth mask letter opens Thursday the 10th, the nearest day on
    // offer. Its window expires in the last second of the day before delivery.
    b.f.clock().set({2026, 12, 9, 23, 59, 0, 0});
    b.runOne({.TxTp = "BEEDWA", .Text1 = "NNNYNNN", .Text2 = "12.50"});
    EXPECT_EQ(sentPayload(b), R"([{"id":"20261210","deliveryScheduleId":"daily","deliveryDate":"2026-12-10",)"
                              R"("expirationDate":"2026-12-09T23:59:59Z","type":"EXPRESS","fee":{"value":12.5}}])");
    // A window's id is its delivery date without separators, and a delete names it through DocNo.
    TrigOutcome del = b.runOne({.TxTp = "BEEDWD", .DocNo = "20261210"});
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "DELETE");
    EXPECT_EQ(sent[1].payload, R"([{"id":"20261210"}])");
    EXPECT_EQ(del.Status, "9");
}

// The two good files are sent while they are alone in the table. A row without a DocNo takes the
// branch's files together, so it would meet the bad dates of F3 and F4 if they were already there.
TEST(BeesFiles, FilesGoOutWithTheirExpiryAndMetadata) {
    BeesFixture b;
    // F1 fills the optional columns and F2 leaves them blank, to show that a blank drops its key:
    // F2 has no expiresAt, and its metadata stays as an empty object.
    seed(b, R"SQL(
        INSERT INTO SysFiles (CO, Branch, FileId, FileName, FileTitle, FilePurpose, FileType, FileUrl, FileExpDate,
                              FileExpTime, Account, TranDate, CreditBalance) VALUES
          ('01', '001', 'F1', 'a.pdf', 'Statement', 'STATEMENT', 'PDF', 'https://x/a.pdf', '2026/12/31', '17:00:00',
           'D1', '2026/11/30', '150.25'),
          ('01', '001', 'F2', 'b.pdf', 'Terms', 'TERMS', 'PDF', 'https://x/b.pdf', '', '', '', '', '');
    )SQL");
    TrigOutcome created = b.runOne({.TxTp = "BEEFLA"});
    // One impossible date each, F3 in the transaction date and F4 in the expiry, so each message
    // has to name its own column.
    seed(b, R"SQL(
        INSERT INTO SysFiles (CO, Branch, FileId, FileName, FileTitle, FilePurpose, FileType, FileUrl, FileExpDate,
                              FileExpTime, Account, TranDate, CreditBalance) VALUES
          ('01', '001', 'F3', 'c.pdf', 'Bad date', 'TERMS', 'PDF', 'https://x/c.pdf', '', '', '', '2026/13/45', ''),
          ('01', '001', 'F4', 'd.pdf', 'Bad expiry', 'TERMS', 'PDF', 'https://x/d.pdf', '2026/02/30', '10:00:00', '',
           '', '');
    )SQL");
    // A delete describes the file by its purpose in Text1 and its name in Text2. A DocNo narrows
    // this further: F9 is no file, so the fourth row fails although its other two values fit F2.
    auto out = b.run({{.TxTp = "BEEFLA", .DocNo = "F3"},
                      {.TxTp = "BEEFLA", .DocNo = "F4"},
                      {.TxTp = "BEEFLD", .Text1 = "TERMS", .Text2 = "b.pdf"},
                      {.TxTp = "BEEFLD", .DocNo = "F9", .Text1 = "TERMS", .Text2 = "b.pdf"}});
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    // One create and one delete; the three failing rows add nothing.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "PATCH");
    // The expiry carries the offset +02:00, while the transaction date goes out as a plain date
    // and the credit balance as text.
    EXPECT_EQ(sent[0].payload,
              R"([{"expiresAt":"2026-12-31T17:00:00+02:00","fileName":"a.pdf","metadata":{"accountId":"D1",)"
              R"("date":"2026-11-30","creditBalance":"150.25"},"purpose":"STATEMENT","title":"Statement","type":"PDF",)"
              R"("url":"https://x/a.pdf"},{"fileName":"b.pdf","metadata":{},"purpose":"TERMS","title":"Terms",)"
              R"("type":"PDF","url":"https://x/b.pdf"}])");
    EXPECT_EQ(created.Status, "9");
    EXPECT_EQ(out[0].Status, "2");
    // TranDate has no time column, so the message shows the 00:00:00 it was read with.
    EXPECT_EQ(out[0].ReturnMsg, "Invalid date or time in TranDate of file F3: '2026/13/45' '00:00:00'");
    EXPECT_EQ(out[1].Status, "2");
    EXPECT_EQ(out[1].ReturnMsg, "Invalid date or time in FileExpDate/FileExpTime of file F4: '2026/02/30' '10:00:00'");
    EXPECT_EQ(sent[1].method, "DELETE");
    // The delete spells its key filename, the create fileName.
    EXPECT_EQ(sent[1].payload, R"({"purpose":"TERMS","filename":"b.pdf"})");
    EXPECT_EQ(out[2].Status, "9");
    EXPECT_EQ(out[3].Status, "2");
    EXPECT_EQ(out[3].ReturnMsg, "No Files Found to Create Payload.");
}
