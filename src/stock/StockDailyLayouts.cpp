/*
 * Describes the two daily history tables, which hold their days in opposite ways. The cost table
 * is wide: one row carries an item's whole period, with a group of six columns for each day. The
 * statistics table is long: a row carries one day, named by DayNo. Each column array is wrapped in
 * a layout under its table name, and daily() hands out both layouts together. Everything here is
 * constant data.
 */
#include "stock/StockDailyLayouts.h"

namespace stock::layouts {

using namespace host::lay;

namespace {

// One item's costs on each day of a period: six costs for day 01, then day 02, to day 31.
constexpr host::LayoutColumn STKDailyCostsColumns[] = {
    T("CO"), T("Branch"), T("StockCode"), T("LinkCode"), I("Period"), T("Description2"),
    F("LastCost01"), F("BaseCost01"), F("AvgCost01"), F("BuyCost01"), F("RebLast01"), F("RebAvg01"),
    F("LastCost02"), F("BaseCost02"), F("AvgCost02"), F("BuyCost02"), F("RebLast02"), F("RebAvg02"),
    F("LastCost03"), F("BaseCost03"), F("AvgCost03"), F("BuyCost03"), F("RebLast03"), F("RebAvg03"),
    F("LastCost04"), F("BaseCost04"), F("AvgCost04"), F("BuyCost04"), F("RebLast04"), F("RebAvg04"),
    F("LastCost05"), F("BaseCost05"), F("AvgCost05"), F("BuyCost05"), F("RebLast05"), F("RebAvg05"),
    F("LastCost06"), F("BaseCost06"), F("AvgCost06"), F("BuyCost06"), F("RebLast06"), F("RebAvg06"),
    F("LastCost07"), F("BaseCost07"), F("AvgCost07"), F("BuyCost07"), F("RebLast07"), F("RebAvg07"),
    F("LastCost08"), F("BaseCost08"), F("AvgCost08"), F("BuyCost08"), F("RebLast08"), F("RebAvg08"),
    F("LastCost09"), F("BaseCost09"), F("AvgCost09"), F("BuyCost09"), F("RebLast09"), F("RebAvg09"),
    F("LastCost10"), F("BaseCost10"), F("AvgCost10"), F("BuyCost10"), F("RebLast10"), F("RebAvg10"),
    F("LastCost11"), F("BaseCost11"), F("AvgCost11"), F("BuyCost11"), F("RebLast11"), F("RebAvg11"),
    F("LastCost12"), F("BaseCost12"), F("AvgCost12"), F("BuyCost12"), F("RebLast12"), F("RebAvg12"),
    F("LastCost13"), F("BaseCost13"), F("AvgCost13"), F("BuyCost13"), F("RebLast13"), F("RebAvg13"),
    F("LastCost14"), F("BaseCost14"), F("AvgCost14"), F("BuyCost14"), F("RebLast14"), F("RebAvg14"),
    F("LastCost15"), F("BaseCost15"), F("AvgCost15"), F("BuyCost15"), F("RebLast15"), F("RebAvg15"),
    F("LastCost16"), F("BaseCost16"), F("AvgCost16"), F("BuyCost16"), F("RebLast16"), F("RebAvg16"),
    F("LastCost17"), F("BaseCost17"), F("AvgCost17"), F("BuyCost17"), F("RebLast17"), F("RebAvg17"),
    F("LastCost18"), F("BaseCost18"), F("AvgCost18"), F("BuyCost18"), F("RebLast18"), F("RebAvg18"),
    F("LastCost19"), F("BaseCost19"), F("AvgCost19"), F("BuyCost19"), F("RebLast19"), F("RebAvg19"),
    F("LastCost20"), F("BaseCost20"), F("AvgCost20"), F("BuyCost20"), F("RebLast20"), F("RebAvg20"),
    F("LastCost21"), F("BaseCost21"), F("AvgCost21"), F("BuyCost21"), F("RebLast21"), F("RebAvg21"),
    F("LastCost22"), F("BaseCost22"), F("AvgCost22"), F("BuyCost22"), F("RebLast22"), F("RebAvg22"),
    F("LastCost23"), F("BaseCost23"), F("AvgCost23"), F("BuyCost23"), F("RebLast23"), F("RebAvg23"),
    F("LastCost24"), F("BaseCost24"), F("AvgCost24"), F("BuyCost24"), F("RebLast24"), F("RebAvg24"),
    F("LastCost25"), F("BaseCost25"), F("AvgCost25"), F("BuyCost25"), F("RebLast25"), F("RebAvg25"),
    F("LastCost26"), F("BaseCost26"), F("AvgCost26"), F("BuyCost26"), F("RebLast26"), F("RebAvg26"),
    F("LastCost27"), F("BaseCost27"), F("AvgCost27"), F("BuyCost27"), F("RebLast27"), F("RebAvg27"),
    F("LastCost28"), F("BaseCost28"), F("AvgCost28"), F("BuyCost28"), F("RebLast28"), F("RebAvg28"),
    F("LastCost29"), F("BaseCost29"), F("AvgCost29"), F("BuyCost29"), F("RebLast29"), F("RebAvg29"),
    F("LastCost30"), F("BaseCost30"), F("AvgCost30"), F("BuyCost30"), F("RebLast30"), F("RebAvg30"),
    F("LastCost31"), F("BaseCost31"), F("AvgCost31"), F("BuyCost31"), F("RebLast31"), F("RebAvg31"),
};

// One item's sales, receipts, returns, promotions and inter-branch figures on one day of a period.
constexpr host::LayoutColumn STKDailyStatsColumns[] = {
    T("CO"), T("Branch"), T("StockCode"), T("LinkCode"), I("Period"), I("DayNo"), F("SaleQty"), F("SaleCostex"), F("SaleExcl"), F("RebateExcl"), F("LinkQty"), F("Onhand"), F("GrvQty"), F("GrvLinkQty"), F("GrvTotalExcl"), F("ReturnQty"), F("ReturnCostex"), F("ReturnExcl"), F("PromoQty"), F("PromoLinkQty"), F("PromoCost"), F("PromoSale"), F("InterQty"), F("InterLinkQty"), F("InterCost"), F("InterSale"), I("Units")
};

// The pointers can be formed before the two definitions below because the header declares both
// layouts extern. A further daily layout needs an entry here to be part of what daily() returns.
constexpr const host::Layout* Daily[] = {&STKDailyCosts, &STKDailyStats};

}  // namespace

// The position of a cost follows from its day: six leading columns, then six for each earlier day.
// AvgCost15 comes after 6 + 14 * 6 = 90 columns and is third in its group, so it is column 93;
// RebAvg31 is column 6 + 31 * 6 = 192. The columns for days 29 to 31 are present whatever the
// length of the period, and a seventh daily cost would mean 31 new columns.
const host::Layout STKDailyCosts{"STKDailyCosts", STKDailyCostsColumns};
// Since the day is part of the row, a new daily figure is a single new column here, and an item
// can have up to one row for each day of the period.
const host::Layout STKDailyStats{"STKDailyStats", STKDailyStatsColumns};

// The span takes its length from the array and points at static storage, so it stays valid after
// the call.
std::span<const host::Layout* const> daily() { return Daily; }

}  // namespace stock::layouts
