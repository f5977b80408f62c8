#include <gtest/gtest.h>

#include <algorithm>

#include "host/queue/SysServicePass.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/MAIN000.h"
#include "host/writers/SqlBatch.h"
#include "support/TestSupport.h"

using namespace host;
using testsupport::exec;
using testsupport::HostFixture;
using testsupport::RecordingWindow;
using testsupport::scalar;

namespace {

// A machine serving branches of company "01": one head-office database and one store
// database per service row, the server started as the window starts it, and the timer's
// ticks run by hand.
struct Shop {
    Shop() { testsupport::createDatabase(machine.headDb(), "company"); }

    std::filesystem::path storeDb(const std::string& name) const { return machine.dir.path() / "db" / name; }

    // A service row of branch `branch` over the store database `store`, created with the
    // company and branch rows unless the company is to be missing.
    void addRow(const std::string& branch, long long interval, const std::string& store, bool withCompany = true,
                const std::string& head = "head.db") {
        if (!std::filesystem::exists(storeDb(store)) && store != "missing.db") {
            testsupport::createDatabase(storeDb(store), "company");
            if (withCompany)
                exec(storeDb(store), "INSERT INTO SysCompany (CO, COName) VALUES ('01', 'Shop Co');"
                                     "INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01', '" +
                                         branch + "', 'Branch " + branch + "')");
        }
        exec(machine.commonDb(),
             "INSERT INTO vcServicesIC (Suite, SvrName, CO, Branch, LocDBConnector, LocDBHost, LocDBDBase, "
             "RemDBConnector, RemDBHost, RemDBDBase, StartTime, EndTime, RunInterval0) VALUES ('VORLANE', 'TOLMSVR', "
             "'01', '" + branch + "', 'SQLITE', '" + machine.dbFolder() + "', '" + store + "', 'SQLITE', '" +
                 machine.dbFolder() + "', '" + head + "', '00:00:00', '23:59:59', " + std::to_string(interval) + ")");
    }
    // A pending trigger in a queue: a store's own, or head office's.
    void queue(const std::filesystem::path& db, const std::string& branch, const std::string& txtp) {
        exec(db, "INSERT INTO SVRTrig (Status, CO, Branch, TxTp) VALUES ('0', '01', '" + branch + "', '" + txtp + "')");
    }
    void queueLocal(const std::string& store, const std::string& branch, const std::string& txtp) {
        queue(storeDb(store), branch, txtp);
    }
    // The statuses of a queue's rows in RecID order, one character each.
    static std::string statuses(const std::filesystem::path& db) {
        std::string all;
        for (const auto& row : testsupport::select(db, "SELECT Status FROM SVRTrig ORDER BY RecID").rows)
            all += row[0].value_or("NULL");
        return all;
    }
    // The common database gone: its connection closed and its file out of reach, until back().
    void commonAway() {
        server->cData.VorlaneCommon.close();
        std::filesystem::rename(machine.commonDb(), machine.commonDb().string() + ".away");
    }
    void commonBack() { std::filesystem::rename(machine.commonDb().string() + ".away", machine.commonDb()); }
    void setStockBalanceInterval(const std::string& store, const std::string& branch, const std::string& value) {
        exec(storeDb(store), "INSERT INTO SYSParameter (CO, Branch, ModCode, ParamNo, ParamValue) VALUES ('01', '" +
                                 branch + "', 'SVR', 2, '" + value + "')");
    }

    // Start-up and Start, as the operator would.
    void start() {
        server = std::make_unique<Server>(machine.setup(window));
        installServicePass(*server);
        form = std::make_unique<TfrmMAIN000>(*server, *window, std::vector<std::string>{});
        ASSERT_TRUE(form->FormShow()) << window->allLog();
        form->btnStartClick();
    }
    void tick() { form->MainTimerTimer(); }
    Server& S() { return *server; }

