#pragma once
// The stock tables as the stock handlers and uploads write them: chosen from the company
// tables' layouts (host/copy/CompanyTables.h), each naming the columns it leaves out.
#include <span>

#include "host/copy/CompanyTables.h"

namespace stock::layouts {

// The download writes every column of these.
using host::tables::STKAltBarcodes;
using host::tables::STKKitMaster;
using host::tables::STKMstSizes;
using host::tables::STKMstSplitCodes;
using host::tables::STKPrice;

extern const host::Layout STKMaster;         // all but the columns head office's item does not send
extern const host::Layout STKBalance;        // as the download writes it: all but Cases, Weight, SplitQty
extern const host::Layout STKBalanceUpload;  // every column: the uploads carry the store's whole row

// Every layout the stock handlers write, for the check against the schema.
std::span<const host::Layout* const> all();

}  // namespace stock::layouts
