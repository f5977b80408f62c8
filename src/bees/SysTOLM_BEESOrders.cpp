#include "bees/SysTOLM_BEESOrders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <stdexcept>
#include <vector>

#include "bees/SysSTK.h"
#include "host/Server.h"
#include "host/SqlBatch.h"
#include "host/SysLoadData.h"
#include "host/SysParameters.h"
#include "host/TDocDetails.h"
#include "host/TDocHeader.h"
#include "host/TSvrTrig.h"
#include "host/Utilities.h"
#include "platform/os/Format.h"

namespace bees::orders {

using host::sfg_RoundTo;

namespace {

const char* const ReadFailure = "Failed to Read BEES Orders: ";
const std::string DQ = "\"";

std::string dq(const std::string& text) { return DQ + text + DQ; }

// Quotients of a line: a zero divisor gives 0 rather than an infinite price.
double ratio(double value, double by) { return by == 0 ? 0 : value / by; }

bool isOneOf(const std::string& stockType, std::initializer_list<const char*> types) {
    std::string t = os::upper(stockType);
    for (const char* x : types)
        if (t == x) return true;
    return false;
}

long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

}  // namespace

void SplitISODateTime(const std::string& xISO, std::string& date, std::string& time) {
    static const std::regex iso(
        R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(Z|z|[+-]\d{2}:?\d{2})?$)");
    std::smatch m;
    if (!std::regex_match(xISO, m, iso)) throw std::invalid_argument("Invalid ISO date and time: " + dq(xISO));
    long long y = std::stoll(m[1]);
    unsigned mo = std::stoul(m[2]), d = std::stoul(m[3]);
    int h = std::stoi(m[4]), mi = std::stoi(m[5]), s = m[6].matched ? std::stoi(m[6]) : 0;
    static const unsigned monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mo < 1 || mo > 12 || d < 1 || d > monthDays[mo - 1] || h > 23 || mi > 59 || s > 59 ||
        (mo == 2 && d == 29 && !(y % 4 == 0 && (y % 100 != 0 || y % 400 == 0))))
        throw std::invalid_argument("Invalid ISO date and time: " + dq(xISO));
    long long offset = 0;
    std::string zone = m[7].matched ? m[7].str() : "Z";
    if (zone != "Z" && zone != "z") {
        std::string digits = zone.substr(1);
        digits.erase(std::remove(digits.begin(), digits.end(), ':'), digits.end());
        offset = (std::stoll(digits.substr(0, 2)) * 60 + std::stoll(digits.substr(2, 2))) * 60;
        if (zone[0] == '-') offset = -offset;
    }
    long long secs = daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s - offset;
    long long days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    long long rest = secs - days * 86400;
    civilFromDays(days, y, mo, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld/%02u/%02u", y, mo, d);
    date = buf;
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", rest / 3600, rest / 60 % 60, rest % 60);
    time = buf;
}

bool TOrders::Process() {
    bool ok = runPaths({
        {"BEEODG", [this] { return ImportPendingOrders(); }},
        {"BEEODC",
         [this] {
             return guarded("[PatchCompleteOrders] Delivered orders not reported.", [this] { return PatchCompleteOrders(); });
         }},
        {"BEEODU", [this] { return localOrder("PatchOrder", &TOrders::PatchOrder); }},
        {"BEEODA", [this] { return localOrder("PostOrder", &TOrders::PostOrder); }},
        {"BEEODD", [this] { return localOrder("RemoveOrder", &TOrders::RemoveOrder); }},
    });
    for (db::Query* q : {&S.gData.vDebMstQuery, &S.gData.vMstQuery1, &S.gData.vMstQuery2, &S.gData.vQuery1})
        q->close();
    return ok;
}

// --- the pending orders -------------------------------------------------------------------

bool TOrders::ImportPendingOrders() {
    std::string reply, traceId;
    {
        TBeesAPI api(S);
        applyCompanySettings(S, api);
        if (!api.GenerateToken()) return fail("Failed to Generate Access Token for Orders [GET]: " + api.LastErrorMessage());
        QueryParams params{{"orderBy", "PLACEMENT_DATE"},
                           {"orderStatus", "PENDING"},
                           {"orderStatusCondition", "INCLUDE"},
                           {"sort", "ASC"}};
        const std::string vendorId = S.ModuleParams["SYS"][216];
        if (!vendorId.empty()) params.emplace_back("vendorId", vendorId);
        if (!api.GetOrders(&params)) return fail("Failed to Get BEES Orders: " + api.LastErrorMessage());
        reply = api.LastResponse();
        traceId = api.TraceId();
    }
    T.APIResponse = reply;
    std::string problem;
    if (!ParseOrders(reply, problem)) {
        T.APIResponse = reply;
        return fail(problem);
    }
    T.APIResponse = reply;
    T.ReturnMsg = "Trace #Id:" + traceId;
    return true;
}

bool TOrders::ParseOrders(const std::string& reply, std::string& problem) {
    // "No content" is what the client keeps of a 204: BEES holds no pending order.
    if (reply == "No content") return true;
    Json parsed = Json::parse(reply, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        problem = std::string(ReadFailure) + "the reply is not a JSON object";
        return false;
    }
    auto orders = parsed.find("orders");
    if (orders == parsed.end() || !orders->is_array()) {
        problem = std::string(ReadFailure) + "the reply holds no \"orders\" array";
        return false;
    }
    std::size_t failed = 0;
    std::string first, held;
    for (const Json& entry : *orders) {
        if (ImportOne(entry) == Outcome::Handled) continue;
        if (failed++ == 0) first = T.ReturnMsg;
        held += (held.empty() ? "" : ", ") + dq(zOrder.zOrderNumber);
    }
    if (failed == 0) return true;
    // Only the first page is read, and BEES hands the same pending orders out first every
    // time: when none of them can be imported, nothing behind them ever will be until
    // someone mends or withdraws these.
    const Json* page = parsed.contains("pagination") ? &parsed["pagination"] : nullptr;
    const bool nextPage = page && page->is_object() && page->contains("hasNext") && (*page)["hasNext"] == true;
    if (failed == orders->size() && nextPage)
        host::svr_WriteLog(S, "Pending BEES orders " + held + " hold the queue: no order of the page read could be "
                              "imported, and later orders wait behind them until these are mended or withdrawn.",
                           host::LogError);
    problem = std::to_string(failed) + " of " + std::to_string(orders->size()) + " BEES orders failed: " + first;
    return false;
}

// One entry of the reply, read into a fresh model with fresh working values. Whatever goes
// wrong with it abandons this order only.
TOrders::Outcome TOrders::ImportOne(const Json& entry) {
    zOrder = OrderDocument{};
    W = OrderWork{};
    try {
        if (!entry.is_object()) throw std::runtime_error("An entry of \"orders\" is not a JSON object");
        LoadOrderFromJSON(zOrder, entry);
        return CreateOrder();
    } catch (const std::exception& e) {
        fail(std::string("[CreateOrder] Order ") + dq(zOrder.zOrderNumber) + " not imported. Reason: " + e.what(),
             host::DirNone);
        return Outcome::Failed;
    }
}

TOrders::Outcome TOrders::CreateOrder() {
    if (zOrder.zOrderNumber.empty()) {
        fail("Cannot process order with no order number", host::DirNone);
        return Outcome::Failed;
    }
    W.zAccount = zOrder.zVendor.zAccountId;
    bool denied = false;
    if (!GetDebtor(denied)) return denied ? Outcome::Handled : Outcome::Failed;
    bool exists = false;
    if (!VerifySalesOrder(exists)) return Outcome::Failed;
    if (!exists) {
        W.zTxTp = "DEBSOR";
        W.zTillNo = "";
        W.zTransport = zOrder.zDelivery.zFee.zValue;
        W.zDocNo = host::sg_GenerateDocNo(S, S.LoginCO, S.LoginBranch, "DEB", "DEBSOR");
        if (W.zDocNo == "0") {
            fail("[CreateOrder] Error generating orderdocument number. Reason: " + S.LastErrorText, host::DirNone);
            return Outcome::Failed;
        }
        SplitISODateTime(zOrder.zAudit.zCreateAt, W.zTranDate, W.zTranTime);
        host::sfg_ClearSQL(S);
        if (!WriteORDDetails()) return Outcome::Failed;
        if (W.zTransport != 0 && !CreateOrderLines()) return Outcome::Failed;
        if (!WriteORDHeader()) return Outcome::Failed;
        if (!S.gData.vlx_ExecSQL(1)) {
            fail("[CreateOrder] SQL commit error creating sales order. Reason: " + S.LastErrorText, host::DirNone);
            return Outcome::Failed;
        }
    }
    try {
        if (!PatchOrderPlaced()) return Outcome::Failed;
    } catch (const std::exception& e) {
        // The order is stored whatever became of its notice: saying otherwise would have it
        // keyed in again. BEES still shows it pending, so the next read sends the notice.
        fail("Order " + dq(zOrder.zOrderNumber) + " stored as " + W.zDocNo + "; placed notice not sent: " + e.what(),
             host::DirNone);
        return Outcome::Failed;
    }
    host::svr_WriteLog(S, "Order " + dq(zOrder.zOrderNumber) + " was successfully created. Local Order Number: " +
                              dq(W.zDocNo) + ".");
    return Outcome::Handled;
}

bool TOrders::GetDebtor(bool& denied) {
    const std::string& account = zOrder.zVendor.zAccountId;
    const std::string key = "\r\n WHERE [CO] = " + host::quoted(S.LoginCO) + "\r\n   AND [Branch] = " +
                            host::quoted(S.DebtorShareBranch) + "\r\n   AND [Account] = " + host::quoted(account);
    const std::string readError = "[GetDebtor] SQL Errror retreiving Vendor Information. Reason: ";
    if (!readRows(S.gData.vDebMstQuery, "SELECT * FROM DEBMaster WITH (NOLOCK)" + key, "", readError)) return false;
    if (S.gData.vDebMstQuery.eof()) {
        Json order;
        order["status"] = "DENIED";
        order["orderNumber"] = zOrder.zOrderNumber;
        Json notice = Json::array({Json{{"order", order}}});
        denied = SendOrders(notice, "PATCH");
        return fail("[GetDebtor] Order DENIED. Reason: Account " + dq(account) + " does not exist.", host::DirNone);
    }
    const std::string missing = "[GetDebtor] Missing data. Reason: Account " + dq(account) + " does not exist.";
    if (!readRows(S.gData.vMstQuery1, "SELECT * FROM DEBMstAddresses WITH (NOLOCK)" + key +
                                          "\r\n   AND [BillingAddr] = " + host::quoted("Y"),
                  "", readError))
        return false;
    if (S.gData.vMstQuery1.eof()) return fail(missing, host::DirNone);
    if (!readRows(S.gData.vMstQuery2, "SELECT * FROM DEBMstAddresses WITH (NOLOCK)" + key +
                                          "\r\n   AND [ShippingAddr] = " + host::quoted("Y"),
                  "", readError))
        return false;
    if (S.gData.vMstQuery2.eof()) return fail(missing, host::DirNone);
    return true;
}

bool TOrders::VerifySalesOrder(bool& exists) {
    db::Query& q = S.gData.vLoadQuery1;
    std::string sql = "SELECT * FROM ORDHeader WITH (NOLOCK)\r\n WHERE [CO] = " + host::quoted(S.LoginCO) +
                      "\r\n   AND [Branch] = " + host::quoted(S.DebtorShareBranch) + "\r\n   AND [Account] = " +
                      host::quoted(W.zAccount) + "\r\n   AND [TxTp] = 'DEBSOR'\r\n   AND ([DocOriginRef] = " +
                      host::quoted(zOrder.zOrderNumber) + " OR [DocNo] = " + host::quoted(zOrder.zVendor.zOrderNumber) + ")";
    if (!readRows(q, sql, "", "[VerifySalesOrder] SQL Error Reading ORDHeader: ")) return false;
    exists = !q.eof();
    // The notice of an order stored before carries that order's own number.
    if (exists) W.zDocNo = q.text("DocNo");
    q.close();
    return true;
}

// --- lines --------------------------------------------------------------------------------

bool TOrders::WriteORDDetails() {
    W.zTotalCostExcl = W.zTotalCostIncl = W.zProfit = W.zTotalWeight = W.zCases = W.zPallets = W.zDimensions = 0;
    W.zDLineNo = 0;
    W.zDetaillines = 0;
    const db::Query& debtor = S.gData.vDebMstQuery;
    for (const TItem& item : zOrder.zItems) {
        if (item.zVendorItemId.empty())
            return fail("[WriteORDDetails[ Faild to add line to order . Blank SKU Found for " + dq(item.zName));
        // An empty bottle the retailer returns with nothing to pay is no line of the order.
        if (item.zType == "EMPTY" && std::fabs(item.zSummaryItem.zTotal) <= 1e-12) continue;
        W.zDStockCode = item.zSku;
        W.zDLinkCode = item.zVendorItemId == item.zSku ? "" : item.zVendorItemId;
        if (!GetStockItem("N")) return false;

        ++W.zDLineNo;
        ++W.zDetaillines;
        const double qty = item.zQuantity;
        W.zDQuantity = qty;
        W.zDLinkQty = W.zDUnits * qty;
        W.zDVATRate = host::sld_GetVATRate(S, W.zDVATCode, "");
        W.zDLineTotalExcl = item.zSummaryItem.zSubtotal;
        W.zDLineTotalIncl = item.zSummaryItem.zTotal;
        W.zDLineVAT = 0;
        for (const TTax& tax : item.zSummaryItem.zTaxes) W.zDLineVAT += tax.zValue;
        W.zDLineTotal = debtor.text("VATIndicator") == "I" ? W.zDLineTotalIncl : W.zDLineTotalExcl;
        if (qty == 0) {
            // Nothing ordered has no unit price.
            W.zDPrice = W.zDPriceIncl = W.zDPriceExcl = 0;
        } else {
            W.zDPrice = sfg_RoundTo(W.zDLineTotal / qty, W.zDSellDecimal);
            W.zDPriceIncl = item.zSummaryItem.zPrice;
            W.zDPriceExcl = sfg_RoundTo(W.zDPriceIncl / (W.zDVATRate / 100 + 1), 2);
            if (W.zDLineTotalExcl != 0) W.zDPriceExcl = sfg_RoundTo(W.zDLineTotalExcl / qty, W.zDSellDecimal);
            if (W.zDLineTotalIncl != 0) W.zDPriceIncl = sfg_RoundTo(W.zDLineTotalIncl / qty, W.zDSellDecimal);
        }
        lineMeasures(qty);
        W.zDPriceCode = debtor.text("PriceCat").empty() ? S.CompanyParams[62] : debtor.text("PriceCat");
        if (W.zWH.empty()) W.zWH = S.BranchParams[1];
        W.zOnhand = sk_GetOnhandStock(S, W.zDStockCode, W.zWH, "", "");
        W.zDStatus = "0";
        if (!nextDispatchId()) return false;
        if (!addLine(false, item.zKey)) return false;
        if (!(W.zDStockType == "K" ? GetStockData() : UpdateItemSalesOrder())) return false;
    }
    return true;
}

// Costs, rebates, weight, measures, cases, palettes and boxes of the line in hand.
void TOrders::lineMeasures(double quantity) {
    W.zDTotalCostExcl = W.zDCostExcl * quantity;
    W.zDTotalCostIncl = W.zDCostIncl * quantity;
    W.zDProfit = W.zDLineTotalExcl - W.zDTotalCostExcl;
    if (W.zDRebateAmnt != 0) W.zDRebateAmnt *= quantity;
    if (W.zDRebAvgAmnt != 0) W.zDRebAvgAmnt *= quantity;
    W.zDWeight = quantity * W.zDWeight;
    W.zDDimensions = W.zDItemLength * W.zDItemBreadth * W.zDItemHeight * quantity;
    W.zDCases = quantity != 0 && W.zDPackCase != 0 ? quantity / W.zDPackCase : 0;
    W.zDPalettes = W.zDCases != 0 && W.zDCasePall != 0 ? W.zDCases / W.zDCasePall : 0;
    W.zDNoOfBox = W.zDTileItem == "Y" && quantity != 0 && W.zDSqmbox != 0 ? quantity / W.zDSqmbox : 0;
}

bool TOrders::nextDispatchId() {
    std::string number = host::sg_GenerateDocNo(S, S.LoginCO, S.LoginBranch, "DEB", "DEBDID");
    // A line without its own dispatch number could not be told apart at dispatch.
    if (number == "0")
        return fail("[WriteORDDetails] Error generating dispatch number. Reason: " + S.LastErrorText, host::DirNone);
    W.zDDispatchID = std::stoi(number);
    return true;
}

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
    try {
        q.close();
        q.open(S.gData.Vorlane.get(), sql);
        if (q.eof())
            return fail("[GetStockData] Failed to retrieve stock data for SKU: " + dq(W.zDStockCode) + ".",
                        host::DirNone);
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
        W.zDCostExcl = W.zDCostIncl = W.zDRebateAmnt = 0;
        for (const auto& c : costs) {
            if (basis != c[0]) continue;
            W.zDCostExcl = q.field(c[1]).asFloat();
            W.zDCostIncl = q.field(c[2]).asFloat();
            W.zDRebateAmnt = q.field(basis == "L" ? "RebateLastExcl" : "RebateAvgExcl").asFloat();
        }
        W.zDAvgCostExcl = q.field("AvgCostExcl").asFloat();
        W.zDAvgCostIncl = q.field("AvgCostIncl").asFloat();
        W.zDRebAvgAmnt = q.field("RebateAvgExcl").asFloat();
        return true;
    } catch (const std::exception& e) {
        return fail(readError, host::DirNone);
    }
}

