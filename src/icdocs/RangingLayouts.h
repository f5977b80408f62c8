#pragma once
// The stock rows ranging writes at head office and at the branch, chosen from the company
// tables' layouts (host/copy/CompanyTables.h), each naming the columns it leaves out.
#include <span>

#include "host/copy/CompanyTables.h"

namespace icdocs::ranging {

// Ranging writes every column of these.
using host::tables::STKAltBarcodes;
using host::tables::STKPrice;

extern const host::Layout STKMaster;         // every column, in the ranging's own order
extern const host::Layout STKKitMaster;      // all but the branch's kit costing and production flag
extern const host::Layout STKMstSplitCodes;  // all but LinkCode
extern const host::Layout STKBalance;        // all but SplitQty

// Every layout ranging writes, for the check against the schema.
std::span<const host::Layout* const> all();

}  // namespace icdocs::ranging
