/*
 * Sends one selling-price trigger from head office to a store and checks what the store holds
 * afterwards. The seeding helper puts price rows in both databases; the run helper starts the
 * shop, queues the trigger and processes the queue, so parameters and failure scripts must be in
 * place before it is called. The cases cover when the store's own price survives, what the till
 * rows depend on, and which failures leave no audit or till rows behind.
 */
#include <gtest/gtest.h>

#include "host/queue/SysTOLMControl.h"
#include "stock/StockLayouts.h"
#include "support/StockRows.h"

using testsupport::exec;
using testsupport::putRow;
using testsupport::TrigOutcome;
namespace layouts = stock::layouts;

namespace {

// Head office's price P1 of SC1/L1 at 115, stamped by head office; the store may hold its own.
void prices(testsupport::StockShop& shop, bool storeHasPrice) {
    putRow(shop.f.headDb(), layouts::STKPrice,
           {{"StockCode", "SC1"}, {"LinkCode", "L1"}, {"PriceCode", "P1"}, {"Incl", "115"}, {"DTODate", "2026/03/01"},
            {"DTOTime", "08:15:00"}, {"DTOUser", "HQUSER"}, {"DTOMacID", "HQPC"}});
    // P2 is a decoy. The replaced cases compare the store's whole price table with head office's
    // P1 row alone, so a handler that ignored the price code would bring 999 along and fail.
    putRow(shop.f.headDb(), layouts::STKPrice,
           {{"StockCode", "SC1"}, {"LinkCode", "L1"}, {"PriceCode", "P2"}, {"Incl", "999"}});
    // The store spells the code in lower case with a trailing blank. It must still count as P1, or
    // a replacement would leave two rows behind.
    if (storeHasPrice)
        putRow(shop.f.storeDb(), layouts::STKPrice,
               {{"StockCode", "SC1"}, {"LinkCode", "L1"}, {"PriceCode", "p1 "}, {"Incl", "99.5"}}, "store");
}

TrigOutcome runPrice(testsupport::StockShop& shop) {
    shop.start();
    testsupport::Trig t;
    t.TxTp = "STKSP1";
    t.StockCode = "SC1";
    t.LinkCode = "L1";
    long long id = testsupport::addTrigger(shop.f.headDb(), t);
    exec(shop.f.headDb(), "UPDATE SVRTrig SET PriceCode = 'P1' WHERE RecID = " + std::to_string(id));
    host::Process_Remote_Triggers(shop.f.S());
    return testsupport::triggerOutcome(shop.f.headDb(), id);
}

}  // namespace