bool TOrders::CreateOrderLines() {
    if (!GetStockItem("Y")) return false;
    ++W.zDLineNo;
    W.zDQuantity = 1;
    W.zDLinkQty = W.zDUnits;
    W.zDVATRate = host::sld_GetVATRate(S, W.zDVATCode, "");
    const double fee = W.zTransport;
    W.zDPrice = W.zDPriceIncl = W.zDPriceExcl = fee;
    if (fee != 0 && W.zDVATRate != 0) W.zDPriceExcl = sfg_RoundTo(fee / (W.zDVATRate / 100 + 1), W.zDSellDecimal);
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
    d.zOnhand = transport ? 0 : W.zOnhand;
    d.zSourceBranch = d.zDispatchBranch = transport ? S.LoginBranch : T.Branch;
    if (!transport) {
        d.zText4 = itemKey;
        d.zDelMthd = zOrder.zDelivery.zType;
    }
    d.zDispatchID = W.zDDispatchID;
    std::string result = d.GenerateSQL();
    if (result != "0") {
        if (transport)
            return fail(dq("CreateOrderLines") + " Error creating order shipping line SKU " + dq(W.zDStockCode) +
                            ". Reason: " + result,
                        host::DirNone);
        return fail("[WriteORDDetails] Error Creating Order Line for SKU " + dq(W.zDStockCode) + ". Reason: " + result,
                    host::DirNone);
    }
    host::sfg_AddSQL(S, d.zReturnSQL);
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
    double& ours = W.zOrderQty[stockCode + '\x1f' + W.zWH];
    ours += baseUnits;
    double quantity = sfg_RoundTo(sk_CalcSalesOrderQty(S, stockCode, W.zWH) + ours, W.zDQtyDecimal);
    host::sfg_AddSQL(S, "UPDATE STKBalance SET [SalesOrder] = " + host::quotedNumber(quantity) + "," +
                            host::sfg_DTOStamp(S) + " WHERE [CO] = " + host::quoted(S.LoginCO) + "   AND [Branch] = " +
                            host::quoted(S.StockShareBranch) + "   AND [StockCode] = " + host::quoted(stockCode) +
                            "   AND [WH] = " + host::quoted(W.zWH));
}

