#pragma once
// The company tables that more than one part of the server writes, each with every one of its
// columns (RecID aside) in the table's own order and with the kind it is read and written as:
// text, whole number (i), floating-point number (f). A statement that writes fewer columns or
// another order chooses them from here by name (host/copy/Layouts.h) and names what it leaves out;
// a test holds these layouts and every statement's choice against schema/.
#include <array>
#include <span>
#include <string>

#include "host/copy/Layouts.h"
#include "host/writers/Upsert.h"

namespace host {

struct Server;

namespace tables {

namespace columns {

using lay::F;
using lay::I;
using lay::T;

// Item master: one row per company, branch, stock code and link code.
inline constexpr auto STKMaster = std::to_array<LayoutColumn>({
    T("CO"), T("Branch"), T("StockType"), T("StockCode"), T("LinkCode"), T("Description1"), T("Description2"),
    T("VATCode"), T("DeptCode"), T("SubDept"), T("Category1"), T("Category2"), T("Category3"), T("Category4"),
    T("Supplier"), T("SuppCode"), T("BarCode"), T("Variant"), I("Units"), I("Singles"), I("PackCase"),
    I("CasePall"), F("Weight"), T("Binlocation"), F("ItemLength"), F("ItemBreadth"), F("ItemHeight"),
    T("SerialTrack"), T("LinkedSerial"), T("KitFunction"), T("NegativeQty"), T("PurchaseItem"), T("SaleItem"),
    T("InventoryItem"), T("PrintLabel"), F("MiscGP"), I("QtyDecimal"), I("CostDecimal"), I("SellDecimal"),
    F("SqmBox"), T("TileSize"), T("TileGrade"), T("SCTemplate"), I("LengthColor"), I("LengthSize"),
    T("Descriptions"), T("Food"), T("KVI"), T("DivertCode"), T("ScaleType"), T("Status"), I("WTCaseStart"),
    I("WTCaseLength"), I("WTCaseFactor"), F("LastCostExcl"), F("LastCostIncl"), F("AvgCostExcl"), F("AvgCostIncl"),
    F("BuyCostExcl"), F("BuyCostIncl"), F("RebateAvgExcl"), F("RebateLastExcl"), T("CostCode"), T("Property01"),
    T("Property02"), T("Property03"), T("Property04"), T("Property05"), T("Property06"), T("Property07"),
    T("Property08"), T("Property09"), T("Property10"), T("PromFDate"), T("PromTDate"), T("PromFTime"),
    T("PromTTime"), F("PromMaxQty"), F("PromQtySold"), F("PromMCust"), T("PromPerm"), F("SugSell"), F("MinQty"),
    F("MaxQty"), T("ReOrderType"), T("DTODate"), T("DTOTime"), T("DTOUser"), T("DTOMacID"), T("CreateDate"),
    T("CreateTime"), T("CreateUser"), T("CreateMacID"), T("CustomsGroup"), F("CustomsRate"), T("DefaultWH"),
    F("ForeignBuyCost"), T("ForeignCCY"), T("Manufacturer"), T("LastCountedDate"), T("LastSaleDate"),
    I("LeadTimeDays"), T("GLSalesAcc"), T("GLExpenseAcc"), T("PackSize"), I("PurCardPrty"), I("AverageSTK"),
    F("CostPlusExcl"), F("CostPlusIncl"), T("DCItem"), T("TDSS"), T("SeasonCode"), T("ChangeSelling"),
    T("PurCardRule"), T("KitPrint"), I("KitBuildPer"), I("ItemID"), T("Frequency"), T("StockTakeDate"),
    T("OrdCase"), T("Express"), T("IgnorePallet"), T("Template"), T("SellBelowCost"), T("ExclGRVDisc"),
    T("Version"), T("ExpressItem"), T("ScaleItem"), F("BCAdjFactor"), T("BCAdjFrom"), T("BCAdjTo"),
    T("BCPriceIncr"), F("BaseCostExcl"), F("BaseCostIncl"), F("BCAdjFactorPerc"), F("BCAdjFactorVal"),
    T("Description3"), T("OutSesnOrd"), F("DefaultGP"), T("AllowReturns"), T("VirtualCard"), T("KitCostDesc1"),
    T("KitCostDesc2"), T("KitCostDesc3"), F("KitCost1"), F("KitCost2"), F("KitCost3"), F("KitWastePerc"),
    F("BinlocMax"), F("BinlocRate"), T("ReportingItem"), T("SaleGroup"), T("LastRecvSupp"), F("AvgSalesQty"),
    T("ScalePrice"), F("KitWeightTol"), T("GLPostGroup"), T("OnlineRange"), T("FabricItem"), T("TileItem"),
    T("TileBatchTrack"), T("WeightedItem"), T("BestBeforeCode"), T("PalletItem"), T("SplitCodeItem"),
    F("TareWeight"), I("LoyaltyPnts"), F("KitCostFactor"), I("SellByDays"), T("UNIPin"), T("DispatchItem"),
    T("AutoPurOrder"), T("DispatchWH"), I("ShelfLifeDays"), F("ListCostExcl"), F("ListCostIncl"),
    F("CustomVATRate"), T("Notes"), T("SizeItem"), T("OEMNumber"), T("BeverageItem"), F("AlcoholVolume"),
    T("BrandID"), T("CasingTemplate"), T("ContainerID"), T("CountryOfOrigin"), T("DefaultLanguage"),
    T("BriefDescription"), T("IsEnabled"), T("IsHidden"), T("IsAlcoholic"), T("IsNarcotic"), T("FriendlyName"),
    T("PackageID"), I("PalletQuantity"), T("SubBrandID"), T("VariableWeight"), T("IsVariant"), I("WooID"),
    T("OnlineURL"), T("BOMItem")});

// Balances: one row per item and warehouse. A new item's row is all constants (newBalance);
// the kinds are those the uploads read the store's rows as.
inline constexpr auto STKBalance = std::to_array<LayoutColumn>({
    T("CO"), T("Branch"), T("StockCode"), T("LinkCode"), I("AP"), T("Wh"), F("OnHand"), F("SalesOrder"),
    F("PurOrder"), F("Laybye"), F("Dispatch"), F("Consignment"), F("Unpacked"), F("Intransit"), T("Lastsupplier"),
    F("LastQuantity"), F("LastCostExcl"), T("Lastinvoiceno"), I("LastGRVNo"), T("Binloc1"), T("Binloc2"),
    T("Binloc3"), T("Binloc4"), T("Binloc5"), T("DTODate"), T("DTOTime"), T("DTOUser"), T("DTOMacID"),
    F("OnHand01"), F("OnHand02"), F("OnHand03"), F("OnHand04"), F("OnHand05"), F("OnHand06"), F("OnHand07"),
    F("OnHand08"), F("OnHand09"), F("OnHand10"), F("OnHand11"), F("OnHand12"), F("OnHand13"), F("OnHand14"),
    F("OnHand15"), F("OnHand16"), F("OnHand17"), F("OnHand18"), F("OnHand19"), F("OnHand20"), F("OnHand21"),
    F("OnHand22"), F("OnHand23"), F("OnHand24"), F("OnHand25"), F("OnHand26"), F("OnHand27"), F("OnHand28"),
    F("OnHand29"), F("OnHand30"), F("OnHand31"), F("Damaged"), I("Cases"), F("Weight"), I("SplitQty")});

// Kit components: one row per component (KitStockCode, KitLinkCode) of the kit StockCode.
// The fixed cost and the waste travel as texts.
inline constexpr auto STKKitMaster = std::to_array<LayoutColumn>({
    T("CO"), T("Branch"), T("StockCode"), T("KitStockCode"), T("KitLinkCode"), F("KitQty"), F("KitLinkQty"),
    I("KitUnits"), T("DTODate"), T("DTOTime"), T("DTOUser"), T("DTOMacID"), T("KitFixedCost"), T("KitWaste"),
    T("KitProdItem")});

inline constexpr auto STKMstSplitCodes = std::to_array<LayoutColumn>({
    T("CO"), T("Branch"), T("StockCode"), T("LinkCode"), I("SplitCode"), T("Description1"), I("Units"),
    F("PriceExcl"), F("PriceIncl"), T("PromfDate"), T("PromtDate"), T("Promftime"), T("Promttime"), F("PrommaxQty"),
    F("PromQtysold"), F("Prommcust"), T("DTODate"), T("DTOTime"), T("DTOUser"), T("DTOMacID")});

inline constexpr auto STKMstSizes = std::to_array<LayoutColumn>({
    T("CO"), T("Branch"), T("StockCode"), T("LinkCode"), I("Seq"), T("SizeCode"), F("Quantity"), F("CostExcl"),
    F("CostIncl"), F("SellExcl"), F("SellIncl")});

// Selling prices: one row per company, branch, stock code, link code and price code.
inline constexpr auto STKPrice = std::to_array<LayoutColumn>({
    T("CO"), T("Branch"), T("StockCode"), T("LinkCode"), T("PriceCode"), T("Description"), T("FromDate"),
    T("ToDate"), F("Excl"), F("Incl"), F("Mup"), F("Gp"), F("Discp"), F("Discv"), F("Maxdiscp"), F("Maxdiscv"),
    F("Mingp"), T("Pricerule"), T("Rounding"), F("Defaultmup"), F("Defaultgp"), T("DTODate"), T("DTOTime"),
    T("DTOUser"), T("DTOMacID"), T("Version")});

inline constexpr auto STKAltBarcodes = std::to_array<LayoutColumn>({
    T("CO"), T("Branch"), T("StockCode"), T("LinkCode"), T("Barcode"), T("Description1"), T("DTODate"), T("DTOTime"),
    T("DTOUser"), T("DTOMacID")});

}  // namespace columns

inline constexpr Layout STKMaster{"STKMaster", columns::STKMaster};
inline constexpr Layout STKBalance{"STKBalance", columns::STKBalance};
inline constexpr Layout STKKitMaster{"STKKitMaster", columns::STKKitMaster};
inline constexpr Layout STKMstSplitCodes{"STKMstSplitCodes", columns::STKMstSplitCodes};
inline constexpr Layout STKMstSizes{"STKMstSizes", columns::STKMstSizes};
inline constexpr Layout STKPrice{"STKPrice", columns::STKPrice};
inline constexpr Layout STKAltBarcodes{"STKAltBarcodes", columns::STKAltBarcodes};

// Every layout above, for the check against the schema.
std::span<const Layout* const> all();

// The balance row of an item that a warehouse does not hold yet, keyed by company, branch,
// stock code and warehouse: every quantity, cost and count 0, the supplier, invoice and bin
// texts one blank, no link code, stamped with `date` and `time`, the program user and the
// machine. Every column is fixed but "Wh", which holds "0" until the caller fixes it; the
// caller also says what a row already there takes.
Upsert newBalance(Server& S, const Layout& balance, const std::string& co, const std::string& branch,
                  const std::string& stockCode, const std::string& date, const std::string& time);

}  // namespace tables
}  // namespace host
