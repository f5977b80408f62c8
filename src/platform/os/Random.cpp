#include "platform/os/Random.h"

#include <chrono>

namespace os {

Random Random::fromClock() {
    return Random(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                  static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

long long Random::between(long long low, long long high) {
    if (high <= low) return low;
    std::uniform_int_distribution<long long> dist(low, high - 1);
    return dist(engine_);
}

}  // namespace os