    std::size_t linesWith(const std::string& text, std::size_t from = 0) const {
        return static_cast<std::size_t>(std::count_if(window->log.begin() + static_cast<long>(from), window->log.end(),
                                                      [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    HostFixture machine;
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
    std::unique_ptr<Server> server;
    std::unique_ptr<TfrmMAIN000> form;
};

}  // namespace

TEST(ServicePass, ReArmsWithTheLastRowsIntervalAndStopsBetweenRows) {
    Shop shop;
    shop.addRow("001", 60, "store-1.db");
    shop.addRow("002", 120, "store-2.db");
    shop.addRow("003", 30, "store-3.db");
    for (int i = 1; i <= 3; ++i) shop.queueLocal("store-" + std::to_string(i) + ".db", "00" + std::to_string(i), "DEMOLO");
    shop.start();
    RecordingWindow& w = *shop.window;

    shop.tick();
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(scalar(shop.storeDb("store-" + std::to_string(i) + ".db"), "SELECT Status FROM SVRTrig"), "5");
    EXPECT_TRUE(w.timerEnabled);
    EXPECT_EQ(w.timerInterval, 30000);
    EXPECT_EQ(w.panels[1], "Interval : 30 Secs");
    EXPECT_EQ(w.labels[MainLabel::lblCO], "Processing : 01 - 003");
    // The branch name shown is that of the login before this row's own.
    EXPECT_EQ(w.labels[MainLabel::lblCOName], "Branch 002");
    EXPECT_EQ(shop.linesWith("Connecting to Head Office DB:.....CONNECTEDe"), 3u);
    EXPECT_FALSE(shop.S().gData.Vorlane.connected());
    EXPECT_FALSE(shop.S().gData.RemoteDB.connected());
    // A pause of 50 ms after each row, taken through the clock.
    EXPECT_EQ(shop.machine.clock->paused(), std::chrono::milliseconds(150));

    // Stop is pressed while the second row's store pass runs a row.
    shop.queueLocal("store-2.db", "002", "STKBAL");
    shop.queueLocal("store-2.db", "002", "DEMOLO");
    shop.queueLocal("store-3.db", "003", "DEMOLO");
    shop.S().Handlers.set("stkbal_Process", [&](Server& S) {
        shop.form->btnStopClick();
        S.LocalTrigger.Status = "9";
        return true;
    });
    const std::size_t before = w.log.size();
    shop.tick();
    // The second row is finished, the third is not touched.
    EXPECT_EQ(scalar(shop.storeDb("store-2.db"), "SELECT COUNT(*) FROM SVRTrig WHERE Status = '0'"), "0");
    EXPECT_EQ(scalar(shop.storeDb("store-2.db"), "SELECT Status FROM SVRTrig WHERE TxTp = 'STKBAL'"), "9");
    EXPECT_EQ(scalar(shop.storeDb("store-3.db"), "SELECT COUNT(*) FROM SVRTrig WHERE Status = '0'"), "1");
    EXPECT_EQ(shop.linesWith(" Local Database : store-3.db", before), 0u);
    EXPECT_TRUE(w.visible(MainButton::btnStart));
    EXPECT_TRUE(w.visible(MainButton::btnClose));
    EXPECT_FALSE(w.visible(MainButton::btnStop));
    EXPECT_FALSE(w.timerEnabled);
}

TEST(ServicePass, ARunIntervalOfZeroOrLessWaitsOneSecondWithAWarning) {
    for (long long interval : {0LL, -5LL}) {
        SCOPED_TRACE(interval);
        Shop shop;
        shop.addRow("001", interval, "store-1.db");
        shop.start();
        shop.tick();
        EXPECT_TRUE(shop.window->timerEnabled);
        EXPECT_EQ(shop.window->timerInterval, 1000);
        EXPECT_EQ(shop.window->panels[1], "Interval : " + std::to_string(interval) + " Secs");
        EXPECT_EQ(shop.linesWith("?  ["), 1u) << shop.window->allLog();
        EXPECT_EQ(shop.linesWith("next pass in 1 Sec"), 1u);
    }
}

// A pass that fails before it reaches the end of the walk has set no interval of its own:
// the next tick still waits a second instead of following at once, pass after pass.
TEST(ServicePass, AFailedWalkIsRetriedAfterASecond) {
    Shop shop;
    shop.addRow("001", 60, "store-1.db");
    exec(shop.machine.commonDb(), "UPDATE vcServicesIC SET RunInterval0 = 'often'");
    shop.start();
    shop.tick();
    EXPECT_EQ(shop.linesWith("! <- ["), 1u) << shop.window->allLog();
    EXPECT_EQ(shop.linesWith("'often'"), 1u);
    EXPECT_TRUE(shop.window->timerEnabled);
    EXPECT_EQ(shop.window->timerInterval, 1000);
}

// Each failure ends its own row only: the log says why, and the rows after it are served.
TEST(ServicePass, AFailedConnectionOrLoginEndsOnlyItsRow) {
    Shop shop;
    shop.addRow("001", 60, "missing.db");                      // store cannot be opened
    shop.addRow("002", 60, "store-2.db", true, "nohead.db");   // head office cannot be opened
    shop.addRow("003", 60, "store-3.db", false);               // company not in SysCompany
    shop.addRow("004", 60, "store-4.db");
    shop.queueLocal("store-2.db", "002", "DEMOLO");
    shop.queueLocal("store-3.db", "003", "DEMOLO");
    shop.queueLocal("store-4.db", "004", "DEMOLO");
    shop.start();
    RecordingWindow& w = *shop.window;
    const std::size_t reportsBefore = w.reports.size();
    shop.tick();

    std::vector<std::string> errors;
    for (const std::string& line : w.log)
        if (line.rfind("! <- ", 0) == 0) errors.push_back(line);
    ASSERT_EQ(errors.size(), 3u) << w.allLog();
    EXPECT_NE(errors[0].find("Vorlane Database Connection Error:"), std::string::npos);
    EXPECT_NE(errors[0].find("missing.db"), std::string::npos);
    EXPECT_NE(errors[1].find("RemoteDB Database Connection Error:"), std::string::npos);
    EXPECT_NE(errors[2].find("Company Data NOT FOUND for Company: 01"), std::string::npos);
    // Only the store connection opens the modal report.
    EXPECT_EQ(w.reports.size(), reportsBefore + 1);

    EXPECT_EQ(scalar(shop.storeDb("store-2.db"), "SELECT Status FROM SVRTrig"), "0");
    EXPECT_EQ(scalar(shop.storeDb("store-3.db"), "SELECT Status FROM SVRTrig"), "0");
    EXPECT_EQ(scalar(shop.storeDb("store-4.db"), "SELECT Status FROM SVRTrig"), "5");
    EXPECT_EQ(shop.linesWith("Logging into Company : 01... DONE"), 1u);
    EXPECT_FALSE(shop.S().gData.Vorlane.connected());
    EXPECT_FALSE(shop.S().gData.RemoteDB.connected());
    EXPECT_TRUE(w.timerEnabled);
}

// The stock-balance trigger is queued per service row when "SVR" parameter 2 seconds have
// passed since the row's last one, whatever happened between (logins, midnight).
TEST(ServicePass, StockBalanceTriggerIsQueuedOncePerInterval) {
    struct Pass {
        long long advance;  // seconds on the clock before the pass
        int queued;         // new STKBLD rows in each store
    };
    struct Case {
        const char* value;
        os::LocalDateTime start;
        std::vector<Pass> passes;
        std::size_t warnings;
    };
    const os::LocalDateTime morning = testsupport::defaultTime();
    const os::LocalDateTime lateEvening{2026, 3, 14, 23, 55, 0, 0};
    const Case cases[] = {
        {"", morning, {{0, 0}, {600, 0}}, 0},
        {"0", morning, {{0, 0}, {600, 0}}, 0},
        {" 600 ", morning, {{0, 1}, {599, 0}, {1, 1}, {30, 0}}, 0},
        {"600", lateEvening, {{0, 1}, {420, 0}, {179, 0}, {1, 1}}, 0},  // across midnight
        {"ten", morning, {{0, 0}, {600, 0}}, 1},
        {"99999999999", morning, {{0, 0}, {600, 0}}, 1},  // whole, but no interval the login can hold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("value [") + c.value + "]");
        Shop shop;
        shop.machine.clock->set(c.start);
        for (const char* b : {"001", "002"}) {
            std::string store = std::string("store-") + b + ".db";
            shop.addRow(b, 60, store);
            shop.setStockBalanceInterval(store, b, c.value);
        }
        shop.start();
        int expected = 0;
        for (const Pass& p : c.passes) {
            shop.machine.clock->advanceSeconds(p.advance);
            shop.tick();
            expected += p.queued;
            for (const char* b : {"001", "002"}) {
                auto store = shop.storeDb(std::string("store-") + b + ".db");
                EXPECT_EQ(scalar(store, "SELECT COUNT(*) FROM SVRTrig WHERE TxTp = 'STKBLD'"), std::to_string(expected));
                // Queued before the store pass: claimed and written back in the same pass.
                EXPECT_EQ(scalar(store, "SELECT COUNT(*) FROM SVRTrig WHERE Status IN ('0', 'P')"), "0");
            }
        }
        EXPECT_EQ(shop.linesWith("?  ["), c.warnings * 2) << shop.window->allLog();  // once per row
    }
}

TEST(ServicePass, StockBalanceTriggerRow) {
    Shop shop;
    shop.addRow("001", 60, "store-1.db");
    shop.setStockBalanceInterval("store-1.db", "001", "600");
    shop.start();
    shop.tick();
    auto rows = testsupport::select(
        shop.storeDb("store-1.db"),
        "SELECT CO, Branch, TxTp, StockCode, LinkCode, Description1, Text1, CreateDate, CreateTime, CreateUser, "
        "CreateMacID, ProcessUser, ReturnMsg, RetryCnt FROM SVRTrig");
    ASSERT_EQ(rows.rows.size(), 1u);
    std::vector<std::string> got;
    for (const auto& cell : rows.rows[0]) got.push_back(cell.value_or("NULL"));
    const std::string mac = shop.S().MachineID;
    EXPECT_EQ(got, (std::vector<std::string>{"01", "001", "STKBLD", "2026/03/14", "10:30:00", "", "", "2026/03/14",
                                             "10:30:00", "ZODERO", mac, "Kelvaro",
                                             "Processed Successfully.", "0"}));
}

// The common database is connected once at start-up, yet every pass reads the server date from
// it. Lost while the server runs, it is connected anew before the next pass; while it stays away
// each pass waits with one report and touches no row; lost in the middle of a pass, the row at
// hand waits claimed for its release, the pass ends there, and the next one carries on.
TEST(ServicePass, ALostCommonDatabaseIsConnectedAgainAndNothingIsLostMeanwhile) {
    Shop shop;
    shop.addRow("001", 60, "store-1.db");
    shop.addRow("002", 60, "store-2.db");
    shop.start();
    RecordingWindow& w = *shop.window;
    DbLink& common = shop.S().cData.VorlaneCommon;
    const auto store1 = shop.storeDb("store-1.db"), store2 = shop.storeDb("store-2.db");
    const auto statuses = &Shop::statuses;

    // Closed between passes: the next pass connects it and drains the queues.
    common.close();
    shop.queueLocal("store-1.db", "001", "DEMOLO");
    std::size_t reports = w.reports.size(), from = w.log.size();
    shop.tick();
    EXPECT_EQ(shop.linesWith("Common DB connection lost: connecting again...", from), 1u) << w.allLog();
    EXPECT_EQ(shop.linesWith("Connected to Common DB", from), 1u);
    EXPECT_EQ(statuses(store1), "5");
    EXPECT_EQ(w.reports.size(), reports);

    // Gone and staying away: every pass reports once and waits; nothing is claimed or failed.
    shop.commonAway();
    shop.queueLocal("store-1.db", "001", "DEMOLO");
    shop.queueLocal("store-2.db", "002", "DEMOLO");
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        reports = w.reports.size();
        from = w.log.size();
        shop.tick();
        ASSERT_EQ(w.reports.size(), reports + 1);
        EXPECT_EQ(w.reports.back().xErrorNo, "999992");
        EXPECT_EQ(shop.linesWith("Common DB NOT connected: this pass waits", from), 1u) << w.allLog();
        EXPECT_EQ(shop.linesWith("Connecting to Store Database", from), 0u);
        EXPECT_EQ(statuses(store1), "50");
        EXPECT_EQ(statuses(store2), "0");
        EXPECT_TRUE(w.timerEnabled);
        EXPECT_EQ(w.timerInterval, 60000);
    }

    // Back: the next pass connects it and serves every row.
    shop.commonBack();
    shop.tick();
    EXPECT_EQ(statuses(store1), "55");
    EXPECT_EQ(statuses(store2), "5");

    // Lost at a login: the row's passes wait for the next pass, which serves them.
    bool dropped = false;
    shop.queueLocal("store-1.db", "001", "DEMOLO");
    reports = w.reports.size();
    from = w.log.size();
    w.onProcessMessages = [&] {
        if (!dropped && shop.linesWith("Connecting to Head Office DB:.....", from) > 0) {
            dropped = true;
            common.close();
        }
    };
    shop.tick();
    w.onProcessMessages = nullptr;
    EXPECT_TRUE(dropped);
    EXPECT_EQ(statuses(store1), "550");
    EXPECT_EQ(shop.linesWith("Records Found to Process", from) + shop.linesWith("NO Records to Process", from), 0u);
    EXPECT_EQ(w.reports.size(), reports + 1) << w.allLog();
    EXPECT_EQ(shop.linesWith("Common DB connection lost: the pass ends", from), 1u) << w.allLog();
    shop.tick();
    EXPECT_EQ(statuses(store1), "555");

    // Lost while a row runs (its handler finds it gone reading the server date): that row and the
    // one behind it stay claimed, the second service row waits, and one report tells of it.
    int runs = 0;
    shop.S().Handlers.set("stkbal_Process", [&](Server& S) {
        if (++runs == 1) common.close();
        sfg_GetToday(S, 0);
        S.LocalTrigger.Status = "9";
        return true;
    });
    shop.queueLocal("store-1.db", "001", "STKBAL");
    shop.queueLocal("store-1.db", "001", "DEMOLO");
    shop.queueLocal("store-2.db", "002", "DEMOLO");
    reports = w.reports.size();
    from = w.log.size();
    shop.tick();
    EXPECT_EQ(statuses(store1), "555PP");
    EXPECT_EQ(statuses(store2), "50");
    EXPECT_EQ(w.reports.size(), reports + 1) << w.allLog();
    EXPECT_EQ(shop.linesWith("Common DB connection lost: the pass ends", from), 1u) << w.allLog();
    EXPECT_EQ(shop.linesWith(" Local Database : store-2.db", from), 0u);

    // The next pass connects it again and serves the second row; the release hands the rows
    // left claimed to a later pass, which ends them.
    shop.tick();
    EXPECT_EQ(statuses(store2), "55");
    EXPECT_EQ(statuses(store1), "555PP");
    shop.machine.clock->advanceSeconds(900);
    shop.tick();
    EXPECT_EQ(statuses(store1), "55595");
}

// The common database lost while the first of three rows runs, in either queue's pass: the work
// done is written back (the pass knows the server's date already), the two rows behind it do not
// run in that pass (nor does anything after it: the store pass, the next service row), and once
// the database is back and the claims are released each runs once: three runs for three rows.
TEST(ServicePass, ACommonDatabaseLostWhileARowRunsEndsThePassWithThatRowWritten) {
    for (const bool headOffice : {true, false}) {
        SCOPED_TRACE(headOffice ? "head-office pass" : "store pass");
        Shop shop;
        shop.addRow("001", 60, "store-1.db");
        shop.addRow("002", 60, "store-2.db");
        const auto queue = headOffice ? shop.machine.headDb() : shop.storeDb("store-1.db");
        for (int i = 0; i < 3; ++i) shop.queue(queue, "001", headOffice ? "STKDEP" : "STKBAL");
        shop.queueLocal("store-1.db", "001", "DEMOLO");
        shop.queueLocal("store-2.db", "002", "DEMOLO");
        shop.start();
        RecordingWindow& w = *shop.window;
        int runs = 0;
        shop.S().Handlers.set(headOffice ? "stkdep_Process" : "stkbal_Process", [&](Server& S) {
            if (++runs == 1) shop.commonAway();
            if (!headOffice) S.LocalTrigger.Status = "9";  // a store routine says so itself
            return true;
        });

        std::size_t reports = w.reports.size(), from = w.log.size();
        shop.tick();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(Shop::statuses(queue), headOffice ? "9PP" : "9PPP");
        const auto first = testsupport::select(queue, "SELECT ProcessDate, ReturnMsg FROM SVRTrig ORDER BY RecID").rows[0];
        EXPECT_EQ(first[0].value_or(""), "2026/03/14");
        EXPECT_EQ(first[1].value_or("").rfind("Processed Successfully", 0), 0u);
        if (headOffice) {
            // The store pass of that service row did not run either.
            EXPECT_EQ(Shop::statuses(shop.storeDb("store-1.db")), "0");
        }
        EXPECT_EQ(Shop::statuses(shop.storeDb("store-2.db")), "0");
        EXPECT_EQ(shop.linesWith("Common DB connection lost: the pass ends", from), 1u) << w.allLog();
        EXPECT_EQ(shop.linesWith("SQL Error Writing", from), 0u);
        EXPECT_EQ(w.reports.size(), reports);

        // Still away: the pass reports once and waits, running nothing.
        shop.tick();
        EXPECT_EQ(w.reports.size(), reports + 1);
        EXPECT_EQ(runs, 1);

        // Back: the next pass serves the other service row; the rows left claimed wait for their
        // release, and then each runs once.
        shop.commonBack();
        shop.tick();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(Shop::statuses(shop.storeDb("store-2.db")), "5");
        shop.machine.clock->advanceSeconds(900);
        shop.tick();
        shop.tick();
        EXPECT_EQ(runs, 3);
        EXPECT_EQ(Shop::statuses(queue), headOffice ? "999" : "9995");
        EXPECT_EQ(shop.linesWith("is not a valid date"), 0u) << w.allLog();
    }
}

// A pass that can run no row still waits the interval a whole walk would leave, the last service
// row's, also before any pass has set one: a common database away from the first pass on must not
// bring its report back every second.
TEST(ServicePass, ACommonDatabaseAwayFromTheFirstPassWaitsTheLastRowsInterval) {
    struct Case {
        long long lastInterval;
        int timer;  // milliseconds
        std::size_t warnings;
    };
    for (const Case& c : {Case{30, 30000, 0}, Case{0, 1000, 1}}) {
        SCOPED_TRACE(c.lastInterval);
        Shop shop;
        shop.addRow("001", 60, "store-1.db");
        shop.addRow("002", c.lastInterval, "store-2.db");
        shop.start();
        shop.commonAway();
        const std::size_t reports = shop.window->reports.size();
        shop.tick();
        EXPECT_EQ(shop.window->reports.size(), reports + 1);
        EXPECT_TRUE(shop.window->timerEnabled);
        EXPECT_EQ(shop.window->timerInterval, c.timer);
        EXPECT_EQ(shop.linesWith("Secs for 01 - 002 is not above 0: next pass in 1 Sec"), c.warnings)
            << shop.window->allLog();
    }
}

// A head-office row's handler finds the store or head office gone in a call it passes over by
// design: the rows behind it wait claimed, charged no try, and the store pass of that service row
// does not run (on a store it would only fail on, or with a store row that needs head office
// charged for the loss); the next pass connects both anew and, once the claims are released,
// runs every row once more at most.
TEST(ServicePass, AStoreOrHeadOfficeLostInTheHeadOfficePassIsConnectedAgainByTheNextPass) {
    struct Case {
        const char* lost;
        DbLink& (*link)(Server&);
        void (*exec)(Server&);
        std::string headAfterLoss;  // head office gone, the first row's own write-back is lost too
        int runsInAll;
        // No such line in the first pass: no error at all with the store gone; with head office
        // gone, the first row's lost write-back is reported, but no row's read fails on it.
        const char* noLine;
    };
    const Case cases[] = {
        {"Store DB", [](Server& S) -> DbLink& { return S.gData.Vorlane; }, [](Server& S) { S.gData.vlx_ExecSQL(1); },
         "9P", 2, "SQL Error"},
        {"Head Office DB", [](Server& S) -> DbLink& { return S.gData.RemoteDB; },
         [](Server& S) { S.gData.rem_ExecSQL(1); }, "PP", 3, "SQL Error reading"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lost);
        Shop shop;
        shop.addRow("001", 60, "store-1.db");
        for (int i = 0; i < 2; ++i) shop.queue(shop.machine.headDb(), "001", "STKDEP");
        shop.queueLocal("store-1.db", "001", "STKBAL");
        shop.start();
        RecordingWindow& w = *shop.window;
        int runs = 0, storeRuns = 0;
        shop.S().Handlers.set("stkdep_Process", [&](Server& S) {
            if (++runs == 1) {
                k.link(S).close();
                PassedOver scope(k.link(S));
                sfg_AddSQL(S, "UPDATE SVRTrig SET [Text3] = 'x'", "NEW");
                k.exec(S);
                return true;
            }
            S.gData.Vorlane.get();  // the work of the rows behind needs the store
            return true;
        });
        // The store row's work needs both databases.
        shop.S().Handlers.set("stkbal_Process", [&](Server& S) {
            ++storeRuns;
            S.gData.RemoteDB.get();
            S.gData.Vorlane.get();
            S.LocalTrigger.Status = "9";
            return true;
        });

        std::size_t from = w.log.size();
        shop.tick();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(storeRuns, 0);
        EXPECT_EQ(Shop::statuses(shop.machine.headDb()), k.headAfterLoss);
        EXPECT_EQ(Shop::statuses(shop.storeDb("store-1.db")), "0");
        EXPECT_EQ(shop.linesWith(std::string(k.lost) + " connection lost: the rows not yet run stay claimed for their "
                                                       "release", from),
                  1u)
            << w.allLog();
        EXPECT_EQ(shop.linesWith(std::string(k.lost) + " connection lost: the store pass waits", from), 1u) << w.allLog();
        EXPECT_EQ(shop.linesWith(k.noLine, from), 0u) << w.allLog();
        EXPECT_EQ(shop.linesWith("(try ", from), 0u) << w.allLog();

        shop.machine.clock->advanceSeconds(900);
        from = w.log.size();
        shop.tick();
        EXPECT_EQ(runs, k.runsInAll);
        EXPECT_EQ(storeRuns, 1);
        EXPECT_EQ(Shop::statuses(shop.machine.headDb()), "99");
        EXPECT_EQ(Shop::statuses(shop.storeDb("store-1.db")), "9");
        EXPECT_EQ(shop.linesWith("connection lost", from), 0u) << w.allLog();
    }
}
