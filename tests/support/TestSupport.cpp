/*
 * Gives each test its own folder, its own SQLite databases and a server set up to use them.
 * Databases are copied from templates that are built from schema/ once per process, and the
 * helpers that read or write them go through withDatabase, which uses a connection kept for that
 * file or opens one for the call. ServerFixture builds a server and its three databases but leaves
 * connecting and logging in to the test, in that order. HostFixture prepares the machine
 * configuration and service rows from which a host starts instead. Set-up failures are thrown, so
 * a test stops where the cause is.
 */
#include "support/TestSupport.h"

#include "app/RegisterHandlers.h"
#include "host/login/LoginCompany.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "platform/BuildInfo.h"
#include "platform/db/SqliteJournal.h"
#include "platform/db/StatementLog.h"
#include "support/BuildPaths.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace testsupport {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() /
                             ("tolm-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        // False means that the folder exists already, so another name is tried; taking only a
        // folder created here keeps two tests from sharing one. Other errors are thrown by the
        // call itself.
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The form with an error code is used because a destructor must not throw; a folder that
    // cannot be removed is left behind.
    fs::remove_all(path_, ec);
}

bool RecordingView::logged(const std::string& text) const {
    // Tests name a logged text as the server writes it; the log shows its control characters
    // escaped.
    const std::string shown = host::escapeLogText(text);
    // The text may stand anywhere within a single log entry; a text spread over two entries is not
    // found.
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(shown) != std::string::npos; });
}

std::string RecordingView::allLog() const {
    std::string all;
    for (const auto& l : log) all += l + "\n";
    return all;
}

namespace {

// Runs every file of schema/<kind>/ in name order into a new file.
void buildFromSchema(const fs::path& file, const std::string& kind) {
    fs::path folder = fs::path(buildpaths::SourceDir) / "schema" / kind;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".sql") files.push_back(entry.path());
    // A directory is listed in no particular order, so the sort is what lets a later script rely
    // on the tables of an earlier one.
    std::sort(files.begin(), files.end());
    db::createSqliteDatabase(file.string());
    auto connection = openRaw(file);
    // One transaction for the whole schema: statement by statement, each CREATE would wait
    // for its own sync to disk.
    connection->executeScript("BEGIN");
    for (const auto& f : files) {
        std::ifstream in(f);
        std::stringstream text;
        text << in.rdbuf();
        connection->executeScript(text.str());
    }
    // The commit has to come first, since SQLite refuses a checkpoint while the same connection
    // has a write transaction open.
    connection->executeScript("COMMIT");
    // Everything into the main file, so that the file alone is the whole database.
    connection->executeScript("PRAGMA wal_checkpoint(TRUNCATE)");
}

// Running the schema is most of what a fixture costs, and a table test builds dozens of
// fixtures of three databases each. So each kind is built once per process, closed, and kept
// as the bytes of its file; every database after that is a copy. The copy is made after the
// builder's connection closed and checkpointed, so the main file holds every page, and its
// header keeps the WAL mode the server requires. The bytes live in memory rather than in a
// folder: a test that crashes or is killed on its time-out leaves nothing behind.
class SchemaTemplates {
public:
    const std::string& bytes(const std::string& kind) {
        // The lock is held through the build as well, so a second thread asking for the same kind
        // waits for the first build instead of starting its own.
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = built_.find(kind);
        if (found == built_.end()) found = built_.emplace(kind, build(kind)).first;
        // The reference stays valid after the lock is released: a std::map does not move its
        // entries, and nothing here erases or changes one.
        return found->second;
    }

private:
    static std::string build(const std::string& kind) {
        TempDir dir;
        fs::path file = dir.path() / (kind + ".db");
        buildFromSchema(file, kind);
        fs::path log = file;
        log += "-wal";
        std::error_code ec;
        // A log that is absent or empty passes. If its size cannot be read, file_size gives its
        // largest value, which is not zero, so that case is thrown as well.
        if (fs::exists(log) && fs::file_size(log, ec) != 0)
            throw std::runtime_error("the " + kind + " template kept a write-ahead log after closing");
        std::ifstream in(file, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        if (!in) throw std::runtime_error("cannot read the " + kind + " template");
        return content.str();
    }

    std::mutex mutex_;
    std::map<std::string, std::string> built_;
};

}  // namespace

void createDatabase(const fs::path& file, const std::string& kind) {
    // One instance serves the whole process; a local static is also initialized once when several
    // threads arrive together.
    static SchemaTemplates templates;
    const std::string& bytes = templates.bytes(kind);
    fs::create_directories(file.parent_path());
    // Without this check the stream below would silently empty a database that a test has already
    // filled.
    if (fs::exists(file)) throw std::runtime_error("the database " + file.string() + " exists already");
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, because a full disk may show only when the last buffered bytes are
    // written out.
    out.close();
    if (!out) throw std::runtime_error("cannot write the database " + file.string());
}

