#pragma once
#include <string>

namespace os {

// A local calendar date and time of day, as the machine's clock reads it.
struct LocalDateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The clock seam: the server reads local time only through it, so tests can fix the time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
};

// A clock that stands still until told otherwise; tests move it by hand.
class FixedClock : public Clock {
public:
    explicit FixedClock(LocalDateTime t) : t_(t) {}
    LocalDateTime now() const override { return t_; }
    void set(LocalDateTime t) { t_ = t; }
    void advanceSeconds(long long seconds);

private:
    LocalDateTime t_;
};

// "yyyy/mm/dd" and "hh:mm:ss".
std::string formatDate(const LocalDateTime& t);
std::string formatTime(const LocalDateTime& t);

}  // namespace os
