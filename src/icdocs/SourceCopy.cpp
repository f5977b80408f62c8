#include "icdocs/SourceCopy.h"

#include <string>
#include <string_view>

#include "platform/os/Format.h"

namespace icdocs {

namespace {

std::string_view withoutTrailingBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

bool carriesSource(const db::Query& written, const db::Query& source, std::initializer_list<CopiedValue> values) {
    for (const CopiedValue& v : values) {
        const bool same =
            v.number ? os::formatNumber(written.field(v.written).asFloat()) ==
                           os::formatNumber(source.field(v.source).asFloat())
                     : os::equalsNoCase(withoutTrailingBlanks(written.text(v.written)),
                                        withoutTrailingBlanks(source.text(v.source)));
        if (!same) return false;
    }
    return true;
}

}  // namespace icdocs
