#include "platform/os/Clock.h"

#include <chrono>
#include <cstdio>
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

void FixedClock::advanceSeconds(long long seconds) {
    std::tm tm{};
    tm.tm_year = t_.year - 1900;
    tm.tm_mon = t_.month - 1;
    tm.tm_mday = t_.day;
    tm.tm_hour = t_.hour;
    tm.tm_min = t_.minute;
    tm.tm_sec = static_cast<int>(t_.second + seconds);
    // timegm normalises the fields without any time-zone or daylight-saving shift.
    std::time_t secs = timegm(&tm);
    std::tm out{};
    gmtime_r(&secs, &out);
    t_ = {out.tm_year + 1900, out.tm_mon + 1, out.tm_mday, out.tm_hour, out.tm_min, out.tm_sec, t_.millisecond};
}

std::string formatDate(const LocalDateTime& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", t.year, t.month, t.day);
    return buf;
}

std::string formatTime(const LocalDateTime& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

}  // namespace os