bool TOrders::UpdateItemSalesOrder() {
    if (isOneOf(W.zDStockType, {"K", "X", "M"})) return true;
    addSalesOrderDemand(W.zDStockCode, W.zDQuantity * (W.zDUnits == 0 ? 1 : W.zDUnits));
    return WriteBEESTrigger("BEEINA", W.zDStockCode, W.zDStockType, W.zDLinkCode);
}

bool TOrders::GetStockData() {
    const std::string kit = W.zDStockCode;
    const std::string readError = "[GetStockData] SQL Error occured while retrieving stock data for SKU: " + dq(kit) + ".";
    db::Query& q = S.gData.vQuery1;
    std::string sql = "SELECT * FROM STKKitMaster WITH (NOLOCK)\r\n WHERE [CO] = " + host::quoted(S.LoginCO) +
                      "\r\n   AND [Branch] = " + host::quoted(S.StockShareBranch) + "\r\n   AND [StockCode] = " +
                      host::quoted(kit) + "\r\n ORDER BY [KitStockCode], [KitLinkCode]";
    try {
        q.close();
        q.open(S.gData.Vorlane.get(), sql);
    } catch (const std::exception&) {
        return fail(readError, host::DirNone);
    }
    if (q.eof()) return true;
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
            return fail(readError, host::DirNone);
        }
        if (!GetKitStockData(component, componentLink)) return false;
        if (isOneOf(W.zDKitStockType, {"M", "X"})) continue;
        // Counted in the warehouse whose row is written: open orders of the component in other
        // warehouses already stand in their own rows.
        addSalesOrderDemand(component, kitUnits * perKit);
        // BEES is told of every component whose sales-order quantity changed.
        if (!WriteBEESTrigger("BEEINA", component, W.zDKitStockType, componentLink)) return false;
    }
    return WriteBEESTrigger("BEEINA", kit, W.zDStockType, W.zDLinkCode);
}

