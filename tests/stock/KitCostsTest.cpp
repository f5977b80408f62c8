#include <gtest/gtest.h>

#include <vector>

#include "host/server/Server.h"
#include "platform/os/Format.h"
#include "stock/StockLayouts.h"
#include "stock/SysTOLM_STKCalcKitCosts.h"
#include "support/StockRows.h"

using testsupport::putRow;
using testsupport::scalar;
namespace layouts = stock::layouts;

namespace {

struct Component {
    const char* code;
    double cost;           // last, average and buying cost excluding tax
    bool production;       // a production item, whose quantity makes the kit's production quantity
    double quantity = 1;
    const char* vat = "S";
    double inclFactor = 1.15;  // the component's costs including tax over its costs excluding
    double rebate = 0;
};

// A kit "K1" of the store with no extra costs, and its components in the order given.
void kit(testsupport::StockShop& shop, double factor, const char* function, const std::vector<Component>& parts) {
    auto db = shop.f.storeDb();
    putRow(db, layouts::STKMaster,
           {{"StockCode", "K1"}, {"StockType", "K"}, {"KitFunction", function}, {"KitCostFactor", os::formatNumber(factor)},
            {"KitCost1", "0"}, {"KitCost2", "0"}, {"KitCost3", "0"}, {"KitWastePerc", "0"}, {"LastCostExcl", "1.25"},
            {"VATCode", "S"}, {"CustomVATRate", "0"}},
           "store");
    for (const Component& c : parts) {
        std::string excl = os::formatNumber(c.cost), incl = os::formatNumber(c.cost * c.inclFactor);
        putRow(db, layouts::STKMaster,
               {{"StockCode", c.code}, {"LinkCode", ""}, {"VATCode", c.vat}, {"LastCostExcl", excl},
                {"AvgCostExcl", excl}, {"BuyCostExcl", excl}, {"LastCostIncl", incl}, {"AvgCostIncl", incl},
                {"BuyCostIncl", incl}, {"RebateLastExcl", os::formatNumber(c.rebate)},
                {"RebateAvgExcl", os::formatNumber(c.rebate)}},
               "store");
        putRow(db, layouts::STKKitMaster,
               {{"StockCode", "K1"}, {"KitStockCode", c.code}, {"KitLinkCode", ""},
                {"KitQty", os::formatNumber(c.quantity)}, {"KitProdItem", c.production ? "Y" : "N"}},
               "store");
    }
}

}  // namespace

