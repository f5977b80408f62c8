#include "icdocs/VoucherOwner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "icdocs/RowFailure.h"
#include "icdocs/SourceCopy.h"
#include "platform/os/Format.h"

namespace icdocs {

using host::quoted;
using host::Server;

namespace {

std::string lines(const std::vector<std::string>& parts) { return host::batchText(parts); }
constexpr std::size_t self = 0;  // this document's index among the documents routed here: always first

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

// The goods of a voucher as invoiced (InvQty, the supplier's) and as received (RecvQty, the
// buyer's count). A voucher made from a document holds the document's quantities in both.
struct VoucherGoods {
    Goods invoiced, received;
};

// The goods of voucher `grvNo`. False when the read broke (the row then fails).
bool readVoucherGoods(Server& S, const VoucherOfDocument& doc, const std::string& grvNo, VoucherGoods& goods) {
    auto& q = S.gData.vQuery1;
    if (!readStoreReported(S, S.RemoteTrigger, q,
                           lines({"SELECT StockCode, LinkCode, InvQty, RecvQty FROM STKGRVDetl WITH (NOLOCK)",
                                  " WHERE CO = " + quoted(S.LoginCO), " AND Branch = " + quoted(S.StockShareBranch),
                                  " AND TxTp = " + quoted(doc.grvTxTp), " AND GRVNo = " + quoted(grvNo)}),
                           "STKGRVDetl", "stkgrv_Check_GRV_Created"))
        return false;
    goods = {goodsOf(q, "InvQty"), goodsOf(q, "RecvQty")};
    return true;
}

// A document by the key its voucher rows name it by: selling branch, kind and debtor account,
// each in the form the database compares them in.
struct DocumentKey {
    std::string branch, txTp, account;
    auto operator<=>(const DocumentKey&) const = default;
};

DocumentKey keyOf(const db::Query& head) {
    return {comparedText(head.text("SourceBranch")), comparedText(head.text("TxTp")),
            comparedText(head.text("Account"))};
}

// A document of the seller that this buyer's voucher of the number may have been made from,
// with the values a voucher copies from it, and whether a routing row names it at all.
struct Routed {
    std::string name;
    DocumentKey key;
    bool queued = true;
    std::pair<std::string, std::string> storedAt;  // the branch and kind its lines are stored under
    Goods goods;
    std::string tranDate, reference;
    double totalIncl = 0, totalExcl = 0, totalVAT = 0;
};

Routed routedFrom(const db::Query& head, bool queued) {
    return {head.text("TxTp") + " " + head.text("DocNo") + " of " + head.text("CO") + "/" + head.text("SourceBranch"),
            keyOf(head), queued, {comparedText(head.text("Branch")), comparedText(head.text("TxTp"))}, {},
            head.text("TranDate"), head.text("Reference"), head.field("TotalIncl").asFloat(),
            head.field("TotalExcl").asFloat(), head.field("TotalVAT").asFloat()};
}

// The documents of the number whose kind makes this voucher type: every kind but a sale makes
// a return voucher.
std::string ofThisKind(const VoucherOfDocument& doc, const char* column) {
    return doc.sourceTxTp == "POSASL"
               ? std::string(" AND ") + column + " = " + quoted("POSASL")
               : std::string(" AND ") + column + " LIKE " + quoted("POSA%") + " AND " + column + " <> " +
                     quoted("POSASL");
}

// A record as compared: without its blanks, so one an older build wrote from a padded code
// ("GRV 101 (STKGRV) at 02 /02") is the same record, and as the database compares texts.
std::string comparedRecord(std::string record) {
    std::erase_if(record, [](unsigned char c) { return std::isspace(c); });
    return comparedText(record);
}

// A voucher row the seller queued under this number: the document it names, whether it was
// addressed to this buyer, and the voucher its run recorded making (compared form, or empty).
struct Queued {
    DocumentKey document;
    bool here;
    std::string record;
};

// Head office's record of routing for the number: every voucher row of this seller, whoever it
// was addressed to. It is addressed to this buyer when it names this company and a branch whose
// vouchers land in this stock branch: a branch keeps its stock under the branch its share row
// names, or under itself when it has none, so the vouchers of branches sharing one stock branch
// are one set.
bool readQueued(Server& S, const VoucherOfDocument& doc, std::vector<Queued>& queued) {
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
    if (!readHeadOfficeTable(S, T, rows,
                             lines({"SELECT CO, Branch, Account, Text2, StockCode, APIResponse FROM SVRTrig WITH (NOLOCK)",
                                    " WHERE TxTp = " + quoted("GSMGRV"), " AND Text1 = " + quoted(doc.sourceCO),
                                    " AND DocNo = " + quoted(T.DocNo), ofThisKind(doc, "StockCode")}),
                             "SVRTrig"))
        return false;
    for (rows.first(); !rows.eof(); rows.next())
        queued.push_back({{comparedText(rows.text("Text2")), comparedText(rows.text("StockCode")),
                           comparedText(rows.text("Account"))},
                          sameText(rows.text("CO"), S.LoginCO) && landsHere(rows.text("Branch")),
                          comparedRecord(rows.text("APIResponse"))});
    return true;
}

// The other documents routed to this buyer under this number whose kind makes this voucher type
// (every branch numbers its own documents), appended to `routed`, where this document is first.
// A document is routed here when head office's queue holds a voucher row of it addressed here,
// whatever debtor account it carries (two selling branches may book one buyer under two
// accounts), or holds no voucher row of it at all (a queue purged of its processed rows keeps no
// record of routing either way). One whose row went to another buyer never reaches this buyer.
bool readRouted(Server& S, const VoucherOfDocument& doc, const std::vector<Queued>& queued,
                std::vector<Routed>& routed) {
    host::TriggerRecord& T = S.RemoteTrigger;
    auto& heads = S.gData.remQuery9;
    if (!readHeadOfficeTable(S, T, heads,
                             lines({"SELECT RecID, CO, Branch, SourceBranch, Account, TxTp, DocNo, TranDate, Reference, "
                                    "TotalIncl, TotalExcl, TotalVAT FROM DocHeader WITH (NOLOCK)",
                                    " WHERE CO = " + quoted(doc.sourceCO), " AND DocNo = " + quoted(T.DocNo),
                                    ofThisKind(doc, "TxTp"),
                                    " AND RecID <> " +
                                        host::quotedInteger(S.gData.remQuery6.field("RecID").asInteger()),
                                    " ORDER BY RecID "}),
                             "DocHeader"))
        return false;
    for (heads.first(); !heads.eof(); heads.next()) {
        const DocumentKey key = keyOf(heads);
        bool queuedAnywhere = false, queuedHere = false;
        for (const Queued& q : queued) {
            if (!(q.document == key)) continue;
            queuedAnywhere = true;
            queuedHere = queuedHere || q.here;
        }
        if (!queuedAnywhere || queuedHere) routed.push_back(routedFrom(heads, queuedAnywhere));
    }
    return true;
}

// The goods of the documents in `routed` after this one (first), from one read of every line of
// the number: over a wide-area link a read per document would cost a round trip each, and the
// seller may have sold the number to hundreds of walk-in customers. A document's lines are
// stored under its header's company, branch (which may be a share branch), kind and number.
bool readOthersGoods(Server& S, const VoucherOfDocument& doc, std::vector<Routed>& routed) {
    if (routed.size() < 2) return true;
    auto& det = S.gData.remQuery10;
    if (!readHeadOfficeTable(S, S.RemoteTrigger, det,
                             lines({"SELECT Branch, TxTp, StockCode, LinkCode, Quantity FROM DocDetails WITH (NOLOCK)",
                                    " WHERE CO = " + quoted(doc.sourceCO),
                                    " AND DocNo = " + quoted(S.RemoteTrigger.DocNo),
                                    ofThisKind(doc, "TxTp")}),
                             "DocDetails"))
        return false;
    std::map<std::pair<std::string, std::string>, Goods> goodsAt;  // by stored branch and kind
    for (det.first(); !det.eof(); det.next())
        goodsAt[{comparedText(det.text("Branch")), comparedText(det.text("TxTp"))}]
               [{comparedText(det.text("StockCode")), comparedText(det.text("LinkCode"))}] +=
            det.field("Quantity").asFloat();
    for (auto r = routed.begin() + 1; r != routed.end(); ++r) r->goods = goodsAt[r->storedAt];
    return true;
}

// The date a voucher copied from its document: as made, DocDate and InvDate both hold it. One
// left blank (a voucher keyed by hand) was not copied, and the other tells; two that disagree
// mean the buyer corrected one of them, and neither can be told for the copy.
std::optional<std::string> copiedDate(const db::Query& voucher) {
    const std::string docDate = os::trim(voucher.text("DocDate")), invDate = os::trim(voucher.text("InvDate"));
    if (docDate.empty() || invDate.empty() || sameText(docDate, invDate)) {
        if (docDate.empty() && invDate.empty()) return std::nullopt;
        return docDate.empty() ? invDate : docDate;
    }
    return std::nullopt;
}

// True when the buyer's count stays within what was invoiced, line by line: receiving writes what
// arrived (a short delivery, a line that never came), never more than the invoice. A received
// quantity beyond the invoiced one means the invoiced quantity was lowered after the copy.
bool receivedWithinInvoiced(const VoucherGoods& goods) {
    for (const auto& [item, received] : goods.received) {
        const auto at = goods.invoiced.find(item);
        const double invoiced = at == goods.invoiced.end() ? 0 : at->second;
        const double low = std::min(0.0, invoiced), high = std::max(0.0, invoiced);
        if ((received < low && !sameQuantity(received, low)) || (received > high && !sameQuantity(received, high)))
            return false;
    }
    return true;
}

// True when the voucher is the document's copy with nothing the invoice stated edited: its
// copied date (a blank one was not copied), the three invoice totals and the invoiced goods are
// the document's. What the buyer routinely writes into a copy does not count against it: the
// received quantities (within the invoiced ones) and the reference, which buyers overwrite with
// the supplier's invoice number. A corrected quantity, total or date does; and a document no
// routing row names (a walk-in sale may match a corrected voucher) needs its own reference, not
// blank: a blank one, as a copy of a document without one holds, names no document.
bool exactCopy(const db::Query& voucher, const VoucherGoods& goods, const Routed& r) {
    const std::optional<std::string> date = copiedDate(voucher);
    const std::string reference = voucher.text("Docreference");
    return date && sameText(*date, r.tranDate) && sameNumber(voucher.field("DocTotalIncl").asFloat(), r.totalIncl) &&
           sameNumber(voucher.field("DocTotalExcl").asFloat(), r.totalExcl) &&
           sameNumber(voucher.field("DocTax").asFloat(), r.totalVAT) && sameGoods(goods.invoiced, r.goods) &&
           receivedWithinInvoiced(goods) && (r.queued || (!sameText(reference, "") && sameText(reference, r.reference)));
}

// What the values a voucher copied say of the routed documents, by their index in `routed`.
struct Reading {
    std::vector<std::size_t> makers;    // the documents it may have been made from
    std::vector<std::size_t> evidence;  // the documents its values name as its maker
    // A document with no routing row that values name for a voucher not its copy, where the
    // voucher may as well be this document's, edited. Its index, or none.
    std::optional<std::size_t> walkInOrEdited;
    // A document with a recorded voucher whose duplicate (keyed twice) it may be. Its index, or none.
    std::optional<std::size_t> duplicateOf;
    bool mayBeThis() const { return !makers.empty() && makers.front() == self; }
};

// Each value a voucher copied (its date, its reference, its three totals and its invoiced goods)
// tells only where it sets documents apart: one that equals some documents' and not others' names
// those; one that equals none was edited by the buyer (the supplier's invoice number written into
// the reference, a corrected quantity) and one that equals all tells nothing. The voucher may be
// any document that every naming value names; where they name no document in common (the header
// one, the goods another), any that some value names; where no value names any, every routed
// document. With one routed document that is always it.
// Evidence of its maker is narrower: the documents the voucher is the exact copy of, else those
// that the naming values, all agreeing, name. An answer reached by elimination names no one.
// A document no routing row names may be a walk-in customer's sale as well as one whose row was
// purged: it takes a voucher on its values only where the voucher is its exact copy. Where values
// name it for a voucher that is not, and the voucher's date does not rule this document out,
// this document cannot be ruled out either; that never makes the voucher this document's.
Reading readVoucher(const db::Query& voucher, const VoucherGoods& goods, const std::vector<Routed>& routed) {
    const std::size_t n = routed.size();
    std::vector<bool> byAll(n, true), bySome(n, false);
    bool named = false;
    const auto weigh = [&](const auto& equals) {
        std::vector<bool> same(n);
        std::size_t count = 0;
        for (std::size_t i = 0; i < n; ++i)
            if ((same[i] = equals(routed[i]))) ++count;
        if (count == 0 || count == n) return false;
        named = true;
        for (std::size_t i = 0; i < n; ++i) {
            byAll[i] = byAll[i] && same[i];
            bySome[i] = bySome[i] || same[i];
        }
        return true;
    };
    const std::string reference = voucher.text("Docreference");
    const double totalIncl = voucher.field("DocTotalIncl").asFloat(),
                 totalExcl = voucher.field("DocTotalExcl").asFloat(), tax = voucher.field("DocTax").asFloat();
    const std::optional<std::string> date = copiedDate(voucher);
    const bool dateRulesOutThis =
        date && weigh([&](const Routed& r) { return sameText(*date, r.tranDate); }) && !sameText(*date, routed[0].tranDate);
    weigh([&](const Routed& r) { return sameText(reference, r.reference); });
    weigh([&](const Routed& r) { return sameNumber(totalIncl, r.totalIncl); });
    weigh([&](const Routed& r) { return sameNumber(totalExcl, r.totalExcl); });
    weigh([&](const Routed& r) { return sameNumber(tax, r.totalVAT); });
    weigh([&](const Routed& r) { return sameGoods(goods.invoiced, r.goods); });
    const bool agree = std::find(byAll.begin(), byAll.end(), true) != byAll.end();
    Reading reading;
    for (std::size_t i = 0; i < n; ++i) {
        const bool copy = exactCopy(voucher, goods, routed[i]);
        if (copy) reading.evidence.push_back(i);
        if (named && !(agree ? byAll[i] : bySome[i])) continue;
        reading.makers.push_back(i);
        if (!routed[i].queued && !copy && !reading.walkInOrEdited) reading.walkInOrEdited = i;
    }
    if (reading.evidence.empty() && named && agree)
        for (std::size_t i = 0; i < n; ++i)
            if (byAll[i]) reading.evidence.push_back(i);
    if (dateRulesOutThis || reading.mayBeThis()) reading.walkInOrEdited.reset();
    return reading;
}

enum class Answer { HasVoucher, HasNone, CannotTell, ReadFailed };  // the last two fail the row

struct Voucher {  // a voucher of the number
    std::string grvNo, record;              // its number as messages name it (trimmed); its record, compared
    std::optional<DocumentKey> recordedBy;  // the document a record names as its maker
    Reading reading;                        // what its values say, where no record does
};

// What the record settles: a voucher a row of a document recorded is that document's, whatever its
// values say. This document's own record settles it before any lines are read, and this row keeps
// it; vouchers all recorded as others' leave it none. A record counts only where it names exactly
// one voucher of the number and every record of that voucher names the same document (not one of
// a voucher the buyer deleted, nor one that two vouchers would answer).
std::optional<Answer> settledByRecord(Server& S, const VoucherOfDocument& doc, db::Query& heads,
                                      const std::vector<Queued>& queued, std::vector<Voucher>& vouchers) {
    for (heads.first(); !heads.eof(); heads.next()) vouchers.push_back({os::trim(heads.text("GRVNo")), {}, {}, {}});
    for (Voucher& v : vouchers)
        v.record = comparedRecord(voucherRecord(v.grvNo, doc.grvTxTp, S.LoginCO, S.StockShareBranch));
    for (Voucher& v : vouchers) {
        std::vector<DocumentKey> by;  // the documents whose rows record it
        if (std::ranges::count(vouchers, v.record, &Voucher::record) == 1)
            for (const Queued& q : queued)
                if (q.record == v.record && std::ranges::find(by, q.document) == by.end()) by.push_back(q.document);
        if (by.size() == 1) v.recordedBy = by.front();
        if (v.recordedBy != keyOf(S.gData.remQuery6)) continue;
        S.RemoteTrigger.APIResponse = voucherRecord(v.grvNo, doc.grvTxTp, S.LoginCO, S.StockShareBranch);
        return Answer::HasVoucher;
    }
    if (std::ranges::none_of(vouchers, [](const Voucher& v) { return !v.recordedBy; })) return Answer::HasNone;
    return std::nullopt;
}

// What the values say of each voucher no record speaks for, weighed against every document in
// `open` (this one first, with its lines on remQuery7). A document with a recorded voucher has it:
// one they may give it may be its duplicate (keyed twice), and gives no document a voucher.
bool readUnrecorded(Server& S, const VoucherOfDocument& doc, db::Query& heads, std::vector<Routed>& open,
                    std::vector<Voucher>& vouchers) {
    open[self].goods = goodsOf(S.gData.remQuery7, "Quantity");
    VoucherGoods goods;
    auto v = vouchers.begin();
    for (heads.first(); !heads.eof(); heads.next(), ++v) {
        if (v->recordedBy) continue;
        if (!readVoucherGoods(S, doc, heads.text("GRVNo"), goods)) return false;
        Reading& r = v->reading = readVoucher(heads, goods, open);
        const auto of = std::ranges::find_if(r.makers, [&](std::size_t d) {
            return std::ranges::any_of(vouchers, [&](const Voucher& w) { return w.recordedBy == open[d].key; });
        });
        if (of == r.makers.end()) continue;
        if (r.mayBeThis()) r.duplicateOf = *of;
        r.makers.clear();
    }
    return true;
}

struct Matching {
    std::size_t size = 0;
    std::vector<long> voucherOf;  // each document's voucher, -1 for none
};

// The most vouchers that can each be given a document of their own, no document given two and
// `left` given none (or only not `leftFor`): augmenting paths, ample for the few of one number.
Matching largestMatching(const std::vector<Voucher>& vouchers, std::size_t documents, std::size_t left,
                         const Voucher* leftFor = nullptr) {
    Matching m{0, std::vector<long>(documents, -1)};
    std::vector<bool> seen;
    // Gives voucher `v` a document: a free one, or one whose voucher can move to another.
    const auto give = [&](const auto& again, std::size_t v) -> bool {
        for (std::size_t d : vouchers[v].reading.makers) {
            if ((d == left && (!leftFor || leftFor == &vouchers[v])) || seen[d]) continue;
            seen[d] = true;
            if (m.voucherOf[d] < 0 || again(again, static_cast<std::size_t>(m.voucherOf[d]))) {
                m.voucherOf[d] = static_cast<long>(v);
                return true;
            }
        }
        return false;
    };
    for (std::size_t v = 0; v < vouchers.size(); ++v) {
        seen.assign(documents, false);
        if (give(give, v)) ++m.size;
    }
    return m;
}

// The pairing of the vouchers no record speaks for with the documents in `open`; where the data
// cannot tell, the row fails naming a voucher that may be this document's or another's.
Answer paired(Server& S, const VoucherOfDocument& doc, const std::vector<Routed>& open,
              const std::vector<Voucher>& unrecorded) {
    const auto cannotTell = [&](const Voucher& v, const std::string& other) {
        S.RemoteTrigger.ReturnMsg = "GRV " + v.grvNo + " (" + doc.grvTxTp + ") of " + S.RemoteTrigger.DocNo +
                                    " may be " + other + "'s or this document's : " + open[self].name + " NOT Received";
        return Answer::CannotTell;
    };
    const auto voucher = std::ranges::find_if(unrecorded, [](const Voucher& v) { return v.reading.mayBeThis(); });
    if (voucher == unrecorded.end()) {
        // No voucher can be this document's on its values; one it cannot be ruled out for, as an
        // edited copy or as another's duplicate, still stops a second voucher of the same goods.
        for (const Voucher& v : unrecorded)
            if (const auto other = v.reading.walkInOrEdited ? v.reading.walkInOrEdited : v.reading.duplicateOf)
                return cannotTell(v, open[*other].name);
        return Answer::HasNone;
    }
    const Matching all = largestMatching(unrecorded, open.size(), /*left out: none*/ open.size());
    const Matching withoutThis = largestMatching(unrecorded, open.size(), self);
    if (all.size > withoutThis.size) {
        // This document has a voucher whichever way they pair. The row records it only where the
        // voucher's values name this document and no other, and no largest pairing gives it
        // another: an answer by elimination is no evidence, and a record outweighs every value
        // from then on.
        const auto onEvidence = [&](const Voucher& v) {
            return v.reading.mayBeThis() && v.reading.evidence == std::vector<std::size_t>{self} &&
                   largestMatching(unrecorded, open.size(), self, &v).size != all.size;
        };
        if (const auto v = std::ranges::find_if(unrecorded, onEvidence); v != unrecorded.end())
            S.RemoteTrigger.APIResponse = voucherRecord(v->grvNo, doc.grvTxTp, S.LoginCO, S.StockShareBranch);
        return Answer::HasVoucher;
    }
    // As many vouchers get a document without this one, so each voucher that may be this
    // document's has another document in that matching: the message names it.
    std::size_t other = 0;
    while (other < open.size() && withoutThis.voucherOf[other] != voucher - unrecorded.begin()) ++other;
    return cannotTell(*voucher, other < open.size() ? open[other].name : std::string("another document"));
}

// The supplier, the voucher type and the number can name several documents of the seller; only
// those routed to this buyer under the number can own its vouchers. This document has its voucher
// when a record says so, or when every way of giving each voucher no record speaks for at most one
// of the documents its values point to, as many as can be given one, gives it one. Where some way
// leaves it out, or a duplicate may be this document's, the data cannot tell: the row fails naming
// the voucher and the document it may belong to instead, rather than make a second voucher of the
// same goods or leave this document unreceived.
Answer answerOf(Server& S, const VoucherOfDocument& doc, const std::function<bool()>& readLines) {
    auto& heads = S.gData.vLoadQuery1;
    if (!readStoreReported(
            S, S.RemoteTrigger, heads,
            lines({"SELECT RecID, GRVNo, DocDate, InvDate, Docreference, DocTotalIncl, DocTotalExcl, DocTax "
                   "FROM STKGRVHead WITH (NOLOCK)",
                   " WHERE CO = " + quoted(S.LoginCO), " AND Branch = " + quoted(S.StockShareBranch),
                   " AND TxTp = " + quoted(doc.grvTxTp), " AND Account = " + quoted(doc.supplierAccount),
                   " AND DocNo = " + quoted(S.RemoteTrigger.DocNo), " ORDER BY RecID "}),
            "STKGRVHead", "stkgrv_Check_GRV_Created"))
        return Answer::ReadFailed;
    if (heads.eof()) return Answer::HasNone;
    std::vector<Queued> queued;
    std::vector<Voucher> vouchers;  // of the number, in the store's order
    if (!readQueued(S, doc, queued)) return Answer::ReadFailed;
    if (const auto settled = settledByRecord(S, doc, heads, queued, vouchers)) return *settled;
    std::vector<Routed> open{routedFrom(S.gData.remQuery6, true)};
    if (!readLines() || !readRouted(S, doc, queued, open) || !readOthersGoods(S, doc, open) ||
        !readUnrecorded(S, doc, heads, open, vouchers))
        return Answer::ReadFailed;
    std::erase_if(vouchers, [](const Voucher& v) { return v.recordedBy.has_value(); });
    return paired(S, doc, open, vouchers);
}

}  // namespace

// SQL Server answers a char column padded ("02 "): the record is built of trimmed parts, so the
// record a row writes and the one a later row compares it with are the same text.
std::string voucherRecord(const std::string& grvNo, const std::string& grvTxTp, const std::string& co,
                          const std::string& branch) {
    return "GRV " + os::trim(grvNo) + " (" + os::trim(grvTxTp) + ") at " + os::trim(co) + "/" + os::trim(branch);
}

std::string documentLinesWhere(const db::Query& head) {
    return lines({" WHERE CO = " + quoted(head.text("CO")), " AND Branch = " + quoted(head.text("Branch")),
                  " AND TxTp = " + quoted(head.text("TxTp")), " AND DocNo = " + quoted(head.text("DocNo"))});
}

bool documentHasVoucher(Server& S, const VoucherOfDocument& doc, const std::function<bool()>& readLines, bool& failed) {
    const Answer answer = answerOf(S, doc, readLines);
    failed = answer == Answer::CannotTell || answer == Answer::ReadFailed;
    return answer == Answer::HasVoucher;
}

}  // namespace icdocs