bool TOrders::GetKitStockData(const std::string& component, const std::string& componentLink) {
    db::Query& q = S.gData.vLoadQuery1;
    std::string sql = "SELECT [StockType], [QtyDecimal], [Units], [OnlineRange]\r\n  FROM STKMaster WITH (NOLOCK)"
                      "\r\n WHERE [CO] = " + host::quoted(S.LoginCO) + "\r\n   AND [Branch] = " + host::quoted(S.StockShareBranch) +
                      "\r\n   AND [StockCode] = " + host::quoted(component) + "\r\n   AND [LinkCode] = " + host::quoted(componentLink);
    const std::string text =
        "[GetKitStockData] SQL Error occured while retrieving stock data for SKU: " + dq(W.zDStockCode) + ".";
    try {
        q.close();
        q.open(S.gData.Vorlane.get(), sql);
        if (q.eof()) return fail(text, host::DirNone);
        W.zDKitStockType = q.text("StockType");
        W.zDQtyDecimal = static_cast<int>(q.field("QtyDecimal").asInteger());
        W.zDKitUnits = static_cast<int>(q.field("Units").asInteger());
        W.zDKitOnlineRange = q.text("OnlineRange");
        q.close();
        return true;
    } catch (const std::exception&) {
        return fail(text, host::DirNone);
    }
}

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

// --- header -------------------------------------------------------------------------------

