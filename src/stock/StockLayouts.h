#pragma once
// The stock tables' columns in the order the server writes them, each with the kind it is
// read as: text, whole number, floating-point number. Every stock handler and upload that
// reads or writes these tables builds its statements from here.
#include <span>

#include "host/Layouts.h"

namespace stock::layouts {

extern const host::Layout STKMaster;         // 198 columns
extern const host::Layout STKBalance;        // 60 columns, as the download writes them
extern const host::Layout STKBalanceUpload;  // 63: the same and Cases, Weight, SplitQty
extern const host::Layout STKKitMaster;      // 15
extern const host::Layout STKMstSplitCodes;  // 20
extern const host::Layout STKMstSizes;       // 11
extern const host::Layout STKPrice;          // 26

// Every layout above, for the check against the schema.
std::span<const host::Layout* const> all();

}  // namespace stock::layouts
