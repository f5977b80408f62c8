#include "stock/SysTOLM_STKCalcKitCosts.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <utility>

#include "host/config/SysParameters.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/SystemError.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TSysAudit.h"
#include "platform/os/Format.h"

namespace stock {

using host::quoted;
using host::quotedNumber;

namespace {

double R2(double v) { return host::sfg_RoundTo(v, -2); }
double R5(double v) { return host::sfg_RoundTo(v, -5); }

// The tax code is decided by the whole parts of the rates, truncated toward zero. A rate whose
// whole part no 64-bit whole number holds (infinities and NaN included) has no code: it is
// refused before it is compared, never converted.
bool wholePartFits(double rate) { return rate > -0x1p63 && rate < 0x1p63; }
long long whole(double rate) { return static_cast<long long>(std::trunc(rate)); }

// The rate in the audit text: thousands grouped by the regional separator (a blank), seven
// significant digits, four decimals.
std::string rateText(double rate) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.7g", rate);
    double shown = std::strtod(digits, nullptr);
    std::snprintf(digits, sizeof digits, "%.4f", std::fabs(shown));
    std::string text = digits;
    std::string::size_type point = text.find('.');
    for (std::string::size_type at = point; at > 3; at -= 3) text.insert(at - 3, " ");
    return (shown < 0 ? "-" : "") + text;
}

std::optional<double> numberOf(const std::string& text) {
    std::string t = os::trim(text);
    double v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars reads "inf" and "nan" too: no rate, and no whole number to take of one.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

bool KitCosts::fail(const std::string& message) {
    status_ = "1";
    message_ = message;
    return false;
}

host::TSysAudit KitCosts::auditRow(const std::string& formCode) {
    host::TSysAudit audit;
    audit.Prepare();
    audit.zCO = S.LoginCO;
    audit.zBranch = S.SHSTK;
    audit.zMODCode = "STK";
    audit.zFormCode = formCode;
    audit.zDescription1 = description_;
    audit.zDTODate = host::sfg_GetToday(S, 0);
    audit.zDTOTime = host::sfg_GetTimeNow(S);
    audit.zDTOUser = S.ProgramUser;
    audit.zDTOMacID = S.VolumeSerialNo;
    return audit;
}

bool KitCosts::sckc_CalcKitCosts(const std::string& stockCode, const std::string& writeFlag) {
    status_ = "0";
    message_.clear();
    stockCode_ = stockCode;
    productionQty_ = 0;
    if (os::trim(stockCode).empty()) return fail("Stock Code is Blank");
    // The standard rate decides the kit's tax code: without one the kit cannot be costed.
    std::string standard = host::sld_GetParam(S, "CO", 1);
    std::optional<double> rate = numberOf(standard);
    if (!rate) return fail("Company Parameter 1 (Standard VAT Rate) is not a number : '" + standard + "'");
    if (!wholePartFits(*rate))
        return fail("Company Parameter 1 (Standard VAT Rate) is out of range : '" + standard + "'");
    standardRate_ = *rate;

    if (!sckc_GetStockMaster() || !sckc_GetKitMaster()) return false;
    sckc_CalcKitExtras();
    if (!sckc_CalcKitComponents()) return false;

    Results& r = results_;
    // Per production unit when the kit is produced in batches.
    if (kitFunction_ == "3" && productionQty_ > 0) {
        for (double* v : {&r.LastCostExcl, &r.AvgCostExcl, &r.BuyCostExcl, &r.LastCostIncl, &r.AvgCostIncl,
                          &r.BuyCostIncl, &r.RebateLastExcl, &r.RebateAvgExcl})
            *v = R5(*v / productionQty_);
    }
    rate_ = standardRate_;
    if (nonStandard_ && r.AvgCostExcl != 0 && r.AvgCostIncl != 0)
        rate_ = (r.AvgCostIncl - r.AvgCostExcl) / r.AvgCostExcl * 100;
    if (writeFlag != "Y") return true;
    return sckc_Update_KitCosts();
}

bool KitCosts::sckc_GetStockMaster() {
    db::Query& q = S.gData.vQuery1;
    const host::ReadReport report = host::tableReadReport("STKMaster", "sckc_GetStockMaster");
    bool kit = false;
    const host::ReadStatus read = host::readQueryReported(
        S, report, q, S.gData.Vorlane,
        host::batchText({"SELECT RecID, Description1, LastCostExcl, VATCode, KitCostDesc1, KitCostDesc2, "
                         "KitCostDesc3, ",
                         " KitCost1, KitCost2, KitCost3, KitCostFactor, KitWastePerc, KitFunction ",
                         " FROM STKMaster WITH (NOLOCK) ", " WHERE CO = " + quoted(S.LoginCO),
                         " AND Branch = " + quoted(S.SHSTK), " AND StockCode = " + quoted(stockCode_),
                         " AND StockType = " + quoted("K")}),
        [&](db::Query& item) {
            kit = !item.eof();
            if (!kit) return;
            recID_ = item.field("RecID").asInteger();
            description_ = item.text("Description1");
            lastCostExcl_ = item.field("LastCostExcl").asFloat();
            kitFunction_ = item.text("KitFunction");
            kitCostFactor_ = item.field("KitCostFactor").asFloat();
            kitCost1_ = item.field("KitCost1").asFloat();
            kitCost2_ = item.field("KitCost2").asFloat();
            kitCost3_ = item.field("KitCost3").asFloat();
            kitWastePerc_ = item.field("KitWastePerc").asFloat();
        });
    if (!read) return fail(report.text + read.message);
    if (!kit) return fail("Stock Code is NOT A Kit Item");
    return true;
}

bool KitCosts::sckc_GetKitMaster() {
    db::Query& q = S.gData.vQuery2;
    const host::ReadReport report = host::tableReadReport("STKKitMaster", "sckc_GetKitMaster");
    // In the order the rows were made: a cost factor applies to the sums as they stand at
    // each production row, so the order decides the result and must not change between runs.
    const host::ReadStatus read =
        host::readQueryReported(S, report, q, S.gData.Vorlane,
                                host::batchText({"SELECT * FROM STKKitMaster WITH (NOLOCK)",
                                                 " WHERE CO = " + quoted(S.LoginCO), " AND Branch = " + quoted(S.SHSTK),
                                                 " AND StockCode = " + quoted(stockCode_), " ORDER BY RecID"}));
    if (!read) return fail(report.text + read.message);
    if (q.eof()) return fail("NO KIT Details Found for : " + stockCode_);
    return true;
}

bool KitCosts::gsm_GetBuyCost(const std::string& co, const std::string& branch, const std::string& stockCode,
                              const std::string& linkCode) {
    host::sfg_ClearWorkVars(S, "");
    db::Query& q = S.gData.vLoadQuery1;
    const host::ReadReport report = host::tableReadReport("STKMaster", "gsm_GetBuyCost", "SysSTK");
    const host::ReadStatus read = host::readQueryReported(
        S, report, q, S.gData.Vorlane,
        host::batchText({"SELECT Units, LastCostExcl, LastCostIncl, AvgCostExcl, AvgCostIncl, ",
                         " BuyCostExcl, BuyCostIncl, RebateLastExcl, RebateAvgExcl, VATCode ",
                         " FROM STKMaster WITH (NOLOCK) ", " WHERE CO = " + quoted(co),
                         " AND Branch = " + quoted(branch), " AND StockCode = " + quoted(stockCode),
                         " AND LinkCode = " + quoted(linkCode)}),
        [&](db::Query& item) {
            if (item.eof()) return;  // a component the store lacks counts with nothing
            auto& w = S.Work;
            w.WorkStr[1] = item.text("VATCode");
            w.WorkInt[1] = item.field("Units").asInteger();
            const char* costs[] = {"LastCostExcl", "LastCostIncl", "AvgCostExcl",    "AvgCostIncl",
                                   "BuyCostExcl",  "BuyCostIncl",  "RebateLastExcl", "RebateAvgExcl"};
            for (int i = 0; i < 8; ++i) w.WorkDbl[i + 1] = item.field(costs[i]).asFloat();
        });
    if (read) return true;
    host::sfg_ClearWorkVars(S, "");
    message_ = report.text + read.message;
    return false;
}

void KitCosts::sckc_CalcKitExtras() {
    double extra = kitCost1_ + kitCost2_ + kitCost3_;
    double waste = kitWastePerc_ > 0 ? R2(kitWastePerc_ / 100 * extra) : 0;
    extraExcl_ = extra + waste;
    extraIncl_ = R2((standardRate_ / 100 + 1) * extraExcl_);
}

bool KitCosts::sckc_CalcKitComponents() {
    double sLastExcl = 0, sAvgExcl = 0, sBuyExcl = 0, sLastIncl = 0, sAvgIncl = 0, sBuyIncl = 0, sRebLastExcl = 0,
           sRebAvgExcl = 0, sRebLastIncl = 0, sRebAvgIncl = 0;
    nonStandard_ = false;
    db::Query& rows = S.gData.vQuery2;
    for (rows.first(); !rows.eof(); rows.next()) {
        // A cost that could not be read would make the kit cheaper than it is.
        if (!gsm_GetBuyCost(S.LoginCO, S.SHSTK, rows.text("KitStockCode"), rows.text("KitLinkCode")))
            return fail(message_);
        const auto& w = S.Work;
        double r = host::sld_GetVATRate(S, w.WorkStr[1], "");
        if (os::trim(w.WorkStr[1]) != "S") nonStandard_ = true;
        double q = rows.field("KitQty").asFloat();
        sLastExcl += q * w.WorkDbl[1];
        sAvgExcl += q * w.WorkDbl[3];
        sBuyExcl += q * w.WorkDbl[5];
        sLastIncl += q * w.WorkDbl[2];
        sAvgIncl += q * w.WorkDbl[4];
        sBuyIncl += q * w.WorkDbl[6];
        sRebLastExcl += q * w.WorkDbl[7];
        sRebAvgExcl += q * w.WorkDbl[8];
        sRebLastIncl += q * ((r / 100 + 1) * w.WorkDbl[7]);
        sRebAvgIncl += q * ((r / 100 + 1) * w.WorkDbl[8]);
        if (rows.text("KitProdItem") == "Y") {
            productionQty_ += q;
            // The factor scales the sums as they stand, earlier rows included.
            if (kitCostFactor_ != 0) {
                for (double* s : {&sLastExcl, &sAvgExcl, &sBuyExcl, &sLastIncl, &sAvgIncl, &sBuyIncl, &sRebLastExcl,
                                  &sRebAvgExcl, &sRebLastIncl, &sRebAvgIncl})
                    *s = R5(kitCostFactor_ / 100 * *s);
            }
        }
    }
    Results& r = results_;
    r.LastCostExcl = R5(sLastExcl + extraExcl_ - sRebLastExcl);
    r.AvgCostExcl = R5(sAvgExcl + extraExcl_ - sRebAvgExcl);
    r.BuyCostExcl = R5(sBuyExcl + extraExcl_ - sRebLastExcl);
    r.LastCostIncl = R5(sLastIncl + extraIncl_ - sRebLastIncl);
    r.AvgCostIncl = R5(sAvgIncl + extraIncl_ - sRebAvgIncl);
    r.BuyCostIncl = R5(sBuyIncl + extraIncl_ - sRebLastIncl);
    r.RebateLastExcl = sRebLastExcl;
    r.RebateAvgExcl = sRebAvgExcl;
    return true;
}

bool KitCosts::sckc_Update_KitCosts() {
    // The prices are worked out before anything is written: a value that cannot be written (a
    // cost beyond any number, a rate with no whole part to decide the code by, a price the rate
    // cannot give) fails the kit with nothing written.
    // A price list that cannot be read or an audit row refused only drops the re-pricing
    // (reported): the kit's costs commit on their own, and its prices after them in a
    // transaction of their own. A kit whose update failed is not re-priced: its prices would
    // follow a rate the kit does not carry.
    bool repriced = false;
    try {
        const Results& r = results_;
        // The costs first, each in turn, so that of several values that cannot be written the
        // first column is the one named: a rate that is no number comes of costs that are none.
        std::string costs;
        const std::pair<const char*, double> values[] = {
            {"LastCostExcl", r.LastCostExcl},     {"LastCostIncl", r.LastCostIncl},
            {"AvgCostExcl", r.AvgCostExcl},       {"AvgCostIncl", r.AvgCostIncl},
            {"BuyCostExcl", r.BuyCostExcl},       {"BuyCostIncl", r.BuyCostIncl},
            {"RebateLastExcl", r.RebateLastExcl}, {"RebateAvgExcl", r.RebateAvgExcl}};
        for (const auto& [column, value] : values) costs += std::string(", [") + column + "] = " + quotedNumber(value, column);
        const std::string rate = host::numberText(rate_, "CustomVATRate");
        if (!wholePartFits(rate_)) return fail("Column [CustomVATRate] is out of range: " + rate + " - nothing written");
        vatCode_ = "C";
        if (whole(rate_) == 0) {
            vatCode_ = "Z";
            rate_ = 0;
        }
        if (whole(rate_) == whole(standardRate_)) {
            vatCode_ = "S";
            rate_ = 0;
        }
        std::string update = "UPDATE STKMaster SET [VATCode] = " + quoted(vatCode_) +
                             ", [CustomVATRate] = " + quotedNumber(rate_, "CustomVATRate") + costs;
        host::sfg_AddSQL(S, update + " WHERE RecID = " + quoted(os::formatInteger(recID_)), "NEW");
        host::TSysAudit audit = auditRow("STKMSA");
        audit.zStockCode = stockCode_;
        audit.zFieldName = "AvgCostExcl";
        audit.zFieldDesc = "Costs Update from KITS Revaluation (" + stockCode_ + ")";
        audit.zOldText = host::numberText(lastCostExcl_, "LastCostExcl");
        audit.zNewText = os::formatNumber(r.LastCostExcl);
        std::string result = audit.GenerateSQL();
        if (result != "0") {
            host::sfg_ClearSQL(S);
            return fail("Error Writing SysAudit : " + result);
        }
        host::sfg_AddSQL(S, audit.zReturnSQL);
        if (vatCode_ == "C") {
            // Dropped repricing is the kit's outcome, not a verdict on the row (see PassedOver).
            host::PassedOver pricing(S.gData.Vorlane);
            repriced = sckc_KIT_Selling_Prices(rate_);
        }
    } catch (const os::NonFiniteNumber& e) {
        host::sfg_ClearSQL(S);
        host::sfg_ClearSQL2(S);
        return fail(e.what());
    }
    if (!S.gData.vlx_ExecSQL(1)) {
        host::sfg_ClearSQL2(S);
        return fail("Kit Costs NOT Updated : " + stockCode_ + "\r" + S.LastErrorText);
    }
    // A refused batch is reported by the executor; the kit stands.
    host::PassedOver pricing(S.gData.Vorlane);
    if (repriced && !S.gData.vlx_ExecSQL(2))
        message_ = "Kit Prices NOT Updated : " + stockCode_ + "\r" + S.LastErrorText;
    return true;
}

bool KitCosts::repricingFailed(const std::string& message) {
    host::sfg_ClearSQL2(S);
    message_ = message;
    host::sfg_SystemError(S, "SCKC-03", message, host::QueryLibraryUnit, "sckc_KIT_Selling_Prices");
    return false;
}

bool KitCosts::sckc_KIT_Selling_Prices(double rate) {
    db::Query& q = S.gData.vQuery3;
    const double avg = results_.AvgCostExcl;
    const std::string stamp = host::sfg_DTOStamp(S);
    // Every price of the kit and its audit rows in batch 2, one transaction: the kit's prices
    // all follow its rate or all stay as they were.
    host::sfg_ClearSQL2(S);
    // A price row that cannot be read is as bad as a list that cannot: no price moves.
    const std::string readError = "SQL Error on Table: STKPrice :-\r";
    const host::ReadStatus read =
        host::readQuery(q, S.gData.Vorlane,
                        host::batchText({"SELECT * FROM STKPrice WITH (NOLOCK)", " WHERE CO = " + quoted(S.LoginCO),
                                         " AND Branch = " + quoted(S.SHSTK), " AND StockCode = " + quoted(stockCode_),
                                         " ORDER BY RecID"}));
    if (!read) return repricingFailed(readError + read.message);
    try {
        for (q.first(); !q.eof(); q.next()) {
            double incl = q.field("Incl").asFloat();
            double oldExcl = q.field("Excl").asFloat();
            double excl = R2(incl / (rate / 100 + 1));
            double p = excl - avg;
            double mup = (avg != 0 && p != 0) ? R2(p / avg * 100) : 0;
            double gp = (p != 0 && excl != 0) ? R2(p / excl * 100) : 0;
            // Appended one by one, so that of several values that cannot be written the first
            // column is the one named.
            std::string update = "UPDATE STKPRICE SET [Excl] = " + quotedNumber(excl, "Excl");
            update += ",[Incl] = " + quotedNumber(incl, "Incl");
            update += ",[Mup] = " + quotedNumber(mup, "Mup");
            update += ",[Gp] = " + quotedNumber(gp, "Gp");
            host::sfg_AddSQL2(S, update + ",[Version] = " + quoted(S.ProgramVersion) + "," + stamp +
                                     " WHERE [RecID] = " + quoted(q.text("RecID")));
            host::TSysAudit audit = auditRow("STKPRC");
            audit.zStockCode = q.text("StockCode");
            audit.zLinkCode = q.text("LinkCode");
            audit.zFieldName = "SELLPRICE";
            audit.zFieldDesc = "Update Price (EXCL) PR/Code: " + q.text("PriceCode");
            audit.zOldText = "KIT VAT Rate " + rateText(rate) + "% : Previous Price : " + host::numberText(oldExcl, "Excl");
            audit.zNewText = "Updated Price: " + os::formatNumber(excl);
            audit.zOldValue = oldExcl;
            audit.zNewValue = excl;
            std::string result = audit.GenerateSQL();
            if (result != "0") return repricingFailed("Error Writing SysAudit : " + result);
            host::sfg_AddSQL2(S, audit.zReturnSQL);
        }
    } catch (const os::NonFiniteNumber&) {
        // A price the rate cannot give (a rate of -100 divides by nothing) is no failed read:
        // it fails the kit (the caller empties both batches).
        throw;
    } catch (const std::exception& e) {
        return repricingFailed(readError + e.what());
    }
    return true;
}

}  // namespace stock
