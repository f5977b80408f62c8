#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace bees {

using Json = nlohmann::ordered_json;  // members stay in the order they were added

// Compact JSON text as BEES receives it: pure ASCII, every character below 32 or above 127
// written as \uXXXX per UTF-16 unit (so a line feed is \u000a, not \n), invalid UTF-8
// replaced by U+FFFD, numbers in fixed notation with at most 15 significant digits.
std::string jsonText(const Json& value);
// One text as a JSON string in the same form, appended to out.
void appendJsonString(std::string& out, const std::string& text);

}  // namespace bees
