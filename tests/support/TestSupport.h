#pragma once
// Shared fixtures: temporary folders, a recording view, SQLite databases built from
// schema/, and a Server wired to a common, a head-office and a store database.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/Server.h"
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

    // True when some log line contains the text.
    bool logged(const std::string& text) const;
    std::string allLog() const;

    std::vector<std::string> log;
    std::vector<host::SystemErrorReport> reports;
    std::vector<std::string> messages;
};

// Creates (or extends) a SQLite database file from every file of schema/<kind>/ ("common"
// or "company") in name order.
void createDatabase(const std::filesystem::path& file, const std::string& kind);

// Direct access to a database file, beside the server's own connections.
std::unique_ptr<db::SqliteConnection> openRaw(const std::filesystem::path& file);
void exec(const std::filesystem::path& file, const std::string& sql);
db::ResultSet select(const std::filesystem::path& file, const std::string& sql);
// The first column of the first row, or "" when there is none.
std::string scalar(const std::filesystem::path& file, const std::string& sql);

// A company and branch in a company database: a SysCompany row (unless the company has one
// already) named "<co> Company" and a SysBranch row named "<co> <branch> Branch".
void seedCompany(const std::filesystem::path& file, const std::string& co, const std::string& branch);

// 2026/03/14 10:30:00 unless a test sets another time.
os::LocalDateTime defaultTime();

// A Server with a recording view and a fixed clock, its program folder (with SQL/) and drive
// root inside a temporary folder, and three SQLite databases built from schema/:
// common.db, head.db (head office) and store.db. connect() opens them as the service pass
// does (common from the configuration, store and head office by their connect routines).
class ServerFixture {
public:
    explicit ServerFixture(os::LocalDateTime now = defaultTime(), std::uint64_t seed = 12345);

    // Opens the common, store and head-office connections; asserts they open.
    void connect();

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

    TempDir dir;
    std::shared_ptr<RecordingView> recording;
    std::shared_ptr<os::FixedClock> fixedClock;
    std::unique_ptr<host::Server> server;
};

}  // namespace testsupport
