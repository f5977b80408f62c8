/*
 * Builds an invoice message from a document header, its lines, the debtor and the sales order
 * behind it, and sends it as a new invoice or a status change. LoadInvoices fills vMstQuery1 with
 * the header, vMstQuery2 with the lines and vDebMstQuery with the debtor; ValidateSalesOrder then
 * uses the header to fill vQuery1. The builders read these shared queries, so the loads must come
 * first and nothing called in between may reuse them. The create path also queues a follow-up row
 * for the order, using vQuery2 for its duplicate check. Process closes all five queries at the
 * end.
 */
#include "bees/SysTOLM_BEESInvoices.h"

#include <stdexcept>

#include "host/login/SysLoadData.h"
#include "host/server/DataModules.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TSvrTrig.h"
#include "platform/os/Format.h"

namespace bees::invoices {

namespace {

const char* const TokenFailure = "Failed to Generate Access Token for Invoices: ";

// A failure while building the payload whose text is already the row's whole message.
struct InvoiceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

double amount(const db::Query& q, const char* column) { return q.field(column).asFloat(); }

}  // namespace

bool TInvoices::Process() {
    bool ok = false;
    // Nothing may leave the unit: a row that cannot be read or built fails with its text,
    // nothing is sent and the pass goes on with the next row.
    try {
        // The order matters: ValidateSalesOrder reads BaseType and BaseRef from the header that
        // LoadInvoices leaves open. Both types pass through all these reads, so a status change
        // also needs lines and a debtor row to be found.
        ok = LoadInvoices() && ValidateSalesOrder() &&
             runPaths({{"BEEIVA", [this] { return BuildInvoicesPayload(); }},
                       {"BEEIVU", [this] { return BuildInvoicesStatusPayload(); }}});
    } catch (const std::exception& e) {
        ok = fail("Invoice " + T.DocNo + " not sent: " + e.what());
    }
    // Closed on every outcome, also after an exception, because the queries belong to S and
    // outlive this unit's work.
    for (db::Query* q : {&S.gData.vDebMstQuery, &S.gData.vMstQuery1, &S.gData.vMstQuery2, &S.gData.vQuery1,
                         &S.gData.vQuery2})
        q->close();
    return ok;
}

bool TInvoices::LoadInvoices() {
    const std::string keys = "\r\n   AND [TxTp] = " + host::quoted(T.Text1) + "\r\n   AND [Account] = " +
                             host::quoted(T.Account) + "\r\n   AND [DocNo] = " + host::quoted(T.DocNo);
    if (!readRows(S.gData.vMstQuery1,
                  "SELECT * FROM DOCHeader\r\n WHERE [CO] = " + host::quoted(T.CO) + "\r\n   AND [SourceBranch] = " +
                      host::quoted(T.Branch) + keys,
                  "No Invoices Found to Create Payload.", "SQL Error Getting Invoice Header Data [DOCHeader]:"))
        return false;
    const std::string lineKeys = "\r\n   AND T0.[TxTp] = " + host::quoted(T.Text1) + "\r\n   AND T0.[Account] = " +
                                 host::quoted(T.Account) + "\r\n   AND T0.[DocNo] = " + host::quoted(T.DocNo);
    // The inner join supplies the container and item texts, and it drops a line whose company,
    // branch, stock code and link code have no STKMaster match. Such a line is missing from items
    // and from itemsQuantity alike.
    if (!readRows(S.gData.vMstQuery2,
                  "SELECT T0.*, T1.FriendlyName, T1.BriefDescription, T1.ContainerID, T1.PackageID"
                  "\r\n  FROM DOCDetails T0\r\n INNER JOIN STKMaster T1\r\n    ON T0.CO = T1.CO"
                  "\r\n   AND T0.Branch = T1.Branch\r\n   AND T0.StockCode = T1.StockCode"
                  "\r\n   AND T0.LinkCode = T1.LinkCode\r\n WHERE T0.[CO] = " +
                      host::quoted(T.CO) + "\r\n   AND T0.[SourceBranch] = " + host::quoted(T.Branch) + lineKeys +
                      "\r\n   AND T0.[StockType] <> " + host::quoted("H"),
                  "No Invoice Details Lines Found to Invoices Payload.",
                  "SQL Error Getting Invoice Details Lines Data [DOCDetails]:"))
        return false;
    // The debtor is looked up under DebtorShareBranch, not T.Branch, and ValidateSalesOrder uses
    // the same branch for the order.
    return readRows(S.gData.vDebMstQuery,
                    "SELECT * FROM DEBMaster\r\n WHERE [CO] = " + host::quoted(T.CO) + "\r\n   AND [Branch] = " +
                        host::quoted(S.DebtorShareBranch) + "\r\n   AND [Account] = " + host::quoted(T.Account),
                    "No Vendor Account Data Found to Create Payload.",
                    "SQL Error Getting Vendor Account Data [DEBMaster]:");
}

// The sales order the invoice was made from. None found is no failure: the invoice then
// goes out without an order.
bool TInvoices::ValidateSalesOrder() {
    const db::Query& h = S.gData.vMstQuery1;
    const std::string sql = "SELECT * FROM ORDHeader WITH (NOLOCK)\r\n WHERE [CO] = " + host::quoted(S.LoginCO) +
                            "\r\n   AND [Branch] = " + host::quoted(S.DebtorShareBranch) +
                            "\r\n   AND [Account] = " + host::quoted(T.Account) +
                            "\r\n   AND [TxTp] = " + host::quoted(h.text("BaseType")) +
                            "\r\n   AND [DocNo] = " + host::quoted(h.text("BaseRef"));
    // The result stays open in vQuery1, and BuildInvoicesPayload tells from eof() whether an order
    // was found.
    const host::ReadStatus read = host::readQuery(S.gData.vQuery1, S.gData.Vorlane, sql);
    if (!read) return fail("[ValidateSalesOrder] SQL Error Reading ORDHeader: " + read.message, host::LogDir::None);
    return true;
}

bool TInvoices::BuildInvoicesPayload() {
    db::Query& h = S.gData.vMstQuery1;
    const db::Query& order = S.gData.vQuery1;
    // Taken once, since the single order read serves every header row of this invoice.
    const bool hasOrder = !order.eof();
    Json invoices = Json::array();
    try {
        const std::string now = host::sfg_ISODateTimeUTC(host::sfg_GetToday(S, 0), host::sfg_GetTimeNow(S));
        for (h.first(); !h.eof(); h.next()) {
            const std::string tranTime = h.text("TranTime");
            Json o;
            o["acceptLanguage"] = "en-ZA";
            o["channel"] = hasOrder ? order.text("DocOrigin") : h.text("DocOrigin");
            o["customerInvoiceNumber"] = T.DocNo;
            o["date"] = now;
            o["invoicedDate"] = host::sfg_ISODateTimeUTC(h.text("TranDate"), tranTime);
            o["deleted"] = false;
            o["deliveryCenterId"] = T.Branch;
            o["deposit"] = amount(h, "Deposit");
            o["discount"] = amount(h, "TotalDiscount");
            // The due date has no time of its own here, so it takes the transaction's.
            o["dueDate"] = host::sfg_ISODateTimeUTC(h.text("PaymentDate"), tranTime);
            o["fileAvailable"] = false;
            o["items"] = BuildInvoiceItems();
            // Counts lines, not units: two lines of 12 and 6 give 2, not 18.
            o["itemsQuantity"] = S.gData.vMstQuery2.recordCount();
            if (hasOrder) {
                // orderId is the order's DocOriginRef, while orderNumber under vendor is its own
                // DocNo; without an order both are absent.
                o["orderDate"] = host::sfg_ISODateTimeUTC(order.text("TranDate"), order.text("TranTime"));
                o["orderId"] = order.text("DocOriginRef");
            }
            o["paymentTerm"] = h.field("TermDays").asInteger();
            o["paymentType"] = S.gData.vDebMstQuery.text("PayMthd");
            o["poNumber"] = h.text("PurchaseOrder");
            o["status"] = "CLOSED";
            o["subtotal"] = amount(h, "TotalExcl");
            o["tax"] = amount(h, "TotalVAT");
            o["taxes"] = Json::array({Json{{"taxId", "VAT"}, {"taxAmount", amount(h, "TotalVAT")}}});
            o["total"] = amount(h, "TotalIncl");
            Json vendor;
            vendor["accountId"] = T.Account;
            vendor["invoiceId"] = T.DocNo;
            if (hasOrder) vendor["orderNumber"] = order.text("DocNo");
            o["vendor"] = std::move(vendor);
            invoices.push_back(std::move(o));

            // Stored before the invoice goes out, and kept when the send fails: BEES must
            // still hear of the order's new status. A refused row does not stop the invoice.
            if (!h.text("BaseRef").empty()) WriteOrderUpdateTrigger();
        }
    } catch (const InvoiceError& e) {
        // This handler has to stand before the std::exception one, which would otherwise catch
        // InvoiceError too and put its own prefix before a finished message.
        return fail(e.what());
    } catch (const std::exception& e) {
        return fail("Failed to create invoice JSON object for invoice " + T.DocNo + ": " + e.what());
    }
    // Reached only when every header row was built, so a build failure never sends a shortened
    // array.
    return SendInvoices(invoices, "POST");
}

Json TInvoices::BuildInvoiceItems() {
    db::Query& l = S.gData.vMstQuery2;
    Json items = Json::array();
    for (l.first(); !l.eof(); l.next()) {
        std::string unit, unread;
        // Three outcomes: true leaves the unit in S.Work.WorkStr[3]; false with a text in unread
        // stops the invoice; false without one leaves the unit empty and the line is still sent.
        if (readContainer(l.text("ContainerID"), l.text("StockCode"), " on invoice " + T.DocNo, unread))
            unit = S.Work.WorkStr[3];
        else if (!unread.empty())
            throw InvoiceError(unread);  // nothing is sent
        const double vat = amount(l, "LineVAT");
        Json item;
        item["sku"] = l.text("StockCode");
        item["itemClassification"] = l.text("Dept");
        item["key"] = os::formatInteger(l.field("RecID").asInteger());
        item["measureUnit"] = unit;
        item["discount"] = amount(l, "LineDiscount");
        item["freeGood"] = l.text("FreeLineInd") == "Y";
        item["price"] = amount(l, "PriceExcl");
        item["quantity"] = amount(l, "Quantity");
        item["subtotal"] = amount(l, "LineTotalExcl");
        item["tax"] = vat;
        item["taxes"] = Json::array({Json{{"taxAmount", vat}, {"taxId", "VAT"}}});
        item["package"] = Json{{"unitOfMeasurement", unit}};
        item["total"] = amount(l, "LineTotalIncl");
        item["vendorItemId"] = itemKey(l);
        items.push_back(std::move(item));
    }
    return items;
}

bool TInvoices::BuildInvoicesStatusPayload() {
    db::Query& h = S.gData.vMstQuery1;
    Json invoices = Json::array();
    // The rows only set how many entries are sent; the ids come from T, so no line, amount or
    // order goes into the patch.
    for (h.first(); !h.eof(); h.next()) {
        Json o;
        o["status"] = "OPEN";
        o["vendor"]["accountId"] = T.Account;
        o["vendor"]["invoiceId"] = T.DocNo;
        invoices.push_back(std::move(o));
    }
    return SendInvoices(invoices, "PATCH");
}

// Queues a BEEODU row for the order named by the header row in hand. It relies on the caller's
// check that BaseRef is filled.
bool TInvoices::WriteOrderUpdateTrigger() {
    const db::Query& h = S.gData.vMstQuery1;
    // A row run again (a resend, a restart after a crash) finds its update still waiting, or
    // claimed by this pass and not yet run, and queues no second one.
    bool pending = false;
    // An unreadable queue counts as a failure, not as nothing pending, so that no duplicate is
    // written on a guess.
    if (!orderUpdatePending(pending)) return false;
    if (pending) return true;
    host::TSvrTrig t(S, S.gData.Vorlane.get());
    t.Prepare();
    t.zAllBranches = "N";
    t.zCO = T.CO;
    t.zBranch = T.Branch;
    // orderUpdatePending searches on company, branch, this type, account, DocNo and Text1. A
    // change to one of these values here must be made there too, or waiting rows will no longer be
    // recognised.
    t.zTxTp = "BEEODU";
    t.zAccount = T.Account;
    t.zDocNo = h.text("BaseRef");
    t.zText1 = h.text("BaseType");
    t.zCreateDate = host::sfg_GetToday(S, 0);
    t.zCreateTime = host::sfg_GetTimeNow(S);
    t.zCreateUser = S.ProgramUser;
    t.zCreateMacID = S.MachineID;
    // GenerateSQL answers "0" for success and leaves the statement in zReturnSQL; another answer
    // becomes part of the error text.
    const std::string result = t.GenerateSQL();
    if (result != "0")
        return fail("[WriteOrderUpdateTrigger] Failed to Write Sales Order Update Trigger: " + result, host::LogDir::None);
    host::sfg_AddSQL(S, t.zReturnSQL, "NEW");
    return S.gData.vlx_ExecSQL(1);
}

// pending is set only when true is returned. The check uses vQuery2 because vQuery1 still holds
// the sales order that the invoice loop reads.
bool TInvoices::orderUpdatePending(bool& pending) {
    const db::Query& h = S.gData.vMstQuery1;
    db::Query& q = S.gData.vQuery2;
    const host::ReadStatus read = host::readQuery(
        q, S.gData.Vorlane,
        "SELECT TOP(1) [RecID] FROM SVRTrig WITH (NOLOCK)\r\n WHERE [CO] = " + host::quoted(T.CO) +
            "\r\n   AND [Branch] = " + host::quoted(T.Branch) + "\r\n   AND [TxTp] = " + host::quoted("BEEODU") +
            "\r\n   AND [Account] = " + host::quoted(T.Account) + "\r\n   AND [DocNo] = " +
            host::quoted(h.text("BaseRef")) + "\r\n   AND [Text1] = " + host::quoted(h.text("BaseType")) +
            "\r\n   AND [Status] IN (" + host::quoted("0") + ", " + host::quoted("P") + ")");
    if (!read) return fail("[WriteOrderUpdateTrigger] SQL Error Reading SVRTrig: " + read.message, host::LogDir::None);
    pending = !q.eof();
    q.close();
    return true;
}

// The verb picks the relay operation and the error text; an unknown one fails the row before a
// request is made.
bool TInvoices::SendInvoices(const Json& invoices, const std::string& method) {
    const std::string verb = os::trim(method);
    if (verb == "POST") return send({RelayOp::CreateInvoices, TokenFailure, "Creating Invoices Failed: "}, invoices);
    if (verb == "PATCH") return send({RelayOp::UpdateInvoices, TokenFailure, "Updating Invoices Failed: "}, invoices);
    return fail("Unknown invoice method \"" + method + "\"");
}

}  // namespace bees::invoices