TEST(SellingPrice, TheStoreKeepsItsOwnPriceOnlyWhenTheServerParameterIsExactlyN) {
    struct Case {
        const char* what;
        const char* keep;  // "SVR" parameter 1; nullptr: no row
        bool storeHasPrice;
        bool replaced;
    };
    // Only the exact text N protects the price, and only when there is one: a leading blank, an
    // empty value or a missing row lets head office win.
    const Case cases[] = {
        {"N with a store price", "N", true, false},   {"N without one", "N", false, true},
        {"N after a blank", " N", true, true},        {"empty", "", true, true},
        {"Y", "Y", true, true},                       {"no parameter", nullptr, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::StockShop shop;
        prices(shop, c.storeHasPrice);
        if (c.keep)
            exec(shop.f.storeDb(), std::string("INSERT INTO SYSParameter (CO, Branch, ModCode, ParamNo, ParamValue) "
                                               "VALUES ('01', '001', 'SVR', 1, '") + c.keep + "')");

        TrigOutcome out = runPrice(shop);

        EXPECT_EQ(out.Status, "9");
        EXPECT_EQ(out.ReturnMsg, "Processed Successfully - Stock Code : SC1 [L1]");
        // Keeping the price is still a success for the trigger, with Status 9, but nothing
        // changed, so neither an audit row nor a till row may appear.
        if (!c.replaced) {
            EXPECT_EQ(shop.store("SELECT PriceCode, Incl FROM STKPrice"), "p1 |99.5|\n");
            EXPECT_EQ(shop.audits() + shop.tillRows(), "");
            continue;
        }
        EXPECT_EQ(testsupport::layoutRows(shop.f.storeDb(), layouts::STKPrice, "1 = 1"),
                  testsupport::layoutRows(shop.f.headDb(), layouts::STKPrice, "PriceCode = 'P1'"));
        // Without a store row the audit reports the previous price as 0. The date, time, user and
        // machine in it are head office's stamp from the seeded P1 row.
        std::string old = c.storeHasPrice ? "99.5" : "0";
        EXPECT_EQ(shop.store("SELECT CO, Branch, ModCode, FormCode, Account, StockCode, LinkCode, FieldName, FieldDesc, "
                             "OldText, NewText, OldValue, NewValue, DTODate, DTOTime, DTOUser, DTOMacID FROM SysAudit"),
                  "01|001|STK|STKPRC|P1|SC1|L1|SELLPRICE|Add/Update SELLING PRICE : P1|Previous Price : " + old +
                      "|New Price: 115|" + old + "|115|2026/03/01|08:15:00|HQUSER|HQPC|\n");
        EXPECT_EQ(shop.store("SELECT TillNo, SubAccount, PriceCode FROM SVRTrig WHERE TxTp = 'OTLSVR' ORDER BY TillNo"),
                  "T1|STKSPA|P1|\nT2|STKSPA|P1|\n");
    }
}

// The lower-case y switches off the till rows alone; the store starts without a price, so a count
// of 1 proves that the price itself arrived.
TEST(SellingPrice, TillRowsNeedAnExactY) {
    testsupport::StockShop shop;
    prices(shop, false);
    exec(shop.f.storeDb(), "UPDATE SYSParameter SET ParamValue = 'y' WHERE ParamNo = 134");
    EXPECT_EQ(runPrice(shop).Status, "9");
    EXPECT_EQ(shop.store("SELECT COUNT(*) FROM STKPrice"), "1|\n");
    EXPECT_EQ(shop.tillRows(), "");
}

TEST(SellingPrice, FailuresKeepTheStorePriceAndRaiseNoTillRows) {
    struct Case {
        const char* what;
        const char* headSetUp;   // SQLite script on head office
        const char* storeSetUp;  // and on the store
        const char* message;     // the trigger's message begins with it
        bool databaseWords;      // and the database's message follows
    };
    // The literal 1e999 overflows to infinity in SQLite. That message is complete in itself, so no
    // database words are expected after it, unlike the cases that end in a carriage return.
    const Case cases[] = {
        {"no head-office price", "DELETE FROM STKPrice", "",
         "[SysSTKPrice - stksp_GetSourceData] : Selling Price NOT FOUND on Global DB", false},
        {"head-office read", "DROP TABLE STKPrice", "", "SQL Error reading STKPRICE\r", true},
        {"store read", "", "ALTER TABLE STKPrice RENAME COLUMN Incl TO Gone", "SQL Error reading STKPRICE\r", true},
        {"refused insert", "",
         "CREATE TRIGGER Refuse BEFORE INSERT ON STKPrice BEGIN SELECT RAISE(ABORT, 'price list closed'); END",
         "[STKSP1] - ERROR Writing STKPrice : [SC1/L1] - P1\r", true},
        {"a head-office price beyond any number", "UPDATE STKPrice SET Incl = 1e999", "",
         "[STKSP1] - ERROR Writing STKPrice : [SC1/L1] - P1\rColumn [Incl] is not a finite number: infinity - "
         "nothing written",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::StockShop shop;
        prices(shop, true);
        if (*c.headSetUp) testsupport::script(shop.f.headDb(), c.headSetUp);
        if (*c.storeSetUp) testsupport::script(shop.f.storeDb(), c.storeSetUp);

        TrigOutcome out = runPrice(shop);

        EXPECT_EQ(out.Status, "2");
        EXPECT_EQ(out.ReturnMsg.rfind(c.message, 0), 0u) << out.ReturnMsg;
        if (c.databaseWords) { EXPECT_GT(out.ReturnMsg.size(), std::string(c.message).size()) << out.ReturnMsg; }
        // The count names no column, so it also works where the script renamed Incl.
        EXPECT_EQ(shop.store("SELECT COUNT(*) FROM STKPrice") + shop.audits() + shop.tillRows(), "1|\n");
    }
}