bool TOrders::WriteORDHeader() {
    const TDelivery& delivery = zOrder.zDelivery;
    auto slashed = [](std::string date) {
        date = date.substr(0, 10);
        std::replace(date.begin(), date.end(), '-', '/');
        return date;
    };
    W.zDeliveryMethod = delivery.zType;
    W.zDeliveryDate = slashed(delivery.zDate);
    if (delivery.zType == "PICKUP")
        for (const TDistributionCenter& c : delivery.zDistributionCenters) W.zDeliveryDate = slashed(c.zMinDate);
    W.zCash = W.zCheques = W.zCreditCards = W.zWallets = W.zTransfers = W.zVouchers = W.zPaid = 0;
    W.zOrderStatus = "0";
    const TOrderSummary& summary = zOrder.zOrderSummary;
    W.zTotalExcl = summary.zSubtotal;
    W.zTotalIncl = summary.zTotal;
    W.zFinalTotal = W.zTotalIncl;
    W.zTotalVAT = 0;
    for (const TTax& tax : summary.zTaxes) W.zTotalVAT += tax.zValue;
    if (W.zDVATRate != 0)
        W.zTotalTaxable = W.zTotalExcl;
    else
        W.zTotalExempt = W.zTotalIncl;

    const db::Query& debtor = S.gData.vDebMstQuery;
    const db::Query& billing = S.gData.vMstQuery1;
    const db::Query& shipping = S.gData.vMstQuery2;
    auto round2 = [](double v) { return sfg_RoundTo(v, 2); };
    host::TDocHeader h(S.gData.Vorlane.get());
    h.Prepare();
    h.zDocTable = "ORD";
    h.zCO = S.LoginCO;
    h.zBranch = S.DebtorShareBranch;
    h.zTxTp = "DEBSOR";
    h.zTillNo = "";
    h.zDocNo = W.zDocNo;
    h.zAccount = W.zAccount;
    h.zTranDate = W.zTranDate;
    h.zTranTime = W.zTranTime;
    h.zName = os::leftChars(debtor.text("Name"), 50);
    h.zAddress1 = os::leftChars(billing.text("Address1"), 40);
    h.zAddress2 = os::leftChars(billing.text("Address2"), 40);
    h.zAddress3 = os::leftChars(billing.text("Address3"), 40);
    h.zAddress4 = os::leftChars(billing.text("Address4"), 40);
    h.zContact = debtor.text("Contact");
    h.zFax = debtor.text("Fax");
    h.zVATNumber = debtor.text("VATNumber");
    h.zSalesRep = debtor.text("SalesRep");
    h.zVATIndicator = debtor.text("VATIndicator");
    h.zTelephone = billing.text("Telephone");
    h.zCellPhone = billing.text("CellPhone");
    h.zReference = zOrder.zOrderNumber;
    h.zBaseType = h.zBaseRef = "";
    h.zDocDiscount = 0;
    h.zTotalVAT = round2(W.zTotalVAT);
    h.zTotalExcl = round2(W.zTotalExcl);
    h.zTotalIncl = round2(W.zTotalIncl);
    h.zTotalTaxable = round2(W.zTotalTaxable);
    h.zTotalExempt = round2(W.zTotalExempt);
    h.zTotalCostExcl = round2(W.zTotalCostExcl);
    h.zTotalCostIncl = round2(W.zTotalCostIncl);
    h.zProfit = round2(W.zProfit);
    h.zAP = host::sld_GetPeriod(S, W.zTranDate);
    h.zWH = S.BranchParams[1];
    h.zDetails = os::formatNumber(zOrder.zPurchaseId);
    h.zNotes = zOrder.zOrderGenericInfo.zNote;
    h.zPurchaseOrder = zOrder.zOrderGenericInfo.zPONumber;
    h.zStatus = "0";
    h.zDeliveryMethod = W.zDeliveryMethod;
    h.zDeliveryDate = W.zDeliveryDate;
    h.zCash = h.zCheques = h.zCreditCards = h.zVouchers = h.zTransfers = h.zWallets = h.zPaid = 0;
    if (!zOrder.zAudit.zUpdateAt.empty()) SplitISODateTime(zOrder.zAudit.zUpdateAt, h.zDTODate, h.zDTOTime);
    h.zDTOUser = S.ProgramUser;
    h.zDTOMacID = S.MachineID;
    h.zTermDays = static_cast<int>(debtor.field("MonthEnd").asInteger());
    h.zDeliveryAddress1 = os::leftChars(shipping.text("Address1"), 40);
    h.zDeliveryAddress2 = os::leftChars(shipping.text("Address2"), 40);
    h.zDeliveryAddress3 = os::leftChars(shipping.text("Address3"), 40);
    h.zDeliveryAddress4 = os::leftChars(shipping.text("Address4"), 40);
    h.zSAPDocNo = debtor.text("Area");
    h.zWeight = W.zTotalWeight;
    h.zCases = W.zCases;
    h.zPallets = W.zPallets;
    h.zDimensions = W.zDimensions;
    h.zDrCr = "D";
    h.zDetailLines = W.zDetaillines;
    h.zTotalDiscount = h.zManDiscount = summary.zDiscount;
    h.zFinalTotal = round2(W.zFinalTotal);
    h.zManProfit = round2(W.zProfit);
    h.zManVAT = round2(W.zTotalVAT);
    h.zManTotal = round2(W.zTotalIncl);
    h.zVersion = S.ProgramVersion;
    h.zScanUser = h.zDocOrigin = zOrder.zChannel;
    h.zScanDate = W.zTranDate;
    h.zScanTime = W.zTranTime;
    h.zSourceBranch = T.Branch;
    h.zDispatchBranch = S.LoginBranch;
    h.zOnlineAccount = zOrder.zBeesAccountId;
    h.zTransport = W.zTransport;
    h.zDocOriginRef = zOrder.zOrderNumber;
    std::string result = h.GenerateSQL();
    if (result != "0")
        return fail("Failed to create order! Error writing order header information.\rError Details: " + result);
    host::sfg_AddSQL(S, h.zReturnSQL);
    if (!zOrder.zBeesAccountId.empty())
        host::sfg_AddSQL(S, "UPDATE DEBMaster SET [BEESAccountId] = " + host::quoted(zOrder.zBeesAccountId) +
                                " WHERE [CO] = " + host::quoted(S.LoginCO) + "   AND [Branch] = " +
                                host::quoted(S.DebtorShareBranch) + "   AND [Account] = " + host::quoted(W.zAccount));
    return true;
}

// --- notices ------------------------------------------------------------------------------

bool TOrders::PatchOrderPlaced() {
    const db::Query& debtor = S.gData.vDebMstQuery;
    Json payment;
    payment["paymentMethod"] = W.zPaymentMethod;
    if (zOrder.zPayment.zPaymentTerm == 0) payment["paymentTerm"] = debtor.text("TermFromValue");
    payment["billingAddress"] = BillingAddressObj(W.zAccount);
    Json vendor;
    vendor["accountId"] = W.zAccount;
    vendor["orderNumber"] = W.zDocNo;
    Json invoicing;
    invoicing["legalName"] = debtor.text("Name");
    invoicing["displayName"] = debtor.text("TradeName");
    invoicing["email"] = Json::array({debtor.text("email")});
    Json phone = Json::array({debtor.text("CellPhone"), debtor.text("Telephone")});
    if (!debtor.text("Telephone2").empty()) phone.push_back(debtor.text("Telephone2"));
    invoicing["phone"] = phone;
    if (!debtor.text("VATNumber").empty())
        invoicing["taxIds"] = Json::array({Json{{"type", "VAT"}, {"value", debtor.text("VATNumber")}}});
    Json order;
    order["status"] = "PLACED";
    order["orderNumber"] = zOrder.zOrderNumber;
    order["payment"] = payment;
    order["vendor"] = vendor;
    order["invoicing"] = invoicing;
    return SendOrders(Json::array({Json{{"order", order}}}), "PATCH");
}

