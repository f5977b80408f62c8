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
