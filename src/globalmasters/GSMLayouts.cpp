/*
 * Describes four stock tables as data: items, kit components, split codes and selling prices. Each
 * has a constexpr column array private to this source file and a named layout built on it, and
 * stockMaster() hands out the four layouts together. An entry's place in its array is its place in
 * the layout's column sequence, so a column inserted midway shifts those after it. None of the
 * four carries a company or branch column.
 */
#include "globalmasters/GSMLayouts.h"

namespace globalmasters::layouts {

using namespace host::lay;

namespace {

// Items: one row per stock code and link code; no company or branch.
constexpr host::LayoutColumn GSMMasterColumns[] = {
    T("StockCode"), T("LinkCode"), T("StockType"), T("Description1"), T("Description2"), T("VATCode"),
    F("CustomVATRate"), T("DeptCode"), T("SubDept"), T("Category1"), T("Category2"), T("Category3"), T("Category4"),
    T("Supplier"), T("SuppCode"), T("Barcode"), T("Variant"), I("Units"), I("Singles"), I("PackCase"),
    I("CasePall"), I("LoyaltyPnts"), T("PackSize"), F("Weight"), F("TareWeight"), F("ItemLength"), F("ItemBreadth"),
    F("ItemHeight"), T("SerialTrack"), T("LinkedSerial"), T("KitFunction"), T("NegativeQty"), T("ReportingItem"),
    T("PurchaseItem"), T("SaleItem"), T("Inventoryitem"), T("PalletItem"), T("PrintLabel"), T("SaleGroup"),
    T("SplitCodeItem"), F("MiscGP"), I("QtyDecimal"), I("CostDecimal"), I("SellDecimal"), F("SQMBox"),
    T("SizeItem"), T("FabricItem"), T("TileItem"), T("TileBatchTrack"), T("TileSize"), T("TileGrade"),
    T("SCTemplate"), I("LengthColor"), I("LengthSize"), T("Descriptions"), T("Food"), T("KVI"), T("DivertCode"),
    T("ScaleType"), T("ScaleItem"), T("ScalePrice"), T("Status"), T("WeightedItem"), I("WTCaseStart"),
    I("WTCaseLength"), I("WTCaseFactor"), T("LastRecvSupp"), F("LastCostExcl"), F("LastCostIncl"), F("AvgCostExcl"),
    F("AvgCostIncl"), F("BuyCostExcl"), F("BuyCostIncl"), F("ListCostExcl"), F("ListCostIncl"), F("BaseCostExcl"),
    F("BaseCostIncl"), F("CostPlusExcl"), F("CostPlusIncl"), T("CostCode"), T("Property01"), T("Property02"),
    T("Property03"), T("Property04"), T("Property05"), T("Property06"), T("Property07"), T("Property08"),
    T("Property09"), T("Property10"), F("SugSell"), T("ReOrderType"), T("DTODate"), T("DTOTime"), T("DTOUser"),
    T("DTOMacID"), T("Manufacturer"), T("GLSalesAcc"), T("GLExpenseAcc"), T("GLPostGroup"), T("CustomsGroup"),
    F("CustomsRate"), T("PurCardRule"), I("PurCardPrty"), I("AverageSTK"), T("DCItem"), F("ForeignBuyCost"),
    T("ForeignCCY"), T("TDSS"), T("SeasonCode"), T("ChangeSelling"), T("KitPrint"), I("KitBuildPer"), I("ItemID"),
    T("Frequency"), T("OrdCase"), T("Express"), T("IgnorePallet"), T("BinLocation"), F("RebateAvgExcl"),
    F("RebateLastExcl"), T("PromfDate"), T("PromtDate"), T("PromfTime"), T("PromtTime"), F("PromMaxQty"),
    F("PromQtySold"), F("PromMCust"), T("PromPerm"), F("MinQty"), F("MaxQty"), T("CreateDate"), T("CreateTime"),
    T("CreateUser"), T("CreateMacID"), T("DefaultWH"), T("BestBeforeCode"), T("LastCountedDate"), T("LastSaleDate"),
    I("LeadTimeDays"), T("StockTakeDate"), T("Template"), T("SellBelowCost"), T("ExclGRVDisc"), T("Version"),
    T("TelPlate"), F("BCAdjFactor"), T("BCAdjFrom"), T("BCAdjTo"), T("BCPriceIncr"), F("BCAdjFactorPerc"),
    F("BCAdjFactorVal"), T("Description3"), F("AvgSalesQty"), T("OutSesnOrd"), F("DefaultGP"), T("AllowReturns"),
    T("OnlineRange"), T("VirtualCard"), T("UNIPin"), T("DispatchItem"), T("DispatchWH"), I("SellByDays"),
    I("ShelfLifeDays"), T("OEMNumber"), T("KitCostDesc1"), T("KitCostDesc2"), T("KitCostDesc3"), F("KitCost1"),
    F("KitCost2"), F("KitCost3"), F("KitCostFactor"), F("KitWastePerc"), F("KitWeightTol"), T("Notes"),
    T("ExpressItem"), F("BinLocMax"), F("BinLocRate"), T("OnlineURL"), I("WooID"), T("AutoPurOrder"), T("BOMItem"),
    T("BeverageItem"), F("AlcoholVolume"), T("BrandID"), T("CasingTemplate"), T("ContainerID"),
    T("CountryOfOrigin"), T("DefaultLanguage"), T("BriefDescription"), T("IsEnabled"), T("IsHidden"),
    T("IsAlcoholic"), T("IsNarcotic"), T("FriendlyName"), T("PackageID"), I("PalletQuantity"), T("SubBrandID"),
    T("VariableWeight"), T("IsVariant")
};

// Kit components: one row per component (KitStockCode, KitLinkCode) of the kit StockCode.
// The fixed-cost flag travels as a text.
constexpr host::LayoutColumn GSMKitMasterColumns[] = {
    T("StockCode"), T("KitStockCode"), T("KitLinkCode"), F("KitQty"), F("KitlinkQty"), I("KitUnits"), T("DTODate"),
    T("DTOTime"), T("DTOUser"), T("DTOMacID"), T("KitfixedCost")
};

// Split codes of a stock code.
constexpr host::LayoutColumn GSMMstSplitCodesColumns[] = {
    T("StockCode"), I("SplitCode"), T("Description1"), I("Units"), F("PriceExcl"), F("PriceIncl"), T("PromfDate"),
    T("PromtDate"), T("Promftime"), T("Promttime"), F("PrommaxQty"), F("PromQtysold"), F("Prommcust"), T("DTODate"),
    T("DTOTime"), T("DTOUser"), T("DTOMacID")
};

// Selling prices by stock code, link code and price code.
constexpr host::LayoutColumn GSMPriceColumns[] = {
    T("StockCode"), T("LinkCode"), T("PriceCode"), T("Description"), T("FromDate"), T("ToDate"), F("Excl"),
    F("Incl"), F("Mup"), F("Gp"), F("Discp"), F("Discv"), F("Maxdiscp"), F("Maxdiscv"), F("Mingp"), T("Pricerule"),
    T("Rounding"), F("Defaultmup"), F("Defaultgp"), T("DTODate"), T("DTOTime"), T("DTOUser"), T("DTOMacID")
};

}  // namespace

// A const at namespace scope is local to its source file unless an earlier declaration makes it
// extern, so these layouts need such a declaration in the included header before other files can
// link to them.
const host::Layout GSMMaster{"GSMMaster", GSMMasterColumns};
// The kit is identified by its stock code alone, while a component needs both its codes: a kit
// made of item A with link codes L1 and L2 has two rows.
const host::Layout GSMKitMaster{"GSMKitMaster", GSMKitMasterColumns};
// The promotion columns are spelled differently from those of the item table, such as Promftime
// here and PromfTime there, so a lookup that minds case must use the spelling of its own table.
const host::Layout GSMMstSplitCodes{"GSMMstSplitCodes", GSMMstSplitCodesColumns};
// StockCode and LinkCode together point at a row of the item table, and PriceCode tells that
// item's prices apart. An item on two price codes has two rows, each with its own amounts and its
// own from and to dates.
const host::Layout GSMPrice{"GSMPrice", GSMPriceColumns};

// Returns a view that owns nothing, in the order items, kit components, split codes, prices.
// Callers can keep it, since the array behind it lasts until the program ends.
std::span<const host::Layout* const> stockMaster() {
    // The array must be static: a span over an ordinary local array would dangle once the function
    // returned. It stores addresses only, so the layouts are not copied, and a new stock table
    // needs an entry here as well as its own layout.
    static const host::Layout* const layouts[] = {&GSMMaster, &GSMKitMaster, &GSMMstSplitCodes, &GSMPrice};
    return layouts;
}

}  // namespace globalmasters::layouts
