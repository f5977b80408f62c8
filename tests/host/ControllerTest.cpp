#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

#include <sqlite3.h>

#include "host/copy/PagedRead.h"
#include "host/login/SysLoadData.h"
#include "host/queue/DispatchTables.h"
#include "host/server/ReadQuery.h"
#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "platform/db/SqliteConnection.h"
#include "platform/os/Format.h"
#include "support/ForwardingConnection.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

using namespace host;
using testsupport::addTrigger;
using testsupport::addTriggers;
using testsupport::ServerFixture;
using testsupport::Trig;
using testsupport::TrigOutcome;
using testsupport::triggerOutcome;

namespace {

enum Queue { Head, Store };

// A clock `leadSecs` ahead of another one (behind when negative): the clock of a common
// database server that does not keep the local clock's time.
class ShiftedClock : public os::Clock {
public:
    ShiftedClock(const os::Clock& base, long long leadSecs) : base_(base), leadSecs_(leadSecs) {}
    os::LocalDateTime now() const override {
        const os::LocalDateTime t = base_.now();
        return os::dateTimeAt(os::secondsOf(t) + leadSecs_, t.millisecond);
    }
    std::chrono::milliseconds steady() const override { return base_.steady(); }
    long long utcOffsetSecs(long long secsAgo) const override { return base_.utcOffsetSecs(secsAgo); }
    void pause(std::chrono::milliseconds length) const override { base_.pause(length); }
    void runEvery(long long seconds, std::stop_token stop, const std::function<void()>& work,
                  const std::function<void()>& started) const override {
        base_.runEvery(seconds, stop, work, started);
    }

private:
    const os::Clock& base_;
    long long leadSecs_;
};

// A server ready for its trigger passes, with no handler registered: each test registers
// the test handlers its rows should reach. It starts on `clock` as it reads then (the zone steps
// the clock saw before decide whether the start holds releases, see ClockSteps.h).
struct Controller {
    explicit Controller(os::LocalDateTime now = testsupport::defaultTime(), std::uint64_t seed = 12345)
        : Controller(std::make_shared<os::FixedClock>(now), seed) {}
    Controller(std::shared_ptr<os::FixedClock> clock, std::uint64_t seed) : f(std::move(clock), seed), S(f.S()) {
        testsupport::prepareController(f);
        S.Handlers = HandlerRegistry{};
    }
    std::filesystem::path db(Queue q) const { return q == Head ? f.headDb() : f.storeDb(); }
    TriggerRecord& current(Queue q) { return q == Head ? S.RemoteTrigger : S.LocalTrigger; }
    void runPasses() {
        Process_Remote_Triggers(S);
        Process_Local_Triggers(S);
    }
    // A routine handler that notes which rows reached it.
    void record(Queue q, const std::string& routine, bool result = true, const std::string& returnMsg = "") {
        S.Handlers.set(routine, [this, q, routine, result, returnMsg](Server&) {
            reached[current(q).RecID].push_back(routine);
            if (!returnMsg.empty()) current(q).ReturnMsg = returnMsg;
            return result;
        });
    }

    // Connects the common database anew, its server's clock `leadSecs` ahead of the local clock.
    void commonClockAhead(long long leadSecs) {
        DbLink& common = S.cData.VorlaneCommon;
        commonClock = std::make_unique<ShiftedClock>(f.clock(), leadSecs);
        db::ConnectOptions options = S.connectOptions();
        options.clock = commonClock.get();
        common.close();
        common.live = db::openConnection(common.ConnectionString, options);
    }