std::unique_ptr<db::SqliteConnection> openRaw(const fs::path& file) {
    return std::make_unique<db::SqliteConnection>(file.string(), nullptr);
}

namespace {

// A connection kept open for a fixture's database, used by one call at a time.
struct KeptConnection {
    // Held while a call uses the connection. It is separate from the lock of the list, so a long
    // query on one file does not hold up calls on another.
    std::mutex use;
    std::unique_ptr<db::SqliteConnection> connection;  // opened at first use
};

// The kept connections by file, for whichever thread of a test asks.
class KeptConnections {
public:
    void keep(const fs::path& file) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only an entry is made here; the file need not exist yet, as the connection is opened at
        // first use. Keeping the same file again replaces the entry with a fresh one.
        kept_[key(file)] = std::make_shared<KeptConnection>();
    }
    void release(const fs::path& file) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Removes the list's share only. A call that has already found the entry holds its own
        // share, so the connection closes after that call has ended.
        kept_.erase(key(file));
    }
    std::shared_ptr<KeptConnection> find(const fs::path& file) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = kept_.find(key(file));
        return found == kept_.end() ? nullptr : found->second;
    }

private:
    // Different spellings of a path, such as "a/./b.db" and "a/b.db", give one key. The disk is
    // not consulted, so symbolic links are not resolved.
    static std::string key(const fs::path& file) { return file.lexically_normal().string(); }
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<KeptConnection>> kept_;
};

KeptConnections& keptConnections() {
    static KeptConnections kept;
    return kept;
}

}  // namespace

void withDatabase(const fs::path& file, const std::function<void(db::SqliteConnection&)>& use) {
    const std::shared_ptr<KeptConnection> kept = keptConnections().find(file);
    if (!kept) {
        // The temporary connection lives until the end of this statement, so it is closed again
        // once the callback has returned or thrown.
        use(*openRaw(file));
        return;
    }
    // The callback must not call withDatabase, or a helper built on it, for the same kept file:
    // this mutex is not recursive and the thread would wait for itself.
    std::lock_guard<std::mutex> lock(kept->use);
    if (!kept->connection) kept->connection = openRaw(file);
    try {
        use(*kept->connection);
    } catch (...) {
        // Closed, as a connection of the call's own would be: whatever the failure left open
        // is undone.
        kept->connection.reset();
        throw;
    }
}

void exec(const fs::path& file, const std::string& sql) {
    withDatabase(file, [&](db::SqliteConnection& c) { c.execute(sql); });
}

db::ResultSet select(const fs::path& file, const std::string& sql) {
    db::ResultSet rows;
    // The result is moved out of the callback, so the rows can be read after the connection is
    // released or closed.
    withDatabase(file, [&](db::SqliteConnection& c) { rows = c.query(sql); });
    return rows;
}

std::string scalar(const fs::path& file, const std::string& sql) {
    auto rs = select(file, sql);
    // No row, a row without cells and NULL all give the empty text, so a caller cannot tell them
    // from an empty value.
    if (rs.rows.empty() || rs.rows[0].empty() || !rs.rows[0][0]) return "";
    return *rs.rows[0][0];
}

void seedCompany(const fs::path& file, const std::string& co, const std::string& branch) {
    // The company is added only if it is not there yet, so one company can be seeded with several
    // branches. The branch row below is inserted on each call.
    exec(file, "INSERT INTO SysCompany (CO, COName) SELECT " + host::quoted(co) + ", " + host::quoted(co + " Company") +
                   " WHERE NOT EXISTS (SELECT 1 FROM SysCompany WHERE CO = " + host::quoted(co) + ")");
    exec(file, "INSERT INTO SysBranch (CO, Branch, BRName) VALUES (" + host::quoted(co) + ", " + host::quoted(branch) +
                   ", " + host::quoted(co + " " + branch + " Branch") + ")");
}

