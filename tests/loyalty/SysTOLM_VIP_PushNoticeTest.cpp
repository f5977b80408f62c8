#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

// Waits, a bounded while, until a server has claimed the queue row; false when none did.
bool claimed(const std::filesystem::path& store, long long row) {
    for (int i = 0; i < 500; ++i) {
        if (testsupport::triggerOutcome(store, row).Status == "P") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

// The notices' road runs on both ways the server reaches a database.
class VipPushNotice : public ::testing::TestWithParam<testsupport::Backend> {};

TEST_P(VipPushNotice, TheMembersPendingNoticesReachHeadOfficeAndAreMarkedSent) {
    ServerFixture f(GetParam());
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

TEST_P(VipPushNotice, ARetryAfterAFailedMarkSendsNothingTwiceEvenWhenHeadOfficeSentThem) {
    ServerFixture f(GetParam());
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

// Two servers over one store and one head office, each holding a queue row of the same member,
// copy the member's notice at once: the device must get it once. The test holds head office's
// write lock while both start, so that both come to head office before either may write there.
TEST_P(VipPushNotice, TwoServersCopyingOneMembersNoticeAtOnceSendItOnce) {
    ServerFixture a(GetParam(), testsupport::defaultTime(), 1);
    ServerFixture b(GetParam(), testsupport::defaultTime(), 2);
    seed(a.storeDb(), "POSVIPDeviceTriggers", {{"CO", "'01'"}, {"VIPNo", "1001"}, {"Status", "'0'"}}, 1, "pos");
    testsupport::prepareController(a);
    testsupport::prepareController(b);
    ASSERT_TRUE(b.S().gData.ConnectDB_VLX(b.connector(), a.dbFolder(), "store.db", "", ""));
    ASSERT_TRUE(b.S().gData.ConnectDB_Remote(b.connector(), a.dbFolder(), "head.db", "", ""));

    auto headOffice = testsupport::openRaw(a.headDb());
    headOffice->begin();  // BEGIN IMMEDIATE: no other connection writes until the commit below
    const long long first = queueNotice(a);
    std::jthread serverA([&a] { host::Process_Local_Triggers(a.S()); });
    // The second row is queued once the first server holds the first, so that each takes one.
    bool bothClaimed = claimed(a.storeDb(), first);
    const long long second = queueNotice(a);
    std::jthread serverB([&b] { host::Process_Local_Triggers(b.S()); });
    bothClaimed = claimed(a.storeDb(), second) && bothClaimed;
    // Time for both to go from their claims to head office's lock (well inside the 10-second
    // busy time-out of their connections); the outcome does not depend on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    headOffice->commit();
    serverA.join();
    serverB.join();

    ASSERT_TRUE(bothClaimed);
    EXPECT_EQ(testsupport::triggerOutcome(a.storeDb(), first).Status, "9");
    EXPECT_EQ(testsupport::triggerOutcome(a.storeDb(), second).Status, "9");
    EXPECT_EQ(tableRows(a.headDb(), "POSVIPDeviceTriggers", "", {"VIPNo", "Title"}), "1001|pos's Title 1|\n");
    EXPECT_EQ(count(a.storeDb(), "POSVIPDeviceTriggers", "Status = '0'"), "0");
}

TEST_P(VipPushNotice, NoPendingNoticeWritesNothing) {
    ServerFixture f(GetParam());
    seed(f.storeDb(), "POSVIPDeviceTriggers", {{"CO", "'01'"}, {"VIPNo", "1001"}, {"Status", "'9'"}}, 1, "sent");
    testsupport::prepareController(f);
    long long row = queueNotice(f);

    host::Process_Local_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.storeDb(), row);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "[VIPPU1] - Source Data not Found: ");
    EXPECT_EQ(count(f.headDb(), "POSVIPDeviceTriggers"), "0");
}

TEST_P(VipPushNotice, HeadOfficeThatCannotBeReadGetsNothingAndNothingIsMarked) {
    ServerFixture f(GetParam());
    seedNotices(f);
    script(f.headDb(), "ALTER TABLE POSVIPDeviceTriggers RENAME TO NoticesAway");
    testsupport::prepareController(f);
    long long row = queueNotice(f);

    host::Process_Local_Triggers(f.S());

    testsupport::TrigOutcome out = testsupport::triggerOutcome(f.storeDb(), row);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg.rfind("SQL Error Reading : POSVIPDeviceTriggers at head office: \r", 0), 0u) << out.ReturnMsg;
    EXPECT_EQ(count(f.storeDb(), "POSVIPDeviceTriggers", "Status = '0'"), "5");
}

// Notices alike in everything but their text are distinct notices, however little the text
// differs: each case's pending notices and what head office held before, and what head office
// holds after (status, Param1, Description, in the order written). Every pending notice ends
// marked sent. The database's collation takes letter case and trailing blanks for equal, and
// must not decide.
TEST_P(VipPushNotice, NoticesDifferingOnlyInTheirTextAllArrive) {
    struct Case {
        const char* name;
        std::string headOffice, store;  // VALUES of (Status, Param1, Description); empty: none
        std::string arrived;
    };
    const Case cases[] = {
        {"two asked for in one second, one without a request date and time like an earlier one",
         "('9','','earlier')", "('0','','50 points'),('0','','80 points')",
         "9||earlier|\n0||50 points|\n0||80 points|\n"},
        {"voucher codes differing in letter case or a trailing blank", "",
         "('0','Ab3k','Voucher'),('0','AB3K','Voucher'),('0','Ab3k ','Voucher')",
         "0|Ab3k|Voucher|\n0|AB3K|Voucher|\n0|Ab3k |Voucher|\n"},
        // The exact copy head office holds (sent since) is not sent again.
        {"head office holds one of them", "('9','ab3k','Voucher')", "('0','ab3k','Voucher'),('0','AB3K','Voucher')",
         "9|ab3k|Voucher|\n0|AB3K|Voucher|\n"},
    };
    const std::string columns = "INSERT INTO POSVIPDeviceTriggers (CO, Branch, Action, Title, VIPNo, Status, Param1, "
                                "Description) SELECT '01','001','PUSH','Points',1001,* FROM (VALUES ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerFixture f(GetParam());
        if (!c.headOffice.empty()) script(f.headDb(), columns + c.headOffice + ")");
        script(f.storeDb(), columns + c.store + ")");
        testsupport::prepareController(f);
        long long row = queueNotice(f);

        host::Process_Local_Triggers(f.S());

        EXPECT_EQ(testsupport::triggerOutcome(f.storeDb(), row).Status, "9");
        EXPECT_EQ(tableRows(f.headDb(), "POSVIPDeviceTriggers", "", {"Status", "Param1", "Description"},
                            testsupport::RowOrder::Written),
                  c.arrived);
        EXPECT_EQ(count(f.storeDb(), "POSVIPDeviceTriggers", "Status = '0'"), "0");
    }
}

TOLM_ON_BOTH_BACKENDS(VipPushNotice);
