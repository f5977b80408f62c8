/*
 * Runs T-SQL batches on a SqliteLink. Text is logged, translated into steps and checked for
 * unknown procedures before the first step touches the database. runAll then decides whether the
 * steps need a transaction of their own, and runStep carries out each one, calling itself for the
 * branch an IF EXISTS takes. The link alone holds the open and transaction state, so the methods
 * here ask it each time.
 */
#include "platform/db/TranslatingConnection.h"


#include "platform/db/Error.h"
#include "platform/db/ParameterMarkers.h"
#include "platform/db/Procedures.h"

namespace db {

namespace {

// Walks both branches of an IF EXISTS, though only one will run, so an unknown procedure is
// refused whatever the data holds and before anything is written.
void checkProcedures(const std::vector<tsql::Step>& steps) {
    for (const tsql::Step& s : steps) {
        if (s.kind == tsql::Step::Kind::Exec && !findProcedure(s.procedure)) throw Unsupported("EXEC " + s.procedure);
        checkProcedures(s.whenTrue);
        checkProcedures(s.whenFalse);
    }
}

// A lone statement is atomic by itself; an IF EXISTS is a read and a write and needs the
// transaction to keep them together.
bool selfContained(const std::vector<tsql::Step>& steps) {
    return steps.size() == 1 && steps[0].kind != tsql::Step::Kind::IfExists;
}

}  // namespace

TranslatingConnection::TranslatingConnection(std::unique_ptr<SqliteLink> link, const os::Clock* clock,
                                             std::string description, std::unique_ptr<StatementLog> log)
    : link_(std::move(link)), clock_(clock), description_(std::move(description)), log_(std::move(log)) {}

void TranslatingConnection::begin() {
    // Transactions do not nest: a second begin is refused before it reaches the link.
    if (link_->inTransaction()) throw Error("A transaction is already open");
    link_->begin();
}

void TranslatingConnection::commit() {
    if (!link_->inTransaction()) throw Error("No transaction is open");
    link_->commit();
}

void TranslatingConnection::checkOpen() const {
    if (!link_->isOpen()) throw Error("Connection is closed", Error::Cause::ConnectionLost);
}

tsql::NowText TranslatingConnection::now() const {
    // The time is read when the translator calls this function, not when it is made. It captures
    // this, so it must not outlive the connection.
    return [this] {
        os::LocalDateTime t = (clock_ ? *clock_ : static_cast<const os::Clock&>(systemClock_)).now();
        return os::formatDate(t) + " " + os::formatTime(t);
    };
}

std::vector<tsql::Step> TranslatingConnection::prepare(const char* kind, const std::string& text,
                                                       const std::vector<std::string>& boundNames) const {
    // Checked first, so a batch sent to a closed connection is not logged as if it had been sent.
    checkOpen();
    // Before translation, so that what the translator refuses is kept too.
    if (log_) log_->write(kind, text);
    std::vector<tsql::Step> steps = tsql::translateBatch(text, now(), boundNames);
    checkProcedures(steps);
    return steps;
}

std::int64_t TranslatingConnection::execute(const std::string& batch) {
    std::vector<tsql::Step> steps = prepare("batch", batch);
    return runAll(steps, nullptr);
}

std::int64_t TranslatingConnection::executeLines(const std::vector<std::string>& lines) {
    checkOpen();
    // The same order as prepare(): open check, log, translation, procedure check. The lines are
    // joined only when a log is kept.
    if (log_) log_->write("batch", joinLines(lines));
    // Steps may refer to the text of the lines instead of owning it, so the lines must stay
    // unchanged until runAll returns.
    std::vector<tsql::Step> steps = tsql::translateLines(lines, now());
    checkProcedures(steps);
    return runAll(steps, nullptr);
}

std::int64_t TranslatingConnection::execute(const std::string& sql, const std::vector<Parameter>& params) {
    std::vector<std::string> names;
    for (const Parameter& p : params) names.push_back(p.name);
    // The translator gets the names so that it can tell the bound markers in the text.
    std::vector<tsql::Step> steps = prepare("bound", sql, names);
    // A value goes with one statement the link runs as it stands; an IF EXISTS or a procedure
    // is carried out here, statement by statement, and has no place to put it.
    if (steps.size() != 1 || steps[0].kind != tsql::Step::Kind::Sql)
        throw Unsupported("parameters on anything but a single INSERT, UPDATE or DELETE");
    // The link knows only "?" markers, so the named ones are rewritten, and the values are then
    // put in the order those markers need.
    PositionalStatement statement = positionalMarkers(steps[0].sql, params);
    return link_->runBound(statement.sql, orderedValues(statement, params));
}

ResultSet TranslatingConnection::query(const std::string& sql) {
    std::vector<tsql::Step> steps = prepare("query", sql);
    ResultSet result;
    runAll(steps, &result);
    return result;
}

std::int64_t TranslatingConnection::runAll(const std::vector<tsql::Step>& steps, ResultSet* result) {
    bool haveResult = false;
    std::int64_t changed = 0;
    if (steps.empty()) return changed;
    // Inside the caller's transaction nothing is begun or rolled back here: after a failure the
    // earlier steps stay pending, and the caller decides.
    if (link_->inTransaction() || selfContained(steps)) {
        // Each step overwrites the count: two UPDATEs changing 5 and 2 rows return 2.
        for (const tsql::Step& s : steps) changed = runStep(s, result, haveResult);
        return changed;
    }
    link_->begin();
    try {
        for (const tsql::Step& s : steps) changed = runStep(s, result, haveResult);
        // Inside the try, so that a failed commit is rolled back too and does not leave the
        // transaction open for the next batch.
        link_->commit();
        return changed;
    } catch (...) {
        link_->rollback();
        throw;
    }
}

std::int64_t TranslatingConnection::runStep(const tsql::Step& step, ResultSet* result, bool& haveResult) {
    switch (step.kind) {
        case tsql::Step::Kind::Sql: {
            // A statement kept in its line is copied for the link one at a time, never the
            // whole batch at once.
            std::string copy;
            if (!step.kept.empty()) copy = step.kept;
            const std::string& sql = step.kept.empty() ? step.sql : copy;
            // Once a result is kept, later statements go through run() and their rows are dropped.
            if (result && !haveResult) {
                // A query's caller reads rows, not counts.
                ResultSet r = link_->fetch(sql);
                // Columns decide, not rows: a SELECT that finds nothing is still the result, while
                // an INSERT before it leaves the place free.
                if (!r.columns.empty()) {
                    *result = std::move(r);
                    haveResult = true;
                }
                return 0;
            }
            return link_->run(sql);
        }
        case tsql::Step::Kind::IfExists: {
            // The condition is evaluated when its step is reached, so it sees what earlier steps
            // of the batch wrote.
            const auto& branch = link_->hasRow(std::string(step.text())) ? step.whenTrue : step.whenFalse;
            std::int64_t changed = 0;
            // haveResult is passed on by reference, so a result found in the branch also counts
            // for the steps after the IF.
            for (const tsql::Step& s : branch) changed = runStep(s, result, haveResult);
            return changed;
        }
        case tsql::Step::Kind::Exec: {
            // Not null here, since checkProcedures refused unknown names before any step ran.
            const Procedure* p = findProcedure(step.procedure);
            ResultSet r = p->run(*link_, step.arguments);
            if (result && !haveResult && !r.columns.empty()) {
                *result = std::move(r);
                haveResult = true;
            }
            return 0;
        }
    }
    return 0;
}

}  // namespace db