Json TOrders::BillingAddressObj(const std::string& account) {
    Json address = Json::object();
    db::Query& q = S.gData.vQuery1;
    std::string sql = "SELECT * FROM DEBMstAddresses WITH (NOLOCK)\r\n WHERE [CO] = " + host::quoted(T.CO) +
                      "\r\n   AND [Branch] = " + host::quoted(S.DebtorShareBranch) + "\r\n   AND [Account] = " +
                      host::quoted(account) + "\r\n   AND [BillingAddr] = " + host::quoted("Y");
    const std::string buildError = "[BillingAddressObj] - ERROR Building Billing Address JSON - ";
    try {
        q.close();
        q.open(S.gData.Vorlane.get(), sql);
    } catch (const std::exception& e) {
        fail(std::string("[BillingAddressObj] - ERROR Reading DEBMstAddresses - ") + e.what());
        fail(buildError + e.what());
        throw std::runtime_error(buildError + e.what());
    }
    if (q.eof()) return address;
    try {
        const std::string line1 = os::trim(q.text("Address1")), line2 = os::trim(q.text("Address2")),
                          line3 = os::trim(q.text("Address3")), line4 = os::trim(q.text("Address4")),
                          city = q.text("CityCode"), latitude = q.text("Latitude"), longitude = q.text("Longitude");
        std::string error;
        host::sld_GetCityDetail(S, city, &error);
        // An address never goes out with a city that a failed read left empty.
        if (!error.empty()) throw std::runtime_error("city " + dq(city) + " could not be read - " + error);
        const host::WorkVars& w = S.Work;
        address["addressLine1"] = line1;
        address["addressLine2"] = line2;
        address["addressLine3"] = line3;
        address["addressLine4"] = line4;
        address["city"] = w.WorkStr[4];
        address["state"] = w.WorkStr[1];
        address["country"] = S.ModuleParams["SYS"][202];
        address["zipCode"] = w.WorkStr[3];
        address["geoCoordinates"] = Json{{"latitude", latitude}, {"longitude", longitude}};
    } catch (const std::exception& e) {
        fail(buildError + e.what());
        throw std::runtime_error(buildError + e.what());
    }
    return address;
}

bool TOrders::SendOrders(const Json& payload, const std::string& method) {
    const std::string token = "Failed to Generate Access Token for Orders: ";
    const std::string verb = os::trim(method);
    if (verb == "PATCH") return send({RelayOp::UpdateOrders, token, "Update Order Failed: "}, payload);
    if (verb == "POST") return send({RelayOp::CreateOrders, token, "Create Order Failed: "}, payload);
    if (verb == "DELETE") return send({RelayOp::DeleteOrders, token, "Orders Delete Failed: "}, payload);
    return fail("Unknown order method " + dq(method));
}

// --- the updates of a local sales order -------------------------------------------------

namespace {

// The BEES status of a local sales order. A new order is "PLACED" where BEES first hears of
// it, and "MODIFIED" when an update reaches one it has.
std::string beesOrderStatus(const std::string& local, const std::string& txTp, const std::string& deliveryMethod) {
    if (local == "0") return os::upper(txTp) == "BEEODU" ? "MODIFIED" : "PLACED";
    if (local == "1") return "PLACED";
    if (local == "2") return "CONFIRMED";
    if (local == "5") return "PARTIAL_DELIVERY";
    if (local == "8") return "CANCELLED";
    if (local == "9") return deliveryMethod == "PICKUP" ? "DELIVERED" : "INVOICED";
    return local;
}

std::string beesPaymentMethod(const std::string& payMthd) {
    if (payMthd == "Bank Transfer") return "BANK_SLIP";
    if (payMthd == "Cheque") return "CHECK";
    if (payMthd == "Credit Card") return "CREDIT_CARD_POS";
    return "CASH";
}

// The condition that picks the trigger's sales order (or its lines, with the alias).
std::string orderKey(const host::TriggerRecord& T, const std::string& alias) {
    return "\r\n WHERE " + alias + "[CO] = " + host::quoted(T.CO) + "\r\n   AND " + alias +
           "[SourceBranch] = " + host::quoted(T.Branch) + "\r\n   AND " + alias + "[TxTp] = " +
           host::quoted("DEBSOR") + "\r\n   AND " + alias + "[Account] = " + host::quoted(T.Account) + "\r\n   AND " +
           alias + "[DocNo] = " + host::quoted(T.DocNo);
}

}  // namespace

// An error while an order is read or built fails this row alone, naming what was not sent;
// nothing goes to BEES and the pass goes on with the next row.
bool TOrders::guarded(const std::string& what, const std::function<bool()>& run) {
    try {
        return run();
    } catch (const std::exception& e) {
        return fail(what + " Reason: " + e.what());
    }
}

bool TOrders::localOrder(const std::string& operation, bool (TOrders::*run)()) {
    return guarded("[" + operation + "] Order " + dq(T.DocNo) + " of account " + dq(T.Account) + " not sent.",
                   [this, run] { return LoadLocalOrder() && (this->*run)(); });
}

bool TOrders::LoadLocalOrder() {
    W = OrderWork{};
    db::Query& header = S.gData.vMstQuery1;
    if (!readRows(header, "SELECT * FROM ORDHeader" + orderKey(T, ""), "No Orders Found to Create Payload.",
                  "SQL Error Getting Order Header Data [ORDHeader]:"))
        return false;
    W.zOrderStatus = beesOrderStatus(header.text("Status"), T.TxTp, header.text("DeliveryMethod"));
    const std::string lines =
        "SELECT T0.*, T1.FriendlyName, T1.BriefDescription, T1.ContainerID, T1.PackageID"
        "\r\n  FROM ORDDetails T0\r\n INNER JOIN STKMaster T1\r\n    ON T0.CO = T1.CO\r\n   AND T0.Branch = T1.Branch"
        "\r\n   AND T0.StockCode = T1.StockCode\r\n   AND T0.LinkCode = T1.LinkCode" +
        orderKey(T, "T0.") + "\r\n   AND T0.[StockCode] <> " + host::quoted(S.BranchParams[143]) +
        "\r\n   AND T0.[StockType] <> " + host::quoted("H") + "\r\n ORDER BY T0.[LineNo], T0.[RecID]";
    if (!readRows(S.gData.vMstQuery2, lines, "No Order Details Lines Found to Order Payload.",
                  "SQL Error Getting Order Details Lines Data [ORDDetails]:"))
        return false;
    db::Query& debtor = S.gData.vDebMstQuery;
    const std::string debtorSql = "SELECT * FROM DEBMaster\r\n WHERE [CO] = " + host::quoted(T.CO) +
                                  "\r\n   AND [Branch] = " + host::quoted(S.DebtorShareBranch) +
                                  "\r\n   AND [Account] = " + host::quoted(T.Account);
    if (!readRows(debtor, debtorSql, "No Vendor Account Data Found to Create Payload.",
                  "SQL Error Getting Vendor Account Data [DEBMaster]:"))
        return false;
    W.zLegalName = debtor.text("Name");
    W.zDisplayName = debtor.text("TradeName");
    W.zVATNumber = debtor.text("VATNumber");
    W.zPaymentMethod = beesPaymentMethod(debtor.text("PayMthd"));
    return true;
}

