#pragma once
#include <cstdint>
#include <random>
#include <string>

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

// The template filled with random hexadecimal digits: each "x" a digit 0 to f, each "y" one
// of 8, 9, a, b (the RFC 4122 variant), every other character kept. Lower case unless asked.
std::string randomHex(Random& random, std::string pattern, bool upperCase = false);

// A random GUID in its standard text form without braces: upper-case hexadecimal digits in
// groups of 8, 4, 4, 4 and 12 joined by hyphens (version 4, RFC 4122 variant).
std::string newGuid(Random& random);

}  // namespace os
