#include "platform/os/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace os {

LocalDateTime SystemClock::now() const {
    auto tp = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(tp);
    std::tm tm{};
    localtime_r(&secs, &tm);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000;
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms)};
}

void SystemClock::pause(std::chrono::milliseconds length) const { std::this_thread::sleep_for(length); }

void FixedClock::advanceSeconds(long long seconds) { t_ = dateTimeAt(secondsOf(t_) + seconds, t_.millisecond); }

}  // namespace os