    std::unique_ptr<ShiftedClock> commonClock;  // before the Server, which may still hold it
    ServerFixture f;
    Server& S;
    std::map<long long, std::vector<std::string>> reached;
};

// A BEES-style row object: the body decides the outcome; every object counts its own end.
class TestObject : public TriggerObject {
public:
    TestObject(Server& S, std::function<bool(Server&)> body, int& destroyed)
        : S_(S), body_(std::move(body)), destroyed_(destroyed) {}
    ~TestObject() override { ++destroyed_; }
    bool Process() override { return body_(S_); }

private:
    Server& S_;
    std::function<bool(Server&)> body_;
    int& destroyed_;
};

// A successful BEES object: sets "9" itself and leaves its trace in ReturnMsg.
void recordObject(Controller& c, const std::string& className, int& destroyed) {
    c.S.Handlers.setObject(className, [&c, className, &destroyed](Server& S) {
        return std::make_unique<TestObject>(
            S,
            [&c, className](Server& s) {
                c.reached[s.LocalTrigger.RecID].push_back(className);
                s.LocalTrigger.Status = "9";
                s.LocalTrigger.ReturnMsg = "Trace #Id:T1";
                return true;
            },
            destroyed);
    });
}

std::size_t linesWith(const testsupport::RecordingView& view, const std::string& text) {
    return std::count_if(view.log.begin(), view.log.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::string statusOf(const std::filesystem::path& db, const std::string& where) {
    return testsupport::scalar(db, "SELECT COUNT(*) FROM SVRTrig WHERE " + where);
}

}  // namespace

// --- claim ---------------------------------------------------------------------------------

TEST(Controller, ClaimsTwoHundredPerCycleAndNeverTouchesOtherRows) {
    for (Queue q : {Head, Store}) {
        SCOPED_TRACE(q == Head ? "head office" : "store");
        Controller c;
        std::vector<Trig> rows(250, Trig{.TxTp = "NOSUCH"});
        rows.push_back({.TxTp = "NOSUCH", .Branch = "002"});
        rows.push_back({.TxTp = "NOSUCH", .CO = "02"});
        rows.push_back({.TxTp = "NOSUCH", .Status = "2"});
        rows.push_back({.TxTp = "NOSUCH", .Status = "9"});
        rows.push_back({.TxTp = "NOSUCH", .Status = "P", .ProcessDate = "2026/03/14", .ProcessTime = "10:29:00",
                        .ProcessMacID = "1234567"});
        rows.push_back({.TxTp = "OTLSVR"});
        if (q == Store) rows.push_back({.TxTp = "GSMBRD"});  // not this server's to claim
        addTriggers(c.db(q), rows);
        const std::string others = "SELECT * FROM SVRTrig WHERE RecID > 250 ORDER BY RecID";
        auto before = testsupport::select(c.db(q), others).rows;
        const std::string done = q == Head ? "9" : "5";

        c.runPasses();
        EXPECT_EQ(statusOf(c.db(q), "RecID <= 250 AND Status = '" + done + "'"), "200");
        EXPECT_EQ(statusOf(c.db(q), "RecID <= 250 AND Status = '0'"), "50");

        c.runPasses();
        EXPECT_EQ(statusOf(c.db(q), "RecID <= 250 AND Status = '" + done + "'"), "250");
        EXPECT_EQ(testsupport::select(c.db(q), others).rows, before);
    }
}

// --- dispatch tables -----------------------------------------------------------------------

TEST(Controller, TransactionTypesReachTheirLinesInBothPasses) {
    struct Case {
        Queue queue;
        std::string txtp;
        bool global;
        std::string reaches;  // "" when no handler may run
        std::string status, message;
    };
    const std::vector<Case> cases = {
        {Head, "STKMSD", false, "stkms_Process", "9", "Processed Successfully - Stock Code : S1"},
        {Head, "STKMSD", true, "gsmms_Process", "9", "Processed Successfully - Stock Code : S1"},
        {Head, "STKASA ", false, "stkasa_Process", "9", "Processed Successfully - Stock Code : S1"},
        {Head, "STKASA ", true, "gsmasa_Process", "9", "Processed Successfully - Stock Code : S1"},
        {Head, "STKDEP", false, "stkdep_Process", "9", "Processed Successfully"},
        {Head, "stkdep", false, "", "9", "Processed Successfully"},
        {Head, "STKIGP", true, "stkigp_Process", "9", "Processed Successfully"},
        // A line whose handler is not registered does not match: no detail, no work.
        {Head, "STKBRD", false, "", "9", "Processed Successfully"},
        {Head, "NOSUCH", false, "", "9", "Processed Successfully"},
        {Store, "NOSUCH", false, "", "5", "Transaction Type NOT catered for in Service"},
        {Store, "STKBLD", false, "", "5", "Transaction Type NOT catered for in Service"},
        {Store, "beeita", false, "TBEESItem", "9", "Processed Successfully. Trace #Id:T1"},
        {Store, "beecrd", false, "", "5", "Transaction Type NOT catered for in Service"},
        {Store, "BEECRD", false, "TCredits", "9", "Processed Successfully. Trace #Id:T1"},
        {Store, "POSAIN", false, "stolm_possale_Upload_SalesDoc", "9", "Processed Successfully."},
        {Head, "", false, "", "1", "ERROR - TxTp is Blank"},
        {Store, "  ", false, "", "1", "ERROR - TxTp is Blank"},
        {Store, "POSCSH", false, "", "9", "Processed Successfully."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE((k.queue == Head ? "head office [" : "store [") + k.txtp + (k.global ? "] global" : "]"));
        Controller c;
        if (k.global) c.S.CompanyParams[65] = "G";
        for (const char* r : {"stkms_Process", "gsmms_Process", "stkasa_Process", "gsmasa_Process", "stkdep_Process",
                              "gsmdep_Process", "stkigp_Process"})
            c.record(Head, r);
        c.S.Handlers.set("stolm_possale_Upload_SalesDoc", [&c](Server& S) {
            c.reached[S.LocalTrigger.RecID].push_back("stolm_possale_Upload_SalesDoc");
            S.LocalTrigger.Status = "9";
            return true;
        });
        int destroyed = 0;
        recordObject(c, "TBEESItem", destroyed);
        recordObject(c, "TCredits", destroyed);
        long long id = addTrigger(c.db(k.queue), {.TxTp = k.txtp, .StockCode = "S1"});

        c.runPasses();

        TrigOutcome out = triggerOutcome(c.db(k.queue), id);
        EXPECT_EQ(out.Status, k.status);
        EXPECT_EQ(out.ReturnMsg, k.message);
        EXPECT_EQ(out.ProcessUser, "Kelvaro");
        EXPECT_EQ(c.reached[id], k.reaches.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.reaches});
        EXPECT_EQ(destroyed, k.reaches.rfind('T', 0) == 0 ? 1 : 0);
        if (k.queue == Head) {
            EXPECT_EQ(out.SAPRetnCode, "1.00.00");
            EXPECT_EQ(out.ProcessMacID, "TESTPC");
        } else {
            EXPECT_EQ(out.ProcessMacID, std::to_string(c.S.ClaimProcessID));
        }
    }
}

TEST(Controller, OutcomeMessagesOfBothPasses) {
    struct Case {
        Queue queue;
        std::string txtp;
        bool global;
        std::string linkCode;
        std::string routine;  // registered handler (a "T" name registers a row object)
        bool result;
        bool setsProcessed;
        std::string returnMsg;
        std::string status, message;
        std::string logLine = "";
    };
    const std::string longText = [] {
        std::string s;
        for (int i = 0; i < 250; ++i) s += "\xC3\xA9";  // "é" in UTF-8, two bytes each
        return s;
    }();
    const std::vector<Case> cases = {
        {Head, "STKBRD", false, "L1", "stkbrd_Process", true, false, "", "9",
         "Processed Successfully - Stock Code : S1 [L1]"},
        {Head, "STKBRD", false, "  ", "stkbrd_Process", true, false, "", "9", "Processed Successfully - Stock Code : S1"},
        {Head, "STKMSA", false, "L1", "stkms_Process", true, false, "", "9",
         "Processed Successfully - Stock Code : S1 [L1]", "Processing Stock Code :  - Stock Code : S1 [L1]"},
        {Head, "VIPVMX", false, "", "vipmemdn_Download_Member", true, true, "", "9", ""},
        {Head, "STKBRD", false, "L1", "stkbrd_Process", false, false, "ignored", "2",
         "ERROR - Product Brands Master file NOT processed : \rStock Code : S1"},
        {Head, "STKBRD", true, "L1", "gsmbrd_Process", false, false, "No rows. ", "2", "No rows. StockCode : S1"},
        {Head, "STKABX", false, "L1", "stkab_Process", false, false, "", "2",
         "ERROR - Alternate Barcode NOT processed : \rStock Code : S1 - Link Code : L1"},
        {Head, "STKC2A", true, "", "gsmc2_Process", false, false, "", "2",
         "ERROR - GSM Stock Category 2 NOT processed : S1"},
        {Head, "STKCXD", false, "", "stkcx_Process", false, false, "", "2", "ERROR - Combo Promotion NOT Ranged : D7"},
        {Head, "STKQSA", false, "", "stkqs_Process", false, false, "", "2",
         "ERROR - Quick Scan Buttons NOT processed : S1"},
        {Head, "GLGCBT", false, "", "glgcbt_Process", false, false, "", "2", "ERROR - GLGCBTxTp NOT processed : S1"},
        {Head, "VIPVDD", false, "", "vipdocdn_Download_Documents", false, false, "no doc", "2",
         "VIP Member Documents Download FAILED: no doc"},
        {Head, "VIPSTO", false, "", "vipsto_Process_Stores", false, false, "gone", "2",
         "VIP Stores Download FAILED: gone"},
        {Head, "CRDRBD", false, "", "crdrb_Process", false, false, "x", "2",
         "ERROR - Creditor Master : Rebates: NOT Processed\rRebate Master Data NOT FOUND : [A1] - 5"},
        {Head, "PURORD", false, "", "stolm_po_Download_Order", false, false, "Order NOT FOUND", "2", "Order NOT FOUND",
         "Download Purchase Order to Branch: [D7]"},
        // Written back as its first 200 characters, not bytes.
        {Head, "VIPSTO", false, "", "vipsto_Process_Stores", false, false, longText, "2",
         os::leftChars("VIP Stores Download FAILED: " + longText, 200)},
        {Store, "POSVVU", false, "", "posvvu_Upload_VoucherRedeemed", false, false, "", "2",
         "ERROR - POS Tarnwel Voucher Redeemed: Upload Vouchers Update NOT processed"},
        {Store, "STKGRV", false, "", "stolm_stkgrv_Upload_GRV", false, false, "GRV fail", "2", "GRV fail",
         "Processing Document: [STKGRV] - D7"},
        {Store, "VIPVMU", false, "", "vipmemup_Upload_Member", false, false, "no member", "2", "no member",
         "Processing VIP Member Upgrade: [VIPVMU] - A1"},
        {Store, "PURORD", false, "", "stolm_pou_Upload_Order", true, true, "", "9", "Processed Successfully.",
         "Uploading Purchase Order to Global: [D7]"},
        // True without "9" is not a success in the store pass.
        {Store, "STKBAL", false, "", "stkbal_Process", true, false, "", "5",
         "Transaction Type NOT catered for in Service", "Uploading Stock Balances : [STKBAL]"},
        {Store, "BEEPRA", false, "", "TPrices", false, false, "Price push failed: 401", "2", "Price push failed: 401",
         "Processing BEES Product Price Changes : [BEEPRA]"},
        // A failure always says so, even when the handler left no message of its own.
        {Head, "PURORD", false, "", "stolm_po_Download_Order", false, false, "", "2",
         "[PURORD] - failed without a message"},
        {Store, "STKGRV", false, "", "stolm_stkgrv_Upload_GRV", false, false, " ", "2",
         "[STKGRV] - failed without a message"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE((k.queue == Head ? "head office [" : "store [") + k.txtp + "] " + k.routine);
        Controller c;
        if (k.global) c.S.CompanyParams[65] = "G";
        c.S.Handlers.setText("crdrb_ReadError", [](Server&) { return "Rebate Master Data NOT FOUND : [A1] - 5"; });
        auto body = [&c, &k](Server& S) {
            TriggerRecord& t = k.queue == Head ? S.RemoteTrigger : S.LocalTrigger;
            t.ReturnMsg = k.returnMsg;
            if (k.setsProcessed) t.Status = "9";
            return k.result;
        };
        int destroyed = 0;
        if (k.routine[0] == 'T')
            c.S.Handlers.setObject(k.routine, [&](Server& S) { return std::make_unique<TestObject>(S, body, destroyed); });
        else
            c.S.Handlers.set(k.routine, body);
        long long id = addTrigger(c.db(k.queue), {.TxTp = k.txtp, .StockCode = "S1", .LinkCode = k.linkCode,
                                                  .DocNo = "D7", .Account = "A1"});
        c.runPasses();

        TrigOutcome out = triggerOutcome(c.db(k.queue), id);
        EXPECT_EQ(out.Status, k.status);
        EXPECT_EQ(out.ReturnMsg, k.message);
        if (!k.logLine.empty()) {
            EXPECT_TRUE(c.f.view().logged(k.logLine)) << c.f.view().allLog();
        }
    }
}

// Which routine a row reaches, whatever the tables' order: a code matched by its first five
// characters, a blank-trimmed one, exact codes (letter case counts), a prefix too short, and
// the store table's codes of any letter case. Every routine and object of both tables records
// the rows that reach it.
TEST(Controller, EachTransactionTypeReachesItsRoutine) {
    struct Case {
        Queue queue;
        std::string txtp;
        std::string reaches;  // "" when nothing may run
    };
    const Case cases[] = {
        {Head, "STKMSX", "stkms_Process"},
        {Head, " STKASA ", "stkasa_Process"},
        {Head, "STKC0X", "stkc0_Process"},
        {Head, "STKC", ""},
        {Head, "STKQSB", "stkqs_Process"},
        {Head, "GLGCBT", "glgcbt_Process"},
        {Head, "VIPVDD", "vipdocdn_Download_Documents"},
        {Head, "GSMMIN", "debdoc_Create_ManualDoc"},
        {Head, "GSMMCR", "debdoc_Create_ManualDoc"},
        {Head, "gsmmcr", ""},
        {Store, "POSAIN", "stolm_possale_Upload_SalesDoc"},
        {Store, "beeita", "TBEESItem"},
        {Store, "BEECRD", "TCredits"},
        {Store, "beecrd", ""},
    };
    Controller c;
    Queue passOf = Head;
    std::map<std::pair<Queue, long long>, std::vector<std::string>> reached;
    auto record = [&](const std::string& name) {
        c.S.Handlers.set(name, [&, name](Server&) {
            reached[{passOf, c.current(passOf).RecID}].push_back(name);
            return true;
        });
    };
    int destroyed = 0;
    for (const auto& line : remoteDispatchTable()) {
        record(line.stockHandler);
        if (!line.globalHandler.empty()) record(line.globalHandler);
    }
    for (const auto& line : localDispatchTable()) {
        if (line.kind == LocalDispatchLine::Routine) record(line.handler);
        if (line.kind != LocalDispatchLine::Object) continue;
        c.S.Handlers.setObject(line.handler, [&, name = line.handler](Server& S) {
            return std::make_unique<TestObject>(
                S,
                [&, name](Server& s) {
                    reached[{Store, s.LocalTrigger.RecID}].push_back(name);
                    s.LocalTrigger.Status = "9";
                    return true;
                },
                destroyed);
        });
    }
    std::vector<long long> ids;
    for (const Case& k : cases) ids.push_back(addTrigger(c.db(k.queue), {.TxTp = k.txtp, .StockCode = "S1"}));

    Process_Remote_Triggers(c.S);
    passOf = Store;
    Process_Local_Triggers(c.S);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE((cases[i].queue == Head ? "head office [" : "store [") + cases[i].txtp + "]");
        const std::pair<Queue, long long> row{cases[i].queue, ids[i]};
        EXPECT_EQ(reached[row],
                  cases[i].reaches.empty() ? std::vector<std::string>{} : std::vector<std::string>{cases[i].reaches});
    }
}

// --- scheduling ----------------------------------------------------------------------------

TEST(Controller, ScheduledRowsWaitForTheirDateAndTime) {
    struct Case {
        std::string text1;
        std::string status;  // "P": left claimed, not written back
    };
    // The clock stands at 2026/03/14 10:30:00.
    const std::vector<Case> cases = {
        {"SCHEDULED: 2026/03/15 08:00:00", "P"},
        {"SCHEDULED: 2026/03/14 11:00:00", "P"},
        {"SCHEDULED: 2026/03/14 10:30:00", "9"},
        {"SCHEDULED: 2026/03/14 09:00:00", "9"},
        {"SCHEDULED: 2026/03/13 23:00:00", "9"},  // yesterday evening is past, not tonight
        {"SCHEDULED: 2026/03/14 00:00:00", "9"},
        {"SCHEDULED: 2026/03/15 00:00:00", "P"},
        {"SCHEDULED: 2026/03/14", "9"},
        {"SCHEDULED: 2026/03/15", "P"},
        {"scheduled: 2026/03/15 08:00:00", "9"},
    };
    Controller c;
    std::vector<Trig> rows;
    for (const Case& k : cases) rows.push_back({.TxTp = "NOSUCH", .Text1 = k.text1});
    std::vector<long long> ids = addTriggers(c.f.headDb(), rows);

    Process_Remote_Triggers(c.S);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].text1);
        TrigOutcome out = triggerOutcome(c.f.headDb(), ids[i]);
        EXPECT_EQ(out.Status, cases[i].status);
        if (cases[i].status == "P") {
            EXPECT_EQ(out.ProcessMacID, std::to_string(c.S.ClaimProcessID));
        }
    }
    EXPECT_TRUE(c.f.view().logged("[NOSUCH] - Scheduled to Download at: 2026/03/15-08:00:00"));
    EXPECT_TRUE(c.f.view().logged("Schedule Trigger : SCHEDULED: 2026/03/14 09:00:00 - Processing"));
}

TEST(Controller, ScheduledRowWithAnUnreadableTimeFailsAloneAndThePassGoesOn) {
    Controller c;
    c.record(Head, "stkdep_Process");
    std::vector<long long> ids = addTriggers(
        c.f.headDb(), {{.TxTp = "STKDEP"}, {.TxTp = "STKDEP", .Text1 = "SCHEDULED: 2026/03/13 1x:00:00"},
                       {.TxTp = "STKDEP"}});

    Process_Remote_Triggers(c.S);

    EXPECT_EQ(triggerOutcome(c.f.headDb(), ids[0]).Status, "9");
    TrigOutcome bad = triggerOutcome(c.f.headDb(), ids[1]);
    EXPECT_EQ(bad.Status, "2");
    EXPECT_NE(bad.ReturnMsg.find("1x:00:00"), std::string::npos) << bad.ReturnMsg;
    EXPECT_EQ(triggerOutcome(c.f.headDb(), ids[2]).Status, "9");
    EXPECT_TRUE(c.f.view().logged("SQL Error reading SVRTrig on [hqhost] hqdb\r"));
}