double TOrders::GetDeliveryLineTotal() {
    db::Query& q = S.gData.vLoadQuery1;
    const std::string sql = "SELECT SUM(LineTotalIncl) AS [LineTotalIncl] FROM ORDDetails" + orderKey(T, "") +
                            "\r\n   AND [StockCode] = " + host::quoted(S.BranchParams[143]) +
                            "\r\n   AND [StockType] <> " + host::quoted("H");
    try {
        q.close();
        q.open(S.gData.Vorlane.get(), sql);
        double fee = q.eof() ? 0 : q.field("LineTotalIncl").asFloat();
        q.close();
        return fee;
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("SQL Error Getting Total Order Delivery Value [ORDDetails]:") + e.what());
    }
}

void TOrders::NewHexId(std::string& id) { id = newTraceId(S); }

bool TOrders::BuildOrderItems(Json& items) {
    items = Json::array();
    db::Query& lines = S.gData.vMstQuery2;
    const bool rekey = os::upper(T.TxTp) == "BEEODA";
    const host::WorkVars& w = S.Work;
    for (lines.first(); !lines.eof(); lines.next()) {
        const std::string stockCode = lines.text("StockCode");
        // A unit of measure that cannot be read is a failure, never an item without one.
        S.LastErrorText.clear();
        if (!host::sld_GetUOMContainer(S, lines.text("ContainerID")) && !S.LastErrorText.empty())
            return fail("[BuildOrderItems] " + S.LastErrorText + " (item " + dq(stockCode) + ")");
        const std::string material = w.WorkStr[1], measure = w.WorkStr[3];
        const bool returnable = w.WorkBool[1];
        const double size = w.WorkDbl[1];
        if (!host::sld_GetUOMPackage(S, lines.text("PackageID")) && !S.LastErrorText.empty())
            return fail("[BuildOrderItems] " + S.LastErrorText + " (item " + dq(stockCode) + ")");

        std::string key = rekey ? "" : lines.text("Text4");
        if (key.empty()) {
            key = os::newGuid(S.random());
            host::sfg_AddSQL2(S, "UPDATE ORDDetails SET  [Text4] = " + host::quoted(key) +
                                     " WHERE [RecID] = " + host::quoted(lines.text("RecID")), "NEW");
            // A key BEES holds but the line does not would make the next update a new item.
            if (!S.gData.vlx_ExecSQL(2))
                return fail("[BuildOrderItems] Item key of " + dq(stockCode) + " not stored: " + S.LastErrorText);
        }
        const std::string type = lines.text("StockType") == "E"    ? "EMPTY"
                                 : lines.text("FreeLineInd") == "Y" ? "FREEGOOD"
                                                                    : "REGULAR";
        auto amount = [&](const char* column) { return lines.field(column).asFloat(); };
        Json item;
        item["container"] = Json{{"itemSize", wholeNumber(size)},
                                 {"name", material},
                                 {"returnable", returnable},
                                 {"size", size},
                                 {"unitOfMeasurement", measure}};
        item["sku"] = stockCode;
        item["itemClassification"] = lines.text("Dept");
        item["key"] = key;
        item["measureUnit"] = measure;
        item["package"] = Json{{"itemCount", w.WorkInt[2]}, {"materialType", material},  {"name", w.WorkStr[2]},
                               {"pack", w.WorkStr[3]},      {"packageId", w.WorkStr[1]}, {"returnable", false},
                               {"unitCount", w.WorkInt[1]}, {"unitOfMeasurement", measure}};
        item["quantity"] = amount("Quantity");
        item["summaryItem"] = Json{{"basePrice", amount("BasePrice")},
                                   {"discount", amount("LineDiscount")},
                                   {"originalPrice", amount("BasePrice")},
                                   {"price", amount("PriceExcl")},
                                   {"subtotal", amount("LineTotalExcl")},
                                   {"taxes", Json::array({Json{{"id", "VAT"}, {"value", amount("LineVAT")}}})},
                                   {"total", amount("LineTotalIncl")}};
        item["type"] = type;
        item["typeOfUnit"] = measure;
        item["vendorItemId"] = itemKey(lines);
        items.push_back(std::move(item));
    }
    return true;
}

