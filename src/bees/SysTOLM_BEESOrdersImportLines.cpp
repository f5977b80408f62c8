/*
 * Builds the line rows of one imported order and the stock changes they cause, leaving both as SQL
 * in the shared batch for CreateOrder to run. For each BEES item GetStockItem loads the stock
 * master row into W, the amounts are taken from BEES, lineMeasures scales the unit values to the
 * line, and addLine writes the row and raises the order totals. Demand then goes to the item
 * itself or, for a kit, to its components. W holds one line at a time, so these calls depend on
 * their order, and each line begins with GetStockItem.
 */
#include <cmath>
#include <initializer_list>
#include <stdexcept>

#include "bees/SysSTK.h"
#include "bees/SysTOLM_BEESOrders.h"
#include "host/config/SysParameters.h"
#include "host/login/SysLoadData.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TDocDetails.h"
#include "host/writers/TSvrTrig.h"
#include "platform/os/Format.h"

// The lines of a sales order imported from BEES, and what they do to stock: each item's open
// sales orders and the BEES inventory triggers of the items they change.

namespace bees::orders {

using host::sfg_RoundTo;

namespace {

// The types passed in must be upper case, since just the stock type is converted: "k" matches "K".
bool isOneOf(const std::string& stockType, std::initializer_list<const char*> types) {
    std::string t = os::upper(stockType);
    for (const char* x : types)
        if (t == x) return true;
    return false;
}

}  // namespace

// --- lines --------------------------------------------------------------------------------

bool TOrders::WriteORDDetails() {
    W.zTotalCostExcl = W.zTotalCostIncl = W.zProfit = W.zTotalWeight = W.zCases = W.zPallets = W.zDimensions = 0;
    // The counter is raised before use, so the first line is number 1, and CreateOrderLines
    // carries on from the last item line.
    W.zDLineNo = 0;
    W.zDetaillines = 0;
    const db::Query& debtor = S.gData.vDebMstQuery;
    for (const TItem& item : zOrder.zItems) {
        // One item without a vendor item id stops the whole order; skipping it would store an
        // order that is short of a line.
        if (item.zVendorItemId.empty())
            return fail("[WriteORDDetails[ Faild to add line to order . Blank SKU Found for " + dq(item.zName));
        // An empty bottle the retailer returns with nothing to pay is no line of the order.
        if (item.zType == "EMPTY" && std::fabs(item.zSummaryItem.zTotal) <= 1e-12) continue;
        // The link code is filled when the two BEES codes differ: SKU "1001" with vendor item
        // "1001-6" looks up stock code "1001" and link code "1001-6", while "1001" in both leaves
        // the link code blank.
        W.zDStockCode = item.zSku;
        W.zDLinkCode = item.zVendorItemId == item.zSku ? "" : item.zVendorItemId;
        // Loads the units, decimals, VAT code, warehouse and unit costs used below. It overwrites
        // those of the line before, so nothing may still need them.
        if (!GetStockItem("N")) return false;

        ++W.zDLineNo;
        ++W.zDetaillines;
        const double qty = item.zQuantity;
        W.zDQuantity = qty;
        // The quantity in base units: 3 ordered of an item with 24 units gives 72.
        W.zDLinkQty = W.zDUnits * qty;
        W.zDVATRate = host::sld_GetVATRate(S, W.zDVATCode, "");
        W.zDLineTotalExcl = item.zSummaryItem.zSubtotal;
        W.zDLineTotalIncl = item.zSummaryItem.zTotal;
        W.zDLineVAT = 0;
        for (const TTax& tax : item.zSummaryItem.zTaxes) W.zDLineVAT += tax.zValue;
        // The account's VAT indicator picks the total the line is priced on. With 100 excluding
        // and 115 including VAT, "I" gives 115 and other values give 100.
        W.zDLineTotal = debtor.text("VATIndicator") == "I" ? W.zDLineTotalIncl : W.zDLineTotalExcl;
        if (qty == 0) {
            // Nothing ordered has no unit price.
            W.zDPrice = W.zDPriceIncl = W.zDPriceExcl = 0;
        } else {
            W.zDPrice = sfg_RoundTo(W.zDLineTotal / qty, W.zDSellDecimal);
            // The BEES unit price matters for a line whose totals are 0; otherwise both prices are
            // worked out again from the totals. Ten pieces at 100 excluding and 115 including VAT
            // give 10 and 11.50. With both totals 0, a BEES price of 11.50 at 15% VAT stays and
            // gives 10.00 excluding. The excluding price is derived first, while zDPriceIncl still
            // holds the BEES price.
            W.zDPriceIncl = item.zSummaryItem.zPrice;
            W.zDPriceExcl = sfg_RoundTo(W.zDPriceIncl / (W.zDVATRate / 100 + 1), 2);
            if (W.zDLineTotalExcl != 0) W.zDPriceExcl = sfg_RoundTo(W.zDLineTotalExcl / qty, W.zDSellDecimal);
            if (W.zDLineTotalIncl != 0) W.zDPriceIncl = sfg_RoundTo(W.zDLineTotalIncl / qty, W.zDSellDecimal);
        }
        // Needs the line totals set above and the unit values from GetStockItem. It multiplies
        // some of those in place, so a second call for the same line would multiply them again.
        lineMeasures(qty);
        // The account's own price category comes first, with company parameter 62 as the fallback.
        W.zDPriceCode = debtor.text("PriceCat").empty() ? S.CompanyParams[62] : debtor.text("PriceCat");
        // The warehouse must be settled here, because the on-hand figure, the stored line and the
        // sales-order demand below all use it.
        if (W.zWH.empty()) W.zWH = S.BranchParams[1];
        W.zOnhand = sk_GetOnhandStock(S, W.zDStockCode, W.zWH, "", "");
        W.zDStatus = "0";
        if (!nextDispatchId()) return false;
        if (!addLine(false, item.zKey)) return false;
        // Demand for a kit falls on its components, as UpdateItemSalesOrder does nothing for type
        // "K". A failure here still abandons the order before its batch is run.
        if (!(W.zDStockType == "K" ? GetStockData() : UpdateItemSalesOrder())) return false;
    }
    return true;
}

// Costs, rebates, weight, measures, cases, palettes and boxes of the line in hand.
void TOrders::lineMeasures(double quantity) {
    // A line of 5 at a unit cost of 8, sold for 60 excluding VAT, costs 40 and earns a profit of
    // 20.
    W.zDTotalCostExcl = W.zDCostExcl * quantity;
    W.zDTotalCostIncl = W.zDCostIncl * quantity;
    W.zDProfit = W.zDLineTotalExcl - W.zDTotalCostExcl;
    // From here on the rebates and the weight are line figures and no longer per unit: a weight of
    // 0.5 with a quantity of 12 becomes 6.
    if (W.zDRebateAmnt != 0) W.zDRebateAmnt *= quantity;
    if (W.zDRebAvgAmnt != 0) W.zDRebAvgAmnt *= quantity;
    W.zDWeight = quantity * W.zDWeight;
    W.zDDimensions = W.zDItemLength * W.zDItemBreadth * W.zDItemHeight * quantity;
    // A measure the stock master holds as 0 gives 0 and not a division by zero. With 24 to a case
    // and 80 cases to a palette, 48 pieces are 2 cases and 0.025 palettes.
    W.zDCases = quantity != 0 && W.zDPackCase != 0 ? quantity / W.zDPackCase : 0;
    W.zDPalettes = W.zDCases != 0 && W.zDCasePall != 0 ? W.zDCases / W.zDCasePall : 0;
    // Worked out for tile items alone, with the fraction kept: a quantity of 10 at 1.44 a box
    // gives 6.94, which addLine cuts to 6 whole boxes.
    W.zDNoOfBox = W.zDTileItem == "Y" && quantity != 0 && W.zDSqmbox != 0 ? quantity / W.zDSqmbox : 0;
}

// Draws from the "DEBDID" series, apart from the "DEBSOR" series that numbers the order itself.
bool TOrders::nextDispatchId() {
    std::string number = host::sg_GenerateDocNo(S, S.LoginCO, S.LoginBranch, "DEB", "DEBDID");
    // A line without its own dispatch number could not be told apart at dispatch.
    if (number == "0")
        return fail("[WriteORDDetails] Error generating dispatch number. Reason: " + S.LastErrorText, host::LogDir::None);
    // Text that is no number, or a number too large for an int, makes stoi throw; ImportOne
    // catches it and the order fails.
    W.zDDispatchID = std::stoi(number);
    return true;
}

// With "Y" the branch's transport item from branch parameter 143 is loaded; otherwise the caller
// sets W.zDStockCode and W.zDLinkCode first. Both codes are searched, so a blank link code finds
// just the row whose link code is blank.
bool TOrders::GetStockItem(const std::string& xTransport) {
    if (xTransport == "Y") {
        W.zDStockCode = S.BranchParams[143];
        W.zDLinkCode = "";
        if (os::trim(W.zDStockCode).empty())
            return fail(dq("GetStockItem") + " Missing Data. Reason: Default transport / shipping SKU not assigned.");
    }
    db::Query& q = S.gData.vQuery1;
    std::string sql = "SELECT * FROM STKMaster WITH (NOLOCK)\r\n WHERE [CO] = " + host::quoted(S.LoginCO) +
                      "\r\n   AND [Branch] = " + host::quoted(S.StockShareBranch) + "\r\n   AND [StockCode] = " +
                      host::quoted(W.zDStockCode) + "\r\n   AND [LinkCode] = " + host::quoted(W.zDLinkCode);
    const std::string readError =
        "[GetStockData] SQL Error occured while retrieving stock data for SKU: " + dq(W.zDStockCode) + ".";
    // Kept apart from the read status, because a search that finds no row is still a successful
    // read, yet the line cannot be built without its item.
    bool found = false;
    const host::ReadStatus read = host::readQuery(q, S.gData.Vorlane, sql, [&](db::Query&) {
        found = !q.eof();
        if (!found) return;
        W.zDStockCode = q.text("StockCode");
        W.zDLinkCode = q.text("LinkCode");
        W.zDDescription1 = q.text("Description1");
        W.zDDescription2 = q.text("Description2");
        W.zDStockType = q.text("StockType");
        W.zDStatus = q.text("Status");
        W.zDBarcode = q.text("Barcode");
        W.zDDispatchItem = q.text("DispatchItem");
        W.zDDeptCode = q.text("DeptCode");
        W.zDSubDept = q.text("SubDept");
        W.zDVATCode = q.text("VATCode");
        W.zDTileItem = q.text("TileItem");
        W.zDTileSize = q.text("TileSize");
        W.zDTileGrade = q.text("TileGrade");
        W.zDVariant = q.text("Variant");
        W.zDSaleGroup = q.text("SaleGroup");
        W.zDPackSize = q.text("PackSize");
        W.zDSerialTrack = q.text("SerialTrack");
        // Replaces the warehouse of the line before. If it is blank, the callers fall back to
        // branch parameter 1.
        W.zWH = q.text("DefaultWH");
        auto whole = [&](const char* c) { return static_cast<int>(q.field(c).asInteger()); };
        W.zDUnits = whole("Units");
        W.zDQtyDecimal = whole("QtyDecimal");
        W.zDCostDecimal = whole("CostDecimal");
        W.zDSellDecimal = whole("SellDecimal");
        W.zDCasePall = whole("CasePall");
        W.zDPackCase = whole("PackCase");
        W.zDWeight = q.field("Weight").asFloat();
        W.zDSqmbox = q.field("Sqmbox").asFloat();
        W.zDItemLength = q.field("ItemLength").asFloat();
        W.zDItemBreadth = q.field("ItemBreadth").asFloat();
        W.zDItemHeight = q.field("ItemHeight").asFloat();
        const std::string basis = S.CompanyParams[3];
        const char* const costs[][3] = {{"L", "LastCostExcl", "LastCostIncl"},
                                        {"A", "AvgCostExcl", "AvgCostIncl"},
                                        {"B", "BaseCostExcl", "BaseCostIncl"},
                                        {"S", "ListCostExcl", "ListCostIncl"}};
        // Cleared first because W still holds the previous line's costs. A cost basis outside the
        // table leaves them at 0, and the line's profit then equals its whole total excluding VAT.
        W.zDCostExcl = W.zDCostIncl = W.zDRebateAmnt = 0;
        for (const auto& c : costs) {
            if (basis != c[0]) continue;
            W.zDCostExcl = q.field(c[1]).asFloat();
            W.zDCostIncl = q.field(c[2]).asFloat();
            // Last cost has a rebate column of its own; the other three bases share the average
            // rebate.
            W.zDRebateAmnt = q.field(basis == "L" ? "RebateLastExcl" : "RebateAvgExcl").asFloat();
        }
        // The average cost and its rebate are stored on the line whatever the cost basis is.
        W.zDAvgCostExcl = q.field("AvgCostExcl").asFloat();
        W.zDAvgCostIncl = q.field("AvgCostIncl").asFloat();
        W.zDRebAvgAmnt = q.field("RebateAvgExcl").asFloat();
    });
    if (!read) return fail(readError, host::LogDir::None);
    if (!found)
        return fail("[GetStockData] Failed to retrieve stock data for SKU: " + dq(W.zDStockCode) + ".", host::LogDir::None);
    return true;
}

// Adds a line that charges the delivery fee on the transport item. It runs after the item lines,
// since it overwrites the item values in W, and it writes no stock demand and no trigger.
bool TOrders::CreateOrderLines() {
    if (!GetStockItem("Y")) return false;
    ++W.zDLineNo;
    W.zDQuantity = 1;
    W.zDLinkQty = W.zDUnits;
    W.zDVATRate = host::sld_GetVATRate(S, W.zDVATCode, "");
    const double fee = W.zTransport;
    W.zDPrice = W.zDPriceIncl = W.zDPriceExcl = fee;
    // The fee is taken as including VAT: 115 at 15% gives 100 excluding VAT, and the line's VAT
    // below becomes 15. At a rate of 0 both prices equal the fee.
    if (fee != 0 && W.zDVATRate != 0) W.zDPriceExcl = sfg_RoundTo(fee / (W.zDVATRate / 100 + 1), W.zDSellDecimal);
    // Accounts marked "E" or "N" are priced without VAT; other values keep the price that includes
    // it.
    const std::string indicator = os::trim(S.gData.vDebMstQuery.text("VATIndicator"));
    if (indicator == "I") W.zDPrice = W.zDPriceIncl;
    else if (indicator == "E" || indicator == "N") W.zDPrice = W.zDPriceExcl;
    W.zDLineTotal = W.zDPrice;
    W.zDLineTotalExcl = W.zDPriceExcl;
    W.zDLineTotalIncl = W.zDPriceIncl;
    W.zDLineVAT = sfg_RoundTo(W.zDLineTotalIncl - W.zDLineTotalExcl, W.zDSellDecimal);
    lineMeasures(1);
    W.zDPriceCode = S.CompanyParams[62];
    if (W.zWH.empty()) W.zWH = S.BranchParams[1];
    ++W.zDetaillines;
    W.zDStatus = "0";
    if (!nextDispatchId()) return false;
    return addLine(true, "");
}

// Builds the line in hand (an item's, or the transport line) into batch 1 and adds it to
// the order's totals.
bool TOrders::addLine(bool transport, const std::string& itemKey) {
    const db::Query& debtor = S.gData.vDebMstQuery;
    const double qty = transport ? 1 : W.zDQuantity;
    host::TDocDetails d;
    d.Prepare();
    d.zDocTable = "ORD";
    d.zCO = transport ? T.CO : S.LoginCO;
    d.zBranch = S.DebtorShareBranch;
    d.zTxTp = W.zTxTp;
    d.zTillNo = W.zTillNo;
    d.zDocNo = W.zDocNo;
    d.zAccount = W.zAccount;
    d.zTranDate = W.zTranDate;
    d.zLineNo = W.zDLineNo;
    d.zStockCode = W.zDStockCode;
    d.zLinkCode = W.zDLinkCode;
    d.zDescription1 = W.zDDescription1;
    d.zDescription2 = W.zDDescription2;
    // The balance starts at the full quantity, in step with the zero invoiced and returned
    // quantities set below.
    d.zQuantity = d.zQtyBalance = d.zManQty = qty;
    d.zPrice = d.zBasePrice = d.zManPrice = W.zDPrice;
    d.zPriceExcl = W.zDPriceExcl;
    d.zPriceIncl = W.zDPriceIncl;
    d.zLineVAT = d.zManVAT = W.zDLineVAT;
    d.zLineTotal = d.zFinalTotal = d.zManTotal = W.zDLineTotal;
    d.zLineTotalExcl = W.zDLineTotalExcl;
    d.zLineTotalIncl = W.zDLineTotalIncl;
    d.zLinkQty = W.zDLinkQty;
    d.zVATCode = W.zDVATCode;
    d.zVATRate = W.zDVATRate;
    d.zVATIndicator = debtor.text("VATIndicator");
    d.zSalesRep = debtor.text("SalesRep");
    d.zCostExcl = W.zDCostExcl;
    d.zCostIncl = W.zDCostIncl;
    d.zTotalCostExcl = W.zDTotalCostExcl;
    d.zTotalCostIncl = W.zDTotalCostIncl;
    d.zProfit = d.zManProfit = W.zDProfit;
    d.zWh = W.zWH;
    d.zDept = W.zDDeptCode;
    d.zSubDept = W.zDSubDept;
    d.zUnits = W.zDUnits;
    d.zStockType = W.zDStockType;
    d.zWeight = W.zDWeight;
    d.zAP = host::sld_GetPeriod(S, W.zTranDate);
    d.zPriceCode = d.zBasePriceCode = W.zDPriceCode;
    d.zPackSize = W.zDPackSize;
    d.zSerialTrack = W.zDSerialTrack;
    d.zTileSize = W.zDTileSize;
    d.zTileGrade = W.zDTileGrade;
    d.zVariant = W.zDVariant;
    d.zSaleGroup = W.zDSaleGroup;
    d.zDispatchItem = W.zDDispatchItem;
    d.zBarCode = W.zDBarcode;
    d.zSqmBox = W.zDSqmbox;
    d.zNoOfBox = static_cast<int>(std::trunc(W.zDNoOfBox));
    d.zCases = W.zDCases;
    d.zPalettes = W.zDPalettes;
    d.zStatus = "0";
    d.zRebAmnt = W.zDRebateAmnt;
    d.zRebAvgAmnt = W.zDRebAvgAmnt;
    d.zAvgCostExcl = W.zDAvgCostExcl;
    d.zAvgCostIncl = W.zDAvgCostIncl;
    d.zQtyInvoice = d.zQtyReturned = 0;
    d.zDrCr = "D";
    // CreateOrderLines reads no on-hand stock, so W.zOnhand would still be the last item's figure
    // on the transport line.
    d.zOnhand = transport ? 0 : W.zOnhand;
    d.zSourceBranch = d.zDispatchBranch = transport ? S.LoginBranch : T.Branch;
    if (!transport) {
        // Keeps the key of the BEES item with the stored line; the transport line has no such
        // item.
        d.zText4 = itemKey;
        d.zDelMthd = zOrder.zDelivery.zType;
    }
    d.zDispatchID = W.zDDispatchID;
    std::string result = d.GenerateSQL();
    if (result != "0") {
        if (transport)
            return fail(dq("CreateOrderLines") + " Error creating order shipping line SKU " + dq(W.zDStockCode) +
                            ". Reason: " + result,
                        host::LogDir::None);
        return fail("[WriteORDDetails] Error Creating Order Line for SKU " + dq(W.zDStockCode) + ". Reason: " + result,
                    host::LogDir::None);
    }
    host::sfg_AddSQL(S, d.zReturnSQL);
    // WriteORDHeader stores these sums, so it must run after the last line. The values are line
    // figures by now, already multiplied by the quantity in lineMeasures.
    W.zTotalCostExcl += W.zDTotalCostExcl;
    W.zTotalCostIncl += W.zDTotalCostIncl;
    W.zProfit += W.zDProfit;
    W.zTotalWeight += W.zDWeight;
    W.zCases += W.zDCases;
    W.zPallets += W.zDPalettes;
    W.zDimensions += W.zDDimensions;
    return true;
}

// --- stock --------------------------------------------------------------------------------

// The stored orders do not hold this order yet, so the quantity written for an item is its
// open sales orders in the warehouse written plus all that this order's lines and kits take of
// it so far: one running demand per item and warehouse, so that a kit component written after
// a line of the same item (or the other way round) adds to it instead of overwriting it.
void TOrders::addSalesOrderDemand(const std::string& stockCode, double baseUnits) {
    // The separator keeps code and warehouse apart, so "AB" with "C" and "A" with "BC" do not
    // share a sum. The link code is left out: packs of different sizes under one stock code add up
    // in base units.
    double& ours = W.zOrderQty[stockCode + '\x1f' + W.zWH];
    ours += baseUnits;
    auto held = zKitComponents.find(stockCode);
    if (held == zKitComponents.end()) held = zKitComponents.emplace(stockCode, sk_IsKitComponent(S, stockCode)).first;
    // With 100 on stored open orders, a line of 24 writes 124; a kit in the same order that takes
    // 12 more writes 136. The later update replaces the earlier one and already contains it. The
    // rounding uses the decimals of the item or component read last, so its stock data must be
    // loaded before the call.
    double quantity = sfg_RoundTo(sk_CalcSalesOrderQty(S, stockCode, W.zWH, held->second) + ours, W.zDQtyDecimal);
    // As an update it changes an existing balance row; an item with no row for this warehouse gets
    // none from it.
    host::sfg_AddSQL(S, "UPDATE STKBalance SET [SalesOrder] = " + host::quotedNumber(quantity, "SalesOrder") + "," +
                            host::sfg_DTOStamp(S) + " WHERE [CO] = " + host::quoted(S.LoginCO) + "   AND [Branch] = " +
                            host::quoted(S.StockShareBranch) + "   AND [StockCode] = " + host::quoted(stockCode) +
                            "   AND [WH] = " + host::quoted(W.zWH));
}

// Types "K", "X" and "M" leave with neither demand nor a trigger.
bool TOrders::UpdateItemSalesOrder() {
    if (isOneOf(W.zDStockType, {"K", "X", "M"})) return true;
    // An item with 0 units counts as 1, so 5 ordered adds 5; with 24 units, 3 ordered adds 72.
    addSalesOrderDemand(W.zDStockCode, W.zDQuantity * (W.zDUnits == 0 ? 1 : W.zDUnits));
    return WriteBEESTrigger("BEEINA", W.zDStockCode, W.zDStockType, W.zDLinkCode);
}

// Spreads the kit line in hand over its components. It may reuse vQuery1, because GetStockItem has
// already copied its row into W.
bool TOrders::GetStockData() {
    const std::string kit = W.zDStockCode;
    const std::string readError = "[GetStockData] SQL Error occured while retrieving stock data for SKU: " + dq(kit) + ".";
    db::Query& q = S.gData.vQuery1;
    std::string sql = "SELECT * FROM STKKitMaster WITH (NOLOCK)\r\n WHERE [CO] = " + host::quoted(S.LoginCO) +
                      "\r\n   AND [Branch] = " + host::quoted(S.StockShareBranch) + "\r\n   AND [StockCode] = " +
                      host::quoted(kit) + "\r\n ORDER BY [KitStockCode], [KitLinkCode]";
    if (!host::readQuery(q, S.gData.Vorlane, sql)) return fail(readError, host::LogDir::None);
    // A kit with no components succeeds without demand and without a trigger.
    if (q.eof()) return true;
    // Two kits of 1 unit, with a component quantity of 3 and component units of 0, need 2 x 3 x 1
    // = 6 of that component. A zero in the component's quantity or units counts as 1, as it does
    // for the kit's own units.
    const double kitUnits = W.zDQuantity * (W.zDUnits == 0 ? 1 : W.zDUnits);
    for (q.first(); !q.eof(); q.next()) {
        const std::string component = q.text("KitStockCode");
        const std::string componentLink = q.text("KitLinkCode");
        double perKit;
        try {
            double kitQty = q.field("KitQty").asFloat();
            double units = static_cast<double>(q.field("KitUnits").asInteger());
            perKit = (kitQty == 0 ? 1 : kitQty) * (units == 0 ? 1 : units);
        } catch (const std::exception&) {
            return fail(readError, host::LogDir::None);
        }
        // Has to come before the demand is added, since it sets W.zDQtyDecimal to the component's
        // decimals in place of the kit's.
        if (!GetKitStockData(component, componentLink)) return false;
        if (isOneOf(W.zDKitStockType, {"M", "X"})) continue;
        // Counted in the warehouse whose row is written: open orders of the component in other
        // warehouses already stand in their own rows.
        addSalesOrderDemand(component, kitUnits * perKit);
        // BEES is told of every component whose sales-order quantity changed.
        if (!WriteBEESTrigger("BEEINA", component, W.zDKitStockType, componentLink)) return false;
    }
    // The kit gets a trigger as well, though its own balance row is not changed here.
    // W.zDStockType is still the kit's, because the component's type is kept in zDKitStockType.
    return WriteBEESTrigger("BEEINA", kit, W.zDStockType, W.zDLinkCode);
}

bool TOrders::GetKitStockData(const std::string& component, const std::string& componentLink) {
    // vQuery1 cannot be used here: GetStockData is still walking the kit's components in it.
    db::Query& q = S.gData.vLoadQuery1;
    std::string sql = "SELECT [StockType], [QtyDecimal], [Units], [OnlineRange]\r\n  FROM STKMaster WITH (NOLOCK)"
                      "\r\n WHERE [CO] = " + host::quoted(S.LoginCO) + "\r\n   AND [Branch] = " + host::quoted(S.StockShareBranch) +
                      "\r\n   AND [StockCode] = " + host::quoted(component) + "\r\n   AND [LinkCode] = " + host::quoted(componentLink);
    const std::string text =
        "[GetKitStockData] SQL Error occured while retrieving stock data for SKU: " + dq(W.zDStockCode) + ".";
    bool found = false;
    const host::ReadStatus read = host::readQuery(q, S.gData.Vorlane, sql, [&](db::Query&) {
        found = !q.eof();
        if (!found) return;
        W.zDKitStockType = q.text("StockType");
        W.zDQtyDecimal = static_cast<int>(q.field("QtyDecimal").asInteger());
        W.zDKitUnits = static_cast<int>(q.field("Units").asInteger());
        W.zDKitOnlineRange = q.text("OnlineRange");
    });
    // A component missing from the stock master fails the whole order just as a failed read does.
    // The message names the kit, whose code is still in W.zDStockCode.
    if (!read || !found) return fail(text, host::LogDir::None);
    q.close();
    return true;
}

// Adds the trigger row to the order's batch, so it is not written when the order fails before the
// batch is run. The stock type travels in zDescription1.
bool TOrders::WriteBEESTrigger(const std::string& txTp, const std::string& stockCode, const std::string& stockType,
                               const std::string& linkCode) {
    host::TSvrTrig t(S, S.gData.Vorlane.get());
    t.Prepare();
    t.zAllBranches = "N";
    t.zCO = S.LoginCO;
    t.zBranch = S.LoginBranch;
    t.zTxTp = txTp;
    t.zStockCode = stockCode;
    t.zLinkCode = linkCode;
    t.zDescription1 = stockType;
    t.zCreateDate = host::sfg_GetToday(S, 0);
    t.zCreateTime = host::sfg_GetTimeNow(S);
    t.zCreateUser = S.ProgramUser;
    t.zCreateMacID = S.MachineID;
    std::string result = t.GenerateSQL();
    if (result != "0") return fail("[WriteBEESTrigger] Error Writing SvrTrig: Error Details: " + result);
    host::sfg_AddSQL(S, t.zReturnSQL);
    return true;
}

}  // namespace bees::orders