std::vector<StatementRecord> statementLogRecords(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<StatementRecord> records;
    const std::string mark = "\x1etolmsvr-statement ";
    // Each record is a header line holding the mark, the length of the text, the kind, the process
    // and the source, followed by the text and a line end. The text is taken by its length, not by
    // searching for a line end, since a statement may span lines. The log has to be whole:
    // anything between records, or a record cut off, is thrown with its byte position.
    for (std::size_t at = 0; at < all.size();) {
        std::size_t eol = all.find('\n', at);
        if (all.compare(at, mark.size(), mark) != 0 || eol == std::string::npos)
            throw std::runtime_error("no record header at byte " + std::to_string(at));
        std::istringstream header(all.substr(at + mark.size(), eol - at - mark.size()));
        std::size_t bytes = 0;
        StatementRecord r;
        header >> bytes >> r.kind >> r.pid;
        // The source is read last and takes the rest of the line, so it may contain spaces.
        std::getline(header >> std::ws, r.source);
        // An empty source leaves the stream both at its end and failed, which is accepted; a
        // failure before the end, such as a length that is not a number, is not.
        if (!header.eof() && header.fail()) throw std::runtime_error("a broken record header at byte " + std::to_string(at));
        if (eol + 1 + bytes >= all.size() || all[eol + 1 + bytes] != '\n')
            throw std::runtime_error("a record cut short at byte " + std::to_string(at));
        r.text = all.substr(eol + 1, bytes);
        records.push_back(std::move(r));
        // Steps over the header's line end, the text and the text's own line end. With the header
        // ending at byte 30 and a text of 5 bytes, the text fills bytes 31 to 35, its line end is
        // byte 36 and the next record starts at 37.
        at = eol + 2 + bytes;
    }
    return records;
}

os::LocalDateTime defaultTime() { return {2026, 3, 14, 10, 30, 0, 700}; }

std::string connectorOf(Backend backend) { return backend == Backend::Odbc ? "SQLITEODBC" : "SQLITE"; }
std::string backendName(Backend backend) { return backend == Backend::Odbc ? "Odbc" : "Native"; }

ServerFixture::ServerFixture(os::LocalDateTime now, std::uint64_t seed, http::HttpOptions http)
    : ServerFixture(Backend::Native, now, seed, std::move(http)) {}

ServerFixture::ServerFixture(Backend kind, os::LocalDateTime now, std::uint64_t seed, http::HttpOptions http)
    : ServerFixture(kind, std::make_shared<os::FixedClock>(now), seed, std::move(http)) {}

ServerFixture::ServerFixture(std::shared_ptr<os::FixedClock> clock, std::uint64_t seed)
    : ServerFixture(Backend::Native, std::move(clock), seed, {}) {}

// The other constructors end here. The server is made before its databases exist, which works
// because making it only fills in settings; the files must be there by the time connect is called.
ServerFixture::ServerFixture(Backend kind, std::shared_ptr<os::FixedClock> clock, std::uint64_t seed,
                             http::HttpOptions http)
    : backend(kind), recording(std::make_shared<RecordingView>()), fixedClock(std::move(clock)) {
    fs::create_directories(dir.path() / "prog" / "SQL");
    fs::create_directories(dir.path() / "c");
    host::ServerSetup setup;
    setup.clock = fixedClock;
    setup.view = recording;
    setup.seed = seed;
    setup.programFolder = (dir.path() / "prog").string() + "/";
    setup.driveRoot = (dir.path() / "c").string();
    setup.registerHandlers = app::registerAllHandlers;
    setup.http = std::move(http);
    setup.statementLog = db::statementLogFromEnvironment();
    makeServer(setup);
    createDatabase(commonDb(), "common");
    createDatabase(headDb(), "company");
    createDatabase(storeDb(), "company");
}

// Replaces any server the fixture had, so the settings below are given anew each time.
// Connections, logins and fields set on the former server do not carry over.
void ServerFixture::makeServer(const host::ServerSetup& setup) {
    server = std::make_unique<host::Server>(setup);
    server->MachineID = "TESTPC";
    server->ProgramVersion = "1.00.00";
    server->SuiteCode = "VLX";
    server->Config.CommonConnector = connector();
    server->Config.CommonHost = dbFolder();
    server->Config.CommonDBName = "common.db";
}

void ServerFixture::connect() { connectDatabases(dbFolder()); }

void ServerFixture::keepDatabasesOpen() {
    const std::vector<fs::path> files{commonDb(), headDb(), storeDb()};
    for (const fs::path& file : files) keptConnections().keep(file);
    // The pointer is null, yet a shared_ptr given a deleter still runs it when the last owner
    // goes, which ties the release to the fixture's lifetime. The list is captured by value, so
    // the deleter does not reach into the fixture.
    kept_ = std::shared_ptr<void>(nullptr, [files](void*) {
        for (const fs::path& file : files) keptConnections().release(file);
    });
}

void ServerFixture::logStatementsTo(const fs::path& file) {
    // Taken from the current server before it is replaced, so that clock, view, seed and folders
    // stay the same. Since the new server is not connected, call this before connect and login.
    host::ServerSetup setup = server->setup();
    setup.statementLog = file.string();
    makeServer(setup);
}

