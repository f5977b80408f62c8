/*
 * Turns one local sales order, picked by the trigger record, into BEES JSON and hands it to
 * SendOrders as a PATCH, POST or DELETE. LoadLocalOrder must run first: it fills W and leaves the
 * header, line and debtor rows in shared queries of S.gData, which the payload builders then walk,
 * and localOrder keeps that order of calls. While building, the code also writes back to the local
 * tables, storing item keys on the lines and, for a post, an origin mark on the header.
 * PatchCompleteOrders stands apart: it selects its own orders into the header query and marks them
 * once the notice has been accepted.
 */
#include <stdexcept>
#include <vector>

#include "bees/SysTOLM_BEESOrders.h"
#include "host/login/SysLoadData.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

// The updates of a local sales order carried to BEES: "BEEODU" patches the order, "BEEODA"
// creates it there, "BEEODD" withdraws it, "BEEODC" reports delivered orders.

namespace bees::orders {

using host::sfg_RoundTo;

namespace {

// The BEES status of a local sales order. A new order is "PLACED" where BEES first hears of
// it, and "MODIFIED" when an update reaches one it has.
std::string beesOrderStatus(const std::string& local, const std::string& txTp, const std::string& deliveryMethod) {
    // Only status "0" looks at the trigger type, and the case of the type does not matter. Status
    // "9" depends on the delivery method: "PICKUP" gives "DELIVERED", anything else "INVOICED". A
    // status not listed here passes through unchanged.
    if (local == "0") return os::upper(txTp) == "BEEODU" ? "MODIFIED" : "PLACED";
    if (local == "1") return "PLACED";
    if (local == "2") return "CONFIRMED";
    if (local == "5") return "PARTIAL_DELIVERY";
    if (local == "8") return "CANCELLED";
    if (local == "9") return deliveryMethod == "PICKUP" ? "DELIVERED" : "INVOICED";
    return local;
}

// The match is exact, including case, and any other text, an empty one included, becomes "CASH".
std::string beesPaymentMethod(const std::string& payMthd) {
    if (payMthd == "Bank Transfer") return "BANK_SLIP";
    if (payMthd == "Cheque") return "CHECK";
    if (payMthd == "Credit Card") return "CREDIT_CARD_POS";
    return "CASH";
}

// The condition that picks the trigger's sales order (or its lines, with the alias).
std::string orderKey(const host::TriggerRecord& T, const std::string& alias) {
    // The alias must bring its own dot: "T0." yields T0.[CO], while "" yields [CO]. The text opens
    // with WHERE, so callers can append further AND conditions but no second WHERE. The trigger's
    // branch is compared with SourceBranch, not Branch.
    return "\r\n WHERE " + alias + "[CO] = " + host::quoted(T.CO) + "\r\n   AND " + alias +
           "[SourceBranch] = " + host::quoted(T.Branch) + "\r\n   AND " + alias + "[TxTp] = " +
           host::quoted("DEBSOR") + "\r\n   AND " + alias + "[Account] = " + host::quoted(T.Account) + "\r\n   AND " +
           alias + "[DocNo] = " + host::quoted(T.DocNo);
}

}  // namespace

// The && makes the operation run only after a successful load, so a method passed as run may rely
// on W and the loaded queries.
bool TOrders::localOrder(const std::string& operation, bool (TOrders::*run)()) {
    return guarded("[" + operation + "] Order " + dq(T.DocNo) + " of account " + dq(T.Account) + " not sent.",
                   [this, run] { return LoadLocalOrder() && (this->*run)(); });
}

// Reads header, lines and debtor in that order and stops at the first read that fails. The three
// queries are not closed here because the payload builders go through their rows afterwards.
bool TOrders::LoadLocalOrder() {
    // Starting from an empty OrderWork keeps the names, VAT number and status of an earlier order
    // out of this one.
    W = OrderWork{};
    db::Query& header = S.gData.vMstQuery1;
    if (!readRows(header, "SELECT * FROM ORDHeader" + orderKey(T, ""), "No Orders Found to Create Payload.",
                  "SQL Error Getting Order Header Data [ORDHeader]:"))
        return false;
    W.zOrderStatus = beesOrderStatus(header.text("Status"), T.TxTp, header.text("DeliveryMethod"));
    // Lines whose stock code is BranchParams[143] are the delivery charge; they are kept out of
    // the items here because GetDeliveryLineTotal sums them into the fee. Lines of stock type "H"
    // are left out of both. The inner join also drops a line that has no matching STKMaster row.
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
    // The debtor is looked up under DebtorShareBranch, which may differ from the branch of the
    // trigger.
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

// Sums the delivery charge lines that LoadLocalOrder excludes. It uses vLoadQuery1, so the header
// and line rows still being walked in the other queries stay in place.
double TOrders::GetDeliveryLineTotal() {
    db::Query& q = S.gData.vLoadQuery1;
    const std::string sql = "SELECT SUM(LineTotalIncl) AS [LineTotalIncl] FROM ORDDetails" + orderKey(T, "") +
                            "\r\n   AND [StockCode] = " + host::quoted(S.BranchParams[143]) +
                            "\r\n   AND [StockType] <> " + host::quoted("H");
    double fee = 0;
    const host::ReadStatus read = host::readQuery(q, S.gData.Vorlane, sql, [&](db::Query& total) {
        fee = total.eof() ? 0 : total.field("LineTotalIncl").asFloat();
    });
    // Closed before the status is checked, so the query is released on the failing path too.
    q.close();
    // A failed read throws instead of returning 0, since 0 means "no delivery charge" to
    // orderPayload and the order would go out without its fee.
    if (!read) throw std::runtime_error("SQL Error Getting Total Order Delivery Value [ORDDetails]:" + read.message);
    return fee;
}

void TOrders::NewHexId(std::string& id) { id = newTraceId(S); }

// Rewinds and walks the line query, building one item per row. It returns false at the first line
// whose units cannot be read or whose key cannot be stored, and items then holds only the lines
// before it.
bool TOrders::BuildOrderItems(Json& items) {
    items = Json::array();
    db::Query& lines = S.gData.vMstQuery2;
    // "BEEODA" gives every line a new key even when Text4 already holds one; other triggers reuse
    // the stored key and make one only where it is empty.
    const bool rekey = typeIs("BEEODA");
    const host::WorkVars& w = S.Work;
    for (lines.first(); !lines.eof(); lines.next()) {
        const std::string stockCode = lines.text("StockCode");
        // A unit of measure that cannot be read is a failure, never an item without one.
        S.LastErrorText.clear();
        // A false result fails the item only when an error text came with it; false with an empty
        // text lets the item go on with whatever the work variables hold.
        if (!host::sld_GetUOMContainer(S, lines.text("ContainerID")) && !S.LastErrorText.empty())
            return fail("[BuildOrderItems] " + S.LastErrorText + " (item " + dq(stockCode) + ")");
        // The container values are copied out now because sld_GetUOMPackage returns its results
        // through the same S.Work slots: WorkStr[1] is the material here and the package id
        // further down.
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
        // The order of the tests matters: a line with stock type "E" that is also marked free goes
        // out as "EMPTY", not "FREEGOOD".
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
        // w refers to the live work variables, which by now hold the package results, while
        // material and measure are the copies taken from the container.
        item["package"] = Json{{"itemCount", w.WorkInt[2]}, {"materialType", material},  {"name", w.WorkStr[2]},
                               {"pack", w.WorkStr[3]},      {"packageId", w.WorkStr[1]}, {"returnable", false},
                               {"unitCount", w.WorkInt[1]}, {"unitOfMeasurement", measure}};
        item["quantity"] = amount("Quantity");
        // Price and subtotal exclude VAT and total includes it, with the VAT itself listed under
        // taxes.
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
    // Both callers send only when this returns true, because a false return can leave the payload
    // partly filled.
    payload = Json::array();
    db::Query& header = S.gData.vMstQuery1;
    const db::Query& debtor = S.gData.vDebMstQuery;
    for (header.first(); !header.eof(); header.next()) {
        const std::string deliveryDate = header.text("DeliveryDate"), notes = header.text("Notes");
        const std::string originRef = header.text("DocOriginRef");
        const double totalIncl = header.field("TotalIncl").asFloat();
        const double totalVAT = header.field("TotalVAT").asFloat();
        // The fee is found by the trigger's key and is part of the order total. With a total of
        // 115.00 and a fee of 15.00, the browse subtotal is 100.00.
        const double fee = sfg_RoundTo(GetDeliveryLineTotal(), 2);
        const double browseSubtotal = sfg_RoundTo(totalIncl - fee, 2);
        std::string placed;
        // Checked before anything is written, so an order with an unreadable date fails without
        // getting its origin mark or new item keys.
        if (!offsetDateTime(header.text("TranDate"), header.text("TranTime"), "TranDate of order " + T.DocNo, placed))
            return false;
        if (post) {
            // Marks the order as the suite's own; the order goes to BEES whether or not the mark holds,
            // so a mark that met a busy store decides nothing of the row: BEES's answer does.
            host::sfg_AddSQL2(S, "UPDATE ORDHeader SET  [DocOrigin] = " + host::quoted(S.SuiteCode) +
                                     " WHERE [RecID] = " + host::quoted(header.text("RecID")), "NEW");
            host::PassedOver mark(S.gData.Vorlane);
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
        // A post is numbered with the local document number, a patch with the reference in
        // DocOriginRef. For document "1001" with reference "B77", a patch carries "B77" as order
        // and parent number, and "1001" only under vendor. Without a reference, a patch has no
        // orderNumber at the top level.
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
        // A post goes out as "PLACED" whatever the local status is; the status worked out in
        // LoadLocalOrder serves patches alone.
        order["status"] = post ? "PLACED" : W.zOrderStatus;
        Json summary;
        summary["discount"] = header.field("TotalDiscount").asFloat();
        summary["subtotal"] = header.field("TotalExcl").asFloat();
        summary["taxes"] = Json::array({Json{{"id", "VAT"}, {"value", totalVAT}}});
        summary["total"] = totalIncl;
        summary["taxAmount"] = totalVAT;
        // Without a fee, both the charges and the aggregate amounts are left out rather than sent
        // as zero, just as delivery has no fee entry then.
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
        // Empty numbers are skipped, so the list may be empty but is still sent, with the cell
        // phone first when there is one.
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

// The origin mark and any new item keys are written while the payload is built, so they are
// already stored when SendOrders runs, whatever its outcome.
bool TOrders::PostOrder() {
    Json payload;
    return orderPayload(true, payload) && SendOrders(payload, "POST");
}

// Needs only the header rows: BEES gets its own reference from DocOriginRef and the local number
// under vendor.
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

// Reports regular orders with status "9" whose delivery date has passed; beesOrderStatus gives
// those "INVOICED", so "DELIVERED" reaches BEES through here. The select replaces whatever
// vMstQuery1 held. An order due today is not reported until tomorrow, as the date must be earlier
// than today.
bool TOrders::PatchCompleteOrders() {
    db::Query& q = S.gData.vMstQuery1;
    std::string sql = "SELECT T0.RecID, T0.DocNo, T0.DocOriginRef\r\n  FROM ORDHeader T0\r\n INNER JOIN DEBMaster T1"
                      "\r\n    ON T1.CO = T0.CO\r\n   AND T1.Branch = T0.Branch\r\n   AND T1.Account = T0.Account"
                      "\r\n   AND T1.BEESInd = " + host::quoted("Y") + "\r\n WHERE T0.CO = " + host::quoted(T.CO) +
                      "\r\n   AND T0.SourceBranch = " + host::quoted(T.Branch) + "\r\n   AND T0.TxTp = " +
                      host::quoted("DEBSOR");
    // Account and document number narrow the selection only when they are not blank. With both
    // blank, the whole branch is reported in one payload.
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
    // The ids are gathered in the same pass as the payload, so the orders marked later are exactly
    // those reported, even if others have come to qualify meanwhile.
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
    // The updates run together in this one call. If it fails, BEES already has the notice, and
    // orders left unmarked are selected and reported again by the next run.
    if (!S.gData.vlx_ExecSQL(2)) return fail(S.LastErrorText);
    return true;
}

}  // namespace bees::orders
