/*
 * Starts the service host's window logic on a prepared machine and checks what a recording window
 * was told, from start-up through timer ticks to closing. A test sets up or damages the machine
 * first, because the first call of form() or S() on a Host builds the Server and the form from it;
 * then FormShow connects, checks the version and loads the service rows. After that the tests
 * press buttons, call the timer handler by hand and put their own ServicePass into the server.
 * compareVersions is also tested alone, without a host.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "host/queue/DispatchTables.h"
#include "host/server/Utilities.h"
#include "host/window/MAIN000.h"
#include "host/window/WindowHelpers.h"
#include "platform/BuildInfo.h"
#include "support/TestSupport.h"

using namespace testsupport;
using host::MainButton;
using host::MainLabel;

namespace {

// The service host on a prepared machine: a recording window, a Server and the window logic
// with the given command line.
struct Host {
    explicit Host(std::vector<std::string> args = {}) : args(std::move(args)) {}

    // Builds the server and the form on the first call and returns the same form afterwards.
    // Changes to the machine that start-up should see must therefore come before the first call of
    // form() or S().
    host::TfrmMAIN000& form() {
        if (!formPtr) {
            server = std::make_unique<host::Server>(machine.setup(window));
            formPtr = std::make_unique<host::TfrmMAIN000>(*server, *window, args);
        }
        return *formPtr;
    }
    // Goes through form() first, so the server exists whichever of the two a test calls first.
    host::Server& S() {
        form();
        return *server;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // form goes before the server and window it works on, and the machine goes last.
    HostFixture machine;
    std::vector<std::string> args;
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
    std::unique_ptr<host::Server> server;
    std::unique_ptr<host::TfrmMAIN000> formPtr;
};

// Held as a std::string so that a literal can be joined to it with a plus sign.
const std::string Version = build::ProgramVersion;

}  // namespace

TEST(VersionCompare, DottedPartsCompareAsNumbers) {
    // Leading zeros and blanks around the text do not count, and missing parts count as zero, so
    // 24.1 equals 24.01.00. Parts are compared from the left: 2.10 is newer than 2.9 because 10 is
    // greater than 9.
    struct Case {
        const char* a;
        const char* b;
        int order;  // sign of the result
    } cases[] = {
        {"24.1.10", "24.01.09", 1},  // without the dots this would read 24110 < 240109
        {"24.01.03", "24.01.04", -1},
        {"24.01.04", "24.01.04", 0},
        {"24.1", "24.01.00", 0},
        {" 1.00.00 ", "1.0.0", 0},
        {"2.10", "2.9", 1},
        {"100.0", "99.99.99", 1},
        {"0.0.0", "24.01.03", -1},
        {"99999999999999999999.1", "99999999999999999999.0", 1},  // beyond any machine word
    };
    for (const auto& c : cases) {
        auto r = host::compareVersions(c.a, c.b);
        ASSERT_TRUE(r.has_value()) << c.a << " vs " << c.b;
        // The subtraction reduces the result to -1, 0 or 1, so only its sign is tested and not its
        // size.
        EXPECT_EQ((*r > 0) - (*r < 0), c.order) << c.a << " vs " << c.b;
        // Each pair is also compared the other way round, which must give the opposite sign; two
        // equal versions give 0 both times.
        auto back = host::compareVersions(c.b, c.a);
        EXPECT_EQ((*back > 0) - (*back < 0), -c.order) << c.b << " vs " << c.a;
    }
    // An empty text, an empty part, or a letter or other sign in a part gives no result at all, so
    // a caller can tell an unreadable version from an old one.
    for (const char* bad : {"", "24.x.1", "24..1", "1.0-beta", ".1", "1.", "v1"})
        EXPECT_FALSE(host::compareVersions(bad, "1.0").has_value()) << bad;
}

TEST(ServiceHost, StartUpFormsSelectRowsAndSetTheWindow) {
    // The service rows are chosen by the first argument: CO takes one company and branch, CAT one
    // category, and anything else or nothing takes all rows. AUTO counts after either form, in
    // capitals only.
    struct Case {
        std::vector<std::string> args;
        int rows;
        std::string category;
        int header;
        bool categoryPanel;
        bool started;
    } cases[] = {
        {{"CO", "01", "001", "AUTO"}, 1, "ALL", 45, false, true},
        {{"CO", "01", "001", "auto"}, 1, "ALL", 45, false, false},  // only "AUTO" starts
        {{"CAT", "B", "AUTO"}, 2, "B", 81, true, true},
        {{"CAT", "B"}, 2, "B", 81, true, false},
        {{}, 4, "ALL", 81, true, false},
        {{"SOMETHING"}, 4, "ALL", 81, true, false},
    };
    for (const auto& c : cases) {
        // The arguments are looked at only after their number is checked, since one case has none
        // and another just one.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        Host h(c.args);
        h.machine.addService("03", "001", "B");
        h.machine.addService("01", "001", "A");
        h.machine.addService("02", "002", "B");
        h.machine.addService("01", "002", "A");
        // Both extra rows match company 01, branch 001 and category B but differ in Suite or
        // SvrName. If they were counted, the first case would find 3 rows instead of 1 and
        // category B would find 4 instead of 2.
        exec(h.machine.commonDb(),
             "INSERT INTO vcServicesIC (Suite, SvrName, CO, Branch, SvrCatCode) VALUES ('OTHER', 'TOLMSVR', '01', "
             "'001', 'B'), ('VORLANE', 'OTHERSVR', '01', '001', 'B')");

        ASSERT_TRUE(h.form().FormShow()) << h.window->allLog();
        auto& w = *h.window;
        EXPECT_TRUE(w.logged("Connected to Common DB"));
        EXPECT_TRUE(w.reports.empty());
        EXPECT_TRUE(w.messages.empty());
        EXPECT_EQ(w.labels[MainLabel::lblSvrCategory], "Server Category: " + c.category);
        EXPECT_EQ(w.labels[MainLabel::lblCompanyCnt], "No.of.Companies: " + std::to_string(c.rows));
        EXPECT_EQ(h.S().cData.qryServices.recordCount(), std::size_t(c.rows));
        EXPECT_EQ(w.headerHeight, c.header);
        EXPECT_EQ(w.categoryPanelVisible, c.categoryPanel);
        EXPECT_EQ(w.panels[1], "Interval : 0 Secs");
        EXPECT_EQ(w.panels[2], "Version : " + Version);
        EXPECT_EQ(w.logged("Starting Server...."), c.started);
        // A running server offers only Stop; an idle one offers Start and Close. The window can
        // thus not be closed by its button while the server runs.
        EXPECT_EQ(w.visible(MainButton::btnStart), !c.started);
        EXPECT_EQ(w.visible(MainButton::btnStop), c.started);
        EXPECT_EQ(w.visible(MainButton::btnClose), !c.started);
        EXPECT_EQ(w.timerEnabled, c.started);
        if (c.started) {
            // The interval is checked only for a started server, as the timer is off in the other
            // cases.
            EXPECT_EQ(w.timerInterval, 500);
        }
        EXPECT_FALSE(w.windowClosed);
    }
}

TEST(ServiceHost, CategoryRowsComeInCompanyAndBranchOrder) {
    Host h({"CAT", "B"});
    // Added out of order and with a row of category A in between, so that neither insertion order
    // nor a missing filter could give the expected list.
    h.machine.addService("03", "001", "B");
    h.machine.addService("01", "002", "B");
    h.machine.addService("02", "001", "A");
    h.machine.addService("01", "001", "B");
    ASSERT_TRUE(h.form().FormShow());
    std::vector<std::string> order;
    auto& q = h.S().cData.qryServices;
    for (q.first(); !q.eof(); q.next()) order.push_back(q.text("CO") + "/" + q.text("Branch"));
    EXPECT_EQ(order, (std::vector<std::string>{"01/001", "01/002", "03/001"}));
}

TEST(ServiceHost, VersionCheckRecordsTheRunOfAnEqualOrNewerProgram) {
    // "0.99.999" read without dots (99999) is larger than this program's 10000-style
    // number, yet it is an older version and must not refuse the program.
    for (const char* recorded : {build::ProgramVersion, "0.99.999", "0.1"}) {
        // Each turn builds its own Host, so the version written by one start-up does not reach the
        // next case.
        SCOPED_TRACE(recorded);
        Host h({"CO", "01", "001"});
        h.machine.addService("01", "001");
        exec(h.machine.commonDb(), std::string("UPDATE vcVersions SET Version = '") + recorded + "'");
        ASSERT_TRUE(h.form().FormShow()) << h.window->allLog();
        auto row = select(h.machine.commonDb(), "SELECT Version, LastPCName, Lastupd FROM vcVersions");
        ASSERT_EQ(row.rows.size(), 1u);
        // The row must now hold this program's version, also where an older one was recorded.
        EXPECT_EQ(*row.rows[0][0], Version);
        EXPECT_EQ(*row.rows[0][1], h.S().MachineID);
        // Without this check two empty names would satisfy the comparison above.
        EXPECT_FALSE(h.S().MachineID.empty());
        EXPECT_EQ(*row.rows[0][2], host::sfg_GetToday(h.S(), 0));
        EXPECT_EQ(h.S().ProgramTitle.empty(), false);
    }
}

TEST(ServiceHost, EveryStartUpFailureReportsAndClosesTheWindow) {
    struct Case {
        const char* name;
        // Breaks one thing on a machine that would otherwise start, so the failure can be traced
        // to that one change.
        std::function<void(HostFixture&)> prepare;
        std::vector<std::string> args;
        std::string reportNo;    // the last report shown, "" for none
        std::string reportText;  // contained in its message
        std::string message;     // a message box shown first, "" for none
    } cases[] = {
        {"no configuration file",
         [](HostFixture& m) { std::filesystem::remove_all(m.driveRoot()); },
         {"CO", "01", "001"},
         "500001",
         "MSHelp16.cnf",
         ""},
        {"common database missing",
         [](HostFixture& m) { std::filesystem::remove(m.commonDb()); },
         {"CO", "01", "001"},
         "999992",
         "Connection to the Common Database FAILED",
         ""},
        {"no version row",
         [](HostFixture& m) { exec(m.commonDb(), "DELETE FROM vcVersions"); },
         {"CO", "01", "001"},
         "999999",
         "Version Checking ErrorNo VERSION Data Found for Program : Pelomar",
         ""},
        {"older program",
         [](HostFixture& m) { exec(m.commonDb(), "UPDATE vcVersions SET Version = '999.01.02'"); },
         {"CO", "01", "001"},
         "999999",
         "Version Checking Error",
         "This Program is Older than the System Version.\r\n\r\nSystem Version : 999.01.02\r\nThis Program : " +
             Version},
        {"version not a number",
         [](HostFixture& m) { exec(m.commonDb(), "UPDATE vcVersions SET Version = '24.x.1'"); },
         {"CO", "01", "001"},
         "999999",
         "24.x.1",
         ""},
        {"version row cannot be updated",
         [](HostFixture& m) {
             // The version row stays readable and only its update is refused, so this case gets
             // past the comparison and fails when the run is recorded.
             openRaw(m.commonDb())->executeScript(
                 "CREATE TRIGGER noUpdate BEFORE UPDATE ON vcVersions BEGIN SELECT RAISE(ABORT, 'row locked'); END;");
         },
         {"CO", "01", "001"},
         "999999",
         "row locked",
         ""},
        {"no service row for the company",
         [](HostFixture&) {},
         {"CO", "09", "009"},
         "",
         "",
         "[MAIN000-Read_Services] NO Company/Branch Settings found : 09/009"},
        {"no service row for the category",
         [](HostFixture&) {},
         {"CAT", "Z"},
         "",
         "",
         "[MAIN000-Read_Services] NO Server Category Settings loaded for : Z"},
        {"service rows unreadable",
         [](HostFixture& m) { exec(m.commonDb(), "DROP TABLE vcServicesIC"); },
         {},
         "",
         "",
         "[MAIN000-Read_Services] SQL Error on Table: vcServicesIC :-\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(c.args);
        // A valid row is present in every case. Company 09/009 and category Z thus fail because
        // their key finds nothing, not because the table is empty.
        h.machine.addService("01", "001", "A");
        // Has to run before form() is called for the first time, because that call sets up the
        // server from the machine.
        c.prepare(h.machine);

        EXPECT_FALSE(h.form().FormShow());
        auto& w = *h.window;
        EXPECT_TRUE(h.form().closed());
        EXPECT_TRUE(h.form().startupFailed());
        EXPECT_TRUE(w.windowClosed);
        EXPECT_FALSE(h.S().cData.VorlaneCommon.connected());
        EXPECT_FALSE(w.timerEnabled);
        EXPECT_FALSE(w.logged("Starting Server...."));
        if (c.message.empty()) {
            EXPECT_TRUE(w.messages.empty());
        } else {
            ASSERT_EQ(w.messages.size(), 1u);
            // Only the start is compared: the message about unreadable service rows goes on with
            // the database's own text after the carriage return.
            EXPECT_EQ(w.messages[0].substr(0, c.message.size()), c.message);
        }
        if (c.reportNo.empty()) {
            EXPECT_TRUE(w.reports.empty());
        } else {
            ASSERT_FALSE(w.reports.empty());
            // The last report is the one that ended start-up; an earlier one may have come from
            // the failing read itself.
            const auto& r = w.reports.back();
            EXPECT_EQ(r.xErrorNo, c.reportNo);
            EXPECT_NE(r.xMessage.find(c.reportText), std::string::npos) << r.xMessage;
            // The cursor goes back to the arrow after a report ends start-up.
            ASSERT_FALSE(w.cursors.empty());
            EXPECT_EQ(w.cursors.back(), host::CursorShape::Arrow);
        }
    }
}

TEST(ServiceHost, ARegistrationNoDispatchLineUsesStopsStartUpNamingIt) {
    // The server as built registers nothing that the tables do not use.
    EXPECT_EQ(host::unusedRegistrations(Host().S().Handlers), std::vector<std::string>{});

    // With AUTO the server would start at once, so the missing start line in the log shows that
    // the check on registrations comes first.
    Host h({"CO", "01", "001", "AUTO"});
    h.machine.addService("01", "001");
    // Differs from the real name only in the small p, which shows that names are matched by case.
    // One entry of each kind follows, and the message must list all three.
    h.S().Handlers.set("stkbrd_process", [](host::Server&) { return true; });  // for stkbrd_Process
    h.S().Handlers.setObject("TBEESItems", [](host::Server&) { return nullptr; });
    h.S().Handlers.setText("crdrb_ReadErr", [](host::Server&) { return ""; });

    EXPECT_FALSE(h.form().FormShow());
    EXPECT_TRUE(h.form().startupFailed());
    EXPECT_TRUE(h.window->windowClosed);
    EXPECT_FALSE(h.window->logged("Starting Server...."));
    ASSERT_EQ(h.window->messages.size(), 1u);
    EXPECT_EQ(h.window->messages[0],
              "[MAIN000-FormShow] Handler registered for no dispatch line : routine stkbrd_process, class TBEESItems, "
              "unit text crdrb_ReadErr");
}

TEST(ServiceHost, AnUnreachableCommonDatabaseLogsItsCauseWithoutThePassword) {
    // A loopback port bound but never listened on: connections to it are refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which lets the system pick a free one; getsockname then writes the chosen
    // port back into the same structure.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_TRUE(fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0);
    // The port is kept in network byte order and needs ntohs before it is printed. The socket
    // stays open until all cases are done, so no other program can take the port and start
    // listening on it.
    const std::string closedPort = "127.0.0.1," + std::to_string(ntohs(a.sin_port));
    struct Case {
        const char* name;
        std::string config;
        std::string cause;
    };
    // Each case fails at a different stage: opening the file, finding a backend for the connector,
    // and reaching the server. Only the last has a password in its configuration, so only there
    // can the password checks below fail.
    const std::vector<Case> cases = {
        {"missing file", "Connector=SQLITE\r\nHost=/nonexistent\r\nDBName=common.db", "Cannot open database"},
        {"unknown provider", "Connector=NOSUCH.1\r\nHost=h\r\nDBName=common.db", "No database backend"},
        {"refused port", "Connector=SQLOLEDB.1\r\nHost=" + closedPort + "\r\nDBName=VC\r\nUser=sa\r\nPswd=Pa55word",
         "[FreeTDS]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h({"CO", "01", "001"});
        // Replaces the machine's configuration before the server is built, so start-up reads this
        // one.
        writeMachineConfig(h.machine.driveRoot(), "[Common]\r\n" + c.config + "\r\n");

        EXPECT_FALSE(h.form().FormShow());
        auto& w = *h.window;
        // The report keeps its own text; the cause is logged and written to standard error.
        ASSERT_EQ(w.reports.size(), 1u);
        EXPECT_EQ(w.reports[0].xErrorNo, "999992");
        EXPECT_NE(w.reports[0].xMessage.find("Connection to the Common Database FAILED"), std::string::npos);
        ASSERT_EQ(w.standardError.size(), 1u);
        const std::string& cause = w.standardError[0];
        EXPECT_EQ(cause.rfind("Vorlane Common DB Connection Error: ", 0), 0u) << cause;
        EXPECT_NE(cause.find(c.cause), std::string::npos) << cause;
        // The same line must be in the window's log and on standard error, with the operator's
        // report left free of the cause.
        EXPECT_TRUE(w.logged(cause)) << w.allLog();
        EXPECT_EQ(w.allLog().find("Pa55word"), std::string::npos);
        EXPECT_EQ(cause.find("Pa55word"), std::string::npos);
    }
    ::close(fd);
}

TEST(ServiceHost, MissingConfigurationReportNamesTheFolderSearched) {
    Host h;
    std::filesystem::remove_all(h.machine.driveRoot());
    EXPECT_FALSE(h.form().FormShow());
    ASSERT_EQ(h.window->reports.size(), 1u);
    const auto& r = h.window->reports[0];
    EXPECT_EQ(r.xPrgName, "MAIN000");
    EXPECT_EQ(r.xRoutine, "FormShow");
    // The folder is built from the test machine's drive root, so the report has to show the path
    // really searched and not a fixed text.
    EXPECT_NE(r.xMessage.find((h.machine.driveRoot() / "Program Files" / "Common Files" / "Microsoft Shared" /
                               "MSHelp16").string()),
              std::string::npos)
        << r.xMessage;
}

TEST(ServiceHost, OlderProgramReportsVersionCheckingErrorAlone) {
    Host h({"CO", "01", "001"});
    h.machine.addService("01", "001");
    exec(h.machine.commonDb(), "UPDATE vcVersions SET Version = '999.0.0'");
    EXPECT_FALSE(h.form().FormShow());
    ASSERT_FALSE(h.window->reports.empty());
    // Compared as a whole, so neither version number may appear here; those are shown in the
    // message box before it.
    EXPECT_EQ(h.window->reports.back().xMessage, "\rVersion Checking Error");
    // A refused program must leave the newer version in place, or the next start of the old
    // program would pass the check.
    EXPECT_EQ(*select(h.machine.commonDb(), "SELECT Version FROM vcVersions").rows[0][0], "999.0.0");
}

TEST(ServiceHost, UnreadableVersionTableReportsTheReadThenTheCheck) {
    Host h({"CO", "01", "001"});
    h.machine.addService("01", "001");
    exec(h.machine.commonDb(), "DROP TABLE vcVersions");
    EXPECT_FALSE(h.form().FormShow());
    const auto& reports = h.window->reports;
    // Both reports are expected, in this order: the failed read comes from Check_EXE_Version, and
    // FormShow then adds its own.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].xErrorNo, "900004");
    EXPECT_EQ(reports[0].xRoutine, "Check_EXE_Version");
    EXPECT_EQ(reports[0].xMessage.rfind("\rSQL Error on Table: vcVersions :-\r", 0), 0u) << reports[0].xMessage;
    // The first report has emptied the last error text: the check's report stands alone.
    EXPECT_EQ(reports[1].xErrorNo, "999999");
    EXPECT_EQ(reports[1].xMessage, "\rVersion Checking Error");
    EXPECT_EQ(reports[1].xRoutine, "FormShow");
    EXPECT_TRUE(h.window->windowClosed);
}

TEST(ServiceHost, StartStopCycleThroughTheTimer) {
    Host h({"CO", "01", "001"});
    h.machine.addService("01", "001", "", 30);
    ASSERT_TRUE(h.form().FormShow());
    auto& w = *h.window;
    auto& F = h.form();
    EXPECT_FALSE(w.timerEnabled);

    F.btnStartClick();
    EXPECT_FALSE(w.visible(MainButton::btnStart));
    EXPECT_TRUE(w.visible(MainButton::btnStop));
    EXPECT_FALSE(w.visible(MainButton::btnClose));
    EXPECT_EQ(w.labels[MainLabel::lblTimeStarted], "Time Started : 10:30:00");
    EXPECT_TRUE(w.timerEnabled);
    EXPECT_EQ(w.timerInterval, 500);

    // No service pass is linked in: a tick runs nothing, logs nothing and re-arms as it was.
    const std::size_t lines = w.log.size();
    // The tick is called directly, so the test does not depend on real time passing.
    F.MainTimerTimer();
    EXPECT_EQ(w.log.size(), lines);
    EXPECT_TRUE(w.timerEnabled);
    EXPECT_EQ(w.timerInterval, 500);

    // With a pass, the timer is off while it runs and re-armed with the last row's interval.
    bool timerOffInPass = false;
    // Stands in for the service pass and records the timer's state at the moment it is called,
    // which could not be seen after the tick has returned.
    h.S().ServicePass = [&](host::TfrmMAIN000& form) {
        timerOffInPass = !w.timerEnabled;
        form.S.sInterval = 30;
    };
    F.MainTimerTimer();
    EXPECT_TRUE(timerOffInPass);
    EXPECT_TRUE(w.timerEnabled);
    // sInterval counts seconds and the timer milliseconds: 30 becomes 30000.
    EXPECT_EQ(w.timerInterval, 30000);

    // Stop only records a request in lStopProcesses, so a pass that is under way can end in an
    // orderly manner.
    F.btnStopClick();
    EXPECT_TRUE(w.logged("Stopping Server...."));
    EXPECT_TRUE(w.logged("Server Stopped"));
    EXPECT_TRUE(h.S().lStopProcesses);
    // The buttons change when the next tick sees the request.
    EXPECT_TRUE(w.visible(MainButton::btnStop));
    F.MainTimerTimer();
    EXPECT_TRUE(w.visible(MainButton::btnStart));
    EXPECT_FALSE(w.visible(MainButton::btnStop));
    EXPECT_TRUE(w.visible(MainButton::btnClose));
    EXPECT_FALSE(w.timerEnabled);

    // No tick is running now, so the close takes effect at once and also drops the common
    // connection.
    F.btnCloseClick();
    EXPECT_TRUE(F.closed());
    EXPECT_TRUE(w.windowClosed);
    EXPECT_FALSE(h.S().cData.VorlaneCommon.connected());
}

TEST(ServiceHost, CloseDuringATickWaitsForThePassToReturn) {
    Host h({"CO", "01", "001", "AUTO"});
    h.machine.addService("01", "001");
    h.machine.companyDatabases();
    ASSERT_TRUE(h.form().FormShow());
    auto& S = h.S();
    auto& w = *h.window;
    // Filled inside the pass and checked after it, because the connections are closed by the time
    // the tick returns.
    bool storeOpenAfterClose = false, commonOpenAfterClose = false, stopSeen = false;
    S.ServicePass = [&](host::TfrmMAIN000& form) {
        // A failed ASSERT leaves only this lambda. The three flags would then still be false, and
        // the checks after the tick would fail as well.
        ASSERT_TRUE(S.gData.ConnectDB_VLX("SQLITE", h.machine.dbFolder(), "store.db", "", ""));
        // The operator closes the window while the row is being worked on.
        form.Close();
        storeOpenAfterClose = S.gData.Vorlane.connected();
        commonOpenAfterClose = S.cData.VorlaneCommon.connected();
        stopSeen = S.lStopProcesses;
        EXPECT_FALSE(form.closed());
        EXPECT_FALSE(w.windowClosed);
    };
    h.form().MainTimerTimer();
    EXPECT_TRUE(storeOpenAfterClose);
    EXPECT_TRUE(commonOpenAfterClose);
    EXPECT_TRUE(stopSeen);
    // Once the pass has returned, the postponed close is carried out within the same tick: both
    // connections are closed, and the timer is not armed again.
    EXPECT_TRUE(h.form().closed());
    EXPECT_TRUE(w.windowClosed);
    EXPECT_FALSE(S.gData.Vorlane.connected());
    EXPECT_FALSE(S.cData.VorlaneCommon.connected());
    EXPECT_FALSE(w.timerEnabled);
}

TEST(ServiceHost, CloseDuringStartUpRunsWhenStartUpReturns) {
    Host h({"CO", "01", "001", "AUTO"});
    h.machine.addService("01", "001");
    auto& w = *h.window;
    bool closedEarly = false;
    w.onProcessMessages = [&] {
        // Does nothing until the common connection is logged, so the close arrives in the middle
        // of start-up, and does nothing again once the form is closed.
        if (!w.logged("Connected to Common DB") || h.form().closed()) return;
        h.form().Close();
        closedEarly = h.form().closed() || !h.S().cData.VorlaneCommon.connected();
    };
    // A close asked for by the operator is not a start-up failure, so FormShow still returns true.
    EXPECT_TRUE(h.form().FormShow());
    EXPECT_FALSE(closedEarly);
    EXPECT_TRUE(h.form().closed());
    EXPECT_TRUE(w.windowClosed);
    EXPECT_FALSE(w.logged("Starting Server...."));  // the close wins over AUTO
    EXPECT_FALSE(w.timerEnabled);
}

TEST(ServiceHost, ProgramTitleFromMainMenuOrVersionRow) {
    // The name looked up is the text before the dot, so Pelomar.exe finds the row of Pelomar. A
    // name without a dot looks up the empty name, and one that matches no row gives an empty
    // title.
    struct Case {
        const char* file;
        const char* title;
    } cases[] = {{"Pelomar.exe", "Pelomar title"}, {"Pelomar", "Blank name title"}, {"x.y.z", ""}};
    Host h({"CO", "01", "001"});
    h.machine.addService("01", "001");
    exec(h.machine.commonDb(), "INSERT INTO vcMainMenu (PgmName, DisplayName) VALUES ('Pelomar', 'Pelomar title'), "
                               "('', 'Blank name title')");
    ASSERT_TRUE(h.form().FormShow());
    // Start-up looks up the program name, which has no ".": the row of the empty name.
    EXPECT_EQ(h.S().ProgramTitle, "Blank name title");
    EXPECT_EQ(h.window->applicationTitle, "Blank name title");
    // Runs after FormShow because the lookup reads the common database, which start-up has
    // connected.
    for (const auto& c : cases) EXPECT_EQ(host::slc_GetEXETitle(h.S(), c.file), c.title) << c.file;
    EXPECT_TRUE(h.window->reports.empty());

    // Without a matching row the version row's description is the title.
    Host other({"CO", "01", "001"});
    other.machine.addService("01", "001");
    ASSERT_TRUE(other.form().FormShow());
    EXPECT_EQ(other.S().ProgramTitle, "Pelomar Synchronisation Server");
}