// One server whose host steps to summer time (or back) while the common database keeps UTC: the
// local clock jumps by the hour, and the server's lead over it the other way. A row claimed and
// deferred just before the step stays claimed in spring until the pass that saw the step has held
// releases for 900 s of its steady clock, and in autumn until its stamp, now an hour ahead of the
// clock set back, is 900 s old (an hour longer); then it is released, deferred again while its
// time has not come, and runs at the first pass from 08:00 on; neither a day late nor at once.
TEST(Controller, ARowDeferredAcrossASummerTimeStepRunsAtItsTime) {
    struct Case {
        const char* what;
        os::LocalDateTime claimed, stepped;  // by the local clock: the claim, the step
        long long step;                      // how far the local clock jumps
        long long leadBefore;                // the common database's over the local clock, before
        os::LocalDateTime kept, released;    // the last pass that keeps the claim, the first to release it
    };
    const Case cases[] = {
        {"spring: at 02:00 the local clock jumps to 03:00", {2026, 3, 29, 1, 58, 0, 400}, {2026, 3, 29, 2, 0, 0, 400},
         3600, -3600, {2026, 3, 29, 3, 15, 29, 400}, {2026, 3, 29, 3, 15, 30, 400}},
        {"autumn: at 03:00 the local clock goes back to 02:00", {2026, 10, 25, 2, 58, 0, 400},
         {2026, 10, 25, 3, 0, 0, 400}, -3600, -7200, {2026, 10, 25, 3, 12, 59, 400}, {2026, 10, 25, 3, 13, 0, 400}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Controller c(k.claimed);
        c.commonClockAhead(k.leadBefore);
        c.record(Head, "stkprp_Process");
        const std::string day = os::formatDate(k.claimed);
        const long long id = addTrigger(c.f.headDb(), {.TxTp = "STKPRP", .Text1 = "SCHEDULED: " + day + " 08:00:00"});
        auto passAt = [&](const os::LocalDateTime& at) {
            c.f.clock().advanceTo(at);
            Process_Remote_Triggers(c.S);
            return triggerOutcome(c.f.headDb(), id);
        };
        auto at = [&](int hour, int minute) {
            return os::LocalDateTime{k.claimed.year, k.claimed.month, k.claimed.day, hour, minute, 0, 400};
        };

        const std::string firstClaim = passAt(k.claimed).ProcessMacID;
        c.f.clock().advanceTo(k.stepped);
        c.f.clock().set(os::dateTimeAt(os::secondsOf(k.stepped) + k.step, k.stepped.millisecond));
        c.commonClockAhead(k.leadBefore - k.step);
        EXPECT_EQ(passAt(os::dateTimeAt(os::secondsOf(c.f.clock().now()) + 30, 400)).ProcessMacID, firstClaim);
        EXPECT_EQ(passAt(k.kept).ProcessMacID, firstClaim);
        const TrigOutcome released = passAt(k.released);
        EXPECT_EQ(released.Status, "P");
        EXPECT_NE(released.ProcessMacID, firstClaim);  // released, claimed anew and deferred again
        EXPECT_EQ(passAt(at(7, 45)).Status, "P");
        EXPECT_TRUE(c.reached.empty());
        EXPECT_EQ(passAt(at(8, 0)).Status, "9");
        EXPECT_EQ(c.reached[id].size(), 1u);
        EXPECT_EQ(linesWith(c.f.view(), "Clock stepped since the last pass"), 1u) << c.f.view().allLog();
    }
}

// --- the server's clock ----------------------------------------------------------------------

// The common database server's clock two minutes off the local one, a pass started around local
// midnight whose first row runs five minutes: whatever the pass writes carries the server's date
// at the moment of the write (process times stay the local clock's). The first row's write-back,
// the claims' keeper beating meanwhile, the rows behind it; a scheduled row is due by the date
// the server has reached then: one for the next morning waits, one whose time has come runs.
TEST(Controller, APassDatesEachWriteByTheServersClockAtThatMoment) {
    struct Case {
        const char* what;
        long long lead;
        os::LocalDateTime start;
        std::string fellDue;  // a schedule whose time has come once the first row is done
    };
    const Case cases[] = {
        {"the server 120 s ahead, the pass started at 23:59:00 (the server's 00:01:00)", 120,
         {2026, 3, 13, 23, 59, 0, 700}, "SCHEDULED: 2026/03/14 00:03:00"},
        {"the server 120 s behind, the pass started at 00:00:30 (the server's 23:58:30)", -120,
         {2026, 3, 14, 0, 0, 30, 300}, "SCHEDULED: 2026/03/14 00:05:00"},
        // Every write of the pass comes while the local date is still the day before: the keeper
        // beats at 23:58:30, the server's 00:00:30.
        {"the server 120 s ahead, the pass started at 23:53:30 (the server's 23:55:30)", 120,
         {2026, 3, 13, 23, 53, 30, 700}, "SCHEDULED: 2026/03/13 23:56:00"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Controller c(k.start);
        c.commonClockAhead(k.lead);
        c.S.Handlers.set("stkdep_Process", [&c](Server&) {
            c.f.clock().advanceSeconds(300);  // the keeper beats once meanwhile
            return true;
        });
        c.record(Head, "stkprp_Process");
        std::vector<long long> ids = addTriggers(
            c.f.headDb(), {{.TxTp = "STKDEP"},
                           {.TxTp = "STKPRP", .Text1 = "SCHEDULED: 2026/03/14 08:00:00"},
                           {.TxTp = "STKPRP", .Text1 = k.fellDue},
                           {.TxTp = "STKPRP"}});

        Process_Remote_Triggers(c.S);

        const std::string beat = os::formatTime(c.f.clock().now());
        auto stamp = [&](long long id) {
            const auto row = testsupport::select(c.f.headDb(), "SELECT Status, ProcessDate, ProcessTime FROM SVRTrig "
                                                               "WHERE RecID = " + std::to_string(id)).rows.at(0);
            return *row[0] + " " + *row[1] + " " + *row[2];
        };
        EXPECT_EQ(stamp(ids[0]), "9 2026/03/14 " + beat);
        // Left claimed, with the keeper's stamp of the beat.
        EXPECT_EQ(stamp(ids[1]), "P 2026/03/14 " + beat);
        EXPECT_TRUE(c.reached[ids[1]].empty());
        for (long long id : {ids[2], ids[3]}) {
            EXPECT_EQ(stamp(id), "9 2026/03/14 " + beat) << id;
            EXPECT_EQ(c.reached[id].size(), 1u) << id;
        }
    }
}

// --- read order ----------------------------------------------------------------------------

TEST(Controller, BeesOrderRowsGoLastOnlyWhenSystemParameter198IsY) {
    for (std::string p198 : {"Y", "N", ""}) {
        SCOPED_TRACE("SYS 198 = '" + p198 + "'");
        Controller c;
        c.S.ModuleParams["SYS"][198] = p198;
        std::vector<std::string> order;
        c.S.Handlers.set("stkbal_Process", [&order](Server& S) {
            order.push_back(S.LocalTrigger.TxTp);
            S.LocalTrigger.Status = "9";
            return true;
        });
        int destroyed = 0;
        c.S.Handlers.setObject("TOrders", [&](Server& S) {
            return std::make_unique<TestObject>(
                S,
                [&order](Server& s) {
                    order.push_back(s.LocalTrigger.TxTp);
                    return true;
                },
                destroyed);
        });
        addTriggers(c.f.storeDb(), {{.TxTp = "BEEODG"}, {.TxTp = "STKBAL"}, {.TxTp = "BEEODC"}, {.TxTp = "STKBAL"}});

        Process_Local_Triggers(c.S);

        std::vector<std::string> expected = p198 == "Y"
                                                ? std::vector<std::string>{"STKBAL", "STKBAL", "BEEODG", "BEEODC"}
                                                : std::vector<std::string>{"BEEODG", "STKBAL", "BEEODC", "STKBAL"};
        EXPECT_EQ(order, expected);
    }
}

// --- failures ------------------------------------------------------------------------------

TEST(Controller, AHandlerThrowingOnTheThirdOfFiveRowsFailsThatRowAlone) {
    for (Queue q : {Head, Store}) {
        SCOPED_TRACE(q == Head ? "head office" : "store");
        Controller c;
        int calls = 0, destroyed = 0;
        auto body = [&calls, q](Server& S) -> bool {
            if (++calls == 3) throw std::runtime_error("Handler broke on row three");
            if (q == Store) S.LocalTrigger.Status = "9";
            return true;
        };
        if (q == Head)
            c.S.Handlers.set("stkdep_Process", body);
        else
            c.S.Handlers.setObject("TBEESItem",
                                   [&](Server& S) { return std::make_unique<TestObject>(S, body, destroyed); });
        std::vector<long long> ids = addTriggers(c.db(q), std::vector<Trig>(5, Trig{.TxTp = q == Head ? "STKDEP" : "BEEITA"}));

        c.runPasses();

        for (int i : {0, 1, 3, 4}) EXPECT_EQ(triggerOutcome(c.db(q), ids[i]).Status, "9") << "row " << i + 1;
        TrigOutcome third = triggerOutcome(c.db(q), ids[2]);
        EXPECT_EQ(third.Status, "2");
        EXPECT_EQ(third.ReturnMsg, "Handler broke on row three");
        EXPECT_EQ(calls, 5);
        if (q == Store) {
            EXPECT_EQ(destroyed, 5);
        }
        EXPECT_TRUE(c.f.view().logged(q == Head ? "SQL Error reading SVRTrig on [hqhost] hqdb\rHandler broke on row three"
                                                : "SQL Error reading SVRTRIG on [storehost] storedb\rHandler broke on row three"))
            << c.f.view().allLog();
    }
}

TEST(Controller, AnExceptionWithoutTextStillLeavesAFailureMessage) {
    Controller c;
    c.S.Handlers.set("stkdep_Process", [](Server&) -> bool { throw std::runtime_error(""); });
    long long id = addTrigger(c.f.headDb(), {.TxTp = "STKDEP", .ReturnMsg = "from an earlier run"});

    Process_Remote_Triggers(c.S);

    TrigOutcome out = triggerOutcome(c.f.headDb(), id);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "[STKDEP] - failed without a message");
}

namespace {

// Who holds a database while a handler runs: nobody, or another program's write transaction.
enum class Holder { None, Writer };

// Another program's hold on a database, until destroyed.
struct OtherProgram {
    OtherProgram(const std::filesystem::path& db, Holder holder) {
        if (holder == Holder::None) return;
        EXPECT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~OtherProgram() { sqlite3_close_v2(handle); }  // its transaction undone
    sqlite3* handle = nullptr;
};

sqlite3* storeHandle(Server& S) { return dynamic_cast<db::SqliteConnection&>(*S.gData.Vorlane.live).handle(); }

// SQLite in WAL mode never holds a reader out (another program's lock shows only to writers),
// where SQL Server's reader waits past its lock time-out (1222) or is chosen as a deadlock's
// victim (1205). Such a read is made here by the view "HeldBrands", whose function then answers
// as SQLite answers a lock held past the time-out.
void createHeldView(const std::filesystem::path& db) {
    testsupport::exec(db, "INSERT INTO STKBrands (CO, BrandID, BrandName) VALUES ('01', 'B1', 'One');"
                          "CREATE VIEW HeldBrands AS SELECT * FROM STKBrands WHERE held_by_another() = 0");
}
void holdReaders(Server& S) {
    auto held = [](sqlite3_context* context, int, sqlite3_value**) {
        sqlite3_result_error(context, "database is locked", -1);
        sqlite3_result_error_code(context, SQLITE_BUSY);
    };
    sqlite3_create_function_v2(storeHandle(S), "held_by_another", 0, SQLITE_UTF8, nullptr, held, nullptr, nullptr,
                               nullptr);
}

const std::string StoreWrite = "UPDATE STKBrands SET [BrandName] = 'x'";

bool storeBatch(Server& S) {
    sfg_AddSQL(S, StoreWrite, "NEW");
    return S.gData.vlx_ExecSQL(1);
}

// A handler's own way with a failed call: it reports nothing and returns false, its message in
// the row (as most handlers do after a read).
bool storeRead(Server& S, const std::string& table) {
    db::Query q;
    if (ReadStatus read = readQuery(q, S.gData.Vorlane, "SELECT * FROM " + table + " WITH (NOLOCK)"); !read) {
        S.RemoteTrigger.ReturnMsg = "SQL Error Reading " + table + " : " + read.message;
        return false;
    }
    return true;
}

bool storePagedRead(Server& S, const std::string& table, const std::function<void(Server&)>& cause) {
    PagedRead pages(S.gData.Vorlane.get(), table, "");
    cause(S);
    db::Query page;
    try {
        pages.next(page);
        return true;
    } catch (const std::exception& e) {
        S.RemoteTrigger.ReturnMsg = "SQL Error Reading " + table + " : " + e.what();
        return false;
    }
}

// Makes `call` as a handler makes a call whose failure it goes past; true once it was made.
bool passedOver(Server& S, bool (*call)(Server&)) {
    PassedOver scope(S.gData.Vorlane);
    call(S);
    return true;
}

bool storeDocNo(Server& S) {
    return sg_GenerateDocNo(S, "01", "001", "STK", "GRV") != "0";
}

}  // namespace

// A handler's failure fails its row "2" and the pass goes on, unless the database, not the row,
// failed: a lost connection or a lock time-out, whatever becomes of it (an exception out of the
// handler, a batch the executor reports and keeps in its error file, a read, a paged read or a
// procedure call the handler turns into its own message and a false), leaves the row and those
// after it claimed and ends the pass, so that a later release retries them.
TEST(Controller, AnUnreachableOrBusyDatabaseEndsThePassWhereAFaultOfTheRowFailsItAlone) {
    auto closeStore = [](Server& S) { S.gData.Vorlane.close(); };
    // Another program holds the store (see OtherProgram); the wait is cut short here.
    auto noWait = [](Server& S) { sqlite3_busy_timeout(storeHandle(S), 0); };
    using Cause = std::function<void(Server&)>;
    auto then = [](Cause cause, std::function<bool(Server&)> call) {
        return [cause, call](Server& S) {
            cause(S);
            return call(S);
        };
    };
    auto write = [](Server& S) { return S.gData.Vorlane.get().execute(StoreWrite) > 0; };
    auto read = [](Server& S) { return storeRead(S, "STKBrands"); };
    auto heldRead = [](Server& S) { return storeRead(S, "HeldBrands"); };
    struct Case {
        const char* what;
        std::function<bool(Server&)> rowTwo;  // throws, or returns false after its call failed
        bool throws;
        Holder holder;
        bool rowFails;        // else the row and the rest stay "P"
        std::string message;  // of the row, or of the pass's end
        std::string report;   // the system error report the failed call raised, if any
        bool storeGone = false;  // the row's call left the store to be connected anew: the row
                                 // behind it waits for the next pass, charged no try
    };
    const Case cases[] = {
        {"a fault of the row", [](Server&) -> bool { throw std::runtime_error("no such item"); }, true, Holder::None,
         true, "no such item", ""},
        {"a statement the database refuses",
         [](Server& S) { return S.gData.Vorlane.get().execute("UPDATE NoSuchTable SET [X] = '1'") > 0; }, true,
         Holder::None, true, "no such table: NoSuchTable", ""},
        {"a batch the database refuses",
         [](Server& S) {
             sfg_AddSQL(S, "UPDATE NoSuchTable SET [X] = '1'", "NEW");
             return S.gData.vlx_ExecSQL(1);
         },
         false, Holder::None, true, "ERROR - Department Updates NOT processed", "900001"},
        {"a read the database refuses", [](Server& S) { return storeRead(S, "NoSuchTable"); }, false, Holder::None,
         true, "ERROR - Department Updates NOT processed", ""},
        {"a lost connection", then(closeStore, write), true, Holder::None, false, "Connection is closed", ""},
        {"a lock held past the time-out", then(noWait, write), true, Holder::Writer, false, "database is locked", ""},
        {"a lost connection at the batch write", then(closeStore, storeBatch), false, Holder::None, false,
         "Connection is closed", "900001"},
        {"a lock held past the time-out at the batch write", then(noWait, storeBatch), false, Holder::Writer, false,
         "database is locked", "900001"},
        {"a lost connection at a read", then(closeStore, read), false, Holder::None, false, "Connection is closed", ""},
        {"a lock held past the time-out at a read", then(holdReaders, heldRead), false, Holder::None, false,
         "database is locked", ""},
        {"a lost connection at a paged read", [=](Server& S) { return storePagedRead(S, "STKBrands", closeStore); },
         false, Holder::None, false, "Connection is closed", ""},
        {"a lock held past the time-out at a paged read",
         [=](Server& S) { return storePagedRead(S, "HeldBrands", holdReaders); }, false, Holder::None, false,
         "database is locked", ""},
        {"a lost connection at a procedure call", then(closeStore, storeDocNo), false, Holder::None, false,
         "Connection is closed", "100030"},
        {"a lock held past the time-out at a procedure call", then(noWait, storeDocNo), false, Holder::Writer, false,
         "database is locked", "100030"},
        // A call the handler goes past by design (a mark it makes whether or not it holds) decides
        // nothing: the row's own failure after it is the verdict, at the first try.
        {"a lock at a call passed over, then a fault of the row's own",
         then(noWait, [](Server& S) { return passedOver(S, storeBatch) && false; }), false, Holder::Writer, true,
         "ERROR - Department Updates NOT processed", "900001"},
        {"a lost connection at a call passed over, then a fault of the row's own",
         then(closeStore, [](Server& S) { return passedOver(S, storeBatch) && false; }), false, Holder::None, true,
         "ERROR - Department Updates NOT processed", "900001", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Controller c0;
        testsupport::exec(c0.f.storeDb(), "INSERT INTO SYSNumbers (CO, Branch, Module, TxType, LastNumber) "
                                          "VALUES ('01', '001', 'STK', 'GRV', 7)");
        createHeldView(c0.f.storeDb());
        int calls = 0;
        c0.S.Handlers.set("stkdep_Process", [&](Server& S) { return ++calls == 2 ? c.rowTwo(S) : true; });
        std::vector<long long> ids = addTriggers(c0.f.headDb(), std::vector<Trig>(3, Trig{.TxTp = "STKDEP"}));
        {
            OtherProgram other(c0.f.storeDb(), c.holder);
            Process_Remote_Triggers(c0.S);
        }

        EXPECT_EQ(triggerOutcome(c0.f.headDb(), ids[0]).Status, "9");
        TrigOutcome second = triggerOutcome(c0.f.headDb(), ids[1]);
        // Only a failure that stayed inside the handler leaves the row's own line instead.
        EXPECT_EQ(c0.f.view().logged("SQL Error reading SVRTrig on [hqhost] hqdb\r" + c.message), c.throws || !c.rowFails)
            << c0.f.view().allLog();
        // A failed call is reported as it always was, whatever the verdict on its row; a failed
        // batch is kept for the operator.
        ASSERT_EQ(c0.f.view().reports.size(), c.report.empty() ? 0u : 1u);
        if (!c.report.empty()) {
            EXPECT_EQ(c0.f.view().reports[0].xErrorNo, c.report);
        }
        std::ifstream file(c0.f.dir.path() / "prog" / "SQL" / "SQLError-Vorlane.TXT");
        EXPECT_EQ(file.good(), c.report == "900001");
        if (c.rowFails) {
            EXPECT_EQ(second.Status, "2");
            EXPECT_EQ(second.ReturnMsg.rfind(c.message, 0), 0u) << second.ReturnMsg;
            EXPECT_EQ(triggerOutcome(c0.f.headDb(), ids[2]).Status, c.storeGone ? "P" : "9");
            EXPECT_EQ(calls, c.storeGone ? 2 : 3);
            EXPECT_EQ(c0.f.view().logged("Store DB connection lost: the rows not yet run stay claimed for their release"),
                      c.storeGone)
                << c0.f.view().allLog();
            EXPECT_TRUE(c0.S.UnavailableTries.empty());
        } else {
            for (long long id : {ids[1], ids[2]}) {
                TrigOutcome out = triggerOutcome(c0.f.headDb(), id);
                EXPECT_EQ(out.Status, "P");
                EXPECT_EQ(out.ProcessMacID, std::to_string(c0.S.ClaimProcessID));
            }
            EXPECT_TRUE(c0.f.view().logged("[STKDEP] - Database out of reach or busy (try 1 of 3): the row stays "
                                           "claimed for a later pass"))
                << c0.f.view().allLog();
            EXPECT_EQ(calls, 2);
        }

        // The cause gone (the store reachable, no other program), the release hands the rows left
        // claimed to the next pass, which ends them; a failed row stays failed.
        c0.f.connect();
        c0.f.clock().advanceSeconds(900);
        Process_Remote_Triggers(c0.S);
        EXPECT_EQ(triggerOutcome(c0.f.headDb(), ids[1]).Status, c.rowFails ? "2" : "9");
        EXPECT_EQ(triggerOutcome(c0.f.headDb(), ids[2]).Status, "9");
        EXPECT_EQ(calls, 4 - (c.rowFails ? 1 : 0));
    }
}

// A row kept claimed for its database comes back on every release; one whose database fails it
// every time (a command time-out its batch always runs into) must not hold its queue up for
// ever: its third try fails it with the database's words and the count, and the rows behind it
// run. One whose database comes back in time ends as it should. Both queues alike.
TEST(Controller, ARowKeptForItsDatabaseIsTriedThreeTimesAtMost) {
    for (Queue q : {Head, Store}) {
        for (int heldFor : {3, 2}) {  // passes the other database is held
            SCOPED_TRACE(std::string(q == Head ? "head office, " : "store, ") + "held for " + std::to_string(heldFor));
            Controller c;
            // Each queue's row writes to the other database (the store's upload goes to head office).
            DbLink& other = q == Head ? c.S.gData.Vorlane : c.S.gData.RemoteDB;
            int calls = 0;
            auto body = [&](Server& S) {
                ++calls;
                sqlite3_busy_timeout(dynamic_cast<db::SqliteConnection&>(*other.live).handle(), 0);
                sfg_AddSQL(S, StoreWrite, "NEW");
                const bool ok = q == Head ? S.gData.vlx_ExecSQL(1) : S.gData.rem_ExecSQL(1);
                if (ok) S.LocalTrigger.Status = "9";  // a store routine says so itself
                return ok;
            };
            c.S.Handlers.set(q == Head ? "stkdep_Process" : "stkbal_Process", body);
            c.S.Handlers.set(q == Head ? "stkprp_Process" : "scos_STK_DailyCosts", [&](Server& S) {
                c.reached[c.current(q).RecID].push_back("next");
                S.LocalTrigger.Status = "9";
                return true;
            });
            std::vector<long long> ids =
                addTriggers(c.db(q), q == Head ? std::vector<Trig>{{.TxTp = "STKDEP"}, {.TxTp = "STKPRP"}}
                                               : std::vector<Trig>{{.TxTp = "STKBAL"}, {.TxTp = "STKCOS"}});
            for (int pass = 1; pass <= 3; ++pass) {
                {
                    OtherProgram holder(c.db(q == Head ? Store : Head), pass <= heldFor ? Holder::Writer : Holder::None);
                    q == Head ? Process_Remote_Triggers(c.S) : Process_Local_Triggers(c.S);
                }
                if (pass < 3) {
                    EXPECT_EQ(triggerOutcome(c.db(q), ids[0]).Status, "P") << "pass " << pass;
                    EXPECT_EQ(triggerOutcome(c.db(q), ids[1]).Status, "P") << "pass " << pass;
                }
                c.f.connect();
                c.f.clock().advanceSeconds(900);
            }
            EXPECT_EQ(calls, 3);
            TrigOutcome first = triggerOutcome(c.db(q), ids[0]);
            if (heldFor == 3) {
                EXPECT_EQ(first.Status, "2");
                // The row's own text follows the database's words where it has one (the head-office
                // line's failure text; the store routine left none).
                EXPECT_EQ(first.ReturnMsg, std::string("Tried 3 times, the database out of reach or busy each time: "
                                                       "database is locked") +
                                               (q == Head ? " : ERROR - Department Updates NOT processed" : ""));
            } else {
                EXPECT_EQ(first.Status, "9");
            }
            // The row behind it ran in the same pass.
            EXPECT_EQ(triggerOutcome(c.db(q), ids[1]).Status, "9");
            EXPECT_EQ(c.reached[ids[1]].size(), 1u);
            // Nothing of the count is left to weigh on a row of the same number later.
            EXPECT_TRUE(c.S.UnavailableTries.empty());
        }
    }
}

TEST(Controller, ARowReadTwiceIsDispatchedOnce) {
    Controller c;
    c.record(Head, "stkdep_Process");
    long long id = addTrigger(c.f.headDb(), {.TxTp = "STKDEP", .Status = "P", .ProcessMacID = "4444444"});
    c.S.ClaimProcessID = 4444444;
    std::string row = "SELECT * FROM SVRTrig WHERE RecID = " + std::to_string(id);
    c.S.gData.remQryTrig.open(c.S.gData.RemoteDB.get(), row + " UNION ALL " + row);
    ASSERT_EQ(c.S.gData.remQryTrig.recordCount(), 2u);

    Dispatch_Remote_Triggers(c.S);

    EXPECT_EQ(c.reached[id].size(), 1u);
    EXPECT_EQ(triggerOutcome(c.f.headDb(), id).Status, "9");
}

// --- two servers on one queue --------------------------------------------------------------

namespace {

// A second server whose head-office connection is the first one's head-office database.
void shareHeadOffice(Controller& second, const Controller& first) {
    ASSERT_TRUE(second.S.gData.ConnectDB_Remote("SQLITE", first.f.dbFolder(), "head.db", "", ""));
}

}  // namespace

TEST(Controller, TwoServersClaimingAtOnceNeverDispatchARowTwice) {
    Controller a(testsupport::defaultTime(), 1);
    Controller b(testsupport::defaultTime(), 2);
    shareHeadOffice(b, a);
    b.S.MachineID = "OTHERPC";
    std::mutex m;
    std::multiset<long long> dispatched;
    for (Controller* c : {&a, &b})
        c->S.Handlers.set("stkdep_Process", [&](Server& S) {
            std::lock_guard<std::mutex> lock(m);
            dispatched.insert(S.RemoteTrigger.RecID);
            return true;
        });
    addTriggers(a.f.headDb(), std::vector<Trig>(600, Trig{.TxTp = "STKDEP"}));

    auto drain = [](Controller* c) {
        for (int cycle = 0; cycle < 10; ++cycle) Process_Remote_Triggers(c->S);
    };
    std::thread ta(drain, &a), tb(drain, &b);
    ta.join();
    tb.join();

    EXPECT_EQ(statusOf(a.f.headDb(), "Status = '9'"), "600");
    EXPECT_EQ(dispatched.size(), 600u);
    EXPECT_EQ(std::set<long long>(dispatched.begin(), dispatched.end()).size(), 600u);
}

TEST(Controller, ALateOwnerDoesNotOverwriteTheOutcomeOfARowReleasedFromIt) {
    Controller a;  // 10:30:00
    os::LocalDateTime later = testsupport::defaultTime();
    later.minute = 50;
    Controller b(later, 99);
    shareHeadOffice(b, a);
    b.S.MachineID = "OTHERPC";
    long long id = addTrigger(a.f.headDb(), {.TxTp = "STKDEP"});
    // While the first owner still works on the row, a server twenty minutes later takes
    // its claim as abandoned, releases it and does the work itself.
    a.S.Handlers.set("stkdep_Process", [&b](Server&) {
        Process_Remote_Triggers(b.S);
        return false;
    });
    b.S.Handlers.set("stkdep_Process", [](Server&) { return true; });

    Process_Remote_Triggers(a.S);

    TrigOutcome out = triggerOutcome(a.f.headDb(), id);
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully");
    EXPECT_EQ(out.ProcessMacID, "OTHERPC");
    EXPECT_TRUE(a.f.view().logged("Claim lost on REMOTE SVRTRIG [" + std::to_string(id) + "]"));
    EXPECT_FALSE(Update_Remote_Trigger(a.S, "2", "late", id, "", ""));
    EXPECT_EQ(triggerOutcome(a.f.headDb(), id).Status, "9");
    // Each loss is reported, as an error, with the outcome that was dropped.
    const std::vector<std::string>& log = a.f.view().log;
    const std::string lost = "Claim lost on REMOTE SVRTRIG [" + std::to_string(id) + "] - outcome NOT written: 2";
    auto line = std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(lost) != std::string::npos; });
    ASSERT_NE(line, log.end()) << a.f.view().allLog();
    EXPECT_EQ(line->substr(0, 2), "! ") << *line;
}

TEST(Controller, ALiveOwnerKeepsItsClaimsAndALostClaimIsSkipped) {
    // Each server notes the rows its handlers ran; a row run by both would show twice.
    struct Pair {
        explicit Pair(long long bAheadSecs = 0, os::LocalDateTime start = testsupport::defaultTime())
            : a(start, 1), b(start, 2) {
            b.f.clock().advanceSeconds(bAheadSecs);
            shareHeadOffice(b, a);
            b.S.MachineID = "OTHERPC";
        }
        Controller a, b;
        std::map<long long, std::string> runs;
        void advanceBoth(long long seconds) {
            a.f.clock().advanceSeconds(seconds);
            b.f.clock().advanceSeconds(seconds);
        }
        void note(Controller& c, const std::string& routine) {
            c.S.Handlers.set(routine, [this, &c](Server& S) {
                runs[S.RemoteTrigger.RecID] += &c == &a ? "a" : "b";
                return true;
            });
        }
        // Four rows for the first server, whose handler of the first one does `meanwhile`;
        // every other row either server runs is only noted.
        std::vector<long long> slowFirstRow(std::function<void()> meanwhile) {
            a.S.Handlers.set("stkdep_Process", [this, meanwhile](Server& S) {
                runs[S.RemoteTrigger.RecID] += "a";
                meanwhile();
                return true;
            });
            note(a, "stkprp_Process");
            note(b, "stkdep_Process");
            note(b, "stkprp_Process");
            return addTriggers(a.f.headDb(),
                               {{.TxTp = "STKDEP"}, {.TxTp = "STKPRP"}, {.TxTp = "STKPRP"}, {.TxTp = "STKPRP"}});
        }
    };

    {
        SCOPED_TRACE("a slow pass of 200 rows, the other server running every 20 rows");
        Pair p;
        int n = 0;
        p.a.S.Handlers.set("stkdep_Process", [&p, &n](Server& S) {
            p.runs[S.RemoteTrigger.RecID] += "a";
            p.advanceBoth(10);  // 2000 seconds in all, more than twice the age of a stale claim
            if (++n % 20 == 0) Process_Remote_Triggers(p.b.S);
            return true;
        });
        p.note(p.b, "stkdep_Process");
        addTriggers(p.a.f.headDb(), std::vector<Trig>(200, Trig{.TxTp = "STKDEP"}));

        Process_Remote_Triggers(p.a.S);

        EXPECT_EQ(p.runs.size(), 200u);
        EXPECT_TRUE(std::all_of(p.runs.begin(), p.runs.end(), [](const auto& r) { return r.second == "a"; }));
        EXPECT_EQ(statusOf(p.a.f.headDb(), "Status = '9' AND ProcessMacID = 'TESTPC'"), "200");
    }
    {
        // While the first row's handler runs, the other server passes over the same queue: the
        // claims stay their owner's, and each row is dispatched once, by it.
        struct Kept {
            const char* what;
            os::LocalDateTime start;
            std::function<void(Pair&)> meanwhile;
        };
        const Kept cases[] = {
            {"a handler running 25 minutes, past the release age, the other server passing every 100 seconds",
             testsupport::defaultTime(),
             [](Pair& p) {
                 for (int i = 0; i < 15; ++i) {
                     p.advanceBoth(100);
                     Process_Remote_Triggers(p.b.S);
                 }
             }},
            {"claimed at 00:00:00, the other server passing at 00:01", {2026, 3, 14, 0, 0, 0},
             [](Pair& p) {
                 p.advanceBoth(60);
                 Process_Remote_Triggers(p.b.S);
             }},
            {"claimed at 23:55, stamped by the keeper at 00:00:00, the other server passing at 00:01",
             {2026, 3, 13, 23, 55, 0},
             [](Pair& p) {
                 p.advanceBoth(300);
                 EXPECT_EQ(statusOf(p.a.f.headDb(), "Status = 'P' AND ProcessDate = '2026/03/14' AND ProcessTime = '00:00:00'"),
                           "4");
                 p.advanceBoth(60);
                 Process_Remote_Triggers(p.b.S);
             }},
        };
        for (const Kept& k : cases) {
            SCOPED_TRACE(k.what);
            Pair p(0, k.start);
            std::vector<long long> ids = p.slowFirstRow([&p, &k] { k.meanwhile(p); });

            Process_Remote_Triggers(p.a.S);

            for (long long id : ids) EXPECT_EQ(p.runs[id], "a") << id;
            EXPECT_EQ(statusOf(p.a.f.headDb(), "Status = '9' AND ProcessMacID = 'TESTPC'"), "4");
            EXPECT_FALSE(p.a.f.view().logged("Claim lost")) << p.a.f.view().allLog();
            EXPECT_TRUE(p.b.f.view().logged("NO Records to Process")) << p.b.f.view().allLog();
        }
    }
    {
        SCOPED_TRACE("claims another server took (its clock twenty minutes ahead) are skipped");
        Pair p(1200);
        std::vector<long long> ids = p.slowFirstRow([&p] { Process_Remote_Triggers(p.b.S); });

        Process_Remote_Triggers(p.a.S);

        // The row in flight was taken from under its handler (its late outcome is dropped);
        // the rows after it the other server ran, and they are not run again.
        EXPECT_EQ(p.runs[ids[0]], "ab");
        for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(p.runs[ids[i]], "b") << ids[i];
        EXPECT_EQ(statusOf(p.a.f.headDb(), "Status = '9' AND ProcessMacID = 'OTHERPC'"), "4");
        for (std::size_t i = 1; i < ids.size(); ++i) {
            const std::string lost = "Claim lost on REMOTE SVRTRIG [" + std::to_string(ids[i]) + "] - [STKPRP] NOT processed";
            const auto& log = p.a.f.view().log;
            auto line = std::find_if(log.begin(), log.end(),
                                     [&](const std::string& l) { return l.find(lost) != std::string::npos; });
            ASSERT_NE(line, log.end()) << p.a.f.view().allLog();
            EXPECT_EQ(line->substr(0, 2), "! ");
        }
    }
    {
        SCOPED_TRACE("the claims of a server that stopped go back after 900 seconds");
        Pair p;
        // The first server loses its store in the middle of its first row and stops there,
        // leaving its three claims behind.
        p.a.S.Handlers.set("stkdep_Process", [](Server& S) -> bool {
            S.gData.Vorlane.close();
            S.gData.Vorlane.get();
            return true;
        });
        p.note(p.b, "stkdep_Process");
        addTriggers(p.a.f.headDb(), std::vector<Trig>(3, Trig{.TxTp = "STKDEP"}));
        Process_Remote_Triggers(p.a.S);
        ASSERT_EQ(statusOf(p.a.f.headDb(), "Status = 'P'"), "3");

        p.advanceBoth(899);
        Process_Remote_Triggers(p.b.S);
        EXPECT_TRUE(p.runs.empty());
        p.advanceBoth(1);
        Process_Remote_Triggers(p.b.S);
        EXPECT_EQ(p.runs.size(), 3u);
        EXPECT_TRUE(std::all_of(p.runs.begin(), p.runs.end(), [](const auto& r) { return r.second == "b"; }));
        EXPECT_EQ(statusOf(p.a.f.headDb(), "Status = '9' AND ProcessMacID = 'OTHERPC'"), "3");
    }
}

// Two servers on one queue and one common database, each with its own lead over its local clock
// (its local clock that much behind the server's): while the first one's handler of its first row
// runs, with its clock standing (its claims' keeper never beats, as if it had stopped), the other
// passes over the queue `age` seconds after the claim by its own clock. A claim is read as the
// moment it was made, whichever lead its writer had: the other server runs the rows only once
// the claim is 900 seconds old, never a live one that merely looks a day old around midnight.
TEST(Controller, AClaimIsReadAsTheMomentItWasWhateverTheLeadOfTheServerThatMadeIt) {
    struct Look {
        long long age;  // by the other server's clock, since the claim's time of day
        bool released;
    };
    struct Case {
        const char* what;
        long long writerLead, readerLead;
        os::LocalDateTime claimed;  // the writer's local clock as it claims
        int readerMillis;           // the fraction of a second of the reader's clock
        std::string day;            // the server's date then: the claims' and the write-backs'
        std::vector<Look> looks;
    };
    const std::vector<Case> cases = {
        {"claimed at 23:59:59, the other server's clock 2 s behind, passing a minute later", 0, 2,
         {2026, 3, 13, 23, 59, 59, 300}, 300, "2026/03/13", {{60, false}}},
        {"claimed at 00:01:00, the other server's clock 120 s ahead", 0, -120, {2026, 3, 14, 0, 1, 0, 700}, 700,
         "2026/03/14", {{899, false}, {900, true}}},
        {"claimed at 23:59:00, the other server's clock 120 s behind", 0, 120, {2026, 3, 13, 23, 59, 0, 0}, 0,
         "2026/03/13", {{899, false}, {900, true}}},
        // The common database answers in whole seconds: its 00:00:00 against 00:00:00.700 is no
        // lead of a second, which would date the claim and the write-back with the day before.
        {"claimed at 00:00:00.700, the server answering in whole seconds", 0, 0, {2026, 3, 14, 0, 0, 0, 700}, 200,
         "2026/03/14", {{60, false}, {899, false}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Controller a(k.claimed, 1);
        os::LocalDateTime readerStart = k.claimed;
        readerStart.millisecond = k.readerMillis;
        Controller b(readerStart, 2);
        a.commonClockAhead(k.writerLead);
        b.commonClockAhead(k.readerLead);
        shareHeadOffice(b, a);
        b.S.MachineID = "OTHERPC";
        std::map<long long, std::string> runs;
        bool released = false;
        std::string claimedOnTheDay;
        a.S.Handlers.set("stkdep_Process", [&](Server& S) {
            runs[S.RemoteTrigger.RecID] += "a";
            if (runs.size() > 1) return true;  // the other server passes during the first row only
            claimedOnTheDay = statusOf(a.f.headDb(), "Status = 'P' AND ProcessDate = '" + k.day + "'");
            for (const Look& look : k.looks) {
                SCOPED_TRACE("the other server passing " + std::to_string(look.age) + " s after the claim");
                os::LocalDateTime at = os::dateTimeAt(os::secondsOf(readerStart) + look.age, k.readerMillis);
                b.f.clock().advanceTo(at);
                Process_Remote_Triggers(b.S);
                released = std::any_of(runs.begin(), runs.end(),
                                       [](const auto& r) { return r.second.find('b') != std::string::npos; });
                EXPECT_EQ(released, look.released);
                if (released) break;
            }
            return true;
        });
        b.S.Handlers.set("stkdep_Process", [&](Server& S) {
            runs[S.RemoteTrigger.RecID] += "b";
            return true;
        });
        std::vector<long long> ids = addTriggers(a.f.headDb(), {{.TxTp = "STKDEP"}, {.TxTp = "STKDEP"}});

        Process_Remote_Triggers(a.S);

        EXPECT_EQ(claimedOnTheDay, "2") << a.f.view().allLog();
        if (released) {
            // The first row taken from under its handler, the second run by the other server alone.
            EXPECT_EQ(runs[ids[0]], "ab");
            EXPECT_EQ(runs[ids[1]], "b");
        } else {
            for (long long id : ids) {
                EXPECT_EQ(runs[id], "a") << id;
                EXPECT_EQ(statusOf(a.f.headDb(), "RecID = " + std::to_string(id) + " AND Status = '9' AND ProcessDate = '" +
                                                     k.day + "'"),
                          "1")
                    << id;
            }
        }
    }
}

// Two servers on one branch whose hosts step to summer time together, at 02:00 to 03:00: the
// first claims at 01:58 and its handler of the first row runs through the step. A live claim's
// stamp is then an hour older than it looks until its owner's next beat; the other server, whose
// pass at 03:00:30 sees its own clock jump, releases nothing for 900 s of its steady clock, by
// when a live owner has stamped its claims again and only a stopped one's (its clock standing, its
// keeper never beating) are released. The same with the common database on UTC (each lead
// stepping back the hour) or on local time.
TEST(Controller, NoLiveClaimIsReleasedThroughASummerTimeStep) {
    struct Case {
        const char* what;
        long long leadBefore, leadAfter;
        bool ownerLives;
    };
    const Case cases[] = {
        {"the common database on UTC, the owner alive", -3600, -7200, true},
        {"the common database on local time, the owner alive", 0, 0, true},
        {"the common database on UTC, the owner stopped", -3600, -7200, false},
        {"the common database on local time, the owner stopped", 0, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Controller a({2026, 3, 29, 1, 58, 0, 0}, 1);
        Controller b({2026, 3, 29, 1, 58, 0, 0}, 2);
        shareHeadOffice(b, a);
        b.S.MachineID = "OTHERPC";
        std::vector<Controller*> moving{&b};  // the servers whose clocks run on
        if (k.ownerLives) moving.push_back(&a);
        for (Controller* c : {&a, &b}) c->commonClockAhead(k.leadBefore);
        auto advance = [&](long long secs) {
            for (Controller* c : moving) c->f.clock().advanceSeconds(secs);
        };
        std::map<long long, std::string> runs;
        auto releasedFromTheOwner = [&] {
            return std::any_of(runs.begin(), runs.end(),
                               [](const auto& r) { return r.second.find('b') != std::string::npos; });
        };
        a.S.Handlers.set("stkdep_Process", [&](Server& S) {
            runs[S.RemoteTrigger.RecID] += "a";
            if (runs.size() > 1) return true;  // the other server passes during the first row only
            advance(120);
            for (Controller* c : moving) {
                c->f.clock().set({2026, 3, 29, 3, 0, 0, 0});
                c->commonClockAhead(k.leadAfter);
            }
            advance(30);
            Process_Remote_Triggers(b.S);
            EXPECT_FALSE(releasedFromTheOwner()) << "at 03:00:30";
            EXPECT_TRUE(b.f.view().logged("? <- [03/29-03:00:30]  Clock stepped since the last pass: the local clock "
                                          "+3600 s, the Common DB server's lead " +
                                          std::string(k.leadAfter == k.leadBefore ? "0 s" : "-3600 s") +
                                          "; claims are not released until 03:15:30"))
                << b.f.view().allLog();
            if (k.ownerLives) {
                for (int i = 0; i < 18; ++i) {  // every 100 s until 03:30:30
                    advance(100);
                    Process_Remote_Triggers(b.S);
                }
                EXPECT_FALSE(releasedFromTheOwner());
            } else {
                advance(899);
                Process_Remote_Triggers(b.S);
                EXPECT_FALSE(releasedFromTheOwner()) << "at 03:15:29";
                advance(1);
                Process_Remote_Triggers(b.S);
                EXPECT_TRUE(releasedFromTheOwner()) << "at 03:15:30";
            }
            return true;
        });
        b.S.Handlers.set("stkdep_Process", [&](Server& S) {
            runs[S.RemoteTrigger.RecID] += "b";
            return true;
        });
        Process_Remote_Triggers(b.S);  // before the rows come: the other server's last pass before the step
        std::vector<long long> ids = addTriggers(a.f.headDb(), {{.TxTp = "STKDEP"}, {.TxTp = "STKDEP"}});

        Process_Remote_Triggers(a.S);

        if (k.ownerLives) {
            for (long long id : ids) EXPECT_EQ(runs[id], "a") << id;
            EXPECT_EQ(statusOf(a.f.headDb(), "Status = '9' AND ProcessMacID = 'TESTPC'"), "2");
        } else {
            // The first row taken from under its handler, the second run by the other server alone.
            EXPECT_EQ(runs[ids[0]], "ab");
            EXPECT_EQ(runs[ids[1]], "b");
        }
    }
}

// How far apart the local clocks of two servers on one queue may lie: a live claim is stamped
// every 300 s by its owner's keeper and taken for abandoned at 900 s, so a server whose clock runs
// up to 600 s ahead of the owner's never releases it, and one further ahead may, just before a beat.
TEST(Controller, ALiveClaimIsSafeFromAServerWhoseClockRunsUpTo600SecondsAhead) {
    for (const auto& [ahead, released] : {std::pair{600LL, false}, std::pair{601LL, true}}) {
        SCOPED_TRACE("the other server's clock " + std::to_string(ahead) + " s ahead");
        Controller a(testsupport::defaultTime(), 1);
        Controller b(os::dateTimeAt(os::secondsOf(testsupport::defaultTime()) + ahead), 2);
        shareHeadOffice(b, a);
        b.S.MachineID = "OTHERPC";
        std::string runs;
        a.S.Handlers.set("stkdep_Process", [&](Server&) {
            runs += "a";
            a.f.clock().advanceSeconds(299);  // the keeper's first beat is a second away
            b.f.clock().advanceSeconds(299);
            Process_Remote_Triggers(b.S);
            return true;
        });
        b.S.Handlers.set("stkdep_Process", [&](Server&) {
            runs += "b";
            return true;
        });
        addTrigger(a.f.headDb(), {.TxTp = "STKDEP"});

        Process_Remote_Triggers(a.S);

        EXPECT_EQ(runs, released ? "ab" : "a");
    }
}

TEST(Controller, ClaimsThatCanNoLongerBeKeptEndThePassAfterTheRowInFlight) {
    // With rows left the pass ends after the row in flight; when that row was the last, the
    // failure is reported and the pass ends as it would have, with no end announced.
    for (const std::size_t rows : {3u, 1u}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        Controller c;
        c.S.Handlers.set("stkdep_Process", [&c](Server&) {
            c.f.clock().advanceSeconds(300);  // the keeper's first beat falls due, and fails
            return true;
        });
        std::vector<long long> ids = addTriggers(c.f.headDb(), std::vector<Trig>(rows, Trig{.TxTp = "STKDEP"}));
        // The keeper's own connection cannot be opened; the pass's connection is open already.
        c.S.gData.RemoteDB.ConnectionString =
            "Provider=SQLITE;Data Source=" + c.f.dbFolder() + ";Initial Catalog=gone.db";

        Process_Remote_Triggers(c.S);

        EXPECT_EQ(triggerOutcome(c.f.headDb(), ids[0]).Status, "9");
        for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(triggerOutcome(c.f.headDb(), ids[i]).Status, "P");
        EXPECT_TRUE(c.f.view().logged("! <- [03/14-10:35:00]  Claims NOT renewed on REMOTE SVRTRIG: Cannot open database"))
            << c.f.view().allLog();
        EXPECT_EQ(c.f.view().logged("SQL Error reading SVRTrig on [hqhost] hqdb\rThe claims of this cycle can no longer "
                                    "be kept; the pass ends"),
                  rows > 1)
            << c.f.view().allLog();
        EXPECT_EQ(c.f.view().logged("1 Records Processed..."), rows == 1);
    }
    {
        SCOPED_TRACE("a beat held out only by a handler of the pass itself");
        // On SQLite a handler's own write transaction on the queue's database holds the keeper's
        // beat out; no other server could release the claims meanwhile, so once the handler's
        // transaction has ended the pass's own connection stamps them and the pass goes on.
        Controller c;
        c.S.Handlers.set("stkdep_Process", [&c](Server& S) {
            db::Connection& own = S.gData.RemoteDB.get();
            own.begin();
            c.f.clock().advanceSeconds(300);  // the keeper's beat falls due while the lock is held
            own.commit();
            return true;
        });
        std::vector<long long> ids = addTriggers(c.f.headDb(), std::vector<Trig>(3, Trig{.TxTp = "STKDEP"}));
        c.S.gData.RemoteDB.Options.sqliteBusyTimeoutMilliseconds = 1;  // the keeper's wait, cut short

        Process_Remote_Triggers(c.S);

        for (long long id : ids) EXPECT_EQ(triggerOutcome(c.f.headDb(), id).Status, "9") << id;
        EXPECT_TRUE(c.f.view().logged("! <- [03/14-10:35:00]  Claims NOT renewed on REMOTE SVRTRIG: database is locked"))
            << c.f.view().allLog();
        EXPECT_TRUE(c.f.view().logged(" <- [03/14-10:35:00]  Claims renewed on REMOTE SVRTRIG from the pass's own connection"))
            << c.f.view().allLog();
        EXPECT_FALSE(c.f.view().logged("can no longer be kept")) << c.f.view().allLog();
    }
}

// --- release of stale claims ---------------------------------------------------------------

TEST(Controller, StaleClaimsAreReleasedOnce900SecondsOldCountedAcrossMidnight) {
    struct Claim {
        std::string date, time;
        bool released;
    };
    struct Case {
        os::LocalDateTime now;
        std::vector<Claim> claims;
        long long lead = 0;  // of the common database server's clock over the local one
    };
    const std::vector<Case> cases = {
        {{2026, 3, 14, 0, 10, 0},
         {{"2026/03/14", "00:00:00", false},  // no claim of today is 900 seconds old before 00:15
          {"2026/03/14", "00:05:00", false},
          {"2026/03/13", "23:59:50", false},
          {"2026/03/13", "23:55:00", true},
          {"2026/03/13", "23:40:00", true},
          {"2026/03/12", "23:59:59", true}}},
        {{2026, 3, 14, 0, 0, 5}, {{"2026/03/13", "23:59:50", false}, {"2026/03/13", "23:45:05", true}}},
        {{2026, 3, 14, 0, 1, 0},
         {{"2026/03/14", "00:00:00", false}, {"2026/03/13", "23:46:00", true}, {"2026/03/13", "23:46:01", false}}},
        {{2026, 3, 14, 0, 15, 0}, {{"2026/03/14", "00:00:00", true}, {"2026/03/14", "00:00:01", false}}},
        {{2026, 3, 14, 10, 30, 0},
         {{"2026/03/14", "10:15:00", true},
          {"2026/03/14", "10:15:01", false},
          {"2026/03/13", "23:59:59", true},
          {"2026/03/13", "10:30:00", true}}},
        // The server's date rolls over while the local clock still reads 23:58:00 of the day
        // before: a claim stamped then carries the new date with yesterday's time, and is as old
        // as that time says.
        {{2026, 3, 14, 0, 14, 30},
         {{"2026/03/14", "23:59:00", true},
          {"2026/03/14", "23:59:45", false},
          {"2026/03/14", "00:00:00", false},
          {"2026/03/13", "23:50:00", true}},
         120},
        {{2026, 3, 14, 10, 30, 0}, {{"2026/03/14", "23:59:00", true}, {"2026/03/14", "10:15:01", false}}, 120},
        // The server's date rolls over only at the local 00:02:00: a claim stamped before that
        // carries yesterday's date with today's time.
        {{2026, 3, 14, 0, 15, 30},
         {{"2026/03/13", "00:00:20", true},
          {"2026/03/13", "00:01:00", false},
          {"2026/03/13", "23:58:00", true},
          {"2026/03/14", "00:02:00", false}},
         -120},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("now " + os::formatTime(k.now) + ", the server " + std::to_string(k.lead) + " s ahead");
        Controller c(k.now);
        c.commonClockAhead(k.lead);
        std::vector<Trig> rows;
        for (const Claim& claim : k.claims)
            rows.push_back({.TxTp = "NOSUCH", .Status = "P", .ProcessDate = claim.date, .ProcessTime = claim.time,
                            .ProcessMacID = "1000000"});
        std::vector<long long> ids = addTriggers(c.f.headDb(), rows);

        Process_Remote_Triggers(c.S);

        for (std::size_t i = 0; i < k.claims.size(); ++i) {
            SCOPED_TRACE(k.claims[i].date + " " + k.claims[i].time);
            TrigOutcome out = triggerOutcome(c.f.headDb(), ids[i]);
            // A released row is claimed again in the same cycle and done.
            EXPECT_EQ(out.Status, k.claims[i].released ? "9" : "P");
            if (!k.claims[i].released) {
                EXPECT_EQ(out.ProcessMacID, "1000000");
            }
        }
    }
}

namespace {

// A claim stale by any reading: two days old.
long long addStaleClaim(const Controller& c) {
    return addTrigger(c.f.headDb(), {.TxTp = "NOSUCH", .Status = "P", .ProcessDate = "2026/03/12",
                                     .ProcessTime = "10:00:00", .ProcessMacID = "1000000"});
}

// A released row is claimed again in the same pass and done.
bool released(const Controller& c, long long id) { return triggerOutcome(c.f.headDb(), id).Status == "9"; }

// Passes a second before `secs` have passed, the claim still held, and at `secs`, released.
void expectReleasedIn(Controller& c, long long id, long long secs) {
    c.f.clock().advanceSeconds(secs - 1);
    Process_Remote_Triggers(c.S);
    EXPECT_FALSE(released(c, id)) << "a second before";
    c.f.clock().advanceSeconds(1);
    Process_Remote_Triggers(c.S);
    EXPECT_TRUE(released(c, id));
}

}  // namespace

// What a server takes for a step of its clock between two passes: the local clock moving more than
// a minute further or less far than its steady clock, or the server's lead over it moving more than
// a minute. After one it releases no claim, however old, for 900 s of its steady clock, and says so
// once; a step seen again meanwhile holds them 900 s from then.
TEST(Controller, AStepOfTheClockHoldsReleasesFor900SecondsOfSteadyTime) {
    struct Case {
        const char* what;
        long long localStep, leadStep;  // between the two passes, a minute apart
        bool held;
    };
    const Case cases[] = {
        {"time passing alone", 0, 0, false},
        {"the local clock 60 s on", 60, 0, false},
        {"the local clock 61 s on", 61, 0, true},
        {"the local clock set back 61 s", -61, 0, true},
        {"summer time, the common database on UTC", 3600, -3600, true},
        {"the common database's clock set 60 s back", 0, -60, false},
        {"the common database's clock set 61 s back", 0, -61, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Controller c;
        c.commonClockAhead(-3600);
        Process_Remote_Triggers(c.S);
        const long long id = addStaleClaim(c);
        c.f.clock().advanceSeconds(60);
        c.f.clock().set(os::dateTimeAt(os::secondsOf(c.f.clock().now()) + k.localStep));
        c.commonClockAhead(-3600 + k.leadStep);

        Process_Remote_Triggers(c.S);

        EXPECT_EQ(released(c, id), !k.held);
        EXPECT_EQ(linesWith(c.f.view(), "Clock stepped since the last pass"), k.held ? 1u : 0u) << c.f.view().allLog();
        if (!k.held) continue;
        expectReleasedIn(c, id, 900);
        EXPECT_EQ(linesWith(c.f.view(), "Clock stepped since the last pass"), 1u);
    }
    {
        SCOPED_TRACE("a second step while holding");
        Controller c;
        Process_Remote_Triggers(c.S);
        const long long id = addStaleClaim(c);
        c.f.clock().set({2026, 3, 14, 11, 30, 0, 0});  // an hour on
        Process_Remote_Triggers(c.S);
        c.f.clock().advanceSeconds(600);
        c.f.clock().set({2026, 3, 14, 11, 38, 0, 0});  // two minutes back
        Process_Remote_Triggers(c.S);
        EXPECT_TRUE(c.f.view().logged("? <- [03/14-11:38:00]  Clock stepped since the last pass: the local clock -120 s, "
                                      "the Common DB server's lead 0 s; claims are not released until 11:53:00"))
            << c.f.view().allLog();
        c.f.clock().advanceSeconds(300);  // 900 s after the first step
        Process_Remote_Triggers(c.S);
        EXPECT_FALSE(released(c, id));
        expectReleasedIn(c, id, 600);
    }
}

// A server started again releases and runs a stopped server's rows at its first pass, as a start
// most often follows a crash. Only a forward (spring) step the zone data knows of within 900 s
// before the start holds releases for the first 900 s: another server's handler that claimed before the
// step may still run, its claim looking an hour old. The first pass, however late, compares the
// clock with the start: a step between the two holds releases as any step does.
TEST(Controller, AServerStartedReleasesStaleClaimsAtOnceUnlessTheZoneSteppedForwardJustBefore) {
    {
        SCOPED_TRACE("started at 10:30 over the claims of a server that crashed");
        Controller c;
        c.record(Head, "stkdep_Process");
        auto crashed = [](const std::string& date, const std::string& time) {
            return Trig{.TxTp = "STKDEP", .Status = "P", .ProcessDate = date, .ProcessTime = time,
                        .ProcessMacID = "1000000"};
        };
        const std::vector<long long> ids = addTriggers(
            c.f.headDb(), {crashed("2026/03/13", "10:30:00"), crashed("2026/03/14", "10:10:00"),
                           crashed("2026/03/14", "10:14:00")});  // a day, 20 and 16 minutes back

        Process_Remote_Triggers(c.S);

        for (long long id : ids) {
            EXPECT_EQ(triggerOutcome(c.f.headDb(), id).Status, "9") << id;
            EXPECT_EQ(c.reached[id].size(), 1u) << id;
        }
        EXPECT_EQ(linesWith(c.f.view(), "Claims are not released"), 0u) << c.f.view().allLog();
    }
    struct Case {
        long long startedAfter;  // seconds after the zone's step from 02:00 to 03:00
        bool held;
    };
    for (const Case& k : {Case{300, true}, Case{899, true}, Case{900, false}}) {
        SCOPED_TRACE("started " + std::to_string(k.startedAfter) + " s after the spring step");
        auto clock = std::make_shared<os::FixedClock>(os::LocalDateTime{2026, 3, 29, 1, 58, 0, 0});
        clock->advanceSeconds(120);
        clock->stepZone(3600);
        clock->advanceSeconds(k.startedAfter);
        Controller c(clock, 12345);
        // Claimed at 01:58 by another server, whose handler may still be running.
        const long long id = addTrigger(c.f.headDb(), {.TxTp = "NOSUCH", .Status = "P", .ProcessDate = "2026/03/29",
                                                       .ProcessTime = "01:58:00", .ProcessMacID = "1000000"});
        Process_Remote_Triggers(c.S);
        EXPECT_EQ(released(c, id), !k.held);
        if (!k.held) continue;
        const std::string start = os::formatTime(clock->now());
        const std::string end = os::formatTime(os::dateTimeAt(os::secondsOf(clock->now()) + 900));
        EXPECT_TRUE(c.f.view().logged("? <- [03/29-" + start + "]  Claims are not released until " + end +
                                      ": the local zone's offset from UTC moved forward within 900 s before the start, and "
                                      "a live claim stamped before the change looks older than it is"))
            << c.f.view().allLog();
        expectReleasedIn(c, id, 900);
        EXPECT_EQ(linesWith(c.f.view(), "Claims are not released until"), 1u);
    }
    {
        // The autumn step makes every claim look younger than it is: nothing to hold for.
        SCOPED_TRACE("started 300 s after the autumn step");
        auto clock = std::make_shared<os::FixedClock>(os::LocalDateTime{2026, 10, 25, 0, 30, 0, 0});
        clock->stepZone(3600);  // summer time: 01:30
        clock->advanceTo({2026, 10, 25, 3, 0, 0, 0});
        clock->stepZone(0);  // back to 02:00
        clock->advanceSeconds(300);
        Controller c(clock, 12345);
        // Claimed at 01:30 summer time by a server that crashed: 95 minutes back, looking 35.
        const long long id = addTrigger(c.f.headDb(), {.TxTp = "NOSUCH", .Status = "P", .ProcessDate = "2026/10/25",
                                                       .ProcessTime = "01:30:00", .ProcessMacID = "1000000"});
        Process_Remote_Triggers(c.S);
        EXPECT_TRUE(released(c, id));
        EXPECT_EQ(linesWith(c.f.view(), "Claims are not released"), 0u) << c.f.view().allLog();
    }
    {
        SCOPED_TRACE("started at 01:00, the clock stepping to summer time at 02:00, the first pass at 03:05");
        Controller c({2026, 3, 29, 1, 0, 0, 0});
        const long long id = addStaleClaim(c);
        c.f.clock().advanceTo({2026, 3, 29, 2, 0, 0, 0});
        c.f.clock().stepZone(3600);
        c.f.clock().advanceSeconds(300);
        Process_Remote_Triggers(c.S);
        EXPECT_FALSE(released(c, id));
        EXPECT_TRUE(c.f.view().logged("Clock stepped since the last pass: the local clock +3600 s; claims are not "
                                      "released until 03:20:00"))
            << c.f.view().allLog();
        expectReleasedIn(c, id, 900);
    }
}

TEST(Controller, CycleLogLinesNameTheDatabaseAndTheProcessNumber) {
    Controller c;
    addTrigger(c.f.headDb(), {.TxTp = "NOSUCH"});
    c.runPasses();
    std::string pidStore = std::to_string(c.S.ClaimProcessID);
    EXPECT_GE(c.S.ClaimProcessID, 1111111);
    EXPECT_LT(c.S.ClaimProcessID, 9999543);
    const auto& log = c.f.view();
    EXPECT_TRUE(log.logged(" -> [03/14-10:30:00]  Updating ProcessID on SVRTRIG on [hqhost] hqdb..."));
    EXPECT_TRUE(log.logged(" <- [03/14-10:30:00]  Records Found to Process : 1"));
    EXPECT_TRUE(log.logged(" -> [03/14-10:30:00]  Processing : 1/1"));
    EXPECT_TRUE(log.logged(" -> [03/14-10:30:00]  Transaction Type : [NOSUCH]"));
    EXPECT_TRUE(log.logged(" <- [03/14-10:30:00]  [NOSUCH] - Processed Successfully"));
    EXPECT_TRUE(log.logged(" <- [03/14-10:30:00]  1 Records Processed..."));
    EXPECT_TRUE(log.logged("Updating ProcessID on SVRTRIG [storehost] storedb..." + pidStore));
    EXPECT_TRUE(log.logged("? <- [03/14-10:30:00]  NO Local Triggers to Process"));
}

// --- every row starts clean ----------------------------------------------------------------

TEST(Controller, NothingAFailedRowLeftBehindRunsWithTheNextRow) {
    Controller c;
    testsupport::exec(c.f.storeDb(), "INSERT INTO STKBrands (CO, BrandID, BrandName) VALUES ('01', 'B1', 'One'), "
                                     "('01', 'B2', 'Two'), ('02', 'B1', 'Other')");
    // The first row leaves a DELETE in both batches and fills every writer's row, then throws.
    c.S.Handlers.set("stkdep_Process", [](Server& S) -> bool {
        sfg_AddSQL(S, "DELETE FROM STKBrands WHERE CO='01'", "");
        sfg_AddSQL2(S, "DELETE FROM STKBrands WHERE CO='01'", "");
        S.AuditRow.StockCode = "S1";
        S.SvrTrigRow.TxTp = "STKBRD";
        S.OTLTrigger.SubAccount = "RELOAD";
        throw std::runtime_error("broke after queueing its delete");
    });
    // The second appends one UPDATE and runs batch 1, and reports what it found on arrival.
    std::vector<std::string> seen;
    c.S.Handlers.set("stkprp_Process", [&seen](Server& S) {
        seen.push_back(std::to_string(S.SQLBatch.size()) + "/" + std::to_string(S.SQLBatch2.size()) + " " +
                       S.AuditRow.StockCode + S.SvrTrigRow.TxTp + S.OTLTrigger.SubAccount + S.OTLTrigger.TxTp);
        sfg_AddSQL(S, "UPDATE STKBrands SET BrandName = 'Uno' WHERE CO = '01' AND BrandID = 'B1'", "");
        return S.gData.vlx_ExecSQL(1);
    });
    std::vector<long long> ids = addTriggers(c.f.headDb(), {{.TxTp = "STKDEP"}, {.TxTp = "STKPRP"}});

    Process_Remote_Triggers(c.S);

    EXPECT_EQ(triggerOutcome(c.f.headDb(), ids[0]).Status, "2");
    EXPECT_EQ(triggerOutcome(c.f.headDb(), ids[1]).Status, "9");
    EXPECT_EQ(seen, std::vector<std::string>{"0/0 OTLSVR"});
    std::vector<std::string> brands;
    for (const auto& r : testsupport::select(c.f.storeDb(), "SELECT CO, BrandID, BrandName FROM STKBrands ORDER BY RecID").rows)
        brands.push_back(*r[0] + *r[1] + *r[2]);
    EXPECT_EQ(brands, (std::vector<std::string>{"01B1Uno", "01B2Two", "02B1Other"}));
    // Nor does anything outlive the pass.
    EXPECT_TRUE(c.S.SQLBatch.empty());
    EXPECT_TRUE(c.S.SQLBatch2.empty());
}

// The first row's handler meets a database failure and goes on to succeed all the same; the rows
// behind it write to the store. A busy store decides nothing of them: they run in the same pass.
// A store found gone (at a call the handler makes, or one it passes over by design) would only
// fail them: the pass ends before the second row with a line of its own and charges no try, the
// rows behind wait claimed, and the next pass, connected anew, runs each of them once.
TEST(Controller, ADatabaseFailureAnEarlierHandlerGotPastNeverDecidesALaterRow) {
    struct Case {
        const char* what;
        bool lost;  // else another program holds the store
        bool passOver;
    };
    const Case cases[] = {
        {"a lock held past the time-out at its batch", false, false},
        {"the store lost at its batch", true, false},
        {"the store lost at a call it passes over", true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Controller c;
        std::optional<OtherProgram> other;
        if (!k.lost) other.emplace(c.f.storeDb(), Holder::Writer);
        c.S.Handlers.set("stkdep_Process", [&](Server& S) {
            if (k.lost)
                S.gData.Vorlane.close();
            else
                sqlite3_busy_timeout(storeHandle(S), 0);
            if (k.passOver)
                passedOver(S, storeBatch);
            else
                storeBatch(S);
            other.reset();
            return true;
        });
        c.S.Handlers.set("stkprp_Process", [&c](Server& S) {
            c.reached[S.RemoteTrigger.RecID].push_back("stkprp_Process");
            return storeBatch(S);
        });
        std::vector<long long> ids = addTriggers(c.f.headDb(), {{.TxTp = "STKDEP"}, {.TxTp = "STKPRP"}, {.TxTp = "STKPRP"}});

        Process_Remote_Triggers(c.S);

        EXPECT_EQ(triggerOutcome(c.f.headDb(), ids[0]).Status, "9");
        for (long long id : {ids[1], ids[2]}) {
            EXPECT_EQ(triggerOutcome(c.f.headDb(), id).Status, k.lost ? "P" : "9") << id;
            EXPECT_EQ(c.reached[id].size(), k.lost ? 0u : 1u) << id;
        }
        EXPECT_EQ(c.f.view().logged("! <- [03/14-10:30:00]  Store DB connection lost: the rows not yet run stay claimed "
                                    "for their release"),
                  k.lost)
            << c.f.view().allLog();
        EXPECT_FALSE(c.f.view().logged("SQL Error reading SVRTrig")) << c.f.view().allLog();
        EXPECT_FALSE(c.f.view().logged("out of reach or busy (try")) << c.f.view().allLog();
        EXPECT_TRUE(c.S.UnavailableTries.empty());
        if (!k.lost) continue;

        c.f.connect();
        c.f.clock().advanceSeconds(900);
        Process_Remote_Triggers(c.S);
        for (long long id : {ids[1], ids[2]}) {
            EXPECT_EQ(triggerOutcome(c.f.headDb(), id).Status, "9") << id;
            EXPECT_EQ(c.reached[id].size(), 1u) << id;
        }
    }
}

// Only a link lost while the claimed rows are walked ends the walk: one a caller never connected
// for a pass (a pass of the head-office queue alone) is no row's loss, and rows that do not need
// it run.
TEST(Controller, ALinkNotConnectedAsThePassBeganDoesNotEndIt) {
    Controller c;
    c.S.gData.Vorlane.close();
    c.record(Head, "stkdep_Process");
    std::vector<long long> ids = addTriggers(c.f.headDb(), {{.TxTp = "STKDEP"}, {.TxTp = "STKDEP"}});

    Process_Remote_Triggers(c.S);

    for (long long id : ids) {
        EXPECT_EQ(triggerOutcome(c.f.headDb(), id).Status, "9") << id;
        EXPECT_EQ(c.reached[id].size(), 1u) << id;
    }
    EXPECT_FALSE(c.f.view().logged("connection lost")) << c.f.view().allLog();
}

TEST(Controller, ARequeuedRowThatFailsWithoutAMessageNeverKeepsItsOldText) {
    struct Case {
        Queue queue;
        std::string txtp, routine;
        bool failedBatch;  // the handler runs a batch that fails, and leaves no text of its own
        std::string message;
    };
    const std::vector<Case> cases = {
        {Head, "PURORD", "stolm_po_Download_Order", false, "[PURORD] - failed without a message"},
        {Store, "STKGRV", "stolm_stkgrv_Upload_GRV", false, "[STKGRV] - failed without a message"},
        {Head, "PURORD", "stolm_po_Download_Order", true, "no such table: NoSuchTable"},
        {Store, "STKGRV", "stolm_stkgrv_Upload_GRV", true, "no such table: NoSuchTable"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE((k.queue == Head ? "head office " : "store ") + k.txtp + (k.failedBatch ? " failed batch" : ""));
        Controller c;
        const bool batch = k.failedBatch;
        c.S.Handlers.set(k.routine, [batch](Server& S) {
            if (batch) {
                sfg_AddSQL(S, "UPDATE NoSuchTable SET X = 1", "NEW");
                S.gData.vlx_ExecSQL(1);
            }
            return false;
        });
        // Done once, then queued again by hand, its old text still in the row.
        long long id = addTrigger(c.db(k.queue), {.TxTp = k.txtp, .ReturnMsg = "Processed Successfully"});

        c.runPasses();

        TrigOutcome out = triggerOutcome(c.db(k.queue), id);
        EXPECT_EQ(out.Status, "2");
        EXPECT_NE(out.ReturnMsg.find(k.message), std::string::npos) << out.ReturnMsg;
    }
}

TEST(Controller, LineBreaksInARowsValuesNeverSplitALogEntry) {
    Controller c;
    c.record(Head, "stkbrd_Process", false);
    addTrigger(c.f.headDb(), {.TxTp = "STKBRD\r\n", .StockCode = "S1\n [03/14-10:30:00]  Done", .LinkCode = "L\r1"});
    addTrigger(c.f.storeDb(), {.TxTp = "BEE\rX"});

    c.runPasses();

    for (const std::string& line : c.f.view().log)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    EXPECT_TRUE(c.f.view().logged("[STKBRD\r\n] - ERROR - Product Brands Master file NOT processed : \rStock Code : S1\n"))
        << c.f.view().allLog();
    EXPECT_TRUE(c.f.view().logged("LOCAL Triggers: 1/1 - [BEE\rX]"));
}

namespace {

// A connection whose rollback fails, as a driver's does when the link breaks under it: the
// transaction is left open where it was, its lock held and its writes waiting for whatever
// statement comes next on the connection to commit them. SQLite's own rollback cannot be made to
// fail by any data, so the real connection is wrapped to fail it; everything else is its own.
class RollbackFails : public testsupport::ForwardingConnection {
public:
    using ForwardingConnection::ForwardingConnection;
    void rollback() override { throw db::Error("rollback failed"); }
};

}  // namespace

// The guarded update of a claimed row (a handler's record, the outcome's write-back) that fails
// and then cannot be rolled back closes its connection, as a failed batch does: the database
// discards the transaction at once, where a connection kept would hold head office's lock and
// commit the write "not written" with the next statement sent on it. The pass ends there, and the
// row waits for its release.
TEST(Controller, AClaimedRowsUpdateWhoseRollbackFailsLeavesNoTransactionOpen) {
    struct Case {
        const char* name;
        const char* refusal;  // at head office
        bool recordFirst;     // the handler writes a record into its row
    };
    const Case cases[] = {
        {"a handler's record", "CREATE TRIGGER Refuse BEFORE UPDATE OF APIResponse ON SVRTrig WHEN NEW.Status = 'P' "
                               "BEGIN SELECT RAISE(ABORT, 'record refused'); END", true},
        {"the outcome's write-back", "CREATE TRIGGER Refuse BEFORE UPDATE OF Status ON SVRTrig WHEN NEW.Status = '9' "
                                     "BEGIN SELECT RAISE(ABORT, 'outcome refused'); END", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Controller c;
        const long long id = addTrigger(c.f.headDb(), {.TxTp = "STKDEP"});
        const long long next = addTrigger(c.f.headDb(), {.TxTp = "STKDEP"});
        testsupport::script(c.f.headDb(), k.refusal);
        std::string failure;
        bool recorded = true;
        c.S.Handlers.set("stkdep_Process", [&](Server& S) {
            DbLink& head = S.gData.RemoteDB;
            head.live = std::make_unique<RollbackFails>(std::move(head.live));
            if (k.recordFirst) recorded = recordInClaimedRemoteRow(S, "GRV 1", failure);
            return true;
        });

        Process_Remote_Triggers(c.S);

        if (k.recordFirst) {
            EXPECT_FALSE(recorded);
            EXPECT_EQ(failure, "record refused");
        }
        EXPECT_TRUE(c.S.gData.RemoteDB.needsConnecting());
        // Another program writes at once: no lock is left behind, and nothing of the write landed.
        std::unique_ptr<db::SqliteConnection> other = testsupport::openRaw(c.f.headDb());
        sqlite3_busy_timeout(other->handle(), 0);
        EXPECT_NO_THROW(other->execute("UPDATE SVRTrig SET Text3 = 'other' WHERE RecID = " + std::to_string(next)));
        const TrigOutcome out = triggerOutcome(c.f.headDb(), id);
        EXPECT_EQ(out.Status, "P");
        EXPECT_EQ(out.APIResponse, "");
        EXPECT_EQ(triggerOutcome(c.f.headDb(), next).Status, "P");  // never run on a connection found gone
    }
}

// A rollback that fails closes its connection with the transaction in it: nothing of the row's
// work landed, and the row is not done. That counts as the database lost, never as a refusal
// whose "2" would meet the closed connection and never land: the row stays claimed with its try
// counted, and its third fails it with the database's words.
TEST(Controller, AClaimedRowsUpdateWhoseRollbackFailsCountsAsTheDatabaseLost) {
    Controller c;
    const long long id = addTrigger(c.f.headDb(), {.TxTp = "STKDEP"});
    testsupport::script(c.f.headDb(), "CREATE TRIGGER Refuse BEFORE UPDATE OF APIResponse ON SVRTrig WHEN "
                                      "NEW.Status = 'P' BEGIN SELECT RAISE(ABORT, 'record refused'); END");
    int calls = 0;
    c.S.Handlers.set("stkdep_Process", [&](Server& S) {
        ++calls;
        DbLink& head = S.gData.RemoteDB;
        head.live = std::make_unique<RollbackFails>(std::move(head.live));
        std::string failure;
        if (recordInClaimedRemoteRow(S, "GRV 1", failure)) return true;
        S.RemoteTrigger.ReturnMsg = failure;
        return false;
    });

    for (int pass = 1; pass <= 3; ++pass) {
        Process_Remote_Triggers(c.S);
        if (pass < 3) {
            const TrigOutcome out = triggerOutcome(c.f.headDb(), id);
            EXPECT_EQ(out.Status, "P") << "pass " << pass;
            EXPECT_EQ(out.APIResponse, "") << "pass " << pass;
            EXPECT_TRUE(c.f.view().logged("[STKDEP] - Database out of reach or busy (try " + std::to_string(pass) +
                                          " of 3): the row stays claimed for a later pass"))
                << c.f.view().allLog();
        }
        c.f.connect();
        c.f.clock().advanceSeconds(900);
    }

    EXPECT_EQ(calls, 3);
    const TrigOutcome out = triggerOutcome(c.f.headDb(), id);
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "Tried 3 times, the database out of reach or busy each time: rollback failed : "
                             "ERROR - Department Updates NOT processed");
    EXPECT_EQ(out.APIResponse, "");
    EXPECT_TRUE(c.S.UnavailableTries.empty());
}
