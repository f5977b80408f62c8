/*
 * Defines the column lists of the contract, combo, variant and quick-scan tables and wraps each in
 * a layout under its table name. The arrays hold the columns, the layouts further down refer to
 * them, and promotions() hands out the layouts as one list. All of it is constant data, so there
 * is nothing to set up or release. The order inside an array is the order of writing, so a new
 * column belongs at its place in that order.
 */
#include "stock/PromotionLayouts.h"

namespace stock::layouts {

using namespace host::lay;

namespace {

// contractHeader finds Source and OnlineRange in this list by exact name to give them fixed
// values. Renaming either one here would still compile but would leave that column with the value
// read.
constexpr host::LayoutColumn STKCprHdrColumns[] = {
    T("CO"), T("Branch"), T("CprNo"), T("Description"), T("FromDate"), T("ToDate"), T("CprType"), T("Scale"),
    T("PriceRule"), T("VIPProgressLevel"), T("DTODate"), T("DTOTime"), T("DTOUser"), T("DTOMacID"),
    T("Source"), T("OnlineRange"), T("Status"), T("PromoColour")
};
// The header's file goes to head office beside the header, in a statement of its own, never
// inside the header's INSERT; the download does not carry it.
constexpr std::string_view STKCprHdrLeftOut[] = {"PromoImage"};

// The sales figures sit in the same row as the prices and quantities, so replacing a contract's
// lines replaces both together.
constexpr host::LayoutColumn STKCprDetColumns[] = {
    T("CO"), T("Branch"), T("CprNo"), T("StockCode"), T("LinkCode"), T("Description1"), F("FromQty"),
    F("ToQty"), T("PrCode"), F("DiscountPerc"), F("PriceExcl"), F("PriceIncl"), F("MinBuy"), F("MaxQty"),
    T("FreeStockCode"), T("FreeLinkCode"), T("FreeDescription1"), F("FreeQty"), F("FreePer"),
    F("LastCostExcl"), F("LastCostIncl"), F("AvgCostExcl"), F("AvgCostIncl"), F("BuyCostExcl"),
    F("BuyCostIncl"), F("RebAmnt"), F("SalesQty"), F("SalesExcl"), F("SalesIncl"), F("SalesCostExcl"),
    F("SalesProfit"), F("SalesVAT"), F("SalesRebate"), I("PageNo"), T("SpotNo"), T("ScaleRange"), I("Units"),
    T("VATCode"), T("ProductionDate"), I("DealRangeDays"), I("LoyaltyPnts"), F("PriceDiscount"),
    F("VoucherDiscount"), T("SpifPromo"), F("SpifAmount"), T("SellBelowCost"), T("DTODate"), T("DTOTime"),
    T("DTOUser"), T("DTOMacID")
};

constexpr host::LayoutColumn STKCprDebColumns[] = {
    T("CO"), T("Branch"), T("CprNo"), T("Account"), T("Name"), T("DTODate"), T("DTOTime"), T("DTOUser"),
    T("DTOMacID")
};

// The contract number is spelled CPRNo here and CprNo in the other contract tables; a comparison
// of column names that minds letter case must use this form.
constexpr host::LayoutColumn STKCprVIPCatsColumns[] = {
    T("CO"), T("Branch"), T("CPRNo"), T("VIPCatCode"), T("Description"), T("DTODate"), T("DTOTime"),
    T("DTOUser"), T("DTOMacID")
};

constexpr host::LayoutColumn STKComboHdrColumns[] = {
    T("CO"), T("Branch"), I("ComboNo"), T("Description"), T("FromDate"), T("ToDate"), F("SellExcl"),
    F("SellIncl"), F("CostExcl"), F("CostIncl"), F("DefSellExcl"), F("DefSellIncl"), I("MaxCust"), T("Status"),
    T("CostOverride"), T("PromoColour"), T("DTODate"), T("DTOTime"), T("DTOUser"), T("DTOMacID")
};

constexpr host::LayoutColumn STKComboDetColumns[] = {
    T("CO"), T("Branch"), I("ComboNo"), T("StockCode"), T("LinkCode"), T("VariantCode"), T("Description"),
    F("Quantity"), F("CostExcl"), F("CostIncl"), F("TotCostExcl"), F("TotCostIncl"), F("PercOfTotal"),
    F("SellExcl"), F("SellIncl"), F("TotalExcl"), F("TotalIncl"), F("DefSellExcl"), F("DefSellIncl"),
    T("CostOverride"), F("OverCostExcl"), F("OverCostIncl"), T("DTODate"), T("DTOTime"), T("DTOUser"),
    T("DTOMacID")
};

constexpr host::LayoutColumn STKVarPromHdrColumns[] = {
    T("CO"), T("Branch"), I("VarPromNo"), T("Description"), T("FromDate"), T("ToDate"), T("VIPProgressLevel"),
    T("PromoColour"), T("DTODate"), T("DTOTime"), T("DTOUser"), T("DTOMacID"), T("VarPromType")
};

constexpr host::LayoutColumn STKVarPromDetColumns[] = {
    T("CO"), T("Branch"), I("VarPromNo"), T("VariantCode"), F("FromQty"), F("ToQty"), T("PriceCode"),
    F("Excl"), F("Incl"), T("VATCode")
};

// There is no promotion number in this table. A key of company and branch, as keyOf gives without
// a number column, therefore covers a branch's whole list.
constexpr host::LayoutColumn STKQuickScanColumns[] = {
    T("CO"), T("Branch"), I("ButtonSeq"), T("StockCode"), T("LinkCode"), T("Description1"), T("ShortName"),
    I("ImageIndex"), F("Quantity"), I("SplitCode")
};

// The addresses can be taken before the definitions below because the header declares the layouts
// extern. A new layout must be added here as well, or promotions() will not report it.
constexpr const host::Layout* All[] = {&STKCprHdr,   &STKCprDet,     &STKCprDeb,     &STKCprVIPCats, &STKComboHdr,
                                       &STKComboDet, &STKVarPromHdr, &STKVarPromDet, &STKQuickScan};

}  // namespace

// The extern declarations in the header also give these const objects external linkage; without
// them each would be private to this source. Only this layout names a left-out column.
const host::Layout STKCprHdr{"STKCprHdr", STKCprHdrColumns, STKCprHdrLeftOut};
const host::Layout STKCprDet{"STKCprDet", STKCprDetColumns};
const host::Layout STKCprDeb{"STKCprDeb", STKCprDebColumns};
const host::Layout STKCprVIPCats{"STKCprVIPCats", STKCprVIPCatsColumns};
const host::Layout STKComboHdr{"STKComboHdr", STKComboHdrColumns};
const host::Layout STKComboDet{"STKComboDet", STKComboDetColumns};
const host::Layout STKVarPromHdr{"STKVarPromHdr", STKVarPromHdrColumns};
const host::Layout STKVarPromDet{"STKVarPromDet", STKVarPromDetColumns};
const host::Layout STKQuickScan{"STKQuickScan", STKQuickScanColumns};

// The span refers to a static array, so callers may keep it for the life of the program.
std::span<const host::Layout* const> promotions() { return All; }

}  // namespace stock::layouts
