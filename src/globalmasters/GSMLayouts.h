#pragma once
// The global stock master tables' columns in the order the server writes them, each with the
// kind it is read as: text, whole number, floating-point number.
#include <span>

#include "host/copy/Layouts.h"

namespace globalmasters::layouts {

extern const host::Layout GSMMaster;         // 200 columns
extern const host::Layout GSMKitMaster;      // 11
extern const host::Layout GSMMstSplitCodes;  // 17
extern const host::Layout GSMPrice;          // 23

// The layouts above, for the check against the schema.
std::span<const host::Layout* const> stockMaster();

}  // namespace globalmasters::layouts
