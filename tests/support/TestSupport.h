#pragma once
// Shared fixtures: temporary folders, a recording view, SQLite databases built from
// schema/, and a Server wired to a common, a head-office and a store database.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/server/Server.h"
#include "host/window/MainWindowView.h"
#include "platform/db/ResultSet.h"
#include "platform/db/SqliteConnection.h"

namespace testsupport {

// A folder that lives as long as the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// A view that keeps everything it is shown.
class RecordingView : public host::View {
public:
    void appendLog(const std::string& line) override { log.push_back(line); }
    void showSystemError(const host::SystemErrorReport& report) override { reports.push_back(report); }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void writeStandardError(const std::string& text) override { standardError.push_back(text); }

    // True when some log line contains the text (its control characters as the log shows them).
    bool logged(const std::string& text) const;
    std::string allLog() const;

    std::vector<std::string> log;
    std::vector<host::SystemErrorReport> reports;
    std::vector<std::string> messages;
    std::vector<std::string> standardError;
};

// Creates a new SQLite database file (in WAL mode) holding every table of schema/<kind>/
// ("common" or "company"): a copy of the kind's database, built from schema/ once per process.
void createDatabase(const std::filesystem::path& file, const std::string& kind);

// Direct access to a database file, beside the server's own connections.
std::unique_ptr<db::SqliteConnection> openRaw(const std::filesystem::path& file);
// Runs `use` on a connection to `file`: the one kept open for the file's fixture
// (ServerFixture::keepDatabasesOpen), else one opened for the call. exec, select, script, seed
// and the trigger queue's helpers all come through here.
void withDatabase(const std::filesystem::path& file, const std::function<void(db::SqliteConnection&)>& use);
void exec(const std::filesystem::path& file, const std::string& sql);
db::ResultSet select(const std::filesystem::path& file, const std::string& sql);
// The first column of the first row, or "" when there is none.
std::string scalar(const std::filesystem::path& file, const std::string& sql);

// A company and branch in a company database: a SysCompany row (unless the company has one
// already) named "<co> Company" and a SysBranch row named "<co> <branch> Branch".
void seedCompany(const std::filesystem::path& file, const std::string& co, const std::string& branch);

// The records of a statement log (platform/db/StatementLog.h) in file order; throws when the
// file holds anything but whole records.
struct StatementRecord {
    std::string kind;
    long pid = 0;
    std::string source;
    std::string text;
};
std::vector<StatementRecord> statementLogRecords(const std::filesystem::path& file);

// 2026/03/14 10:30:00 unless a test sets another time.
os::LocalDateTime defaultTime();

// The two ways the server reaches an SQLite file: the native backend ("SQLITE") and the SQLite
// ODBC driver through the driver manager ("SQLITEODBC"), which stands for the production path.
enum class Backend { Native, Odbc };
// The connector keyword of a backend, and a name for test instances ("Native", "Odbc").
std::string connectorOf(Backend backend);
std::string backendName(Backend backend);

// Runs every TEST_P of a suite parameterised by Backend on both paths, as "Paths/<suite>.<test>/Native"
// and ".../Odbc".
#define TOLM_ON_BOTH_BACKENDS(suite)                                                                     \
    INSTANTIATE_TEST_SUITE_P(Paths, suite,                                                               \
                             ::testing::Values(testsupport::Backend::Native, testsupport::Backend::Odbc), \
                             [](const auto& info) { return testsupport::backendName(info.param); })

// A Server with a recording view and a fixed clock, its program folder (with SQL/) and drive
// root inside a temporary folder, and three SQLite databases built from schema/:
// common.db, head.db (head office) and store.db. connect() opens them as the service pass
// does (common from the configuration, store and head office by their connect routines),
// through the backend the fixture was made with. Set-up and read-back (exec, select, seed)
// always go straight to the files.
class ServerFixture {
public:
    explicit ServerFixture(os::LocalDateTime now = defaultTime(), std::uint64_t seed = 12345,
                           http::HttpOptions http = {});
    explicit ServerFixture(Backend backend, os::LocalDateTime now = defaultTime(), std::uint64_t seed = 12345,
                           http::HttpOptions http = {});
    // The server starts on `clock` as it reads now: a test that moves the clock before the start.
    explicit ServerFixture(std::shared_ptr<os::FixedClock> clock, std::uint64_t seed = 12345);

    // Opens the common, store and head-office connections; throws when one does not open.
    void connect();

    // Keeps one connection to each of the three databases open for the test's own reads and
    // writes (exec, select, seed...) while the fixture lives, instead of one a call: opening a
    // company database reads its whole schema, and a table of cases that sets up and reads back
    // its rows call by call spends most of its time there. Not for a test that copies or
    // replaces the fixture's files, which would leave the kept connection's log behind.
    void keepDatabasesOpen();

    // Makes the Server anew, before it connects, sending every statement it runs to the
    // statement log `file` (platform/db/StatementLog.h) in place of the one the environment names:
    // a test that counts what the server reads.
    void logStatementsTo(const std::filesystem::path& file);

    // Connects as the server of a store of company co, branch `branch`, that shares
    // `headOffice`'s head-office database (itself for its own): its own common and store
    // databases, the head office's through this fixture's backend, and the service row's names
    // the handlers read (company, branch, host and database names, program user). Logs in
    // nothing; throws when a connection does not open.
    void connectAsStoreOf(const ServerFixture& headOffice, const std::string& co, const std::string& branch);

