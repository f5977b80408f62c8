#include "icdocs/SysTOLM_STKGRVCreate.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/config/SysParameters.h"
#include "host/login/SysLoadData.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/Log.h"
#include "host/window/SystemError.h"
#include "host/writers/SqlBatch.h"
#include "icdocs/InterCompanyPartner.h"
#include "icdocs/RowFailure.h"
#include "icdocs/SourceCopy.h"
#include "icdocs/SysTOLM_GSMICRanging.h"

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
    const std::string message = std::string("SQL Error Reading : ") + table + "\r";
    return readHeadOfficeReported(S, S.RemoteTrigger, q, sql, message, message);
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

// The lines of a document header are stored under the header's own branch, which may be a
// share branch.
std::string detailsKey(const db::Query& head) {
    return lines({" WHERE CO = " + quoted(head.text("CO")), " AND Branch = " + quoted(head.text("Branch")),
                  " AND TxTp = " + quoted(head.text("TxTp")), " AND DocNo = " + quoted(head.text("DocNo"))});
}

// The lines (remQuery7) and serial numbers (remQuery8) of the header on remQuery6.
bool stkgrv_Read_SourceData(Server& S) {
    host::TriggerRecord& T = S.RemoteTrigger;
    const std::string where = detailsKey(S.gData.remQuery6);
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

// The goods of a document or of a voucher: the summed quantity of each item and link code,
// the codes in the form the database compares them in (a voucher line of "a " is item A).
using Goods = std::map<std::pair<std::string, std::string>, double>;

// The goods of the rows of `lines`, each row's quantity read from `quantity`.
Goods goodsOf(db::Query& lines, const char* quantity) {
    Goods goods;
    for (lines.first(); !lines.eof(); lines.next())
        goods[{comparedText(lines.text("StockCode")), comparedText(lines.text("LinkCode"))}] +=
            lines.field(quantity).asFloat();
    return goods;
}

// The voucher's quantity columns keep at least three decimals (weighed goods to the gram), and
// a decimal column of SQL Server stores the 1.23456 summed from a sale's lines as 1.235 or
// 1.2346, by a scale the schema does not tell. So two quantities are the same when they differ
// by at most half a thousandth; the billionth on top absorbs the binary rounding of an exact
// half (1.2345 stored as 1.235).
bool sameQuantity(double a, double b) { return std::abs(a - b) <= 0.0005 + 1e-9; }

bool sameGoods(const Goods& a, const Goods& b) {
    if (a.size() != b.size()) return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
        if (x->first != y->first || !sameQuantity(x->second, y->second)) return false;
    return true;
}

// The goods of voucher `grvNo`: the invoiced quantity is the supplier's, where the received
// quantity is the buyer's count. False when the read broke (the row then fails).
bool readVoucherGoods(Server& S, const Grv& g, const std::string& grvNo, Goods& goods) {
    auto& q = S.gData.vQuery1;
    if (!readStoreReported(S, S.RemoteTrigger, q,
                           lines({"SELECT StockCode, LinkCode, InvQty FROM STKGRVDetl WITH (NOLOCK)",
                                  " WHERE CO = " + quoted(S.LoginCO), " AND Branch = " + quoted(S.StockShareBranch),
                                  " AND TxTp = " + quoted(g.GRVTxTp), " AND GRVNo = " + quoted(grvNo)}),
                           "STKGRVDetl", "stkgrv_Check_GRV_Created"))
        return false;
    goods = goodsOf(q, "InvQty");
    return true;
}

std::string documentName(const std::string& txTp, const std::string& docNo, const std::string& co,
                         const std::string& branch) {
    return txTp + " " + docNo + " of " + co + "/" + branch;
}

// A document of the seller that this buyer's voucher of the number may have been made from,
// with the values a voucher copies from it.
struct Routed {
    std::string name;
    Goods goods;
    std::string tranDate, reference;
    double totalIncl = 0, totalExcl = 0, totalVAT = 0;
};

Routed routedFrom(const db::Query& head, Goods goods) {
    return {documentName(head.text("TxTp"), head.text("DocNo"), head.text("CO"), head.text("SourceBranch")),
            std::move(goods),
            head.text("TranDate"),
            head.text("Reference"),
            head.field("TotalIncl").asFloat(),
            head.field("TotalExcl").asFloat(),
            head.field("TotalVAT").asFloat()};
}

// The documents of the number whose kind makes this voucher type: every kind but a sale makes
// a return voucher.
std::string ofThisKind(const Grv& g, const char* column) {
    return g.SourceTxTp == "POSASL"
               ? std::string(" AND ") + column + " = " + quoted("POSASL")
               : std::string(" AND ") + column + " LIKE " + quoted("POSA%") + " AND " + column + " <> " +
                     quoted("POSASL");
}

// A voucher row the seller queued under this number: the document it names (compared forms)
// and whether it was addressed to this buyer.
struct Queued {
    std::string sourceBranch, txTp, account;
    bool here;
};

// Head office's record of routing for the number: every voucher row of this seller, whoever it
// was addressed to. It is addressed to this buyer when it names this company and a branch whose
// vouchers land in this stock branch: a branch keeps its stock under the branch its share row
// names, or under itself when it has none, so the vouchers of branches sharing one stock branch
// are one set.
bool readQueued(Server& S, const Grv& g, std::vector<Queued>& queued) {
    host::TriggerRecord& T = S.RemoteTrigger;
    auto& shares = S.gData.vQuery2;
    if (!readStoreReported(S, T, shares,
                           lines({"SELECT Branch, SHSTK FROM SysBRShare WITH (NOLOCK)",
                                  " WHERE CO = " + quoted(S.LoginCO), " ORDER BY RecID "}),
                           "SysBRShare", "stkgrv_Check_GRV_Created"))
        return false;
    std::map<std::string, std::string> stockBranchOf;  // the first row of a branch, as the login takes it
    for (shares.first(); !shares.eof(); shares.next())
        stockBranchOf.try_emplace(comparedText(shares.text("Branch")), comparedText(shares.text("SHSTK")));
    const auto landsHere = [&](const std::string& branch) {
        const auto at = stockBranchOf.find(comparedText(branch));
        return (at == stockBranchOf.end() ? comparedText(branch) : at->second) == comparedText(S.StockShareBranch);
    };

    auto& rows = S.gData.remQuery10;
    if (!readHeadOffice(S, rows,
                        lines({"SELECT CO, Branch, Account, Text2, StockCode FROM SVRTrig WITH (NOLOCK)",
                               " WHERE TxTp = " + quoted("GSMGRV"), " AND Text1 = " + quoted(g.SourceCO),
                               " AND DocNo = " + quoted(T.DocNo), ofThisKind(g, "StockCode")}),
                        "SVRTrig"))
        return false;
    for (rows.first(); !rows.eof(); rows.next())
        queued.push_back({comparedText(rows.text("Text2")), comparedText(rows.text("StockCode")),
                          comparedText(rows.text("Account")),
                          sameText(rows.text("CO"), S.LoginCO) && landsHere(rows.text("Branch"))});
    return true;
}

// The documents routed to this buyer under this number whose kind makes this voucher type
// (every branch numbers its own documents): this document first, then the others. A document
// is routed here when head office's queue holds a voucher row of it addressed here, whatever
// debtor account it carries (two selling branches may book one buyer under two accounts); one
// of this row's account with no voucher row at all (a queue since purged) still counts. One
// whose row went to another buyer, or sold to anyone else, never reaches this buyer.
bool readRouted(Server& S, const Grv& g, std::vector<Routed>& routed) {
    const host::TriggerRecord& T = S.RemoteTrigger;
    routed.assign(1, routedFrom(S.gData.remQuery6, goodsOf(S.gData.remQuery7, "Quantity")));
    std::vector<Queued> queued;
    if (!readQueued(S, g, queued)) return false;
    auto& heads = S.gData.remQuery9;
    if (!readHeadOffice(S, heads,
                        lines({"SELECT RecID, CO, Branch, SourceBranch, Account, TxTp, DocNo, TranDate, Reference, "
                               "TotalIncl, TotalExcl, TotalVAT FROM DocHeader WITH (NOLOCK)",
                               " WHERE CO = " + quoted(g.SourceCO), " AND DocNo = " + quoted(T.DocNo),
                               ofThisKind(g, "TxTp"),
                               " AND RecID <> " + host::quotedInteger(S.gData.remQuery6.field("RecID").asInteger()),
                               " ORDER BY RecID "}),
                        "DocHeader"))
        return false;
    auto& det = S.gData.remQuery10;
    for (heads.first(); !heads.eof(); heads.next()) {
        const std::string branch = comparedText(heads.text("SourceBranch")), txTp = comparedText(heads.text("TxTp")),
                          account = comparedText(heads.text("Account"));
        bool queuedAnywhere = false, queuedHere = false;
        for (const Queued& q : queued) {
            if (q.sourceBranch != branch || q.txTp != txTp || q.account != account) continue;
            queuedAnywhere = true;
            queuedHere = queuedHere || q.here;
        }
        if (!queuedHere && (queuedAnywhere || !sameText(heads.text("Account"), T.Account))) continue;
        if (!readHeadOffice(S, det, lines({"SELECT StockCode, LinkCode, Quantity FROM DocDetails WITH (NOLOCK)",
                                           detailsKey(heads)}),
                            "DocDetails"))
            return false;
        routed.push_back(routedFrom(heads, goodsOf(det, "Quantity")));
    }
    return true;
}

// The routed documents (by their index in `routed`) the voucher `voucher` with goods `goods`
// may have been made from. Each value it copied (its two dates, its reference, its three totals
// and its goods) tells only where it sets documents apart: one that equals some documents' and
// not others' names those; one that equals none was edited by the buyer (the supplier's invoice
// number written into the reference, a corrected quantity) and one that equals all tells
// nothing. The voucher may be any document that every naming value names; where they name no
// document in common (the header one, the goods another), any that some value names; where no
// value names any, every routed document. With one routed document that is always it.
std::vector<std::size_t> possibleMakers(const db::Query& voucher, const Goods& goods,
                                        const std::vector<Routed>& routed) {
    const std::size_t n = routed.size();
    std::vector<bool> byAll(n, true), bySome(n, false);
    bool named = false;
    const auto weigh = [&](const auto& equals) {
        std::vector<bool> same(n);
        std::size_t count = 0;
        for (std::size_t i = 0; i < n; ++i)
            if ((same[i] = equals(routed[i]))) ++count;
        if (count == 0 || count == n) return;
        named = true;
        for (std::size_t i = 0; i < n; ++i) {
            byAll[i] = byAll[i] && same[i];
            bySome[i] = bySome[i] || same[i];
        }
    };
    const std::string docDate = voucher.text("DocDate"), invDate = voucher.text("InvDate"),
                      reference = voucher.text("Docreference");
    const double totalIncl = voucher.field("DocTotalIncl").asFloat(),
                 totalExcl = voucher.field("DocTotalExcl").asFloat(), tax = voucher.field("DocTax").asFloat();
    weigh([&](const Routed& r) { return sameText(docDate, r.tranDate); });
    weigh([&](const Routed& r) { return sameText(invDate, r.tranDate); });
    weigh([&](const Routed& r) { return sameText(reference, r.reference); });
    weigh([&](const Routed& r) { return sameNumber(totalIncl, r.totalIncl); });
    weigh([&](const Routed& r) { return sameNumber(totalExcl, r.totalExcl); });
    weigh([&](const Routed& r) { return sameNumber(tax, r.totalVAT); });
    weigh([&](const Routed& r) { return sameGoods(goods, r.goods); });
    const bool agree = std::find(byAll.begin(), byAll.end(), true) != byAll.end();
    std::vector<std::size_t> makers;
    for (std::size_t i = 0; i < n; ++i)
        if (!named || (agree ? byAll[i] : bySome[i])) makers.push_back(i);
    return makers;
}

struct Matching {
    std::size_t size = 0;
    std::vector<long> voucherOf;  // each document's voucher, -1 for none
};

// The most vouchers that can each be given a document of their own, no document given two and
// `left` given none: augmenting paths, ample for the few vouchers of one number.
Matching largestMatching(const std::vector<std::vector<std::size_t>>& makers, std::size_t documents,
                         std::size_t left) {
    Matching m{0, std::vector<long>(documents, -1)};
    std::vector<bool> seen;
    // Gives voucher `v` a document: a free one, or one whose voucher can move to another.
    const auto give = [&](const auto& self, std::size_t v) -> bool {
        for (std::size_t d : makers[v]) {
            if (d == left || seen[d]) continue;
            seen[d] = true;
            if (m.voucherOf[d] < 0 || self(self, static_cast<std::size_t>(m.voucherOf[d]))) {
                m.voucherOf[d] = static_cast<long>(v);
                return true;
            }
        }
        return false;
    };
    for (std::size_t v = 0; v < makers.size(); ++v) {
        seen.assign(documents, false);
        if (give(give, v)) ++m.size;
    }
    return m;
}

// Created: true when the buyer holds this document's voucher already. The supplier, the
// voucher type and the number can name several documents of the seller, and nothing the
// voucher stores names the selling branch or the document's kind (the suite's own columns are
// not ours to give a new meaning). Only the documents routed to this buyer under the number can
// own its vouchers; each voucher may be any of them its copied values still point to. This
// document has its voucher when every way of giving each voucher at most one document of its
// own, as many as can be given one, gives this document one. Where some way leaves it out, the
// data cannot tell: the row fails naming a voucher that may be this document's and the
// document it may belong to instead, rather than make a second voucher of the same goods or
// leave this document unreceived. False with `failed` when a read broke or the row fails so.
bool stkgrv_Check_GRV_Created(Server& S, const Grv& g, bool& failed) {
    host::TriggerRecord& T = S.RemoteTrigger;
    auto& heads = S.gData.vLoadQuery1;
    failed = !readStoreReported(
        S, T, heads,
        lines({"SELECT RecID, GRVNo, DocDate, InvDate, Docreference, DocTotalIncl, DocTotalExcl, DocTax "
               "FROM STKGRVHead WITH (NOLOCK)",
               " WHERE CO = " + quoted(S.LoginCO), " AND Branch = " + quoted(S.StockShareBranch),
               " AND TxTp = " + quoted(g.GRVTxTp), " AND Account = " + quoted(g.SupplierAccount),
               " AND DocNo = " + quoted(T.DocNo), " ORDER BY RecID "}),
        "STKGRVHead", "stkgrv_Check_GRV_Created");
    if (failed || heads.eof()) return false;
    std::vector<Routed> routed;
    failed = !readRouted(S, g, routed);
    if (failed) return false;

    std::vector<std::vector<std::size_t>> makers;
    std::vector<std::string> grvNos;
    Goods goods;
    for (heads.first(); !heads.eof(); heads.next()) {
        failed = !readVoucherGoods(S, g, heads.text("GRVNo"), goods);
        if (failed) return false;
        makers.push_back(possibleMakers(heads, goods, routed));
        grvNos.push_back(heads.text("GRVNo"));
    }
    // This document is routed[0].
    const std::size_t self = 0;
    std::size_t voucher = 0;
    while (voucher < makers.size() &&
           std::find(makers[voucher].begin(), makers[voucher].end(), self) == makers[voucher].end())
        ++voucher;
    if (voucher == makers.size()) return false;  // no voucher of the number can be this document's

    const Matching all = largestMatching(makers, routed.size(), routed.size());
    const Matching withoutThis = largestMatching(makers, routed.size(), self);
    if (all.size > withoutThis.size) return true;
    // As many vouchers get a document without this one, so each voucher that may be this
    // document's has another document in that matching: the message names it.
    std::size_t other = 0;
    while (other < routed.size() && withoutThis.voucherOf[other] != static_cast<long>(voucher)) ++other;
    T.ReturnMsg = "GRV " + grvNos[voucher] + " (" + g.GRVTxTp + ") of " + T.DocNo + " may be " +
                  (other < routed.size() ? routed[other].name : std::string("another document")) +
                  "'s or this document's : " + routed[self].name + " NOT Received";
    failed = true;
    return false;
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

bool stkgrv_Write_GRV(Server& S, Grv& g) {
    host::TriggerRecord& T = S.RemoteTrigger;
    const db::Query& h = S.gData.remQuery6;
    host::sfg_ClearSQL(S);
    g.GRVNo = host::sg_GenerateDocNo(S, T.CO, T.Branch, "STK", g.GRVTxTp);
    if (g.GRVNo == "0") {
        host::svr_WriteLog(S, "[" + T.TxTp + "] - Failed to Generate GRV Number");
        T.ReturnMsg = "[" + T.TxTp + "] - Failed to Generate GRV Number: [" + T.CO + "] " + T.Branch;
        return false;
    }
    g.TaxIndicator = h.text("VATIndicator");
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
        else if (failed) return false;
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

    if (S.gData.vlx_ExecSQL(1)) return true;
    T.ReturnMsg = S.LastErrorText;
    return false;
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
        if (!stkgrv_Read_SourceHeader(S, g) || !stkgrv_Read_SourceData(S)) return false;
        stkgrv_Consolidate_Lines(S.gData.remQuery7, g.Lines);
        bool failed = false;
        if (stkgrv_Check_GRV_Created(S, g, failed)) return true;
        if (failed) return false;
        if (!rangeMissingItems(S) || !stkgrv_Read_Creditor(S, g)) return false;
        return stkgrv_Write_GRV(S, g);
    } catch (const std::exception& e) {
        return failedRow(S, T, e);
    }
}

}  // namespace icdocs
