#pragma once
// What the benchmarks share: a scratch folder, databases built from schema/, a bare SQLite
// handle for the floor measurements, a stopwatch and the process's memory figures.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

// The credentials the benchmarks' fake BEES server takes and their BEES clients send.
inline constexpr const char* BeesClientId = "bench-client";
inline constexpr const char* BeesClientSecret = "bench-secret";

// A folder that lives as long as the object. It goes on a memory file system when the
// machine has one, so that what is timed is the work above the disk, not the disk's flushes.
class Scratch {
public:
    explicit Scratch(const std::filesystem::path& parent);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// /dev/shm when it exists, else the system's temporary folder.
std::filesystem::path defaultScratchParent();

// Creates a SQLite file from every file of schema/<kind>/ in name order.
void createDatabase(const std::filesystem::path& file, const std::string& kind);

// A bare SQLite connection with the server's collation and functions registered (the schema
// declares its text columns with that collation, so no connection can do without it).
// Every statement is prepared, stepped and finalized through the C API directly.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& file);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* handle() const { return db_; }
    // Runs one statement, stepping through any rows it returns.
    void run(const std::string& sql);
    // Runs one statement and hands each row to onRow.
    void each(const std::string& sql, const std::function<void(sqlite3_stmt*)>& onRow);
    bool hasRow(const std::string& sql);
    // The first column of the first row as a whole number (0 when there is none).
    long long scalar(const std::string& sql);
    // Several statements of SQLite's own dialect (set-up only).
    void script(const std::string& sql);

private:
    sqlite3* db_ = nullptr;
};

// A column of the current row as text ("" for NULL).
std::string columnText(sqlite3_stmt* stmt, int column);

// SQL text literal: single quotes, inner quotes doubled.
std::string literal(const std::string& text);

// Wall-clock time and the CPU time of this process (user and system). The benchmarks are
// single-threaded and their files live in memory, so CPU time is the work itself; on a busy
// shared machine it is disturbed far less than the wall clock, which also counts the time
// other programs had the processor.
class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()), cpuStart_(processCpuSeconds()) {}
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    double cpuSeconds() const { return processCpuSeconds() - cpuStart_; }
    static double processCpuSeconds();

private:
    std::chrono::steady_clock::time_point start_;
    double cpuStart_;
};

// One timed run: CPU time decides the ratios, the wall clock is shown beside it.
struct Timing {
    double cpu = 1e300, wall = 1e300;
    static Timing of(const Stopwatch& w) { return {w.cpuSeconds(), w.seconds()}; }
    // The better of two runs, each clock on its own.
    void keepBest(const Timing& t) {
        if (t.cpu < cpu) cpu = t.cpu;
        if (t.wall < wall) wall = t.wall;
    }
};

// The repeats behind one ratio of a server side to its floor. Each repeat runs both sides once,
// taking turns at going first (serverFirst), so that neither always meets a warmer machine. The
// ratio is of each side's best CPU time; its spread is the lowest and the highest ratio of one
// repeat's own two runs, which shows how far the machine moved the figure meanwhile.
//
// So that a ratio holds from one run of the benchmark to the next, more repeats are made where
// the usual count is not enough:
// - a floor under ShortFloorSeconds of CPU is over before a few repeats can be sure to meet the
//   machine quiet once: such a ratio is repeated until its floor runs add up to
//   ShortFloorBudgetSeconds (at most MaxRepeats repeats);
// - a repeat that still moved the ratio by more than SettledMove has not found the sides' best
//   yet: one more, up to twice the usual count.
class Repeats {
public:
    static constexpr double ShortFloorSeconds = 0.1;
    static constexpr double ShortFloorBudgetSeconds = 2.0;
    static constexpr int MaxRepeats = 40;
    static constexpr double SettledMove = 0.05;

    // At least `least` repeats.
    explicit Repeats(int least) : least_(least) {}
    // Whether another repeat is due.
    bool more() const;
    bool serverFirst() const { return count_ % 2 == 1; }
    void add(const Timing& server, const Timing& floor);
    // Repeats until no more are due; side(true) runs the server side once, side(false) the floor.
    void run(const std::function<Timing(bool server)>& side);

    int count() const { return count_; }
    const Timing& server() const { return server_; }  // the best of each clock
    const Timing& floor() const { return floor_; }
    double ratio() const { return server_.cpu / floor_.cpu; }
    double wallRatio() const { return server_.wall / floor_.wall; }
    // "1.02-1.11", of the CPU ratios (or the wall-clock ones) of single repeats.
    std::string spread() const { return spreadText(cpuLow_, cpuHigh_); }
    std::string wallSpread() const { return spreadText(wallLow_, wallHigh_); }

private:
    std::string spreadText(double low, double high) const;

    int least_;
    int count_ = 0;
    Timing server_, floor_;
    double floorCpuSum_ = 0;
    double lastMove_ = 0;  // how far the last repeat moved the ratio
    double cpuLow_ = 1e300, cpuHigh_ = 0, wallLow_ = 1e300, wallHigh_ = 0;
};

// Resident memory of this process from /proc/self/status: VmHWM (the peak so far) and VmRSS,
// in KiB.
long peakRssKiB();
long currentRssKiB();

// Stops the benchmark with a message on standard error.
[[noreturn]] void fail(const std::string& message);

// A figure for the result tables, in fixed notation with this many decimals.
std::string figure(double value, int decimals);

// Runs this program again as "<self> <args...>" (each argument passed as it is, whatever it
// holds) and reads what it printed on standard output: whitespace-separated figures, one for
// each variable of `out` (a double or a long), in order. Stops the benchmark with a message
// that starts with `what` (the run, e.g. "server drain of 1000 rows") when the child cannot
// start, exits other than 0, or prints another count of figures or a word that is not one. Each measured side runs in a child of its own, so that its peak
// memory is its own and not the set-up's or an earlier side's.
template <class... Out>
void childFigures(const std::vector<std::string>& args, const std::string& what, Out&... out);

// The arguments of the usual measured side: "--run <run> <folder> <n>".
std::vector<std::string> runArgs(const std::string& run, const std::filesystem::path& folder, long n);

// A run that prints CPU seconds, wall seconds and VmHWM.
struct ChildResult {
    Timing time;
    long peakKiB = 0;  // VmHWM after the run
};
ChildResult childRun(const std::string& run, const std::string& folder, long n);

// What childFigures is made of.
std::vector<std::string> childWords(const std::vector<std::string>& args, std::size_t count, const std::string& what);
void readFigure(const std::string& word, double& out, const std::string& what);
void readFigure(const std::string& word, long& out, const std::string& what);

template <class... Out>
void childFigures(const std::vector<std::string>& args, const std::string& what, Out&... out) {
    const std::vector<std::string> words = childWords(args, sizeof...(Out), what);
    std::size_t i = 0;
    (readFigure(words[i++], out, what), ...);
}

}  // namespace bench
