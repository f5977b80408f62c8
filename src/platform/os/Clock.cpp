/*
 * Tells the time and runs periodic work, once on the machine's clocks and once on a clock moved by
 * hand. In the latter, loops and the moving thread meet through m_ and moved_: a move changes the
 * time, wakes the loops and waits until none is working or due. A loop therefore enters its due
 * time in waiting_ before it reports itself started.
 */
#include "platform/os/Clock.h"

#include <chrono>
#include <ctime>
#include <iterator>
#include <thread>

namespace os {

LocalDateTime SystemClock::now() const {
    // Seconds and milliseconds come from this one reading, so they cannot fall on different sides
    // of a second.
    auto tp = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(tp);
    std::tm tm{};
    localtime_r(&secs, &tm);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000;
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms)};
}

std::chrono::milliseconds SystemClock::steady() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

long long SystemClock::utcOffsetSecs(long long secsAgo) const {
    const std::time_t at = std::time(nullptr) - static_cast<std::time_t>(secsAgo);
    std::tm tm{};
    localtime_r(&at, &tm);
    return tm.tm_gmtoff;
}

void SystemClock::pause(std::chrono::milliseconds length) const { std::this_thread::sleep_for(length); }

void SystemClock::runEvery(long long seconds, std::stop_token stop, const std::function<void()>& work,
                           const std::function<void()>& started) const {
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock<std::mutex> lock(m);
    auto due = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    if (started) started();
    while (true) {
        // Wakes early only for a stop request.
        cv.wait_until(lock, stop, due, [] { return false; });
        if (stop.stop_requested()) return;
        // Counted from the start of the work: at 60 seconds, work of 20 leaves a wait of 40. Work
        // that overruns is followed at once by one more run, and missed turns are not made up.
        due = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        lock.unlock();
        work();
        lock.lock();
    }
}

LocalDateTime FixedClock::now() const {
    std::lock_guard<std::mutex> lock(m_);
    return t_;
}

std::chrono::milliseconds FixedClock::steady() const {
    std::lock_guard<std::mutex> lock(m_);
    return steady_;
}

long long FixedClock::utcOffsetSecs(long long secsAgo) const {
    std::lock_guard<std::mutex> lock(m_);
    return offsetAt(steady_ - std::chrono::seconds(secsAgo));
}

long long FixedClock::offsetAt(std::chrono::milliseconds steady) const {
    // The step in force is the last one at or before the moment, the entry just ahead of the first
    // later one.
    auto after = zone_.upper_bound(steady);
    return after == zone_.begin() ? 0 : std::prev(after)->second;
}

void FixedClock::pause(std::chrono::milliseconds length) const {
    std::lock_guard<std::mutex> lock(m_);
    paused_ += length;
}

std::chrono::milliseconds FixedClock::paused() const {
    std::lock_guard<std::mutex> lock(m_);
    return paused_;
}

void FixedClock::runEvery(long long seconds, std::stop_token stop, const std::function<void()>& work,
                          const std::function<void()>& started) const {
    std::unique_lock<std::mutex> lock(m_);
    const std::chrono::milliseconds every = std::chrono::seconds(seconds);
    std::chrono::milliseconds due = steady_ + every;
    // Loops may share a due time, so each keeps the iterator to its own entry and erases just that
    // one.
    auto place = waiting_.insert(due);
    // Called with m_ held, so it must not call back into this clock.
    if (started) started();
    while (true) {
        moved_.wait(lock, stop, [&] { return steady_ >= due; });
        waiting_.erase(place);
        if (stop.stop_requested()) {
            moved_.notify_all();
            return;
        }
        // Raised under the same lock that removed the waiting entry, so a mover never sees the
        // loop as neither waiting nor working. The work may read the clock, but must not move it:
        // the move would wait for this very work to end.
        ++working_;
        lock.unlock();
        try {
            work();
        } catch (...) {
            // The count must drop here too, or the mover would wait forever.
            lock.lock();
            --working_;
            moved_.notify_all();
            throw;
        }
        lock.lock();
        --working_;
        // Counted from the present time: with an interval of 10, a move from 0 to 35 runs the work
        // once and sets the next for 45.
        due = steady_ + every;
        place = waiting_.insert(due);
        moved_.notify_all();
    }
}

void FixedClock::moveTo(std::unique_lock<std::mutex>& lock, LocalDateTime t, bool timePasses) {
    const long long passed = millisecondsOf(t) - millisecondsOf(t_);
    t_ = t;
    if (timePasses && passed > 0) steady_ += std::chrono::milliseconds(passed);
    moved_.notify_all();
    // The set is sorted, so its first entry is the earliest due time. Waiting releases the lock,
    // which lets the loops run.
    moved_.wait(lock, [&] { return working_ == 0 && (waiting_.empty() || *waiting_.begin() > steady_); });
}

void FixedClock::set(LocalDateTime t) {
    std::unique_lock<std::mutex> lock(m_);
    moveTo(lock, t, false);
}

void FixedClock::stepZone(long long offsetSecs) {
    std::unique_lock<std::mutex> lock(m_);
    // Read before the new entry is stored, as a second step at the same moment overwrites the
    // first. Going from 3600 to 7200 moves the local clock on by 3600.
    const long long before = offsetAt(steady_);
    zone_[steady_] = offsetSecs;
    moveTo(lock, dateTimeAt(secondsOf(t_) + offsetSecs - before, t_.millisecond), false);
}

void FixedClock::advanceSeconds(long long seconds) {
    std::unique_lock<std::mutex> lock(m_);
    moveTo(lock, dateTimeAt(secondsOf(t_) + seconds, t_.millisecond), true);
}

void FixedClock::advanceTo(LocalDateTime t) {
    std::unique_lock<std::mutex> lock(m_);
    moveTo(lock, t, true);
}

}  // namespace os