// The order as BEES keeps it, one element per header row loaded: what "BEEODU" patches and
// "BEEODA" posts.
bool TOrders::orderPayload(bool post, Json& payload) {
    payload = Json::array();
    db::Query& header = S.gData.vMstQuery1;
    const db::Query& debtor = S.gData.vDebMstQuery;
    for (header.first(); !header.eof(); header.next()) {
        const std::string deliveryDate = header.text("DeliveryDate"), notes = header.text("Notes");
        const std::string originRef = header.text("DocOriginRef");
        const double totalIncl = header.field("TotalIncl").asFloat();
        const double totalVAT = header.field("TotalVAT").asFloat();
        const double fee = sfg_RoundTo(GetDeliveryLineTotal(), 2);
        const double browseSubtotal = sfg_RoundTo(totalIncl - fee, 2);
        std::string placed;
        if (!offsetDateTime(header.text("TranDate"), header.text("TranTime"), "TranDate of order " + T.DocNo, placed))
            return false;
        if (post) {
            // Marks the order as the suite's own; the order goes to BEES whether or not the mark holds.
            host::sfg_AddSQL2(S, "UPDATE ORDHeader SET  [DocOrigin] = " + host::quoted(S.SuiteCode) +
                                     " WHERE [RecID] = " + host::quoted(header.text("RecID")), "NEW");
            S.gData.vlx_ExecSQL(2);
        }

        Json order;
        if (post) order["channel"] = S.SuiteCode;
        Json delivery;
        if (!deliveryDate.empty()) delivery["date"] = host::sfg_ISODateTimeUTC(deliveryDate, "08:00:00");
        delivery["deliveryCenterId"] = header.text("Branch");
        delivery["note"] = notes;
        delivery["type"] = "EXPRESS";
        if (fee != 0) delivery["fee"] = Json{{"value", fee}};
        order["delivery"] = delivery;
        Json items;
        if (!BuildOrderItems(items)) return false;
        order["items"] = items;
        order["orderGenericInfo"] = Json{{"note", notes}, {"poNumber", header.text("PurchaseOrder")}};
        if (post) {
            order["orderNumber"] = T.DocNo;
        } else if (!originRef.empty()) {
            order["orderNumber"] = originRef;
            order["parentOrderNumber"] = originRef;
        }
        order["payment"] = Json{{"paymentMethod", W.zPaymentMethod},
                                {"paymentTerm", header.field("TermDays").asInteger()},
                                {"billingAddress", BillingAddressObj(T.Account)}};
        order["placementDate"] = placed;
        order["status"] = post ? "PLACED" : W.zOrderStatus;
        Json summary;
        summary["discount"] = header.field("TotalDiscount").asFloat();
        summary["subtotal"] = header.field("TotalExcl").asFloat();
        summary["taxes"] = Json::array({Json{{"id", "VAT"}, {"value", totalVAT}}});
        summary["total"] = totalIncl;
        summary["taxAmount"] = totalVAT;
        if (fee != 0) {
            std::string chargeId;
            NewHexId(chargeId);
            summary["charges"] =
                Json::array({Json{{"id", chargeId}, {"type", "DELIVERY_DATE_FEE"}, {"value", fee}}});
            summary["aggregateAmount"] = Json::array({Json{{"type", "ORIGINAL_DELIVERY_DATE_FEE"}, {"value", fee}},
                                                      Json{{"type", "DELIVERY_DATE_FEE"}, {"value", fee}}});
        }
        summary["dynamicValues"] = Json{{"deposit", header.field("Deposit").asFloat()}};
        summary["browseSubtotal"] = browseSubtotal;
        order["summary"] = summary;
        order["vendor"] = Json{{"accountId", T.Account}, {"orderNumber", T.DocNo}};
        Json invoicing;
        invoicing["legalName"] = W.zLegalName;
        invoicing["displayName"] = W.zDisplayName;
        invoicing["email"] = Json::array({debtor.text("email")});
        Json phone = Json::array();
        for (const char* column : {"CellPhone", "Telephone", "Telephone2"})
            if (!debtor.text(column).empty()) phone.push_back(debtor.text(column));
        invoicing["phone"] = phone;
        if (!W.zVATNumber.empty()) invoicing["taxIds"] = Json::array({Json{{"type", "VAT"}, {"value", W.zVATNumber}}});
        order["invoicing"] = invoicing;
        payload.push_back(Json{{"order", order}});
    }
    return true;
}

bool TOrders::PatchOrder() {
    Json payload;
    return orderPayload(false, payload) && SendOrders(payload, "PATCH");
}

bool TOrders::PostOrder() {
    Json payload;
    return orderPayload(true, payload) && SendOrders(payload, "POST");
}

bool TOrders::RemoveOrder() {
    Json payload = Json::array();
    db::Query& header = S.gData.vMstQuery1;
    for (header.first(); !header.eof(); header.next()) {
        Json order;
        order["reason"] = "Administrative Action";
        order["orderNumber"] = header.text("DocOriginRef");
        order["vendor"] = Json{{"orderNumber", header.text("DocNo")}};
        payload.push_back(Json{{"order", order}});
    }
    return SendOrders(payload, "DELETE");
}

bool TOrders::PatchCompleteOrders() {
    db::Query& q = S.gData.vMstQuery1;
    std::string sql = "SELECT T0.RecID, T0.DocNo, T0.DocOriginRef\r\n  FROM ORDHeader T0\r\n INNER JOIN DEBMaster T1"
                      "\r\n    ON T1.CO = T0.CO\r\n   AND T1.Branch = T0.Branch\r\n   AND T1.Account = T0.Account"
                      "\r\n   AND T1.BEESInd = " + host::quoted("Y") + "\r\n WHERE T0.CO = " + host::quoted(T.CO) +
                      "\r\n   AND T0.SourceBranch = " + host::quoted(T.Branch) + "\r\n   AND T0.TxTp = " +
                      host::quoted("DEBSOR");
    if (!os::trim(T.Account).empty()) sql += " AND T0.Account = " + host::quoted(T.Account);
    // An order never marked (NULL) has not been reported delivered either.
    sql += "\r\n   AND T0.Status = " + host::quoted("9") + "\r\n   AND T0.DeliveryDate < " +
           host::quoted(host::sfg_GetToday(S, 0)) + "\r\n   AND T0.DeliveryMethod = " + host::quoted("REGULAR") +
           "\r\n   AND (T0.UField4 IS NULL OR T0.UField4 <> " + host::quoted("DELIVERED") + ")";
    if (!os::trim(T.DocNo).empty()) sql += " AND T0.DocNo = " + host::quoted(T.DocNo);
    if (!readRows(q, sql, "[PatchCompleteOrders] No Orders Found to Create Payload.",
                  "SQL Error Getting Order Header Data [PatchCompleteOrders]:"))
        return false;
    Json payload = Json::array();
    std::vector<std::string> recIds;
    for (q.first(); !q.eof(); q.next()) {
        payload.push_back(Json{{"order", Json{{"status", "DELIVERED"}, {"orderNumber", q.text("DocOriginRef")}}}});
        recIds.push_back(q.text("RecID"));
    }
    // The notice goes first and the marks only after BEES took it: a refused notice leaves
    // the orders unmarked, so the next "BEEODC" reports them again.
    if (!SendOrders(payload, "PATCH")) return false;
    host::sfg_ClearSQL2(S);
    for (const std::string& recId : recIds)
        host::sfg_AddSQL2(S, "UPDATE ORDHeader SET [UField4] = " + host::quoted("DELIVERED") +
                                 " WHERE [RecID] = " + host::quoted(recId));
    if (!S.gData.vlx_ExecSQL(2)) return fail(S.LastErrorText);
    return true;
}

}  // namespace bees::orders
