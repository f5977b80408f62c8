/*
 * Compares a written row with its source by bringing both values of a pair into one common form
 * and testing those forms for equality.
 */
#include "icdocs/SourceCopy.h"

#include <string>
#include <string_view>

#include "platform/os/Format.h"

namespace icdocs {

namespace {

// Only spaces are dropped, not tabs, and a text of nothing but spaces equals an empty one.
std::string_view withoutTrailingBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

bool sameText(std::string_view written, std::string_view source) {
    return comparedText(written) == comparedText(source);
}

std::string comparedText(std::string_view s) { return os::lower(withoutTrailingBlanks(s)); }

// Comparing the formatted texts absorbs rounding: 0.1 + 0.2 and 0.3 differ as doubles but both
// give 0.3 at 15 digits.
bool sameNumber(double written, double source) { return os::formatNumber(written) == os::formatNumber(source); }

bool carriesSource(const db::Query& written, const db::Query& source, std::initializer_list<CopiedValue> values) {
    for (const CopiedValue& v : values) {
        const bool same = v.number ? sameNumber(written.field(v.written).asFloat(), source.field(v.source).asFloat())
                                   : sameText(written.text(v.written), source.text(v.source));
        if (!same) return false;
    }
    return true;
}

}  // namespace icdocs
