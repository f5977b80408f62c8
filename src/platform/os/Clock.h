#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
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
    // Time that passes, from a fixed point of no meaning: unlike now() it never steps, neither for
    // summer time nor for a clock set by hand or by time sync, so the two read together show a
    // step of the local clock as a difference between the times they say passed.
    virtual std::chrono::milliseconds steady() const = 0;
    // The local zone's offset from UTC, in seconds, as it was `secsAgo` seconds before now: what
    // the time-zone data says, so a summer-time step shows here and a clock set by hand does not.
    virtual long long utcOffsetSecs(long long secsAgo) const = 0;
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
    std::chrono::milliseconds steady() const override;
    long long utcOffsetSecs(long long secsAgo) const override;
    void pause(std::chrono::milliseconds length) const override;
    // Counts real time (the steady clock): a change of the wall clock neither hurries nor
    // holds up the work.
    void runEvery(long long seconds, std::stop_token stop, const std::function<void()>& work,
                  const std::function<void()>& started) const override;
};

// A clock that stands still until told otherwise; tests move it by hand. Time that passes moves
// the local clock and the steady one together; a step (set(), or moving back) moves the local
// clock alone, as summer time or a clock set by hand does on a host. runEvery counts the steady
// clock, as SystemClock's does. Moving the clock runs the work of every runEvery loop that falls
// due, on that loop's own thread, and returns only when each such loop has finished its work and
// waits again (or has stopped): after any move everything due at the new time has happened.
// Its zone is UTC until stepZone() moves it.
class FixedClock : public Clock {
public:
    explicit FixedClock(LocalDateTime t) : t_(t) {}
    LocalDateTime now() const override;
    std::chrono::milliseconds steady() const override;
    // The offset stepZone() set last up to that moment of the steady clock.
    long long utcOffsetSecs(long long secsAgo) const override;
    // Returns at once and leaves the time as it is; the pauses asked for add up in paused().
    void pause(std::chrono::milliseconds length) const override;
    void runEvery(long long seconds, std::stop_token stop, const std::function<void()>& work,
                  const std::function<void()>& started) const override;
    // The local clock is set to `t`, a step: no time passes.
    void set(LocalDateTime t);
    // `seconds` pass; a negative count sets the local clock back by as much, a step.
    void advanceSeconds(long long seconds);
    // Time passes until the local clock reads `t`; a `t` before now sets it back, a step.
    void advanceTo(LocalDateTime t);
    // The zone's offset from UTC becomes `offsetSecs` now, and the local clock moves by as much
    // as the offset did: a summer-time step as the host's time-zone data makes it.
    void stepZone(long long offsetSecs);
    std::chrono::milliseconds paused() const;

private:
    void moveTo(std::unique_lock<std::mutex>& lock, LocalDateTime t, bool timePasses);
    long long offsetAt(std::chrono::milliseconds steady) const;  // with m_ held

    mutable std::mutex m_;
    mutable std::condition_variable_any moved_;
    LocalDateTime t_;
    std::chrono::milliseconds steady_{0};
    // The zone's offset from UTC from each steady moment on; 0 before the first step.
    std::map<std::chrono::milliseconds, long long> zone_;
    // When each waiting loop is due next, by the steady clock.
    mutable std::multiset<std::chrono::milliseconds> waiting_;
    mutable int working_ = 0;                  // loops doing their work now
    mutable std::chrono::milliseconds paused_{0};
};

}  // namespace os
