#pragma once
#include <array>
#include <string>

namespace host {

// The work variables through which look-ups hand back several values. One-based, as the
// system numbers them: WorkStr[1]..WorkStr[15], WorkInt[1]..[12], WorkDbl[1]..[12],
// WorkBool[1]..[6]; index 0 is unused.
struct WorkVars {
    std::array<std::string, 16> WorkStr{};
    std::array<long long, 13> WorkInt{};
    std::array<double, 13> WorkDbl{};
    std::array<bool, 7> WorkBool{};
};

}  // namespace host
