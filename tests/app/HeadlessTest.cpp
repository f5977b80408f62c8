/*
 * Starts the built server as a child process and checks its command line, start-up, stop on a
 * signal and exit status from the outside. A ServerProcess spawns the program with chosen
 * arguments and environment, and gathers standard output in one string that the tests search. A
 * test that expects a running server waits for a log line, sends a signal, then calls wait(); the
 * others go straight to wait(). The exit status, the full output and the error file are settled
 * only after wait() returns, so checks on them follow it.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/BuildInfo.h"
#include "platform/os/MachineIdentity.h"
#include "support/BuildPaths.h"
#include "support/TestSupport.h"

// POSIX has the program declare this itself; the constructor copies the child's environment from
// it.
extern char** environ;

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// A run of the built tolmsvr: standard output through a pipe (read as the test needs it),
// standard error into a file. A process still running when the object goes is killed and
// reaped, so no test leaves one behind.
class ServerProcess {
public:
    ServerProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                  const fs::path& stderrFile)
        : stderrFile_(stderrFile) {
        int fds[2];
        // fds[0] is the read end, kept by the test; fds[1] is the write end, which becomes the
        // child's standard output.
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // File actions run in the child in the order added, so the write end is duplicated onto
        // standard output before the original descriptors are closed.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<std::string> argStore{buildpaths::ServerExe};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // argv holds bare pointers into argStore, so the store must be complete first: a later
        // insert could move the strings and leave the pointers dangling. The same holds for
        // envStore and envp below.
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStore;
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("TOLM_", 0) != 0) envStore.push_back(v);  // only what the test gives
        }
        envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
        // posix_spawn returns the error number instead of setting errno, and takes the path as
        // given, with no PATH search.
        int rc = posix_spawn(&pid_, buildpaths::ServerExe, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its copy of the write end: while it stays open, read() never
        // reports the end of output and wait() would hang.
        close(fds[1]);
        out_ = fds[0];
        if (rc != 0) {
            // A constructor that throws gets no destructor call, so the read end is closed here.
            close(out_);
            throw std::runtime_error("cannot start " + std::string(buildpaths::ServerExe));
        }
    }

    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int status;
            waitpid(pid_, &status, 0);
        }
        if (out_ >= 0) close(out_);
    }

    // Reads standard output until a line holding the text has arrived; false at its end.
    bool waitForLine(const std::string& text) {
        while (true) {
            // Each pass rescans the whole output, so a line that arrived before the call counts
            // too. Only finished lines are matched: if "Starting Ser" comes in one read and
            // "ver....\n" in the next, the first pass finds no newline and reads on, and the
            // second matches.
            std::size_t from = 0, nl;
            while ((nl = output.find('\n', from)) != std::string::npos) {
                if (output.substr(from, nl - from).find(text) != std::string::npos) return true;
                from = nl + 1;
            }
            if (!readMore()) return false;
        }
    }

    // Call this before wait(), which resets pid_ to -1.
    void signal(int sig) { kill(pid_, sig); }

    // Reads the rest of standard output and returns the exit status (-1: not a normal exit).
    int wait() {
        // Output is drained before waitpid: a child blocked on a full pipe could not exit, and
        // both sides would wait for ever.
        while (readMore()) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        // The process is reaped and its number may be reused, so the destructor must no longer
        // kill it.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string errors() const {
        std::ifstream in(stderrFile_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string output;

private:
    bool readMore() {
        char buf[4096];
        ssize_t n;
        // A read interrupted by a signal is retried; the end of output and any other error both
        // return false.
        do n = read(out_, buf, sizeof buf);
        while (n < 0 && errno == EINTR);
        if (n <= 0) return false;
        output.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    fs::path stderrFile_;
};

// Options naming the test machine: the drive root on the command line, the program folder
// through its environment variable.
std::vector<std::string> headless(const HostFixture& m, std::vector<std::string> args) {
    std::vector<std::string> all{"--headless", "--drive-root", m.driveRoot().string()};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

std::vector<std::string> env(const HostFixture& m) { return {"TOLM_PROGRAM_FOLDER=" + m.programFolder()}; }

}  // namespace

TEST(Headless, ServesUntilAStopSignalAndExitsCleanly) {
    struct Case {
        std::vector<std::string> args;
        int signal;
    } cases[] = {
        {{"CO", "01", "001", "AUTO"}, SIGTERM},
        {{"CAT", "A"}, SIGINT},  // without AUTO: nobody can press Start, so it starts anyway
        {{}, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        HostFixture m;
        m.addService("01", "001", "A");
        // An old version and blank fields are planted so that the checks below pass only if the
        // server rewrote the row.
        exec(m.commonDb(), "UPDATE vcVersions SET Version = '0.0.1', LastPCName = '', Lastupd = ''");
        ServerProcess p(headless(m, c.args), env(m), m.dir.path() / "stderr.txt");

        ASSERT_TRUE(p.waitForLine("Starting Server....")) << p.output << p.errors();
        EXPECT_NE(p.output.find("Connected to Common DB"), std::string::npos);
        // The log format: mark, direction, [mm/dd-hh:nn:ss], two blanks, the text.
        EXPECT_TRUE(std::regex_search(p.output, std::regex(R"((^|\n) -> \[\d\d/\d\d-\d\d:\d\d:\d\d\]  Starting Server\.\.\.\.\n)")))
            << p.output;
        auto row = select(m.commonDb(), "SELECT Version, LastPCName, Lastupd FROM vcVersions");
        EXPECT_EQ(*row.rows[0][0], build::ProgramVersion);
        EXPECT_EQ(*row.rows[0][1], os::mid_GetComputerName());
        // Only the length is checked: ten characters, as in 2026/06/01.
        EXPECT_EQ(row.rows[0][2]->size(), 10u);
        EXPECT_TRUE(fs::is_directory(m.programFolder() + "SQL"));

        p.signal(c.signal);
        // A server killed by the signal instead of handling it would give -1 here, not 0.
        EXPECT_EQ(p.wait(), 0) << p.errors();
        EXPECT_NE(p.output.find("Stopping Server...."), std::string::npos);
        EXPECT_NE(p.output.find("Server Stopped"), std::string::npos);
        EXPECT_EQ(p.errors(), "");
    }
}

TEST(Headless, StartUpFailuresEndWithANonZeroStatusAfterTheirReport) {
    struct Case {
        const char* name;
        std::function<void(HostFixture&)> prepare;
        std::string shown;  // on standard error
    } cases[] = {
        {"no configuration file", [](HostFixture& m) { fs::remove_all(m.driveRoot()); }, "System Error 500001"},
        {"common database unreachable", [](HostFixture& m) { fs::remove(m.commonDb()); }, "System Error 999992"},
        {"no version row", [](HostFixture& m) { exec(m.commonDb(), "DELETE FROM vcVersions"); },
         "No VERSION Data Found for Program : Pelomar"},
        {"older program", [](HostFixture& m) { exec(m.commonDb(), "UPDATE vcVersions SET Version = '999.0.0'"); },
         "This Program is Older than the System Version."},
        {"no service row", [](HostFixture& m) { exec(m.commonDb(), "DELETE FROM vcServicesIC"); },
         "[MAIN000-Read_Services] NO Company/Branch Settings found : 01/001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostFixture m;
        m.addService("01", "001");
        // The fault is made after the fixture and its service row exist, so each case breaks one
        // thing in a working set-up.
        c.prepare(m);
        ServerProcess p(headless(m, {"CO", "01", "001", "AUTO"}), env(m), m.dir.path() / "stderr.txt");
        // No signal is sent: the program must end by itself, or this call keeps waiting.
        EXPECT_EQ(p.wait(), 1);
        EXPECT_NE(p.errors().find(c.shown), std::string::npos) << p.errors();
        EXPECT_EQ(p.output.find("Starting Server...."), std::string::npos);
    }
}

TEST(Headless, CommandLineOptions) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> out;  // each on standard output
        std::string err;               // on standard error
    } cases[] = {
        {{"--help"},
         0,
         {"--headless", "--drive-root", "TOLM_DRIVE_ROOT", "--program-folder", "TOLM_PROGRAM_FOLDER", "--odbc-driver",
          "CO COMPANY BRANCH [AUTO]", "starts at once"},
         ""},
        {{"--version"}, 0, {std::string("tolmsvr ") + build::ProgramVersion + "\n"}, ""},
        {{"--headless", "--bogus"}, 2, {}, "unknown option --bogus"},
        {{"--headless", "--drive-root"}, 2, {}, "needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        // The cases share one error file; it is truncated at each start, so no earlier message
        // carries over.
        ServerProcess p(c.args, {}, dir.path() / "stderr.txt");
        EXPECT_EQ(p.wait(), c.status);
        for (const auto& text : c.out) EXPECT_NE(p.output.find(text), std::string::npos) << p.output;
        // An empty text is found in any string, so silence needs its own exact comparison.
        if (c.err.empty())
            EXPECT_EQ(p.errors(), "");
        else
            EXPECT_NE(p.errors().find(c.err), std::string::npos) << p.errors();
    }
}

TEST(Headless, DriveRootAndStatementLogFromTheEnvironment) {
    HostFixture m;
    m.addService("01", "001");
    const auto log = m.dir.path() / "statements.log";
    // No --drive-root here: the drive root comes from the environment alone.
    ServerProcess p({"--headless", "CO", "01", "001", "AUTO"},
                    {"TOLM_DRIVE_ROOT=" + m.driveRoot().string(), "TOLM_PROGRAM_FOLDER=" + m.programFolder(),
                     "TOLM_STATEMENT_LOG=" + log.string()},
                    m.dir.path() / "stderr.txt");
    ASSERT_TRUE(p.waitForLine("Starting Server....")) << p.errors();
    p.signal(SIGTERM);
    EXPECT_EQ(p.wait(), 0);
    // The start-up's reads of the common database, named by the program's command line.
    auto records = testsupport::statementLogRecords(log);
    ASSERT_FALSE(records.empty());
    EXPECT_NE(records[0].source.find("tolmsvr --headless CO 01 001 AUTO"), std::string::npos) << records[0].source;
}
