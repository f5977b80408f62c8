#include "icdocs/SysTOLM_STKGRVCreate.h"

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/config/SysParameters.h"
#include "host/login/SysLoadData.h"
#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/Log.h"
#include "host/window/SystemError.h"
#include "host/writers/SqlBatch.h"
#include "icdocs/InterCompanyPartner.h"
#include "icdocs/RowFailure.h"
#include "icdocs/SysTOLM_GSMICRanging.h"
#include "icdocs/VoucherOwner.h"

namespace icdocs {

using host::quoted;
using host::Server;

namespace {

// One INSERT built column by column, each value quoted as its kind is written.
class InsertRow {
public:
    InsertRow& text(const char* name, const std::string& value) { return add(name, quoted(value)); }
    InsertRow& number(const char* name, double value) { return add(name, host::quotedNumber(value, name)); }
    InsertRow& integer(const char* name, long long value) { return add(name, host::quotedInteger(value)); }
    std::string sql(const char* table) const {
        return std::string("INSERT INTO ") + table + " ( " + names_ + " ) VALUES ( " + values_ + ")";
    }

private:
    InsertRow& add(const char* name, const std::string& value) {
        if (!names_.empty()) {
            names_ += ", ";
            values_ += ',';
        }
        names_ += std::string("[") + name + "]";
        values_ += value;
        return *this;
    }
    std::string names_, values_;
};

struct Line {
    std::string StockCode, LinkCode;
    double Quantity = 0, LinkQty = 0, PriceExcl = 0, PriceIncl = 0, LineTotalExcl = 0, LineTotalIncl = 0,
           LineVAT = 0, Cases = 0, Weight = 0, RebAmnt = 0, RebAvgAmnt = 0;
};

struct Item {
    std::string Description1, Description2, StockType, ScaleItem = "N", ScaleType = "N", VATCode = "S", PackSize,
        Barcode, SerialTrack = "N";
    double SQMBox = 0, VATRate = 0;
    long long Units = 1;
};

// The working values of one call.
struct Grv {
    std::string SourceCO, SourceBranch, SourceTxTp, SupplierAccount, SupplierName, CredPost = "Y", GRVTxTp, GRVType,
        GRVNo, TaxIndicator;
    std::vector<Line> Lines;
};

struct CloseQueries {
    Server& S;
    ~CloseQueries() {
        auto& g = S.gData;
        for (db::Query* q : {&g.vQuery1, &g.vQuery2, &g.remQuery6, &g.remQuery7, &g.remQuery8, &g.remQuery9,
                             &g.remQuery10, &g.vLoadQuery1, &g.vMstQuery1})
            q->close();
    }
};

std::string lines(const std::vector<std::string>& parts) { return host::batchText(parts); }

// A failed read fails the row with "SQL Error Reading : " table, and logs the same.
bool readHeadOffice(Server& S, db::Query& q, const std::string& sql, const char* table) {
    return readHeadOfficeTable(S, S.RemoteTrigger, q, sql, table);
}

// The store's stock row of an item, left on vMstQuery1; false with `failed` when the read broke.
bool stkgrv_Check_ItemExists(Server& S, const std::string& co, const std::string& branch, const std::string& stockCode,
                             const std::string& linkCode, bool& failed) {
    auto& q = S.gData.vMstQuery1;
    failed = !readStoreReported(
        S, S.RemoteTrigger, q,
        lines({"SELECT * FROM STKMaster WITH (NOLOCK)", " WHERE CO = " + quoted(co), " AND Branch = " + quoted(branch),
               " AND StockCode = " + quoted(stockCode), " AND LinkCode = " + quoted(linkCode)}),
        "STKMaster", "stkgrv_Check_ItemStatus");
    return !failed && !q.eof();
}

// The source document's header, left on remQuery6: the voucher check compares with it.
bool stkgrv_Read_SourceHeader(Server& S, const Grv& g) {
    host::TriggerRecord& T = S.RemoteTrigger;
    auto& head = S.gData.remQuery6;
    if (!readHeadOffice(S, head,
                        lines({"SELECT * FROM DocHeader WITH (NOLOCK)", " WHERE CO = " + quoted(g.SourceCO),
                               " AND SourceBranch = " + quoted(g.SourceBranch), " AND TxTp = " + quoted(g.SourceTxTp),
                               " AND Account = " + quoted(T.Account), " AND DocNo = " + quoted(T.DocNo)}),
                        "DocHeader"))
        return false;
    if (head.eof()) {
        host::svr_WriteLog(S, "[" + T.TxTp + "] - DocHeader Data not Found : " + T.DocNo);
        T.ReturnMsg = "DocHeader Data not Found : " + T.DocNo;
        return false;
    }
    return true;
}

// The lines (remQuery7) and serial numbers (remQuery8) of the header on remQuery6.
bool stkgrv_Read_SourceData(Server& S) {
    host::TriggerRecord& T = S.RemoteTrigger;
    const std::string where = documentLinesWhere(S.gData.remQuery6);
    auto& det = S.gData.remQuery7;
    if (!readHeadOffice(S, det, lines({"SELECT * FROM DocDetails WITH (NOLOCK)", where, " ORDER BY RecID "}),
                        "DocDetails"))
        return false;
    if (det.eof()) {
        host::svr_WriteLog(S, "[" + T.TxTp + "] - DocDetails Data not Found : " + T.DocNo);
        T.ReturnMsg = "DocDetails Data not Found : " + T.DocNo;
        return false;
    }
    return readHeadOffice(S, S.gData.remQuery8,
                          lines({"SELECT * FROM DocSerials WITH (NOLOCK)", where + " AND Account = " + quoted(T.Account),
                                 " ORDER BY RecID "}),
                          "DocSerials");
}

// One line per item and link code, the document's lines summed into it, in the order the
// document first lists each: the voucher numbers its lines in that order.
void stkgrv_Consolidate_Lines(db::Query& det, std::vector<Line>& out) {
    out.clear();
    std::map<std::pair<std::string, std::string>, std::size_t> lineOf;
    for (det.first(); !det.eof(); det.next()) {
        const auto [at, added] = lineOf.try_emplace({det.text("StockCode"), det.text("LinkCode")}, out.size());
        if (added) out.push_back(Line{at->first.first, at->first.second});
        Line& line = out[at->second];
        double qty = det.field("Quantity").asFloat();
        line.Quantity += qty;
        line.LinkQty += qty * det.field("Units").asFloat();
        line.LineTotalExcl += det.field("LineTotalExcl").asFloat();
        line.LineTotalIncl += det.field("LineTotalIncl").asFloat();
        line.LineVAT += det.field("LineVAT").asFloat();
        line.Cases += det.field("Cases").asFloat();
        line.Weight += det.field("Weight").asFloat();
        line.RebAmnt += det.field("RebAmnt").asFloat();
        line.RebAvgAmnt += det.field("RebAvgAmnt").asFloat();
    }
    // Quantities that cancel out have no unit price to give: 0, never a division by zero.
    for (Line& l : out) {
        l.PriceExcl = l.Quantity == 0 ? 0 : host::sfg_RoundTo(l.LineTotalExcl / l.Quantity, 2);
        l.PriceIncl = l.Quantity == 0 ? 0 : host::sfg_RoundTo(l.LineTotalIncl / l.Quantity, 2);
    }
}

// Created: true when the buyer holds this document's voucher already (see VoucherOwner.h for
// how a voucher of a number several documents share is told to be this one's). False with
// `failed` when a read broke or the data cannot tell. The lines are read by `readLines` only
// where the check needs them.
bool stkgrv_Check_GRV_Created(Server& S, const Grv& g, const std::function<bool()>& readLines, bool& failed) {
    return documentHasVoucher(S, {g.SourceCO, g.SourceTxTp, g.SupplierAccount, g.GRVTxTp}, readLines, failed);
}

// Ranges at the buyer every item of the document it lacks; the other lines are still ranged
// when one fails.
bool rangeMissingItems(Server& S) {
    host::TriggerRecord& T = S.RemoteTrigger;
    const db::Query& head = S.gData.remQuery6;
    auto& det = S.gData.remQuery7;
    host::svr_WriteLog(S, "Auto Range Stock Items");
    bool ok = true;
    for (det.first(); !det.eof(); det.next()) {
        const std::string code = det.text("StockCode");
        host::svr_WriteLog(S, "Checking if Item Exists : [" + code + "]");
        bool failed = false;
        if (stkgrv_Check_ItemExists(S, S.LoginCO, S.StockShareBranch, code, det.text("LinkCode"), failed)) continue;
        if (failed) return false;
        host::svr_WriteLog(S, "[stkgrv_Read_SourceData] Auto-Range Item: [" + head.text("CO") + "/" +
                                  head.text("Branch") + "] -" + code);
        S.gicrg_Mode = 1;
        S.gicrg_CO = S.LoginCO;
        S.gicrg_Branch = S.StockShareBranch;
        S.gicrg_StockCode = code;
        S.gicrg_LinkCode.clear();
        if (!gicrg_UpdateRange(S)) {
            host::svr_WriteLog(S, "[" + S.LoginCO + "/" + S.StockShareBranch + "] -" + code +
                                      " - Failed to range : " + S.gicrg_ErrorText);
            T.ReturnMsg = "[" + head.text("CO") + "/" + head.text("Branch") + "] -" + code +
                          " - Range Failed: " + S.gicrg_ErrorText;
            ok = false;
        }
    }
    return ok;
}

bool stkgrv_Read_Creditor(Server& S, Grv& g) {
    auto& q = S.gData.vLoadQuery1;
    if (!readInterCompanyPartner(S, S.RemoteTrigger, q,
                                 lines({"SELECT [Name], [GroupCode], [GRVCredPost] ", " FROM CRDMaster WITH (NOLOCK) ",
                                        " WHERE CO = " + quoted(S.LoginCO),
                                        " AND Branch = " + quoted(S.CreditorShareBranch),
                                        " AND Account = " + quoted(g.SupplierAccount)}),
                                 "CRDMaster", "stkgrv_Read_Creditor", "Supplier NOT FOUND : " + g.SupplierAccount))
        return false;
    g.SupplierName = q.text("Name");
    g.CredPost = q.text("GRVCredPost");
    return true;
}

// The item values of a line from the store's stock row (left by stkgrv_Check_ItemExists).
void stkgrv_Check_ItemStatus(Server& S, Item& item) {
    const db::Query& q = S.gData.vMstQuery1;
    item.Description1 = q.text("Description1");
    item.Description2 = q.text("Description2");
    item.StockType = q.text("StockType");
    item.ScaleItem = q.text("ScaleItem");
    item.ScaleType = q.text("ScaleType");
    item.VATCode = q.text("VATCode");
    item.PackSize = q.text("PackSize");
    item.Barcode = q.text("Barcode");
    item.SQMBox = q.field("SQMBox").asFloat();
    item.SerialTrack = q.text("SerialTrack");
    item.Units = q.field("Units").asInteger();
    item.VATRate = host::sld_GetVATRate(S, item.VATCode, "");
}

void stkgrv_Copy_DetailLine(Server& S, const Line& line, Item& item) {
    auto& det = S.gData.remQuery7;
    for (det.first(); !det.eof(); det.next()) {
        if (det.text("StockCode") != line.StockCode || det.text("LinkCode") != line.LinkCode) continue;
        item.Description1 = det.text("Description1");
        item.Description2 = det.text("Description2");
        item.StockType = det.text("StockType");
        item.VATCode = det.text("VATCode");
        item.PackSize = det.text("PackSize");
        item.Barcode = det.text("Barcode");
        item.SQMBox = det.field("SQMBox").asFloat();
        item.SerialTrack = det.text("SerialTrack");
        item.Units = det.field("Units").asInteger();
        item.VATRate = det.field("VATRate").asFloat();
        item.ScaleItem = item.ScaleType = "N";
        return;
    }
}

// The voucher's statements under number g.GRVNo, in the order they run: its head, its lines, the
// document's serial numbers, the supplier and the receiving log, taken out of SQL batch 1 where
// they are built. None where an item's stock row could not be read (the row's message says so).
std::optional<std::vector<std::string>> voucherStatements(Server& S, const Grv& g) {
    const db::Query& h = S.gData.remQuery6;
    host::sfg_ClearSQL(S);
    const std::string today = host::sfg_GetToday(S, 0), now = host::sfg_GetTimeNow(S);
    const std::string wh = host::sld_GetParam(S, "BRANCH", 2);
    auto keyed = [&](InsertRow& r) -> InsertRow& {
        return r.text("CO", S.LoginCO).text("Branch", S.StockShareBranch).text("Account", g.SupplierAccount);
    };
    const double totalIncl = h.field("TotalIncl").asFloat(), totalExcl = h.field("TotalExcl").asFloat(),
                 totalVAT = h.field("TotalVAT").asFloat();

    InsertRow head;
    keyed(head).text("SubAccount", "").text("TxTp", g.GRVTxTp).text("GRVNo", g.GRVNo).text("GRVDate", today)
        .text("DocNo", h.text("DocNo")).text("DocDate", h.text("TranDate")).text("DocType", "T")
        .text("Docreference", h.text("Reference")).number("DocTotalIncl", totalIncl).number("DocTotalExcl", totalExcl)
        .number("DocTax", totalVAT).number("GrvTotalExcl", totalExcl).number("GrvTotalIncl", totalIncl)
        .number("GrvTax", totalVAT).number("GrvDiscount", h.field("DocDiscount").asFloat())
        .text("Creditorpost", g.CredPost).text("TaxIndicator", g.TaxIndicator).text("Currency", "")
        .number("Rate", 0).text("OrderNo", "0").text("WH", wh).text("Driver", "").text("TruckRegNo", "")
        .text("GRVStatus", "O").text("CreateDate", today).text("CreateTime", now).text("CreateUser", S.ProgramUser)
        .text("CreateMacID", S.MachineMAC).text("AuthUser", "").text("AuthDate", "").text("AuthTime", "")
        .text("AuthMacID", "").number("InvTotal", totalExcl).number("InvTax", totalVAT)
        .text("SAPDocNo", h.text("SAPDocNo")).text("PostDate", "").text("DueDate", today)
        .text("InvDate", h.text("TranDate")).integer("AP", h.field("AP").asInteger())
        .integer("DetailLines", h.field("DetailLines").asInteger()).text("Version", S.ProgramVersion)
        .text("InUse", "N").text("FreeStockGRV", "N");
    for (const char* c : {"GRVTallyExcl", "GRVTallyIncl", "GRVReturnsExcl", "GRVReturnsVAT", "Tonnage",
                          "TonnageRebExcl", "TonnageRebIncl"})
        head.text(c, "0");
    host::sfg_AddSQL(S, head.sql("STKGRVHead"));

    const bool inclusive = g.TaxIndicator == "I";
    int n = 0;
    for (const Line& l : g.Lines) {
        Item item;
        bool failed = false;
        if (stkgrv_Check_ItemExists(S, S.LoginCO, S.StockShareBranch, l.StockCode, l.LinkCode, failed))
            stkgrv_Check_ItemStatus(S, item);
        else if (failed) {
            host::sfg_ClearSQL(S);
            return std::nullopt;
        }
        else stkgrv_Copy_DetailLine(S, l, item);
        const double price = inclusive ? l.PriceIncl : l.PriceExcl;
        const double total = inclusive ? l.LineTotalIncl : l.LineTotalExcl;
        InsertRow r;
        keyed(r).text("SubAccount", "").text("TxTp", g.GRVTxTp).text("GRVNo", g.GRVNo).integer("LineNo", ++n)
            .text("StockCode", l.StockCode).text("LinkCode", l.LinkCode).text("Description1", item.Description1)
            .text("Description2", item.Description2).text("StockType", item.StockType).text("Wh", wh)
            .number("RecvQty", l.Quantity).number("RecvFreeQty", 0).number("RecvPrice", price)
            .text("RecvDiscount", "0").number("RecvTotal", total).number("RecvTax", l.LineVAT)
            .integer("RecvnetUnit", item.Units).number("Recvnnet", total).number("TaxRate", item.VATRate)
            .integer("Units", item.Units).text("RecvTaxCode", item.VATCode).number("RecvTotalIncl", l.LineTotalIncl)
            .text("RecvdocCharges", "0").text("Recvdocdisc", "0").text("PackSize", item.PackSize).text("SuppCode", "")
            .text("BarCode", item.Barcode).text("OrderQty", "0").text("OrderFreeQty", "0").text("OrderPrice", "0")
            .number("InvQty", l.Quantity).text("InvFreeQty", "0").number("InvPrice", price).number("InvTotal", total)
            .text("InvDiscount", "0").number("InvTax", l.LineVAT).number("Sqmbox", item.SQMBox)
            .number("Cases", l.Cases).text("Foreignccy", "").text("Rate", "0").number("RebateCost", l.RebAmnt)
            .number("RebatenCost", l.RebAvgAmnt).text("InputrTotal", "N").text("InputiTotal", "N")
            .number("LinkQty", l.LinkQty).number("LinkCodenetCost", 0).text("DTODate", today).text("DTOTime", now)
            .text("DTOUser", S.ProgramUser).text("DTOMacID", S.MachineMAC).text("BaseType", "").text("Baseref", "")
            .text("Baseline", "0").integer("AP", S.LoginPeriod).text("GrvDate", today)
            .text("TaxIndicator", g.TaxIndicator).text("Returnline", "N").number("InvlinkQty", l.LinkQty);
        for (const char* c : {"RecvFreelinkQty", "InvFreelinkQty", "DocCharges", "DocDiscounts"}) r.text(c, "0");
        r.text("Serialtrack", item.SerialTrack).text("VirtualCard", "");
        for (const char* c : {"DocTallyExcl", "DocTallyIncl", "LineTallyExcl", "LineTallyIncl", "TonnagerebCosted",
                              "TonnagerebnonCosted"})
            r.text(c, "0");
        r.number("Invweight", l.Weight).number("Recvweight", l.Weight).text("Scaleitem", item.ScaleItem)
            .text("ScaleType", item.ScaleType).text("Invcases", "0").text("Recvcases", "0").text("Status", "");
        host::sfg_AddSQL(S, r.sql("STKGRVDetl"));
    }

    // Serial numbers keep the line number of the source document.
    auto& ser = S.gData.remQuery8;
    for (ser.first(); !ser.eof(); ser.next()) {
        InsertRow r;
        keyed(r).text("TxTp", g.GRVTxTp).text("GRVNo", g.GRVNo).integer("LineNo", ser.field("LineNo").asInteger())
            .text("StockCode", ser.text("StockCode")).text("Serialno", ser.text("Serialno")).text("RecvDate", today)
            .integer("Period", S.LoginPeriod).text("ExpireDate", "").text("LinkCode", ser.text("LinkCode"))
            .text("Noofbox", "0");
        host::sfg_AddSQL(S, r.sql("STKGRVDSer"));
    }

    InsertRow supp;
    keyed(supp).text("TxTp", g.GRVTxTp).text("GRVNo", g.GRVNo).text("Supplier", g.SupplierAccount)
        .text("Name", g.SupplierName).text("DocNo", h.text("DocNo")).number("DocTotalIncl", totalIncl)
        .number("DocTotalExcl", totalExcl).number("DocTax", totalVAT).text("ClaimReason", "").text("ClaimTotal", "0");
    host::sfg_AddSQL(S, supp.sql("STKGRVHSupp"));

    InsertRow log;
    keyed(log).text("SubAccount", "").text("GRVNo", g.GRVNo).text("GRVDate", today).text("DocType", "T")
        .text("RecvDate", today).text("RecvTime", now).text("RecvUser", S.ProgramUser)
        .text("RecvMacID", S.VolumeSerialNo);
    for (const char* c : {"PrintDate", "PrintTime", "PrintUser", "PrintMacID", "ReconDate", "ReconTime", "ReconUser",
                          "ReconMacID", "AuthDate", "AuthTime", "AuthUser", "AuthMacID", "PostDate", "PostTime",
                          "PostUser", "PostMacID"})
        log.text(c, "");
    log.text("GRVType", g.GRVType).text("TxTp", g.GRVTxTp);
    host::sfg_AddSQL(S, log.sql("STKGLog"));
    return std::exchange(S.SQLBatch, {});
}

// Records the voucher in its row at head office, then makes it in the store in one transaction.
// The record comes first, in a write of its own: a later row of a document of the same number then
// knows this voucher for this document's, whatever the buyer edits in it, even where this row's
// write-back of its outcome is lost after the voucher was made (the row run again would otherwise
// read it as another document's duplicate). What the row keeps on each way out:
// - the record not written: nothing is made. Head office out of reach or busy keeps the row
//   claimed for a later run (the link has kept that); a refusal fails it with the no-voucher text.
// - the voucher made: the record, written again with the "9".
// - the voucher's transaction failed before its commit was sent (refused, the store busy or out of
//   reach as its statements ran): the store surely holds nothing of it, rolled back or discarded
//   with its connection. The record goes at once, in a guarded write of its own, and the outcome
//   ("2", or the row kept for a database out of reach or busy) carries none. Numbers are drawn
//   from the row's branch counter outside the voucher's transaction, never twice from one
//   counter; but the voucher lands in the stock branch, which branches of their own counters
//   share, so a record left naming the number could later settle this row on another branch's
//   voucher of it.
// - the commit sent and its answer failed, whatever the failure: the voucher may be in the store.
//   The record stays, for the run that follows to find the voucher if it was made.
bool recordThenMake(Server& S, const Grv& g, std::vector<std::string> statements) {
    host::TriggerRecord& T = S.RemoteTrigger;
    const std::string record = voucherRecord(g.GRVNo, g.GRVTxTp, S.LoginCO, S.StockShareBranch);
    std::string failure;
    if (!host::recordInClaimedRemoteRow(S, record, failure)) {
        T.ReturnMsg = "No voucher made: the record of " + record + " could not be written at head office : " + failure;
        host::svr_WriteLog(S, "[" + T.TxTp + "] - " + T.ReturnMsg);
        return false;
    }
    T.APIResponse = record;
    S.SQLBatch = std::move(statements);
    if (S.gData.vlx_ExecSQL(1)) return true;
    T.ReturnMsg = S.LastErrorText;
    if (S.gData.Vorlane.commitSent()) return false;
    T.APIResponse.clear();
    if (!host::recordInClaimedRemoteRow(S, "", failure))
        host::svr_WriteLog(S, "[" + T.TxTp + "] - No voucher made, but the record of " + record +
                                  " could not be removed at head office : " + failure);
    return false;
}

bool stkgrv_Write_GRV(Server& S, Grv& g) {
    host::TriggerRecord& T = S.RemoteTrigger;
    g.GRVNo = host::sg_GenerateDocNo(S, T.CO, T.Branch, "STK", g.GRVTxTp);
    if (g.GRVNo == "0") {
        host::svr_WriteLog(S, "[" + T.TxTp + "] - Failed to Generate GRV Number");
        T.ReturnMsg = "[" + T.TxTp + "] - Failed to Generate GRV Number: [" + T.CO + "] " + T.Branch;
        return false;
    }
    g.TaxIndicator = S.gData.remQuery6.text("VATIndicator");
    std::optional<std::vector<std::string>> statements = voucherStatements(S, g);
    return statements && recordThenMake(S, g, std::move(*statements));
}

}  // namespace

bool stkgrv_Create_GRV(Server& S) {
    host::TriggerRecord& T = S.RemoteTrigger;
    CloseQueries closing{S};
    Grv g;
    g.SourceCO = T.Text1;
    g.SourceBranch = T.Text2;
    g.SourceTxTp = T.StockCode;
    g.SupplierAccount = T.Text1;
    g.GRVTxTp = g.SourceTxTp == "POSASL" ? "STKGRV" : "STKRTD";
    g.GRVType = g.SourceTxTp == "POSASL" ? "G" : "R";
    try {
        if (!stkgrv_Read_SourceHeader(S, g)) return false;
        // A repeat settled by its record reads no line; a voucher to be made needs them all.
        bool linesRead = false, failed = false;
        const auto readLines = [&] { return linesRead = stkgrv_Read_SourceData(S); };
        if (stkgrv_Check_GRV_Created(S, g, readLines, failed)) return true;
        if (failed || (!linesRead && !readLines())) return false;
        stkgrv_Consolidate_Lines(S.gData.remQuery7, g.Lines);
        if (!rangeMissingItems(S) || !stkgrv_Read_Creditor(S, g)) return false;
        return stkgrv_Write_GRV(S, g);
    } catch (const std::exception& e) {
        return failedRow(S, T, e);
    }
}

}  // namespace icdocs
