/*
 * Draws whole numbers from a 64-bit Mersenne Twister and fills text patterns with them; every
 * digit drawn advances the caller's generator.
 */
#include "platform/os/Random.h"

#include <chrono>

namespace os {

Random Random::fromClock() {
    return Random(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                  static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

long long Random::between(long long low, long long high) {
    // An empty or reversed range gives low without drawing. The distribution includes both ends,
    // hence high - 1.
    if (high <= low) return low;
    std::uniform_int_distribution<long long> dist(low, high - 1);
    return dist(engine_);
}

std::string randomHex(Random& random, std::string pattern, bool upperCase) {
    const char* hex = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    for (char& c : pattern) {
        // For "y", a draw of 13 gives (13 & 3) | 8 = 9.
        if (c == 'x') c = hex[random.between(0, 16)];
        else if (c == 'y') c = hex[(random.between(0, 16) & 3) | 8];
    }
    return pattern;
}

std::string newGuid(Random& random) { return randomHex(random, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", true); }

}  // namespace os