    // Logs the Server into a company and branch of the store database as the service pass
    // does (seed them with seedCompany first); throws when the login fails.
    void login(const std::string& co, const std::string& branch);

    host::Server& S() { return *server; }
    RecordingView& view() { return *recording; }
    os::FixedClock& clock() { return *fixedClock; }

    std::filesystem::path commonDb() const { return dir.path() / "db" / "common.db"; }
    std::filesystem::path headDb() const { return dir.path() / "db" / "head.db"; }
    std::filesystem::path storeDb() const { return dir.path() / "db" / "store.db"; }
    std::string dbFolder() const { return (dir.path() / "db").string(); }
    std::string connector() const { return connectorOf(backend); }

    Backend backend = Backend::Native;
    TempDir dir;
    std::shared_ptr<RecordingView> recording;
    std::shared_ptr<os::FixedClock> fixedClock;
    std::unique_ptr<host::Server> server;

private:
    ServerFixture(Backend backend, std::shared_ptr<os::FixedClock> clock, std::uint64_t seed, http::HttpOptions http);
    void makeServer(const host::ServerSetup& setup);
    void connectDatabases(const std::string& headOfficeFolder);

    // Gives the kept connections up when the fixture goes, before its folder does.
    std::shared_ptr<void> kept_;
};

// A main window that keeps what the window logic sets, with the window's design values to
// start from. onProcessMessages, when set, runs where a window would handle its pending
// events (a click or a close arriving in the middle of a step).
class RecordingWindow : public RecordingView, public host::MainWindowView {
public:
    void processMessages() override {
        if (onProcessMessages) onProcessMessages();
    }
    void setCursor(host::CursorShape shape) override { cursors.push_back(shape); }

    void setLabel(host::MainLabel label, const std::string& text) override { labels[label] = text; }
    void setButtonVisible(host::MainButton button, bool visible) override { buttons[button] = visible; }
    void setStatusPanel(int panel, const std::string& text) override { panels[panel] = text; }
    void setHeaderHeight(int pixels) override { headerHeight = pixels; }
    void setCategoryPanelVisible(bool visible) override { categoryPanelVisible = visible; }
    void setApplicationTitle(const std::string& title) override { applicationTitle = title; }
    void setTimerInterval(int milliseconds) override { timerInterval = milliseconds; }
    void setTimerEnabled(bool enabled) override { timerEnabled = enabled; }
    void closeWindow() override { windowClosed = true; }

    bool visible(host::MainButton button) const { return buttons.at(button); }

    std::map<host::MainLabel, std::string> labels{{host::MainLabel::lblSvrCategory, "Server Category:"},
                                                  {host::MainLabel::lblCompanyCnt, "No.of.Companies:"},
                                                  {host::MainLabel::lblCO, "Processing:"},
                                                  {host::MainLabel::lblCOName, "CO"},
                                                  {host::MainLabel::lblGlobal, "GLOBAL"},
                                                  {host::MainLabel::lblTimeStarted, "Time Started : 00:00:00"}};
    std::map<host::MainButton, bool> buttons{
        {host::MainButton::btnStart, true}, {host::MainButton::btnStop, false}, {host::MainButton::btnClose, true}};
    std::map<int, std::string> panels{{0, "MAIN000"}, {1, "Interval : 999 seconds"}, {2, "Version : 9.9.9.1"}};
    int headerHeight = 81;
    bool categoryPanelVisible = true;
    std::string applicationTitle;
    int timerInterval = 5000;
    bool timerEnabled = false;
    bool windowClosed = false;
    std::vector<host::CursorShape> cursors;
    std::function<void()> onProcessMessages;
};

// Writes the machine configuration file (MSHelp16.cnf) with the given text where the
// server looks for it under a drive root ("Program Files" standing for C:\Program Files).
void writeMachineConfig(const std::filesystem::path& driveRoot, const std::string& text);

// A machine ready for the service host: a drive root whose configuration file names
// common.db, a program folder, and the common database built from schema/ with this
// program's version row at the built version. Service rows point at store.db and head.db
// in the same folder (built from schema/ when a test asks for them with companyDatabases()).
class HostFixture {
public:
    HostFixture();

    // A service row of this program (suite VORLANE, server TOLMSVR).
    void addService(const std::string& co, const std::string& branch, const std::string& category = "",
                    int runInterval = 60);
    void companyDatabases();
    // A ServerSetup with the fixed clock, the drive root and the program folder.
    host::ServerSetup setup(std::shared_ptr<host::View> view) const;

    std::filesystem::path driveRoot() const { return dir.path() / "c"; }
    std::string programFolder() const { return (dir.path() / "prog").string() + "/"; }
    std::filesystem::path commonDb() const { return dir.path() / "db" / "common.db"; }
    std::filesystem::path headDb() const { return dir.path() / "db" / "head.db"; }
    std::filesystem::path storeDb() const { return dir.path() / "db" / "store.db"; }
    std::string dbFolder() const { return (dir.path() / "db").string(); }

    TempDir dir;
    std::shared_ptr<os::FixedClock> clock;
};

}  // namespace testsupport
