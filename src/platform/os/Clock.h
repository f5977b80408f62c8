#pragma once
#include <chrono>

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
};

class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
    void pause(std::chrono::milliseconds length) const override;
};

// A clock that stands still until told otherwise; tests move it by hand.
class FixedClock : public Clock {
public:
    explicit FixedClock(LocalDateTime t) : t_(t) {}
    LocalDateTime now() const override { return t_; }
    // Returns at once and leaves the time as it is; the pauses asked for add up in paused().
    void pause(std::chrono::milliseconds length) const override { paused_ += length; }
    void set(LocalDateTime t) { t_ = t; }
    void advanceSeconds(long long seconds);
    std::chrono::milliseconds paused() const { return paused_; }

private:
    LocalDateTime t_;
    mutable std::chrono::milliseconds paused_{0};
};

}  // namespace os
