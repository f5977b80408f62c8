#pragma once
#include <cstdint>
#include <random>

namespace os {

// The pseudo-random generator seam; seeded from the clock in production, fixed in tests.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    static Random fromClock();
    // A uniform whole number in [low, high).
    long long between(long long low, long long high);

private:
    std::mt19937_64 engine_;
};

}  // namespace os