void ServerFixture::connectAsStoreOf(const ServerFixture& headOffice, const std::string& co, const std::string& branch) {
    // Common and store databases are this fixture's own, while the head office is the other
    // fixture's file, so that fixture must outlive the connection. This fixture's own head.db
    // stays unused by the server.
    connectDatabases(headOffice.dbFolder());
    host::Server& s = *server;
    s.ServiceCO = co;
    s.ServiceBranch = branch;
    s.HQHost = "hqhost";
    s.HQDBase = "hqdb";
    // Ending the names with the branch tells several stores of one head office apart: branch "002"
    // is "storehost002" and "storedb002".
    s.VlxHost = "storehost" + branch;
    s.VlxDBase = "storedb" + branch;
    s.ProgramUser = "ZODERO";
}

void ServerFixture::connectDatabases(const std::string& headOfficeFolder) {
    // Each failure is thrown with the name of the database in front, and the first one ends the
    // sequence, leaving the later databases unconnected.
    if (!server->cData.ConnectDB_Common()) throw std::runtime_error("common: " + server->LastErrorText);
    if (!server->gData.ConnectDB_VLX(connector(), dbFolder(), "store.db", "", ""))
        throw std::runtime_error("store: " + server->LastErrorText);
    if (!server->gData.ConnectDB_Remote(connector(), headOfficeFolder, "head.db", "", ""))
        throw std::runtime_error("head office: " + server->LastErrorText);
}

void ServerFixture::login(const std::string& co, const std::string& branch) {
    if (!host::Login_Company(*server, co, branch))
        throw std::runtime_error("login " + co + "/" + branch + ": " + server->LastErrorText);
}

void writeMachineConfig(const fs::path& driveRoot, const std::string& text) {
    // The folder is the fixed place below the drive root where the configuration is put; a file
    // already there is overwritten.
    fs::path folder = driveRoot / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16";
    fs::create_directories(folder);
    std::ofstream(folder / "MSHelp16.cnf", std::ios::binary) << text;
}

HostFixture::HostFixture() : clock(std::make_shared<os::FixedClock>(defaultTime())) {
    fs::create_directories(dir.path() / "prog");
    // The configuration names the common database before the file is created just below, so both
    // must agree on the folder and on the name common.db.
    writeMachineConfig(driveRoot(), "[Common]\r\nConnector=SQLITE\r\nHost=" + dbFolder() + "\r\nDBName=common.db\r\n");
    createDatabase(commonDb(), "common");
    // The version comes from the build itself, so the row still matches the program when the
    // version number changes.
    exec(commonDb(), std::string("INSERT INTO vcVersions (PgmName, Version, Description) VALUES ('Pelomar', '") +
                         build::ProgramVersion + "', 'Pelomar Synchronisation Server')");
}

// Services differ only in company, branch, category and interval; all of them point at the same
// store.db and head.db in the fixture's folder. The values are joined into the SQL as they stand,
// so they must not contain a quote.
void HostFixture::addService(const std::string& co, const std::string& branch, const std::string& category,
                             int runInterval) {
    exec(commonDb(),
         "INSERT INTO vcServicesIC (Suite, SvrName, SvrCatCode, CO, Branch, LocDBConnector, LocDBHost, LocDBDBase, "
         "RemDBConnector, RemDBHost, RemDBDBase, StartTime, EndTime, RunInterval0) VALUES ('VORLANE', 'TOLMSVR', '" +
             category + "', '" + co + "', '" + branch + "', 'SQLITE', '" + dbFolder() + "', 'store.db', 'SQLITE', '" +
             dbFolder() + "', 'head.db', '00:00:00', '23:59:59', " + std::to_string(runInterval) + ")");
}

// Kept out of the constructor, so a test can also run with these files absent. A second call
// throws, because createDatabase refuses a file that exists.
void HostFixture::companyDatabases() {
    createDatabase(storeDb(), "company");
    createDatabase(headDb(), "company");
}

host::ServerSetup HostFixture::setup(std::shared_ptr<host::View> view) const {
    host::ServerSetup s;
    // The clock is shared with the fixture, not copied, so each setup made here runs on the same
    // one. The constant seed likewise gives each of them the same start.
    s.clock = clock;
    s.view = std::move(view);
    s.seed = 12345;
    s.programFolder = programFolder();
    s.driveRoot = driveRoot().string();
    s.registerHandlers = app::registerAllHandlers;
    s.statementLog = db::statementLogFromEnvironment();
    return s;
}

}  // namespace testsupport
