#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <stop_token>

#include "platform/os/Calendar.h"

namespace os {

// The clock seam: the server reads local time and waits only through it, so tests can fix
// the time and need not sleep.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
    // Holds the calling thread for about that long.
    virtual void pause(std::chrono::milliseconds length) const = 0;
    // Runs `work` on the calling thread every `seconds` of this clock's time, the first time
    // `seconds` after the call, until `stop` is requested; returns then. `started` is called
    // once, as soon as the loop counts its time, so that another thread can wait for that
    // before it moves on. Work that throws ends the loop with its exception.
    virtual void runEvery(long long seconds, std::stop_token stop, const std::function<void()>& work,
                          const std::function<void()>& started) const = 0;
};

class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
    void pause(std::chrono::milliseconds length) const override;
    // Counts real time (the steady clock): a change of the wall clock neither hurries nor
    // holds up the work.
    void runEvery(long long seconds, std::stop_token stop, const std::function<void()>& work,
                  const std::function<void()>& started) const override;
};

// A clock that stands still until told otherwise; tests move it by hand. Moving it runs the
// work of every runEvery loop that falls due, on that loop's own thread, and returns only when
// each such loop has finished its work and waits again (or has stopped): after set() or
// advanceSeconds() everything due at the new time has happened.
class FixedClock : public Clock {
public:
    explicit FixedClock(LocalDateTime t) : t_(t) {}
    LocalDateTime now() const override;
    // Returns at once and leaves the time as it is; the pauses asked for add up in paused().
    void pause(std::chrono::milliseconds length) const override;
    void runEvery(long long seconds, std::stop_token stop, const std::function<void()>& work,
                  const std::function<void()>& started) const override;
    void set(LocalDateTime t);
    void advanceSeconds(long long seconds);
    std::chrono::milliseconds paused() const;

private:
    void settle(std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_;
    mutable std::condition_variable_any moved_;
    LocalDateTime t_;
    mutable std::multiset<long long> waiting_;  // when each waiting loop is due next
    mutable int working_ = 0;                  // loops doing their work now
    mutable std::chrono::milliseconds paused_{0};
};

}  // namespace os
