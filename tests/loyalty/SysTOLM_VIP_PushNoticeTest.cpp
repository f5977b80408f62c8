#include <gtest/gtest.h>

#include "host/queue/SysTOLMControl.h"
#include "loyalty/LoyaltyTestKit.h"
#include "support/TriggerQueue.h"

using namespace loyaltytest;
using testsupport::ServerFixture;

namespace {

// Member 1001 of company 01 has three pending notices (the first with a long description),
// one already sent; member 1002 and company 02 have pending notices of their own.
void seedNotices(ServerFixture& f) {
    seed(f.storeDb(), "POSVIPDeviceTriggers", {{"CO", "'01'"}, {"VIPNo", "1001"}, {"Status", "'0'"},
              {"Description", "CASE WHEN {i} = 1 THEN '" + std::string(180, 'x') + "' ELSE 'notice {i}' END"}}, 3, "pos");
    seed(f.storeDb(), "POSVIPDeviceTriggers", {{"CO", "'01'"}, {"VIPNo", "1001"}, {"Status", "'9'"}}, 1, "sent");
    seed(f.storeDb(), "POSVIPDeviceTriggers", {{"CO", "'01'"}, {"VIPNo", "1002"}, {"Status", "'0'"}}, 1, "other");
    seed(f.storeDb(), "POSVIPDeviceTriggers", {{"CO", "'02'"}, {"VIPNo", "1001"}, {"Status", "'0'"}}, 1, "otherco");
}

long long queueNotice(ServerFixture& f) {
    return testsupport::addTrigger(f.storeDb(), {.TxTp = "VIPPU1", .Account = "1001"});
}

}  // namespace

TEST(VipPushNotice, TheMembersPendingNoticesReachHeadOfficeAndAreMarkedSent) {
    ServerFixture f;
    seedNotices(f);
    testsupport::prepareController(f);
    long long row = queueNotice(f);

    host::Process_Local_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.storeDb(), row);
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully.");
    EXPECT_EQ(tableRows(f.headDb(), "POSVIPDeviceTriggers", "", {"VIPNo", "Status", "Description"}),
              "1001|0|notice 2|\n1001|0|notice 3|\n1001|0|" + std::string(150, 'x') + "|\n");
    EXPECT_EQ(tableRows(f.storeDb(), "POSVIPDeviceTriggers", "", {"CO", "VIPNo", "Status", "Title"}),
              "01|1001|9|pos's Title 1|\n01|1001|9|pos's Title 2|\n01|1001|9|pos's Title 3|\n"
              "01|1001|9|sent's Title 1|\n01|1002|0|other's Title 1|\n02|1001|0|otherco's Title 1|\n");
}

TEST(VipPushNotice, ARetryAfterAFailedMarkSendsNothingTwiceEvenWhenHeadOfficeSentThem) {
    ServerFixture f;
    seedNotices(f);
    script(f.storeDb(), "CREATE TRIGGER RefuseMark BEFORE UPDATE ON POSVIPDeviceTriggers "
                        "BEGIN SELECT RAISE(ABORT, 'mark refused'); END");
    testsupport::prepareController(f);
    long long first = queueNotice(f);
    host::Process_Local_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.storeDb(), first);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "[VIPPU1] - Failed to mark notices sent");
    EXPECT_EQ(count(f.headDb(), "POSVIPDeviceTriggers"), "3");
    EXPECT_EQ(count(f.storeDb(), "POSVIPDeviceTriggers", "Status = '0'"), "5");

    // Head office sends the notices before the retry comes.
    script(f.headDb(), "UPDATE POSVIPDeviceTriggers SET Status = '9', Res_Code = '200', Res_Date = '2026/12/12'");
    script(f.storeDb(), "DROP TRIGGER RefuseMark");
    long long retry = queueNotice(f);
    host::Process_Local_Triggers(f.S());

    EXPECT_EQ(testsupport::triggerOutcome(f.storeDb(), retry).Status, "9");
    EXPECT_EQ(count(f.headDb(), "POSVIPDeviceTriggers"), "3");
    EXPECT_EQ(count(f.storeDb(), "POSVIPDeviceTriggers", "Status = '0'"), "2");
}

TEST(VipPushNotice, NoPendingNoticeWritesNothing) {
    ServerFixture f;
    seed(f.storeDb(), "POSVIPDeviceTriggers", {{"CO", "'01'"}, {"VIPNo", "1001"}, {"Status", "'9'"}}, 1, "sent");
    testsupport::prepareController(f);
    long long row = queueNotice(f);

    host::Process_Local_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.storeDb(), row);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "[VIPPU1] - Source Data not Found: ");
    EXPECT_EQ(count(f.headDb(), "POSVIPDeviceTriggers"), "0");
}

// Notices alike in everything but their text are distinct notices: two asked for in one
// second, and one without a request date and time while head office holds an earlier such.
TEST(VipPushNotice, NoticesDifferingOnlyInTheirTextAllArrive) {
    ServerFixture f;
    const std::string columns = "INSERT INTO POSVIPDeviceTriggers (CO, Branch, Action, Title, VIPNo, Status, Description) ";
    script(f.headDb(), columns + "VALUES ('01','001','PUSH','Points',1001,'9','earlier')");
    script(f.storeDb(), columns + "VALUES ('01','001','PUSH','Points',1001,'0','50 points'),"
                                  "('01','001','PUSH','Points',1001,'0','80 points')");
    testsupport::prepareController(f);
    long long row = queueNotice(f);

    host::Process_Local_Triggers(f.S());

    EXPECT_EQ(testsupport::triggerOutcome(f.storeDb(), row).Status, "9");
    EXPECT_EQ(tableRows(f.headDb(), "POSVIPDeviceTriggers", "", {"Status", "Description"}),
              "0|50 points|\n0|80 points|\n9|earlier|\n");
    EXPECT_EQ(count(f.storeDb(), "POSVIPDeviceTriggers", "Status = '9'"), "2");
}
