/*
 * Gives the benchmarks their common tools: scratch folders, SQLite files built from the schema, a
 * thin layer over the SQLite C API, process clocks and memory, child processes and the repeat
 * loop. A measured side runs as a child of this same executable: childWords starts it and splits
 * what it printed, readFigure turns each word into a number, and Repeats weighs the two sides'
 * timings against each other. Checked errors end in fail, which exits with status 2, so callers
 * test no results; a child that ends so stops its parent too, through childWords.
 */
#include "BenchSupport.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <ctime>
#include <sstream>
#include <vector>

#include "platform/db/SqliteJournal.h"
#include "platform/db/SqliteRules.h"
#include "support/BuildPaths.h"

namespace bench {

namespace fs = std::filesystem;

// create_directories returns false when the folder already exists, so a name that is taken leads
// to another random one instead of two runs sharing a folder.
Scratch::Scratch(const fs::path& parent) {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = parent / ("tolm-bench-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        if (fs::create_directories(candidate)) {
            path_ = candidate;
            return;
        }
    }
    fail("cannot create a scratch folder under " + parent.string());
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
Scratch::~Scratch() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path defaultScratchParent() {
    std::error_code ec;
    // The folder can exist and still refuse writes, hence the access check before it is chosen.
    if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}

void createDatabase(const fs::path& file, const std::string& kind) {
    fs::path folder = fs::path(buildpaths::SourceDir) / "schema" / kind;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".sql") files.push_back(entry.path());
    // directory_iterator promises no order, so the scripts are sorted before they run.
    std::sort(files.begin(), files.end());
    // The file must exist first: RawDb opens without SQLITE_OPEN_CREATE and fails on a missing
    // one.
    db::createSqliteDatabase(file.string());
    RawDb db(file);
    for (const auto& f : files) {
        std::ifstream in(f);
        std::stringstream text;
        text << in.rdbuf();
        db.script(text.str());
    }
}

// NOMUTEX leaves out SQLite's own locking, so one connection must not be used by two threads at
// once. A failed open normally still yields a handle that holds the error text; it is null only
// when memory ran out.
RawDb::RawDb(const fs::path& file) {
    // The same as the server's own connections.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        fail("cannot open " + file.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
    sqlite3_busy_timeout(db_, 10000);
    run("PRAGMA synchronous=FULL");
    if (db::registerSqliteRules(db_) != SQLITE_OK) fail("cannot register the collation on " + file.string());
}

RawDb::~RawDb() { sqlite3_close_v2(db_); }

// Only the first statement in sql is compiled; script takes several. The statement handed to onRow
// is valid just during that call, so text must be copied out, as columnText does.
void RawDb::each(const std::string& sql, const std::function<void(sqlite3_stmt*)>& onRow) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        fail(std::string(sqlite3_errmsg(db_)) + " in: " + sql.substr(0, 300));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        if (onRow) onRow(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) fail(std::string(sqlite3_errmsg(db_)) + " in: " + sql.substr(0, 300));
}

void RawDb::run(const std::string& sql) { each(sql, nullptr); }

// One step is enough: SQLITE_ROW means a row exists, SQLITE_DONE that none does, and anything else
// is an error.
bool RawDb::hasRow(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        fail(std::string(sqlite3_errmsg(db_)) + " in: " + sql.substr(0, 300));
    int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(std::string(sqlite3_errmsg(db_)) + " in: " + sql.substr(0, 300));
    return rc == SQLITE_ROW;
}

long long RawDb::scalar(const std::string& sql) {
    long long value = 0;
    bool first = true;
    each(sql, [&](sqlite3_stmt* s) {
        if (first) value = sqlite3_column_int64(s, 0);
        first = false;
    });
    return value;
}

void RawDb::script(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied before SQLite's buffer is freed, and both come before fail, which
        // does not return.
        std::string message = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        fail(message);
    }
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    // The text is fetched before its length, because this call may convert the value to UTF-8 and
    // so change the byte count.
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

std::string literal(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

namespace {
// The key carries its colon, so parsing starts right behind it: "VmHWM:   5120 kB" gives 5120, as
// strtol skips the blanks and stops at the unit. Gives -1 when no line starts with the key.
long statusKiB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    std::size_t n = std::char_traits<char>::length(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0) return std::strtol(line.c_str() + n, nullptr, 10);
    return -1;
}
}  // namespace

