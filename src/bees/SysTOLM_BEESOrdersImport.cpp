/*
 * Fetches the pending BEES orders in one request, turns each into a local sales order and reports
 * it to BEES as placed. ImportPendingOrders hands the reply to ParseOrders, which passes each
 * entry through ImportOne to CreateOrder and counts the failures. CreateOrder depends on the order
 * of its steps: GetDebtor leaves the account and its two addresses open in shared queries, the
 * lines then fill the working values in W, and WriteORDHeader reads both. The SQL gathers in a
 * shared batch that runs once the whole order is built. An order already in ORDHeader skips the
 * building and gets just the notice.
 */
#include <algorithm>
#include <stdexcept>

#include "bees/SysTOLM_BEESOrders.h"
#include "host/login/SysLoadData.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TDocHeader.h"
#include "platform/os/Format.h"

// The import of the pending BEES orders ("BEEODG"): the reply read order by order, the sales
// order's header and the "placed" notice. Its lines are in SysTOLM_BEESOrdersImportLines.cpp.

namespace bees::orders {

using host::sfg_RoundTo;

namespace {

const char* const ReadFailure = "Failed to Read BEES Orders: ";

}  // namespace

// --- the pending orders -------------------------------------------------------------------

bool TOrders::ImportPendingOrders() {
    std::string reply, traceId;
    {
        // The client lives for this request alone and is gone before the orders are imported and
        // their own notices go out; the reply and the trace id are copied out of the block for
        // that reason.
        TBeesAPI api(S);
        applyCompanySettings(S, api);
        if (!api.GenerateToken()) return fail("Failed to Generate Access Token for Orders [GET]: " + api.LastErrorMessage());
        // Sorted by placement, oldest first, so the orders that have waited longest are the first
        // to be imported.
        QueryParams params{{"orderBy", "PLACEMENT_DATE"},
                           {"orderStatus", "PENDING"},
                           {"orderStatusCondition", "INCLUDE"},
                           {"sort", "ASC"}};
        // With system parameter 216 empty, the request goes out without a vendor filter.
        const std::string vendorId = S.ModuleParams["SYS"][216];
        if (!vendorId.empty()) params.emplace_back("vendorId", vendorId);
        if (!api.GetOrders(&params)) return fail("Failed to Get BEES Orders: " + api.LastErrorMessage());
        reply = api.LastResponse();
        traceId = api.TraceId();
    }
    // Set before the import and again on both ways out, so the reply to the order request is what
    // remains here even if a notice sent in between stores its own.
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

// Imports each order of the reply and returns false when at least one failed, with the text for
// the caller in problem. A failure does not stop the loop: with three orders and a bad second one,
// the third is still tried and the text begins "1 of 3 BEES orders failed".
bool TOrders::ParseOrders(const std::string& reply, std::string& problem) {
    // "No content" is what the client keeps of a 204: BEES holds no pending order.
    if (reply == "No content") return true;
    // With exceptions turned off, malformed text comes back as a discarded value, so a broken
    // reply ends in a message rather than a throw.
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
        // The reason is copied at the first failure because later orders can replace T.ReturnMsg.
        // The final text carries this one reason, while held lists the numbers of all the failed
        // orders for the log.
        if (failed++ == 0) first = T.ReturnMsg;
        held += (held.empty() ? "" : ", ") + dq(zOrder.zOrderNumber);
    }
    if (failed == 0) return true;
    // Only the first page is read, and BEES hands the same pending orders out first every
    // time: when none of them can be imported, nothing behind them ever will be until
    // someone mends or withdraws these. Whether more wait is said by the reply's own
    // "pagination" or by the one each order carries.
    auto saysMoreWait = [](const Json& holder) {
        if (!holder.is_object()) return false;
        auto page = holder.find("pagination");
        // Comparing with true instead of converting means that a missing, null or non-boolean
        // "hasNext" counts as no further page and does not throw.
        return page != holder.end() && page->is_object() && page->value("hasNext", Json()) == true;
    };
    const bool nextPage = saysMoreWait(parsed) || std::any_of(orders->begin(), orders->end(), saysMoreWait);
    // An empty array has already returned above, so equality means that at least one order failed
    // and none got through. With 20 of 20 failed and a next page this entry is logged; with 19 of
    // 20 it is not.
    if (failed == orders->size() && nextPage)
        host::svr_WriteLog(S, "Pending BEES orders " + held + " hold the queue: no order of the page read could be "
                              "imported, and later orders wait behind them until these are mended or withdrawn.",
                           host::LogKind::Error);
    problem = std::to_string(failed) + " of " + std::to_string(orders->size()) + " BEES orders failed: " + first;
    return false;
}

// One entry of the reply, read into a fresh model with fresh working values. Whatever goes
// wrong with it abandons this order only.
TOrders::Outcome TOrders::ImportOne(const Json& entry) {
    // zKitComponents is not reset along with these two, because what it holds counts for the whole
    // run and not for one order.
    zOrder = OrderDocument{};
    W = OrderWork{};
    try {
        if (!entry.is_object()) throw std::runtime_error("An entry of \"orders\" is not a JSON object");
        LoadOrderFromJSON(zOrder, entry);
        return CreateOrder();
    } catch (const std::exception& e) {
        // If the entry failed before its order number was read, the number is still empty and the
        // message shows "".
        fail(std::string("[CreateOrder] Order ") + dq(zOrder.zOrderNumber) + " not imported. Reason: " + e.what(),
             host::LogDir::None);
        return Outcome::Failed;
    }
}

// Handled means that the order is stored and its notice sent, or that its denial was sent. Failed
// covers the rest, including an order that is stored but whose notice did not go out.
TOrders::Outcome TOrders::CreateOrder() {
    if (zOrder.zOrderNumber.empty()) {
        fail("Cannot process order with no order number", host::LogDir::None);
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
        // The number is drawn before the lines because each of them carries it. A result of "0"
        // means failure here, the opposite of GenerateSQL in the writers, where "0" means success.
        W.zDocNo = host::sg_GenerateDocNo(S, S.LoginCO, S.LoginBranch, "DEB", "DEBSOR");
        if (W.zDocNo == "0") {
            fail("[CreateOrder] Error generating orderdocument number. Reason: " + S.LastErrorText, host::LogDir::None);
            return Outcome::Failed;
        }
        // An empty or malformed creation time throws here; ImportOne catches it, and the order
        // fails before any of its SQL is gathered.
        SplitISODateTime(zOrder.zAudit.zCreateAt, W.zTranDate, W.zTranTime);
        // Statements left behind by an order that failed halfway would otherwise run together with
        // this one's.
        host::sfg_ClearSQL(S);
        // The lines come before the header because the header stores the costs, profit, weight,
        // cases and line count they add up. The transport line follows the item lines, continuing
        // their numbering and totals; an order with no delivery fee gets none.
        if (!WriteORDDetails()) return Outcome::Failed;
        if (W.zTransport != 0 && !CreateOrderLines()) return Outcome::Failed;
        if (!WriteORDHeader()) return Outcome::Failed;
        // Runs the lines, stock updates, triggers and header gathered so far. The returns above
        // all leave before this point, so an order that fails while being built stores none of
        // them.
        if (!S.gData.vlx_ExecSQL(1)) {
            fail("[CreateOrder] SQL commit error creating sales order. Reason: " + S.LastErrorText, host::LogDir::None);
            return Outcome::Failed;
        }
    }
    // The order is stored whatever became of its notice, refused or never built: saying
    // otherwise would have it keyed in again. BEES still shows it pending, so the next read
    // sends the notice alone.
    bool placed = false;
    std::string noticeFailure;
    // A throw, such as an unreadable billing address, is caught here and not left to ImportOne,
    // which would report a stored order as not imported.
    try {
        placed = PatchOrderPlaced();
        if (!placed) noticeFailure = T.ReturnMsg;
    } catch (const std::exception& e) {
        noticeFailure = e.what();
    }
    if (!placed) {
        fail("Order " + dq(zOrder.zOrderNumber) + " stored as " + W.zDocNo + "; placed notice not sent: " +
                 noticeFailure,
             host::LogDir::None);
        return Outcome::Failed;
    }
    host::svr_WriteLog(S, "Order " + dq(zOrder.zOrderNumber) + " was successfully created. Local Order Number: " +
                              dq(W.zDocNo) + ".");
    return Outcome::Handled;
}

// On success three rows stay open for the rest of the order: the account in vDebMstQuery, its
// billing address in vMstQuery1 and its shipping address in vMstQuery2. The lines, the header and
// the notice read them, so nothing in between may reuse these queries.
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
        // The result of the send decides the outcome: a denial that went out makes the order
        // handled, one that did not makes it failed.
        denied = SendOrders(notice, "PATCH");
        return fail("[GetDebtor] Order DENIED. Reason: Account " + dq(account) + " does not exist.", host::LogDir::None);
    }
    // An account that exists but lacks a billing or shipping address is not denied. The order
    // fails and can be imported by a later run once the address is there.
    const std::string missing = "[GetDebtor] Missing data. Reason: Account " + dq(account) + " does not exist.";
    if (!readRows(S.gData.vMstQuery1, "SELECT * FROM DEBMstAddresses WITH (NOLOCK)" + key +
                                          "\r\n   AND [BillingAddr] = " + host::quoted("Y"),
                  "", readError))
        return false;
    if (S.gData.vMstQuery1.eof()) return fail(missing, host::LogDir::None);
    if (!readRows(S.gData.vMstQuery2, "SELECT * FROM DEBMstAddresses WITH (NOLOCK)" + key +
                                          "\r\n   AND [ShippingAddr] = " + host::quoted("Y"),
                  "", readError))
        return false;
    if (S.gData.vMstQuery2.eof()) return fail(missing, host::LogDir::None);
    return true;
}

