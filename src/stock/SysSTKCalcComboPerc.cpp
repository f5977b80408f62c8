/*
 * Recosts and reprices one combo and shares its selling price over its lines. scmb_CalcComboPerc
 * runs three steps in a fixed order: header and lines are read into memory, each line gets its
 * cost, price and totals there, and only then is one batch of updates built and executed. The
 * first step that fails ends the run and leaves its reason in message_. The item cost and price
 * lookups hand their results back in S.Work.WorkDbl[1] and [2], and each clears the work variables
 * first, so a caller must copy the values out before the next lookup.
 */
#include "stock/SysSTKCalcComboPerc.h"

#include <cmath>
#include <exception>
#include <initializer_list>

#include "host/config/SysParameters.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Clock.h"
#include "platform/os/Format.h"

namespace stock {

using host::quoted;
using host::quotedNumber;

namespace {

const char* const Unit = "SysSTKCalcComboPerc";

// Rounds to two decimals. Line totals, percentages and shared prices pass through here; costs and
// prices read from the tables are kept as read.
double R2(double v) { return host::sfg_RoundTo(v, -2); }

}  // namespace

// Answers false so that a step can record its reason and stop in one return statement.
bool ComboPerc::fail(const std::string& message) {
    message_ = message;
    return false;
}

bool ComboPerc::read(db::Query& q, const std::string& sql, const host::ReadReport& report) {
    const host::ReadStatus read = host::readQueryReported(S, report, q, S.gData.Vorlane, sql);
    return read || fail(report.text + read.message);
}

std::string ComboPerc::key() const {
    return " WHERE CO = " + quoted(S.LoginCO) + " AND Branch = " + quoted(S.SHSTK) + " AND ComboNo = " +
           quoted(comboNo_);
}

// Resets the message and the lines, so one object can recalculate several combos in turn. Branch
// parameter 6 is the price code that every price read filters on, and today_ is taken once so that
// all lines are priced for the same day.
bool ComboPerc::scmb_CalcComboPerc(long long comboNo) {
    comboNo_ = std::to_string(comboNo);
    message_.clear();
    lines_.clear();
    priceCode_ = host::sld_GetParam(S, "BRANCH", 6);
    today_ = os::formatDate(S.clock().now());
    bool ok = false;
    try {
        ok = scmb_Read_ComboData() && scmb_Calc_ComboLines() && CalculateSTKComboHdr();
    } catch (const std::exception& e) {
        // A value the statements cannot be built from (a date the server cannot give).
        ok = fail(e.what());
    }
    // Reached after a failure or an exception as well, because the catch above does not return.
    S.gData.vQuery1.close();
    S.gData.vQuery2.close();
    return ok;
}

bool ComboPerc::scmb_Read_ComboData() {
    db::Query& header = S.gData.vQuery1;
    db::Query& lines = S.gData.vQuery2;
    if (!read(header, "SELECT * FROM STKComboHdr" + key(), host::tableReadReport("STKComboHdr", "scmb_Read_ComboData")))
        return false;
    if (header.eof()) return fail("System Error : Combo Header NOT FOUND : " + comboNo_);
    sellExcl_ = header.field("SellExcl").asFloat();
    sellIncl_ = header.field("SellIncl").asFloat();
    if (!read(lines, "SELECT * FROM STKComboDet " + key() + " ORDER BY StockCode ",
              host::tableReadReport("STKComboDet", "scmb_Read_ComboData")))
        return false;
    if (lines.eof()) return fail("System Error : Combo DETAILS NOT FOUND : " + comboNo_);
    // The lines are copied out of the query with their RecID, which is what the later update finds
    // each row by.
    for (lines.first(); !lines.eof(); lines.next()) {
        Line line;
        line.recID = lines.field("RecID").asInteger();
        line.stockCode = lines.text("StockCode");
        line.linkCode = lines.text("LinkCode");
        line.variantCode = lines.text("VariantCode");
        line.quantity = lines.field("Quantity").asFloat();
        lines_.push_back(std::move(line));
    }
    return true;
}

// Each line's unit cost and normal price, and its totals at those. Nothing is written here:
// the lines are written with their shares, so that a combo is never left half recalculated.
bool ComboPerc::scmb_Calc_ComboLines() {
    for (Line& line : lines_) {
        // A line with neither a stock code nor a variant code is not looked up: it keeps cost and
        // price 0 and so gets a share of 0.
        if (!os::trim(line.stockCode).empty()) {
            if (!scmb_GetCosts(line.stockCode, line.linkCode)) return false;
            // Copied before scmb_GetSellPrice runs, which clears and refills the same two slots.
            line.costExcl = S.Work.WorkDbl[1];
            line.costIncl = S.Work.WorkDbl[2];
            Price price = scmb_GetSellPrice(line.stockCode, line.linkCode);
            if (price == Price::Failed) return false;
            // An item named on the line must have at least one row for the price code, even when a
            // variant then replaces its values.
            if (price == Price::NoRows)
                return fail("NO Selling Prices FOUND FOR : " + line.stockCode + " [" + line.linkCode + "]");
            line.priceExcl = S.Work.WorkDbl[1];
            line.priceIncl = S.Work.WorkDbl[2];
        }
        // A line naming an item and a variant ends up with the variant's values.
        if (!os::trim(line.variantCode).empty() && !scmb_Get_VariantCosts(line)) return false;
        // Totals are rounded per line: 3 at 19.99 give 59.97. The header sums add these rounded
        // figures, so they agree with the lines as written.
        line.totCostExcl = R2(line.quantity * line.costExcl);
        line.totCostIncl = R2(line.quantity * line.costIncl);
        line.totalExcl = R2(line.quantity * line.priceExcl);
        line.totalIncl = R2(line.quantity * line.priceIncl);
    }
    return true;
}

bool ComboPerc::CalculateSTKComboHdr() {
    double totCostExcl = 0, totCostIncl = 0, totalExcl = 0, totalIncl = 0;
    for (const Line& line : lines_) {
        totCostExcl += line.totCostExcl;
        totCostIncl += line.totCostIncl;
        totalExcl += line.totalExcl;
        totalIncl += line.totalIncl;
    }
    // Nothing to share the combo price by: every share and line price is 0, and the caller
    // hears of it. A division here would write "nan" or "inf" into the lines.
    const bool shareable = totalExcl != 0;

    const std::string stamp = host::sfg_DTOStamp(S);
    // Statements are collected here first, so a value refused halfway through leaves the server's
    // shared batch untouched.
    std::vector<std::string> batch;
    auto finite = [](std::initializer_list<double> values) {
        for (double v : values)
            if (!std::isfinite(v)) return false;
        return true;
    };
    for (const Line& line : lines_) {
        // The share comes from the totals without tax and splits both combo prices. A line of 50
        // in a total of 150 gets 33.33 percent; of a combo price of 90 that is 29.997, written as
        // 30.00.
        double perc = shareable ? R2(line.totalExcl / totalExcl * 100) : 0;
        double sellExcl = R2(perc / 100 * sellExcl_);
        double sellIncl = R2(perc / 100 * sellIncl_);
        // Checked before the SQL text is built, so that the message names the item and not just a
        // column.
        if (!finite({line.costExcl, line.costIncl, line.totCostExcl, line.totCostIncl, perc, sellExcl, sellIncl,
                     line.totalExcl, line.totalIncl, line.priceExcl, line.priceIncl}))
            return fail("Combo Line Values out of range : " + line.stockCode + " [" + line.linkCode + "]");
        batch.push_back("UPDATE STKComboDet SET [CostExcl] = " + quotedNumber(line.costExcl, "CostExcl") +
                        ",[CostIncl] = " + quotedNumber(line.costIncl, "CostIncl") + ",[TotCostExcl] = " +
                        quotedNumber(line.totCostExcl, "TotCostExcl") + ",[TotCostIncl] = " + quotedNumber(line.totCostIncl, "TotCostIncl") +
                        ",[PercOfTotal] = " + quotedNumber(perc, "PercOfTotal") + ",[SellExcl] = " + quotedNumber(sellExcl, "SellExcl") +
                        ",[SellIncl] = " + quotedNumber(sellIncl, "SellIncl") + ",[TotalExcl] = " + quotedNumber(line.totalExcl, "TotalExcl") +
                        ",[TotalIncl] = " + quotedNumber(line.totalIncl, "TotalIncl") + ",[DefSellExcl] = " +
                        quotedNumber(line.priceExcl, "DefSellExcl") + ",[DefSellIncl] = " + quotedNumber(line.priceIncl, "DefSellIncl") + "," +
                        stamp + " WHERE [RecID] = " + host::quotedInteger(line.recID));
    }
    if (!finite({totCostExcl, totCostIncl, totalExcl, totalIncl}))
        return fail("Combo Totals out of range : " + comboNo_);
    // The header takes the cost and normal price sums only; the combo's own SellExcl and SellIncl
    // are inputs and stay as they are.
    batch.push_back("UPDATE STKComboHdr SET [CostExcl] = " + quotedNumber(totCostExcl, "CostExcl") + ",[CostIncl] = " +
                    quotedNumber(totCostIncl, "CostIncl") + ",[DefsellExcl] = " + quotedNumber(totalExcl, "DefsellExcl") +
                    ",[DefsellIncl] = " + quotedNumber(totalIncl, "DefsellIncl") + " WHERE [CO] = " + quoted(S.LoginCO) +
                    " AND [Branch] = " + quoted(S.SHSTK) + " AND [ComboNo] = " + quoted(comboNo_));
    // Whatever the shared batch still held is dropped first, or it would be executed along with
    // this combo's updates.
    host::sfg_ClearSQL(S);
    for (const std::string& sql : batch) host::sfg_AddSQL(S, sql);
    if (!S.gData.vlx_ExecSQL(1)) return fail(S.LastErrorText);
    // Tested after the batch has run: the zero shares are already written when the caller gets
    // false.
    if (!shareable) return fail("Combo Normal Price Total is ZERO : " + comboNo_);
    return true;
}

bool ComboPerc::scmb_GetCosts(const std::string& stockCode, const std::string& linkCode) {
    host::sfg_ClearWorkVars(S, "");
    db::Query& q = S.gData.vLoadQuery2;
    if (!read(q,
              "SELECT AvgCostExcl, AvgCostIncl  FROM STKMaster  WHERE CO = " + quoted(S.LoginCO) + " AND Branch = " +
                  quoted(S.SHSTK) + " AND StockCode = " + quoted(stockCode) + " AND LinkCode = " + quoted(linkCode),
              host::tableReadReport("STKMaster", "scmb_GetCosts", Unit)))
        return false;
    // A missing item stops the recalculation, since going on would cost the line at 0.
    if (q.eof()) {
        S.LastErrorText = "Stock Item NOT FOUND : " + stockCode + " [" + linkCode + "]";
        return fail(S.LastErrorText);
    }
    S.Work.WorkDbl[1] = q.field("AvgCostExcl").asFloat();
    S.Work.WorkDbl[2] = q.field("AvgCostIncl").asFloat();
    return true;
}

ComboPerc::Price ComboPerc::scmb_GetSellPrice(const std::string& stockCode, const std::string& linkCode) {
    host::sfg_ClearWorkVars(S, "");
    db::Query& q = S.gData.vLoadQuery2;
    // A price that could not be read is no price of 0: the recalculation stops here.
    if (!read(q,
              "SELECT StockCode, LinkCode, FromDate, ToDate, Excl, Incl  FROM STKPrice  WHERE CO = " +
                  quoted(S.LoginCO) + " AND Branch = " + quoted(S.SHSTK) + " AND StockCode = " + quoted(stockCode) +
                  " AND LinkCode = " + quoted(linkCode) + " AND PriceCode = " + quoted(priceCode_),
              {"200011", "SQL Error Reading : STKPRICE \r", Unit, "scmb_GetSellPrice"}))
        return Price::Failed;
    // No row at all for the price code is told apart from rows of which none holds today. The
    // first is NoRows; the second ends the loop below as Found with the cleared work values.
    if (q.eof()) return Price::NoRows;
    // The first price whose dates hold today; an open end always does. None: the item sells
    // at 0 today, which is a price all the same.
    for (; !q.eof(); q.next()) {
        std::string from = os::trim(q.text("FromDate")), to = os::trim(q.text("ToDate"));
        // Dates are compared as text, so the stored form must match today_ and sort by date. Both
        // ends are inclusive: a price from today or up to today still holds. A blank FromDate
        // sorts before any date and needs no test of its own, while a blank ToDate does.
        if (from > today_ || (!to.empty() && to < today_)) continue;
        S.Work.WorkDbl[1] = q.field("Excl").asFloat();
        S.Work.WorkDbl[2] = q.field("Incl").asFloat();
        break;
    }
    return Price::Found;
}

// The most expensive item of the variant that has prices gives the line its cost and price;
// when none has, the cheapest item's cost stands with the price the line had.
bool ComboPerc::scmb_Get_VariantCosts(Line& line) {
    // Walks the items on vLoadQuery1 because scmb_GetSellPrice reuses vLoadQuery2 for each of
    // them; sharing one query would lose the place in the list.
    db::Query& items = S.gData.vLoadQuery1;
    if (!read(items,
              "SELECT StockCode, LinkCode, AvgCostExcl, AvgCostIncl  FROM STKMaster  WHERE CO = " + quoted(S.LoginCO) +
                  " AND Branch = " + quoted(S.SHSTK) + " AND Variant = " + quoted(line.variantCode) +
                  " ORDER BY AvgCostIncl DESC ",
              host::tableReadReport("STKMaster", "scmb_Get_VariantCosts")))
        return false;
    if (items.eof()) return fail("NO Items FOUND for Variant : " + line.variantCode);
    for (; !items.eof(); items.next()) {
        // Overwritten on each pass until a price is found. With items costing 50, 40 and 30 where
        // only the 50 has no price rows, the line takes the cost and price of the 40 and the 30 is
        // not looked at. An item whose price rows are all out of date counts as Found and ends the
        // walk with price 0.
        line.costExcl = items.field("AvgCostExcl").asFloat();
        line.costIncl = items.field("AvgCostIncl").asFloat();
        Price price = scmb_GetSellPrice(items.text("StockCode"), items.text("LinkCode"));
        if (price == Price::Failed) return false;
        if (price == Price::Found) {
            line.priceExcl = S.Work.WorkDbl[1];
            line.priceIncl = S.Work.WorkDbl[2];
            break;
        }
    }
    return true;
}

}  // namespace stock
