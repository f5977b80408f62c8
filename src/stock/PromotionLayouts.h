#pragma once
// The promotion tables' columns in the order the server writes them, each with the kind it is
// read as. Head office and stores share them; the contract header's file (PromoImage) is no
// column here: it travels as a binary parameter, never in an INSERT.
#include <span>

#include "host/copy/Layouts.h"

namespace stock::layouts {

extern const host::Layout STKCprHdr;      // 18 columns
extern const host::Layout STKCprDet;      // 50
extern const host::Layout STKCprDeb;      // 9
extern const host::Layout STKCprVIPCats;  // 9
extern const host::Layout STKComboHdr;    // 20
extern const host::Layout STKComboDet;    // 26
extern const host::Layout STKVarPromHdr;  // 13
extern const host::Layout STKVarPromDet;  // 10
extern const host::Layout STKQuickScan;   // 10

// Every layout above, for the check against the schema.
std::span<const host::Layout* const> promotions();

}  // namespace stock::layouts