// Searches by the BEES number, which WriteORDHeader stores as DocOriginRef, or by the local number
// held in the order's vendor data. The account is part of the search, so the same number under
// another account does not match. The answer is in exists; the return value tells whether the read
// worked.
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

// --- header -------------------------------------------------------------------------------

bool TOrders::WriteORDHeader() {
    const TDelivery& delivery = zOrder.zDelivery;
    // Keeps the date part and swaps the dashes: "2026-03-14T08:15:30Z" becomes "2026/03/14". Empty
    // or shorter text passes through without an error.
    auto slashed = [](std::string date) {
        date = date.substr(0, 10);
        std::replace(date.begin(), date.end(), '-', '/');
        return date;
    };
    W.zDeliveryMethod = delivery.zType;
    W.zDeliveryDate = slashed(delivery.zDate);
    // A pickup takes its date from the distribution centers. With several listed the last one
    // stands, and with none the delivery date set above is kept.
    if (delivery.zType == "PICKUP")
        for (const TDistributionCenter& c : delivery.zDistributionCenters) W.zDeliveryDate = slashed(c.zMinDate);
    W.zCash = W.zCheques = W.zCreditCards = W.zWallets = W.zTransfers = W.zVouchers = W.zPaid = 0;
    W.zOrderStatus = "0";
    // The money totals are those BEES sent and not the sum of the lines, so rounding in the lines
    // cannot move them. VAT is added up from the summary's taxes: 12 and 3 give 15.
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
    // Name and addresses are copied into the order, cut to 50 and 40 characters, so later changes
    // to the account do not alter it.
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
    // Cost and profit do not come from BEES: they are the sums addLine built from the local stock
    // costs.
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
    // Without this check an order with no update time would throw in SplitISODateTime and fail to
    // import.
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
    // VerifySalesOrder finds the order by this value on the next run. Without it, an order whose
    // notice failed could be imported a second time.
    h.zDocOriginRef = zOrder.zOrderNumber;
    std::string result = h.GenerateSQL();
    if (result != "0")
        return fail("Failed to create order! Error writing order header information.\rError Details: " + result);
    host::sfg_AddSQL(S, h.zReturnSQL);
    // Goes into the same batch as the order. An order without a BEES account id leaves the stored
    // one as it is instead of blanking it.
    if (!zOrder.zBeesAccountId.empty())
        host::sfg_AddSQL(S, "UPDATE DEBMaster SET [BEESAccountId] = " + host::quoted(zOrder.zBeesAccountId) +
                                " WHERE [CO] = " + host::quoted(S.LoginCO) + "   AND [Branch] = " +
                                host::quoted(S.DebtorShareBranch) + "   AND [Account] = " + host::quoted(W.zAccount));
    return true;
}

// --- notices ------------------------------------------------------------------------------

bool TOrders::PatchOrderPlaced() {
    // Works alike for a new order and for one VerifySalesOrder found, since GetDebtor has run and
    // W.zDocNo is set in both cases. BillingAddressObj throws when the address or its city cannot
    // be read, and then nothing is sent.
    const db::Query& debtor = S.gData.vDebMstQuery;
    Json payment;
    payment["paymentMethod"] = W.zPaymentMethod;
    // The account's own term is sent when the BEES order has a term of 0; otherwise the field is
    // left out.
    if (zOrder.zPayment.zPaymentTerm == 0) payment["paymentTerm"] = debtor.text("TermFromValue");
    payment["billingAddress"] = BillingAddressObj(W.zAccount);
    Json vendor;
    vendor["accountId"] = W.zAccount;
    vendor["orderNumber"] = W.zDocNo;
    Json invoicing;
    invoicing["legalName"] = debtor.text("Name");
    invoicing["displayName"] = debtor.text("TradeName");
    invoicing["email"] = Json::array({debtor.text("email")});
    // These two numbers are sent even when blank, whereas a blank second telephone or VAT number
    // is left out.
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

}  // namespace bees::orders
