#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace os {

// A NaN or an infinity where a number must be written. No column of the suite can hold one,
// and no text stands for it: written as "0" it would store a wrong figure as if it were right.
class NonFiniteNumber : public std::domain_error {
public:
    explicit NonFiniteNumber(const std::string& message) : std::domain_error(message) {}
};

// "NaN", "infinity" or "-infinity", for messages.
std::string nonFiniteName(double value);

// A number as SQL and JSON receive it: fixed notation, at most 15 significant digits,
// "." as separator, no thousands separator, no trailing zeros, never exponent form and
// never the locale's format. 0.000001 gives "0.000001"; 1e20 gives "100000000000000000000".
// Throws NonFiniteNumber for a NaN or an infinity.
std::string formatNumber(double value);

// Whole numbers in plain decimal digits.
std::string formatInteger(long long value);

// Leading and trailing blanks and control characters removed (the suite's Trim).
std::string trim(std::string_view s);
std::string upper(std::string_view s);
std::string lower(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);

// Characters, not bytes: texts are UTF-8 and cut or counted by code point.
std::size_t charLength(std::string_view utf8);
std::string leftChars(std::string_view utf8, std::size_t count);
// Characters [start, start+count) counted from 0; short texts give what there is.
std::string midChars(std::string_view utf8, std::size_t start, std::size_t count);

}  // namespace os