double Stopwatch::processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long peakRssKiB() { return statusKiB("VmHWM:"); }
long currentRssKiB() { return statusKiB("VmRSS:"); }

void fail(const std::string& message) {
    std::cerr << "bench: " << message << std::endl;
    std::exit(2);
}

std::string figure(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

namespace {

// One argument for the shell popen hands the command to: in single quotes, each inner quote
// closed, escaped and reopened.
std::string shellWord(const std::string& text) {
    // For example, it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

}  // namespace

std::vector<std::string> childWords(const std::vector<std::string>& args, std::size_t count, const std::string& what) {
    // The link is resolved here because inside the shell /proc/self/exe would name the shell.
    std::string command = shellWord(fs::read_symlink("/proc/self/exe").string());
    for (const auto& arg : args) {
        command += ' ';
        command += shellWord(arg);
    }
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) fail(what + " failed: cannot start " + command);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    int status = ::pclose(pipe);
    if (status == -1) fail(what + " failed: cannot wait for " + command);
    if (WIFSIGNALED(status)) fail(what + " failed: killed by signal " + std::to_string(WTERMSIG(status)));
    if (WEXITSTATUS(status) != 0) fail(what + " failed: exit status " + std::to_string(WEXITSTATUS(status)));
    std::vector<std::string> words;
    std::istringstream in(out);
    for (std::string word; in >> word;) words.push_back(word);
    // childFigures indexes the words by position, so the count must match exactly.
    if (words.size() != count)
        fail(what + " printed " + std::to_string(words.size()) + " figures where " + std::to_string(count) +
             " were expected: " + out.substr(0, 300));
    return words;
}

void readFigure(const std::string& word, double& out, const std::string& what) {
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    // Refuses a word with no number at its start and one with anything left over, such as "12.5x".
    if (end == word.c_str() || *end) fail(what + " printed '" + word + "', not a figure");
}

void readFigure(const std::string& word, long& out, const std::string& what) {
    char* end = nullptr;
    out = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end) fail(what + " printed '" + word + "', not a whole number");
}

bool Repeats::more() const {
    if (count_ < least_) return true;
    if (count_ >= MaxRepeats) return false;
    if (floor_.cpu < ShortFloorSeconds && floorCpuSum_ < ShortFloorBudgetSeconds) return true;
    return lastMove_ > SettledMove && count_ < 2 * least_;
}

void Repeats::add(const Timing& server, const Timing& floor) {
    // Taken before the bests change, so that lastMove_ is the shift this repeat caused: from 1.20
    // to 1.10 is 0.10, above SettledMove. The first repeat has nothing to compare with and counts
    // as no move.
    const double before = count_ ? ratio() : 0;
    ++count_;
    server_.keepBest(server);
    floor_.keepBest(floor);
    lastMove_ = count_ > 1 ? std::abs(ratio() - before) : 0;
    floorCpuSum_ += floor.cpu;
    cpuLow_ = std::min(cpuLow_, server.cpu / floor.cpu);
    cpuHigh_ = std::max(cpuHigh_, server.cpu / floor.cpu);
    wallLow_ = std::min(wallLow_, server.wall / floor.wall);
    wallHigh_ = std::max(wallHigh_, server.wall / floor.wall);
}

void Repeats::run(const std::function<Timing(bool server)>& side) {
    while (more()) {
        // count_ is even at the first repeat, so the floor goes first there and the server in the
        // next. Whichever ran first, add receives the server's timing before the floor's.
        const bool serverFirst = this->serverFirst();
        const Timing first = side(serverFirst);
        const Timing second = side(!serverFirst);
        add(serverFirst ? first : second, serverFirst ? second : first);
    }
}

std::string Repeats::spreadText(double low, double high) const {
    // Before the first repeat the limits still hold their starting values, which mean nothing in a
    // table.
    return count() == 0 ? "-" : figure(low, 2) + "-" + figure(high, 2);
}

std::vector<std::string> runArgs(const std::string& run, const fs::path& folder, long n) {
    return {"--run", run, folder.string(), std::to_string(n)};
}

ChildResult childRun(const std::string& run, const std::string& folder, long n) {
    ChildResult r;
    // The variables stand in the order the child prints its figures: CPU, wall, peak.
    childFigures(runArgs(run, folder, n), "run " + run + " of " + std::to_string(n), r.time.cpu,
                 r.time.wall, r.peakKiB);
    return r;
}

}  // namespace bench
