#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "platform/os/Clock.h"
#include "platform/os/Format.h"

using namespace os;

// The test clock moves as a host's clock does: time passing moves the local clock and the steady
// one together, a step (summer time, a clock set by hand) the local clock alone. Work counted in
// time (the claims' keeper) goes by the steady clock, as on a host: a step forward does not hurry
// it, nor a step back hold it up.
TEST(FixedClock, AStepMovesTheLocalClockAloneAndWorkCountsTheTimeThatPassed) {
    FixedClock clock{{2026, 3, 29, 1, 58, 0, 0}};
    std::atomic<int> beats = 0;
    std::latch counting(1);
    std::jthread keeper([&](std::stop_token stop) {
        clock.runEvery(300, stop, [&] { ++beats; }, [&] { counting.count_down(); });
    });
    counting.wait();
    auto read = [&] { return formatTime(clock.now()) + " " + std::to_string(clock.steady().count() / 1000) + " s"; };

    clock.advanceSeconds(120);
    EXPECT_EQ(read(), "02:00:00 120 s");
    clock.set({2026, 3, 29, 3, 0, 0, 0});
    EXPECT_EQ(read(), "03:00:00 120 s");
    EXPECT_EQ(beats, 0);
    clock.advanceSeconds(179);
    EXPECT_EQ(beats, 0);
    clock.advanceTo({2026, 3, 29, 3, 3, 0, 0});
    EXPECT_EQ(read(), "03:03:00 300 s");
    EXPECT_EQ(beats, 1);
    clock.advanceSeconds(-3600);  // set back: no time passes
    EXPECT_EQ(read(), "02:03:00 300 s");
    clock.advanceTo({2026, 3, 29, 2, 8, 0, 0});
    EXPECT_EQ(beats, 2);
}