TEST(KitCosts, TheCostFactorScalesTheSumsAsTheyStandAtEachProductionRow) {
    struct Case {
        const char* what;
        std::vector<Component> parts;
        double avgCostExcl;
    };
    const Case cases[] = {
        {"A then P", {{"A", 10, false}, {"P", 20, true}}, 15},
        {"A, P, P2", {{"A", 10, false}, {"P", 20, true}, {"P2", 20, true}}, 17.5},
        {"P, P2, A", {{"P", 20, true}, {"P2", 20, true}, {"A", 10, false}}, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::StockShop shop;
        kit(shop, 50, "1", c.parts);
        shop.start();
        stock::KitCosts costs(shop.f.S());
        ASSERT_TRUE(costs.sckc_CalcKitCosts("K1", "N")) << costs.message();
        EXPECT_DOUBLE_EQ(costs.results().AvgCostExcl, c.avgCostExcl);
        EXPECT_EQ(costs.status(), "0");
    }
}

TEST(KitCosts, AProducedKitCostsPerUnitOfItsProductionQuantity) {
    testsupport::StockShop shop;
    kit(shop, 0, "3", {{"A", 10, true, 4, "S", 1.15, 0.5}});
    shop.start();
    stock::KitCosts costs(shop.f.S());
    ASSERT_TRUE(costs.sckc_CalcKitCosts("K1", "N")) << costs.message();
    EXPECT_EQ(costs.productionQuantity(), 4);
    // 4 x (10 - 0.5) for the kit, per unit of the four made.
    EXPECT_DOUBLE_EQ(costs.results().AvgCostExcl, 9.5);
    EXPECT_DOUBLE_EQ(costs.results().RebateAvgExcl, 0.5);
    EXPECT_DOUBLE_EQ(costs.results().AvgCostIncl, 10.925);  // (4 x 11.5 - 4 x 0.5 x 1.15) / 4
}

TEST(KitCosts, TheTaxCodeFollowsTheComponentsAndACustomRateRepricesEveryPrice) {
    struct Case {
        const char* what;
        Component part;
        const char* code;
        const char* rate;
        bool repriced;
    };
    const Case cases[] = {
        {"standard components", {"A", 10, false}, "S", "0", false},
        {"zero-rated component", {"A", 10, false, 1, "Z", 1.0}, "Z", "0", false},
        {"a rate of its own", {"A", 10, false, 1, "E", 1.1}, "C", "10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::StockShop shop;
        kit(shop, 0, "1", {c.part});
        auto db = shop.f.storeDb();
        putRow(db, layouts::STKPrice, {{"StockCode", "K1"}, {"LinkCode", ""}, {"PriceCode", "P1"}, {"Incl", "115"},
                                       {"Excl", "100"}}, "store");
        putRow(db, layouts::STKPrice, {{"StockCode", "K1"}, {"LinkCode", ""}, {"PriceCode", "P2"}, {"Incl", "0"},
                                       {"Excl", "3"}}, "store");
        shop.start();
        stock::KitCosts costs(shop.f.S());
        ASSERT_TRUE(costs.sckc_CalcKitCosts("K1", "Y")) << costs.message();

        EXPECT_EQ(shop.store("SELECT VATCode, CustomVATRate, LastCostExcl, AvgCostExcl FROM STKMaster "
                             "WHERE StockCode = 'K1'"),
                  std::string(c.code) + "|" + c.rate + "|10|10|\n");
        std::string kitAudit = "STKMSA|AvgCostExcl|Costs Update from KITS Revaluation (K1)|\n";
        if (c.repriced) {
            // 115 over 1.10 is 104.55; a price of nothing loses the whole cost.
            EXPECT_EQ(shop.store("SELECT PriceCode, Excl, Incl, Mup, Gp FROM STKPrice ORDER BY PriceCode"),
                      "P1|104.55|115|945.5|90.44|\nP2|0|0|-100|0|\n");
            EXPECT_EQ(shop.audits(), kitAudit + "STKPRC|SELLPRICE|Update Price (EXCL) PR/Code: P1|\n"
                                                "STKPRC|SELLPRICE|Update Price (EXCL) PR/Code: P2|\n");
            EXPECT_EQ(shop.store("SELECT TOP 1 OldText, NewText, OldValue, NewValue FROM SysAudit WHERE FormCode = 'STKPRC' "
                                 "ORDER BY RecID"),
                      "KIT VAT Rate 10.0000% : Previous Price : 100|Updated Price: 104.55|100|104.55|\n");
        } else {
            EXPECT_EQ(shop.store("SELECT PriceCode, Excl, Incl FROM STKPrice ORDER BY PriceCode"),
                      "P1|100|115|\nP2|3|0|\n");
            EXPECT_EQ(shop.audits(), kitAudit);
        }
        EXPECT_EQ(shop.store("SELECT OldText, NewText FROM SysAudit WHERE FormCode = 'STKMSA'"), "1.25|10|\n");
    }
}

// A kit that cannot be costed keeps its row and its prices; prices that cannot be re-priced
// all keep theirs, reported, while the kit's new costs stand.
TEST(KitCosts, FailuresLeaveThePricesAsTheyWereAndTheKitUnlessItWasCosted) {
    struct Case {
        const char* what;
        const char* setUp;      // SQLite script on the store
        const char* parameter;  // company parameter 1
        bool costed;            // the kit's costs and audit row are written, the result true
        const char* message;    // the message begins with it
        const char* reports;    // the system error reports, by number
        double cost = 10;         // the component's costs excluding tax
        double inclFactor = 1.1;  // its costs including tax over those excluding
        double quantity = 1;      // the component's quantity in the kit
    };
    const Case cases[] = {
        {"a component cost that cannot be read", "ALTER TABLE STKMaster RENAME COLUMN RebateAvgExcl TO Gone", "15",
         false, "SQL Error on Table: STKMaster :-\r", "999999 gsm_GetBuyCost|"},
        {"a price that cannot be read", "ALTER TABLE STKPrice RENAME COLUMN Incl TO Gone", "15", true,
         "SQL Error on Table: STKPrice :-\r", "SCKC-03 sckc_KIT_Selling_Prices|"},
        {"a price the store refuses",
         "CREATE TRIGGER Refuse BEFORE UPDATE ON STKPrice WHEN NEW.PriceCode = 'P2' "
         "BEGIN SELECT RAISE(ABORT, 'price locked'); END",
         "15", true, "Kit Prices NOT Updated : K1\r", "900001 vlx_ExecSQL|"},
        {"a kit the store refuses",
         "CREATE TRIGGER Refuse BEFORE UPDATE ON STKMaster BEGIN SELECT RAISE(ABORT, 'kit locked'); END", "15",
         false, "Kit Costs NOT Updated : K1\r", "900001 vlx_ExecSQL|"},
        {"no standard rate", "", "fifteen", false,
         "Company Parameter 1 (Standard VAT Rate) is not a number : 'fifteen'", ""},
        {"an infinite standard rate", "", "inf", false,
         "Company Parameter 1 (Standard VAT Rate) is not a number : 'inf'", ""},
        {"a standard rate that is no number", "", "nan", false,
         "Company Parameter 1 (Standard VAT Rate) is not a number : 'nan'", ""},
        {"a standard rate beyond any whole number", "", "1e19", false,
         "Company Parameter 1 (Standard VAT Rate) is out of range : '1e19'", ""},
        // Costs including tax 2e17 times those excluding it give the kit a rate of 2e19, whose
        // whole part no 64-bit number holds: it has no tax code, and nothing is written.
        {"a tax rate beyond any whole number", "", "15", false,
         "Column [CustomVATRate] is out of range: 20000000000000000000 - nothing written", "", 10, 2e17},
        // Costs including tax that vanish beside those excluding it give the kit a tax rate of
        // exactly -100: a price excluding tax would be divided by nothing, and the kit fails
        // with nothing written.
        {"a tax rate of -100", "", "15", false, "Column [Excl] is not a finite number: infinity - nothing written",
         "", 1e12, 1e-17},
        // Costs beyond any number: the kit fails naming the first column it cannot write, with
        // nothing written, as a price the rate cannot give does.
        {"a cost beyond any number", "", "15", false,
         "Column [LastCostExcl] is not a finite number: infinity - nothing written", "", 1e300, 1.1, 1e10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::StockShop shop;
        auto db = shop.f.storeDb();
        testsupport::exec(db, std::string("UPDATE SYSParameter SET ParamValue = '") + c.parameter + "' WHERE ParamNo = 1");
        kit(shop, 0, "1", {{"A", c.cost, false, c.quantity, "E", c.inclFactor}});
        for (const char* code : {"P1", "P2"})
            putRow(db, layouts::STKPrice, {{"StockCode", "K1"}, {"LinkCode", ""}, {"PriceCode", code}, {"Incl", "115"},
                                           {"Excl", "100"}}, "store");
        if (*c.setUp) testsupport::script(db, c.setUp);
        std::string prices = shop.store("SELECT * FROM STKPrice ORDER BY RecID");
        shop.start();
        stock::KitCosts costs(shop.f.S());
        EXPECT_EQ(costs.sckc_CalcKitCosts("K1", "Y"), c.costed);
        EXPECT_EQ(costs.status(), c.costed ? "0" : "1");
        EXPECT_EQ(costs.message().rfind(c.message, 0), 0u) << costs.message();
        std::string reports;
        for (const auto& r : shop.f.view().reports) reports += r.xErrorNo + " " + r.xRoutine + "|";
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(shop.store("SELECT * FROM STKPrice ORDER BY RecID"), prices);
        EXPECT_EQ(shop.store("SELECT VATCode, LastCostExcl FROM STKMaster WHERE StockCode = 'K1'"),
                  c.costed ? "C|10|\n" : "S|1.25|\n");
        EXPECT_EQ(shop.audits(), c.costed ? "STKMSA|AvgCostExcl|Costs Update from KITS Revaluation (K1)|\n" : "");
    }
}
