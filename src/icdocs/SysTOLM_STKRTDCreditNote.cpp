/*
 * Turns a supplier return held at head office into a credit note parked in the store's
 * POSParkHeader and POSParkDetails. The return's header and lines are read first, then a note
 * already parked under the same key is looked for, then the returner's debtor row is read, and
 * last the lines and header are queued and run as one batch. The steps share the queries on
 * S.gData: each leaves its row open for later ones, so their order matters. Status becomes "9"
 * when the note is written or was parked before.
 */
#include "icdocs/SysTOLM_STKRTDCreditNote.h"

#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "host/config/SysParameters.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TDocDetails.h"
#include "host/writers/TDocHeader.h"
#include "icdocs/InterCompanyPartner.h"
#include "icdocs/RowFailure.h"
#include "icdocs/SourceCopy.h"

namespace icdocs {

using host::quoted;
using host::Server;

namespace {

// The working values of one call.
struct CreditNote {
    // The first three come from the trigger and form the key of the return at head office; the
    // other two are filled from the rows read later.
    std::string ReturnerCO, ReturnerBranch, SourceTxTp, TaxIndicator, DebtorName;
    // Sums over the lines, built while the details are queued and then copied to the header.
    double TotalCostExcl = 0, TotalCostIncl = 0, Profit = 0;
    int LineCount = 0;
};

// Closes the shared queries on every way out, exceptions included, because the steps leave them
// open for one another.
struct CloseQueries {
    Server& S;
    ~CloseQueries() {
        auto& g = S.gData;
        for (db::Query* q : {&g.vQuery1, &g.remQuery1, &g.remQuery2, &g.vLoadQuery1, &g.vMstQuery1}) q->close();
    }
};

// A parked document names fewer columns than the document writers know: the leading ones, up
// to and including `last`.
template <class Row>
std::span<const host::RecordColumn<Row>> columnsThrough(std::span<const host::RecordColumn<Row>> all,
                                                         std::string_view last) {
    // The cut is by name, not position, so columns added before `last` are included without a
    // change here.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (last == all[i].name) return all.first(i + 1);
    // A name that is not in the list gives the full column set.
    return all;
}

// Names and values are both built from the same `columns` span, which keeps them paired; pass the
// same span to both.
template <class Row>
std::string insertOf(const char* table, const Row& row, std::span<const host::RecordColumn<Row>> columns) {
    return std::string("INSERT INTO ") + table + " ( " + host::recordColumnNames<Row>(columns) + " ) VALUES ( " +
           host::recordValues<Row>(row, columns) + ")";
}

// On success the header row stays on remQuery1 and the lines on remQuery2. The duplicate check and
// both writers read from them, so neither query may be reused before the batch is built.
bool stkrtd_Read_SourceDoc(Server& S, CreditNote& n) {
    host::TriggerRecord& T = S.RemoteTrigger;
    auto& head = S.gData.remQuery1;
    if (!readHeadOfficeReported(
            S, T, head,
            host::batchText({"SELECT * FROM STKGRVHead WITH (NOLOCK) ", " WHERE CO = " + quoted(n.ReturnerCO),
                             " AND Branch = " + quoted(n.ReturnerBranch), " AND Account = " + quoted(T.Account),
                             " AND TxTp = " + quoted(n.SourceTxTp), " AND GRVNo = " + quoted(T.DocNo)}),
            "Error Reading STKGRVHEAD : ", "[stkrtd_Read_SourceDoc] Error Reading STKGRVHEAD\r"))
        return false;
    if (head.eof()) {
        T.ReturnMsg = "STKGRVHead Record NOT Found";
        return false;
    }
    n.TaxIndicator = head.text("TaxIndicator");
    auto& lines = S.gData.remQuery2;
    // Lines are looked up without the account, unlike the header. RecID settles the order of lines
    // that share a LineNo.
    if (!readHeadOfficeReported(
            S, T, lines,
            host::batchText({"SELECT * FROM STKGRVDetl WITH (NOLOCK) ", " WHERE CO = " + quoted(n.ReturnerCO),
                             " AND Branch = " + quoted(n.ReturnerBranch), " AND TxTp = " + quoted(n.SourceTxTp),
                             " AND GRVNo = " + quoted(T.DocNo), " ORDER BY [LineNo], [RecID]"}),
            "[stkrtd_Read_SourceDoc] Error Reading STKGRVDETL : ", "[stkrtd_Read_SourceDoc] Error Reading STKGRVDETL\r"))
        return false;
    if (lines.eof()) {
        T.ReturnMsg = "STKGRVDetl Record NOT FOUND: " + T.CO + "-" + T.Branch + "-" + T.DocNo + "-" + n.SourceTxTp;
        return false;
    }
    return true;
}

// Looks for the note under the key it is written with: the supplier's account code as company
// and branch, the return's voucher number, and the returner's account. True when this return's
// note is parked already: its reference and totals are this return's. Every branch of the
// returner numbers its own returns, so a note of that number may be another branch's return;
// then the row fails naming both, since a second note of the same number would mix its lines
// with the first's. False with `failed` when the look-up broke (taking that for "none" would
// park a second note) or the number is another return's.
bool stkrtd_Validaton(Server& S, const CreditNote& n, bool& failed) {
    // Needs the return's header row that stkrtd_Read_SourceDoc left open.
    const db::Query& head = S.gData.remQuery1;
    const std::string supplier = head.text("Account");
    auto& q = S.gData.vLoadQuery1;
    failed = !readStoreReported(
        S, S.RemoteTrigger, q,
        host::batchText({"SELECT RecID, Reference, TotalIncl, TotalExcl, TotalVAT FROM POSParkHeader WITH (NOLOCK)",
                         " WHERE CO = " + quoted(supplier), " AND Branch = " + quoted(supplier),
                         " AND TxTp = " + quoted("ICOCRN"), " AND DocNo = " + quoted(head.text("GRVNo")),
                         " AND Account = " + quoted(n.ReturnerCO)}),
        "POSParkHeader", "stkrtd_Validaton");
    // An empty result is the one case that returns false with `failed` unset, and so lets the note
    // be written.
    if (failed || q.eof()) return false;
    for (q.first(); !q.eof(); q.next())
        if (carriesSource(q, head,
                          {{"Reference", "DocNo"},
                           {"TotalIncl", "DocTotalIncl", true},
                           {"TotalExcl", "DocTotalExcl", true},
                           {"TotalVAT", "DocTax", true}}))
            return true;
    // The loop has run past the last row, so go back to one that can supply the Reference for the
    // message.
    q.first();
    S.RemoteTrigger.ReturnMsg = "Credit Note " + head.text("GRVNo") + " already Parked for Return " +
                                q.text("Reference") + " of " + n.ReturnerCO + " : Return " + head.text("DocNo") +
                                " of " + n.ReturnerCO + "/" + n.ReturnerBranch + " NOT Parked";
    // The look-up itself worked, but setting this stops the caller from parking a second note
    // under the number.
    failed = true;
    return false;
}

// The returner is a debtor of the login company, kept under the shared debtor branch. Its row
// stays on vQuery1 for the header's address fields.
bool stkrtd_Read_Debtor(Server& S, CreditNote& n) {
    auto& q = S.gData.vQuery1;
    if (!readInterCompanyPartner(S, S.RemoteTrigger, q,
                                 host::batchText({"SELECT * FROM DEBMaster WITH (NOLOCK) ",
                                                  " WHERE CO = " + quoted(S.LoginCO),
                                                  " AND Branch = " + quoted(S.DebtorShareBranch),
                                                  " AND Account = " + quoted(n.ReturnerCO)}),
                                 "DEBMaster", "stkrtd_Read_Debtor", "Debtor NOT FOUND : " + n.ReturnerCO))
        return false;
    n.DebtorName = q.text("Name");
    return true;
}

// The item's stock row, left on vMstQuery1: true when found; false with `failed` when the read
// broke (costs of 0 would book the whole line as profit).
bool stkrtd_Get_StockItem(Server& S, const std::string& stockCode, const std::string& linkCode, bool& failed) {
    auto& q = S.gData.vMstQuery1;
    failed = !readStoreReported(
        S, S.RemoteTrigger, q,
        host::batchText({"SELECT * FROM STKMaster WITH (NOLOCK)", " WHERE CO = " + quoted(S.LoginCO),
                         " AND Branch = " + quoted(S.StockShareBranch), " AND StockCode = " + quoted(stockCode),
                         " AND LinkCode = " + quoted(linkCode)}),
        "STKMaster", "stkrtd_Get_StockItem");
    // An item that is not found returns false with `failed` unset, so the caller can tell it from
    // a broken read.
    return !failed && !q.eof();
}

// The line's money. RecvPrice is a unit price and RecvTax the tax of the whole line, so the
// tax comes off (or on) the line total, never the unit price: 4 at 10.00 inclusive with 5.60
// tax is 34.40 exclusive, 8.60 a unit.
struct LineMoney {
    // `price` is the unit price as received; `excl` and `incl` are that unit price without and
    // with tax.
    double price = 0, excl = 0, incl = 0, totalExcl = 0, totalIncl = 0;
};
// The exclusive case runs the other way: 4 at 10.00 exclusive with 5.60 tax is 40.00 exclusive,
// 45.60 inclusive, 11.40 a unit.
LineMoney lineMoney(double qty, double recvPrice, double recvTax, bool inclusive) {
    LineMoney m;
    m.price = recvPrice;
    if (inclusive) {
        m.incl = recvPrice;
        m.totalIncl = qty * recvPrice;
        m.totalExcl = m.totalIncl - recvTax;
        // A zero quantity would divide by zero, so the derived unit price is set to 0.
        m.excl = qty == 0 ? 0 : m.totalExcl / qty;
    } else {
        m.excl = recvPrice;
        m.totalExcl = qty * recvPrice;
        m.totalIncl = m.totalExcl + recvTax;
        m.incl = qty == 0 ? 0 : m.totalIncl / qty;
    }
    return m;
}

// Queues one INSERT per return line and adds its costs and profit to `n`. Nothing reaches the
// database here; the caller runs the batch, or clears it when this returns false.
bool stkrtd_Write_ParkDetails(Server& S, CreditNote& n, const std::string& today, const std::string& wh) {
    auto& lines = S.gData.remQuery2;
    const auto columns = columnsThrough(host::TDocDetails::columns(), "DispatchBranch");
    for (lines.first(); !lines.eof(); lines.next()) {
        ++n.LineCount;
        host::DocDetailsFields d;
        d.zStockCode = lines.text("StockCode");
        d.zLinkCode = lines.text("LinkCode");
        const double qty = lines.field("RecvQty").asFloat();
        bool failed = false;
        // Three outcomes: found takes the average costs, a broken read stops the note, and an item
        // without a stock row goes on with the costs left unset.
        if (stkrtd_Get_StockItem(S, d.zStockCode, d.zLinkCode, failed)) {
            const db::Query& item = S.gData.vMstQuery1;
            d.zCostExcl = item.field("AvgCostExcl").asFloat();
            d.zCostIncl = item.field("AvgCostIncl").asFloat();
            d.zTotalCostExcl = qty * d.zCostExcl;
            d.zTotalCostIncl = qty * d.zCostIncl;
        } else if (failed) {
            return false;
        }
        const double tax = lines.field("RecvTax").asFloat();
        const LineMoney m = lineMoney(qty, lines.field("RecvPrice").asFloat(), tax, n.TaxIndicator == "I");
        // Profit is rounded per line and the rounded figures are summed, so the header's profit
        // agrees with its lines. At 34.40 exclusive and a cost of 4 x 7.00 = 28.00, it is 6.40.
        d.zProfit = host::sfg_RoundTo(m.totalExcl - d.zTotalCostExcl, 2);
        n.TotalCostExcl += d.zTotalCostExcl;
        n.TotalCostIncl += d.zTotalCostIncl;
        n.Profit += d.zProfit;

        // The supplier's account code serves as both company and branch, as in the header and the
        // duplicate check; the three must stay the same.
        d.zCO = d.zBranch = S.RemoteTrigger.Account;
        d.zTxTp = "ICOCRN";
        d.zDocNo = lines.text("GRVNo");
        d.zAccount = n.ReturnerCO;
        d.zTranDate = today;
        d.zLineNo = static_cast<int>(lines.field("LineNo").asInteger());
        d.zDescription1 = lines.text("Description1");
        d.zDescription2 = lines.text("Description2");
        d.zQuantity = qty;
        d.zPrice = m.price;
        d.zPriceExcl = m.excl;
        d.zPriceIncl = m.incl;
        d.zLineVAT = tax;
        // Stays in the return's own price basis: 4 at 10.00 gives 40.00 whether the price includes
        // tax or not.
        d.zLineTotal = qty * m.price;
        d.zLineTotalExcl = m.totalExcl;
        d.zLineTotalIncl = m.totalIncl;
        d.zLinkQty = lines.field("LinkQty").asFloat();
        d.zVATCode = lines.text("RecvTaxCode");
        d.zVATRate = lines.field("TaxRate").asFloat();
        d.zVATIndicator = n.TaxIndicator;
        d.zWh = wh;
        d.zAP = S.LoginPeriod;
        d.zDrCr = "C";
        host::sfg_AddSQL(S, insertOf<host::DocDetailsFields>("POSParkDetails", d, columns));
    }
    return true;
}

// Must run after the details, which fill the cost, profit and line count in `n`. The document
// totals come from the return's header, not from adding up lines.
void stkrtd_Write_ParkHeader(Server& S, const CreditNote& n, const std::string& today, const std::string& now,
                             const std::string& wh) {
    const db::Query& r = S.gData.remQuery1;
    const db::Query& debtor = S.gData.vQuery1;
    host::DocHeaderFields h;
    // Company, branch, type, number and account are the key stkrtd_Validaton searches by; a change
    // here needs the same change there.
    h.zCO = h.zBranch = r.text("Account");
    h.zTxTp = "ICOCRN";
    h.zDocNo = r.text("GRVNo");
    h.zAccount = n.ReturnerCO;
    h.zTranDate = today;
    h.zTranTime = now;
    h.zName = n.DebtorName;
    h.zAddress1 = debtor.text("BusAddress1");
    h.zAddress2 = debtor.text("BusAddress2");
    h.zAddress3 = debtor.text("BusAddress3");
    h.zAddress4 = debtor.text("BusAddress4");
    h.zContact = debtor.text("Contact");
    h.zTelephone = debtor.text("Telephone");
    h.zFax = debtor.text("Fax");
    h.zVATNumber = debtor.text("VATNumber");
    // The reference and the three totals below are what a repeated trigger is compared with. If
    // they were stored differently, a rerun would be refused as another return's note instead of
    // counted as done.
    h.zReference = r.text("DocNo");
    h.zVATIndicator = r.text("TaxIndicator");
    h.zTotalVAT = r.field("DocTax").asFloat();
    h.zTotalExcl = r.field("DocTotalExcl").asFloat();
    h.zTotalIncl = h.zTotalTaxable = r.field("DocTotalIncl").asFloat();
    h.zTotalCostExcl = n.TotalCostExcl;
    h.zTotalCostIncl = n.TotalCostIncl;
    h.zProfit = n.Profit;
    h.zAP = S.LoginPeriod;
    h.zWH = wh;
    h.zDetails = "Inter-Company Return";
    h.zDispatch = "N";
    h.zDTODate = today;
    h.zDTOTime = now;
    h.zDTOUser = S.ProgramUser;
    h.zDTOMacID = S.MachineID;
    h.zUnAllocated = "N";
    h.zReturnInvoice = r.text("DocNo");
    h.zStatus = "0";  // a parked note starts at status 0, like its term days and print count
    h.zDrCr = "C";
    h.zDetailLines = n.LineCount;
    h.zSourceBranch = S.LoginBranch;
    h.zInUse = "N";
    h.zOnlineAccount = "N";
    host::sfg_AddSQL(S, insertOf<host::DocHeaderFields>(
                            "POSParkHeader", h, columnsThrough(host::TDocHeader::columns(), "OnlineAccount")));
}

// Lines and header commit together or not at all.
bool stkrtd_Write_CreditNote(Server& S, CreditNote& n) {
    // Start from zero and an empty batch, so nothing left from earlier work is added to this note.
    n.TotalCostExcl = n.TotalCostIncl = n.Profit = 0;
    n.LineCount = 0;
    host::sfg_ClearSQL(S);
    // Date and time are taken once, so lines and header carry the same day.
    const std::string today = host::sfg_GetToday(S, 0), now = host::sfg_GetTimeNow(S);
    const std::string wh = host::sld_GetParam(S, "BRANCH", 2);
    if (!stkrtd_Write_ParkDetails(S, n, today, wh)) {
        // Drops the lines queued before the failure, so that no later batch writes them without a
        // header.
        host::sfg_ClearSQL(S);
        return false;
    }
    stkrtd_Write_ParkHeader(S, n, today, now, wh);
    if (S.gData.vlx_ExecSQL(1)) return true;
    S.RemoteTrigger.ReturnMsg = S.LastErrorText;
    return false;
}

}  // namespace

bool stkrtd_Create_CreditNote(Server& S) {
    host::TriggerRecord& T = S.RemoteTrigger;
    CloseQueries closing{S};
    CreditNote n;
    // The trigger's StockCode field carries the return's document type here, and Text1 and Text2
    // the returner's company and branch.
    n.SourceTxTp = T.StockCode;
    n.ReturnerCO = T.Text1;
    n.ReturnerBranch = T.Text2;
    T.ReturnMsg.clear();
    try {
        if (!stkrtd_Read_SourceDoc(S, n)) return false;
        bool failed = false;
        // Checked before the debtor is read, so a note already parked counts as done even if the
        // debtor can no longer be found.
        if (stkrtd_Validaton(S, n, failed)) {
            host::svr_WriteLog(S, "[" + T.TxTp + "] - Credit Note already Parked : " + T.Account + " - " + T.DocNo);
            T.Status = "9";
            return true;
        }
        // Evaluated left to right: a failed check stops before any write, and the debtor row must
        // be open before the header is built from it.
        if (failed || !stkrtd_Read_Debtor(S, n) || !stkrtd_Write_CreditNote(S, n)) return false;
        T.Status = "9";
        return true;
    } catch (const std::exception& e) {
        return failedRow(S, T, e);
    }
}

}  // namespace icdocs
