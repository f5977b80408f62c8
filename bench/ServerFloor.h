#pragma once
// What the floors that mirror a handler share: a Server connected to the run's store and
// head-office files, to build the handler's own statements with before the clock starts, and
// those statements translated and run on the bare SQLite handle, IF EXISTS evaluated there.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "host/copy/ReplaceRows.h"
#include "host/server/Server.h"
#include "platform/db/TsqlTranslator.h"

namespace bench {

// A view that keeps only the first system error report.
class QuietView : public host::View {
public:
    void appendLog(const std::string&) override {}
    void showSystemError(const host::SystemErrorReport& report) override {
        if (error.empty()) error = report.xMessage;
    }
    void showMessage(const std::string&) override {}
    std::string error;
};

// A view that watches a measured pass: whether it logged `drainedText` (its queue ran empty)
// and the first error, a "!" log line or a system error report, which would make the figures
// worthless. With `errorsAfterDrain` false, error lines logged once the queue ran empty are
// not the run's.
class WatchView : public host::View {
public:
    explicit WatchView(std::string drainedText = {}, bool errorsAfterDrain = true)
        : drainedText_(std::move(drainedText)), errorsAfterDrain_(errorsAfterDrain) {}
    void appendLog(const std::string& line) override {
        if (!drainedText_.empty() && line.find(drainedText_) != std::string::npos) drained = true;
        if (line.rfind("!", 0) == 0 && firstError.empty() && (errorsAfterDrain_ || !drained)) firstError = line;
    }
    void showSystemError(const host::SystemErrorReport& report) override {
        if (firstError.empty()) firstError = report.xErrorNo + report.xMessage;
    }
    void showMessage(const std::string&) override {}
    bool drained = false;
    std::string firstError;

private:
    std::string drainedText_;
    bool errorsAfterDrain_;
};

// A Server with store.db and head.db of the folder connected.
std::unique_ptr<host::Server> connectedServer(const std::filesystem::path& folder, std::shared_ptr<QuietView> view);

// A Server as the service pass leaves it before the trigger passes: every handler registered,
// the benchmarks' fixed clock (2026/03/14 10:30), common.db, store.db and head.db of the folder
// connected, logged in as company "01", branch "001". http: the CA file and time-outs of its
// BEES requests; seed: its random numbers' (0: from the clock, as the BEES benchmarks need, whose
// runs all go to one fake BEES server that takes a trace id seen before for a request sent twice).
std::unique_ptr<host::Server> loggedInServer(const std::filesystem::path& folder, std::shared_ptr<host::View> view,
                                             const http::HttpOptions& http = {}, std::uint64_t seed = 4242);

// One statement as the embedded backend runs it.
std::string translated(const std::string& sql);
// Statements as one batch, the way the executors send SQL batch 1.
std::vector<db::tsql::Step> translatedBatch(std::vector<std::string> statements);
// Runs translated steps on the bare handle.
void runSteps(RawDb& db, const std::vector<db::tsql::Step>& steps);
// Reads every row and every column, as the server's result sets do.
void readAll(RawDb& db, const std::string& sql, const std::function<void(sqlite3_stmt*)>& onRow = nullptr);

// The floor of a chunked replacement of `table` (host/copy/ChunkedTransfer.h) from the source of
// `direction` to the other file: its key and row page reads and the table's INSERTs are built
// and translated before the clock starts; then the count, the page reads and, in one
// transaction, the delete and every INSERT (a thousand after each page) run on the bare files.
Timing floorReplacement(const std::filesystem::path& folder, const host::ReplaceTable& table,
                        host::Direction direction);

}  // namespace bench
