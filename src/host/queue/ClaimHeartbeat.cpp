#include "host/queue/ClaimHeartbeat.h"

#include <chrono>
#include <exception>

#include "host/queue/PassClock.h"
#include "platform/db/Error.h"

namespace host {

ClaimHeartbeat::ClaimHeartbeat(const os::Clock& clock, long long intervalSecs, std::string connectionString,
                               db::ConnectOptions options, std::string claimsWhere, long long serverLeadSecs)
    : clock_(clock),
      connectionString_(std::move(connectionString)),
      options_(std::move(options)),
      claimsWhere_(std::move(claimsWhere)),
      serverLeadSecs_(serverLeadSecs) {
    thread_ = std::jthread([this, intervalSecs](std::stop_token stop) {
        // `started` runs inside the clock: it may touch only this object's own lock.
        clock_.runEvery(intervalSecs, stop, [this] { beat(); }, [this] {
            std::lock_guard<std::mutex> lock(m_);
            started_ = true;
            startedCv_.notify_all();
        });
        connection_.reset();
    });
    // The interval counts from here: a clock moved after the constructor returns finds the
    // first beat already waiting for its time.
    std::unique_lock<std::mutex> lock(m_);
    startedCv_.wait(lock, [this] { return started_; });
}

ClaimHeartbeat::~ClaimHeartbeat() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
}

ClaimHeartbeat::Health ClaimHeartbeat::take() {
    std::lock_guard<std::mutex> lock(m_);
    Health health{std::move(failures_), failing_, busy_};
    failures_.clear();
    return health;
}

std::string ClaimHeartbeat::stampStatement() const {
    return "UPDATE SVRTrig SET " + stampColumns(clock_.now(), serverLeadSecs_) + claimsWhere_;
}

void ClaimHeartbeat::renewOn(db::Connection& connection) {
    connection.execute(stampStatement());
    std::lock_guard<std::mutex> lock(m_);
    failing_ = false;
    busy_ = false;
}

void ClaimHeartbeat::beat() {
    try {
        // Opened at the first beat: a pass that ends sooner costs no connection.
        if (!connection_ || !connection_->connected()) connection_ = db::openConnection(connectionString_, options_);
        connection_->execute(stampStatement());
        std::lock_guard<std::mutex> lock(m_);
        failing_ = false;
        busy_ = false;
    } catch (const std::exception& e) {
        connection_.reset();  // the next beat connects afresh
        const auto* error = dynamic_cast<const db::Error*>(&e);
        std::lock_guard<std::mutex> lock(m_);
        failures_.push_back(e.what());
        failing_ = true;
        busy_ = error && error->cause() == db::Error::Cause::Busy;
    }
}

}  // namespace host
