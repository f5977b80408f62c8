#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/ConnectionFactory.h"
#include "platform/os/Clock.h"

namespace host {

// Keeps one cycle's claims young while its rows are dispatched. Another server takes a claim
// older than 900 seconds for abandoned and runs the row itself; a handler may run longer than
// that, and nothing on the pass's own thread can stamp the claims while it does. So a thread of
// its own, on a connection of its own, stamps every claim still this cycle's with the time
// every `intervalSecs` of the clock: one guarded UPDATE of ProcessDate and ProcessTime, never
// a row that was released or taken by another server meanwhile.
//
// The thread touches nothing of the Server: it is given the clock, the connection string and
// options, the WHERE clause of the cycle's claims and the seconds the server's clock runs ahead of
// the local one (process dates are the server's, process times the local clock's; see
// PassClock.h). Each beat stamps the server's date at the moment of the beat: a beat across
// midnight writes the new day, where a claim stamped with the pass's first day would look a day
// old to another server, which would release it and run its row a second time.
// Its failures are kept for the pass, which reports them between rows. Destroying the object
// stops the thread and waits for it; the connection closes with it.
class ClaimHeartbeat {
public:
    ClaimHeartbeat(const os::Clock& clock, long long intervalSecs, std::string connectionString,
                   db::ConnectOptions options, std::string claimsWhere, long long serverLeadSecs);
    ~ClaimHeartbeat();
    ClaimHeartbeat(const ClaimHeartbeat&) = delete;
    ClaimHeartbeat& operator=(const ClaimHeartbeat&) = delete;

    struct Health {
        std::vector<std::string> failures;  // beats that failed since the last call, in order
        bool failing = false;               // the last beat failed: the claims may be going stale
        bool busy = false;                  // ... only because another connection held the database
    };
    Health take();

    // Stamps the claims once, as a beat does, on the caller's connection and thread; throws
    // db::Error when that fails. For a beat the database refused only because it was busy: on
    // SQLite the writer that held it out is often the pass's own connection (a handler's
    // transaction), which cannot hold out its own statement. A stamp that lands keeps the claims.
    void renewOn(db::Connection& connection);

private:
    void beat();
    std::string stampStatement() const;

    const os::Clock& clock_;
    const std::string connectionString_;
    const db::ConnectOptions options_;
    const std::string claimsWhere_;
    const long long serverLeadSecs_;
    std::unique_ptr<db::Connection> connection_;  // the beating thread's only

    std::mutex m_;
    std::vector<std::string> failures_;
    bool failing_ = false;
    bool busy_ = false;
    bool started_ = false;
    std::condition_variable startedCv_;

    std::jthread thread_;  // last: it starts when everything above exists, and stops first
};

}  // namespace host
