/*
 * Drives promotion transfers between a head-office and a store database through trigger rows and
 * checks what both sides hold afterwards. A test seeds the databases, may break one with a SQLite
 * script, lets the host process a trigger, then compares table rows, the trigger's status and the
 * rows queued for the tills. Contracts, combos, variant promotions and quick-scan buttons come
 * down from head office, while a contract header with its file goes up from the store. Status 9 is
 * the expected success and 2 the expected failure. Snapshots for unchanged checks have to be taken
 * after the scripts and before the run.
 */
#include <gtest/gtest.h>

#include "host/queue/SysTOLMControl.h"
#include "stock/PromotionLayouts.h"
#include "stock/StockLayouts.h"
#include "support/BinaryValues.h"
#include "support/StockRows.h"

using testsupport::exec;
using testsupport::putRow;
using testsupport::script;
using testsupport::TrigOutcome;
namespace layouts = stock::layouts;

namespace {

// A head-office trigger of company "01", branch "001" with the promotion's number in DocNo.
TrigOutcome runDoc(testsupport::StockShop& shop, const std::string& txTp, const std::string& docNo) {
    // The start is part of the run, so callers seed and script both databases first and make one
    // call per shop.
    shop.start();
    testsupport::Trig t;
    t.TxTp = txTp;
    // The stock code is fixed, so a return message that quotes it ends in SC1, while one that
    // quotes the promotion ends in the number passed as DocNo.
    t.StockCode = "SC1";
    t.DocNo = docNo;
    // The id is kept because the outcome is read back from this same row once the host has
    // processed it.
    long long id = testsupport::addTrigger(shop.f.headDb(), t);
    host::Process_Remote_Triggers(shop.f.S());
    return testsupport::triggerOutcome(shop.f.headDb(), id);
}

// Every promotion table's rows of the store, for "nothing changed" checks.
std::string storePromotions(testsupport::StockShop& shop) {
    // The table name goes before its rows, so two snapshots differ even if the same text were to
    // move from one table to another, and a failed comparison shows which table changed.
    std::string all;
    for (const host::Layout* layout : layouts::promotions())
        all += std::string(layout->table) + ":\n" + testsupport::layoutRows(shop.f.storeDb(), *layout, "1 = 1");
    return all;
}

// Contract C1 at head office: its header (marked as head office's own range), three lines given
// out of order, and contract C2 of the same branch.
void headContract(testsupport::StockShop& shop) {
    const auto& head = shop.f.headDb();
    // Source H and OnlineRange Y are chosen to differ from the G and N the store must end up with,
    // so a plain copy of the header would be noticed.
    putRow(head, layouts::STKCprHdr,
           {{"CprNo", "C1"}, {"Source", "H"}, {"OnlineRange", "Y"}, {"DTODate", "2026/03/01"}, {"DTOUser", "HQUSER"},
            {"PromoColour", "RED"}});
    // The first character is the stock code and the third the link code: "B|2" gives stock B with
    // link 2. The order B2, A9, B1 is deliberately unsorted, so the order in which the store's
    // rows are written can be checked.
    for (const char* sl : {"B|2", "A|9", "B|1"})
        putRow(head, layouts::STKCprDet,
               {{"CprNo", "C1"}, {"StockCode", std::string(1, sl[0])}, {"LinkCode", std::string(1, sl[2])},
                {"PriceExcl", "12.345"}});
    // This line shares the table with C1's, so a copy that ignored the contract number would bring
    // stock Z into the store.
    putRow(head, layouts::STKCprDet, {{"CprNo", "C2"}, {"StockCode", "Z"}});
}

// The store's old copy of C1 (with a debtor and a category) and its own C2.
void storeContract(testsupport::StockShop& shop) {
    const auto& store = shop.f.storeDb();
    putRow(store, layouts::STKCprHdr, {{"CprNo", "C1"}}, "store");
    // Stock OLD is in no head-office line, so it can only disappear if the old lines are deleted
    // and not just added to or updated.
    putRow(store, layouts::STKCprDet, {{"CprNo", "C1"}, {"StockCode", "OLD"}}, "store");
    // Head office has no debtor or category for C1 unless a test adds one, so these two rows must
    // go when the contract is replaced.
    putRow(store, layouts::STKCprDeb, {{"CprNo", "C1"}}, "store");
    putRow(store, layouts::STKCprVIPCats, {{"CPRNo", "C1"}}, "store");
    // C2 is the bystander: neither replacing nor removing C1 may touch its rows.
    putRow(store, layouts::STKCprHdr, {{"CprNo", "C2"}}, "store");
    putRow(store, layouts::STKCprDet, {{"CprNo", "C2"}}, "store");
}

}  // namespace

TEST(ContractPricing, TheStoreCopyBecomesHeadOfficesWithTheRangeMarks) {
    testsupport::StockShop shop;
    headContract(shop);
    storeContract(shop);
    // Taken before the run, because the check below needs C2's lines as they stood and not as head
    // office has them.
    std::string otherContract = testsupport::layoutRows(shop.f.storeDb(), layouts::STKCprDet, "CprNo = 'C2'");

    TrigOutcome out = runDoc(shop, "STKXA1", "C1");

    EXPECT_EQ(out.Status, "9") << out.ReturnMsg;
    EXPECT_EQ(testsupport::layoutRows(shop.f.storeDb(), layouts::STKCprDet, "CprNo = 'C1'"),
              testsupport::layoutRows(shop.f.headDb(), layouts::STKCprDet, "CprNo = 'C1'"));
    // RecID gives the order of insertion. Head office entered B2, A9, B1 and the store has A9, B1,
    // B2, so the lines are written by stock code and then link code.
    EXPECT_EQ(shop.store("SELECT StockCode, LinkCode, PriceExcl FROM STKCprDet WHERE CprNo = 'C1' ORDER BY RecID"),
              "A|9|12.345|\nB|1|12.345|\nB|2|12.345|\n");
    // Only the two range marks are expected to differ from head office: H becomes G and Y becomes
    // N. The date, user and colour come across as given, and "head Description" is the filler
    // putRow gives a column the test left out, here proving that unlisted columns are copied too.
    EXPECT_EQ(shop.store("SELECT Source, OnlineRange, DTODate, DTOUser, PromoColour, Description FROM STKCprHdr "
                         "WHERE CprNo = 'C1'"),
              "G|N|2026/03/01|HQUSER|RED|head Description|\n");
    // The store's old debtor and category are gone although head office had nothing to put in
    // their place: an empty source table empties the store's part of the contract.
    EXPECT_EQ(shop.store("SELECT COUNT(*) FROM STKCprDeb") + shop.store("SELECT COUNT(*) FROM STKCprVIPCats"),
              "0|\n0|\n");
    EXPECT_EQ(testsupport::layoutRows(shop.f.storeDb(), layouts::STKCprDet, "CprNo = 'C2'"), otherContract);
    // Both tills get one row each, under sub-account STKXAA and not the STKXA1 that arrived, with
    // the contract number to fetch.
    EXPECT_EQ(shop.store("SELECT TillNo, SubAccount, DocNo, Description1 FROM SVRTrig WHERE TxTp = 'OTLSVR' "
                         "ORDER BY TillNo"),
              "T1|STKXAA|C1|Range Contract Promotion|\nT2|STKXAA|C1|Range Contract Promotion|\n");
}

// Here the store starts without the contract, so this also covers a first arrival, under the type
// STKXA without the final 1.
TEST(ContractPricing, DebtorsAndCategoriesComeWithTheContract) {
    testsupport::StockShop shop;
    headContract(shop);
    putRow(shop.f.headDb(), layouts::STKCprDeb, {{"CprNo", "C1"}, {"Account", "D1"}});
    putRow(shop.f.headDb(), layouts::STKCprVIPCats, {{"CPRNo", "C1"}, {"VIPCatCode", "GOLD"}});

    EXPECT_EQ(runDoc(shop, "STKXA", "C1").Status, "9");
    // The whole tables can be compared with no filter, since each database holds just C1's rows in
    // them.
    for (const host::Layout* layout : {&layouts::STKCprDeb, &layouts::STKCprVIPCats})
        EXPECT_EQ(testsupport::layoutRows(shop.f.storeDb(), *layout, "1 = 1"),
                  testsupport::layoutRows(shop.f.headDb(), *layout, "1 = 1"));
}

// Covers a source that is incomplete, one that cannot be read and a store that refuses the write.
// In each case the old contract must survive whole, which rules out deleting it first and leaving
// it deleted when the new lines fail.
TEST(ContractPricing, FailuresLeaveTheStoreCopyAsItWas) {
    struct Case {
        const char* what;
        const char* headSetUp;
        const char* storeSetUp;
        // Text that must appear in the log; an empty string skips that check, as for the refused
        // insert.
        const char* logged;
    };
    const Case cases[] = {
        {"header without lines", "DELETE FROM STKCprDet WHERE CprNo = 'C1'", "",
         "[STKXA1] - Source Contract Details NOT Found : C1"},
        {"no header", "DELETE FROM STKCprHdr", "", "[STKXA1] - Source Contract Header NOT Found : C1"},
        {"unreadable debtors", "DROP TABLE STKCprDeb", "", "SQL ERROR - Reading remote STKCprDeb : C1\r"},
        {"refused insert", "",
         "CREATE TRIGGER Refuse BEFORE INSERT ON STKCprDet BEGIN SELECT RAISE(ABORT, 'closed'); END",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::StockShop shop;
        headContract(shop);
        storeContract(shop);
        if (*c.headSetUp) script(shop.f.headDb(), c.headSetUp);
        if (*c.storeSetUp) script(shop.f.storeDb(), c.storeSetUp);
        // Taken after the scripts, so what they did to the store is part of the expected state.
        std::string before = storePromotions(shop);

        TrigOutcome out = runDoc(shop, "STKXA1", "C1");

        EXPECT_EQ(out.Status, "2");
        // The trigger row carries the same general message for all these causes, quoting the stock
        // code; the particular cause is found in the log alone.
        EXPECT_EQ(out.ReturnMsg, "ERROR - Standard Promotions Ranging NOT processed : SC1");
        if (*c.logged) { EXPECT_TRUE(shop.f.view().logged(c.logged)) << shop.f.view().allLog(); }
        EXPECT_EQ(storePromotions(shop), before);
        // No till may be told to fetch a contract that did not arrive.
        EXPECT_EQ(shop.tillRows(), "");
    }
}

TEST(ContractPricing, RemovalDeletesEveryTableAndReportsARefusedDelete) {
    testsupport::StockShop shop;
    headContract(shop);
    storeContract(shop);
    EXPECT_EQ(runDoc(shop, "STKXAD", "C1").Status, "9");
    // The remaining C2 header shows that the deletion is limited to the contract named, while the
    // debtor and category tables held C1's rows only and end up empty.
    EXPECT_EQ(shop.store("SELECT CprNo FROM STKCprHdr") + shop.store("SELECT COUNT(*) FROM STKCprDeb") +
                  shop.store("SELECT COUNT(*) FROM STKCprVIPCats"),
              "C2|\n0|\n0|\n");

    // A second shop is needed because the first has already lost its C1.
    testsupport::StockShop refusing;
    storeContract(refusing);
    script(refusing.f.storeDb(), "CREATE TRIGGER Keep BEFORE DELETE ON STKCprHdr BEGIN SELECT RAISE(ABORT, 'kept'); END");
    EXPECT_EQ(runDoc(refusing, "STKXAD", "C1").Status, "2");
    // The refusal hits the header, yet the line is still there: the tables are removed together or
    // not at all, whichever of them is deleted first.
    EXPECT_EQ(refusing.store("SELECT COUNT(*) FROM STKCprDet WHERE CprNo = 'C1'"), "1|\n");
}

namespace {

// A price and the window it holds in. Both dates belong to the window, so 2026/03/14 to 2026/03/14
// is current on that one day, and an empty end date leaves the window open.
struct PriceRow {
    const char* from;
    const char* to;
    const char* excl;
    const char* incl;
};

// A stock item of the store with its unit costs. Items sharing a variant code are the candidates
// for a combo line that names the variant instead of a stock code.
struct Item {
    const char* code;
    const char* variant;
    const char* costExcl;
    const char* costIncl;
    std::vector<PriceRow> prices;  // under the branch's price code P1
};

// A line names either a stock code or a variant code and leaves the other empty.
struct ComboLine {
    const char* stockCode;
    const char* variantCode;
    const char* quantity;
};

// Combo 5 at head office at the given price, with its lines (link code "L"); the store's items
// and prices, the branch's price code P1, and a price under P2 that is never the items'.
void combo(testsupport::StockShop& shop, const char* sellExcl, const char* sellIncl, const std::vector<ComboLine>& lines,
           const std::vector<Item>& items) {
    // Parameter 6 names the price list; without P1 here the recalculation would have no reason to
    // prefer the items' P1 prices to the P2 ones below.
    exec(shop.f.storeDb(), "INSERT INTO SYSParameter (CO, Branch, ModCode, ParamNo, ParamValue) VALUES "
                           "('01', '001', '', 6, 'P1')");
    putRow(shop.f.headDb(), layouts::STKComboHdr, {{"ComboNo", "5"}, {"SellExcl", sellExcl}, {"SellIncl", sellIncl}});
    // A variant line gets an empty link code along with its empty stock code, since the link
    // belongs to a particular item.
    for (const ComboLine& l : lines)
        putRow(shop.f.headDb(), layouts::STKComboDet,
               {{"ComboNo", "5"}, {"StockCode", l.stockCode}, {"LinkCode", *l.stockCode ? "L" : ""},
                {"VariantCode", l.variantCode}, {"Quantity", l.quantity}});
    for (const Item& i : items) {
        putRow(shop.f.storeDb(), layouts::STKMaster,
               {{"StockCode", i.code}, {"LinkCode", "L"}, {"Variant", i.variant}, {"AvgCostExcl", i.costExcl},
                {"AvgCostIncl", i.costIncl}},
               "store");
        for (const PriceRow& p : i.prices)
            putRow(shop.f.storeDb(), layouts::STKPrice,
                   {{"StockCode", i.code}, {"LinkCode", "L"}, {"PriceCode", "P1"}, {"FromDate", p.from},
                    {"ToDate", p.to}, {"Excl", p.excl}, {"Incl", p.incl}},
                   "store");
        // Every item has this price, with no dates to limit it. An item with an empty price list
        // therefore still has a row in the table, and a lookup that ignored the price code would
        // show up as 999 in the results instead of a missing price.
        putRow(shop.f.storeDb(), layouts::STKPrice,
               {{"StockCode", i.code}, {"LinkCode", "L"}, {"PriceCode", "P2"}, {"FromDate", ""}, {"ToDate", ""},
                {"Excl", "999"}, {"Incl", "999"}},
               "store");
    }
}

// Sorted by stock code, so a variant line, whose stock code is empty, comes before the line for B
// in the expected text.
const char* const Lines =
    "SELECT StockCode, VariantCode, CostExcl, CostIncl, TotCostExcl, DefSellExcl, DefSellIncl, TotalExcl, "
    "PercOfTotal, SellExcl, SellIncl FROM STKComboDet ORDER BY StockCode, VariantCode";
const char* const Header = "SELECT CostExcl, CostIncl, DefSellExcl, DefSellIncl FROM STKComboHdr";

}  // namespace

// The combo's price is shared out by what the lines would normally cost. For the first case the
// normal totals are 1 x 30 and 2 x 35, so 30 and 70 percent: line A gets 24 of the 80 excluding
// tax and 27.6 of the 92 including, line B gets 56 and 64.4. The header sums quantity times cost,
// 10 + 2 x 20 = 50, and normal price, 30 + 70 = 100.
TEST(ComboPromotion, RecalculatedFromTheStoresCostsAndPrices) {
    // Today is 2026/03/14.
    const PriceRow current{"2026/01/01", "2026/12/31", "30", "34.5"};
    // One combo with its expected result. When the recalculation cannot be done, logged names the
    // cause, but the downloaded combo itself is still expected to stand.
    struct Case {
        const char* what;
        const char* sellExcl;
        const char* sellIncl;
        std::vector<ComboLine> lines;
        std::vector<Item> items;
        // SellExcl and SellIncl are for the line's whole quantity, while CostExcl and DefSellExcl
        // are for one unit; TotCostExcl and TotalExcl are those units times the quantity.
        const char* lines_;   // StockCode|VariantCode|CostExcl|CostIncl|TotCostExcl|DefSellExcl|DefSellIncl|
                              // TotalExcl|PercOfTotal|SellExcl|SellIncl
        const char* header;   // CostExcl|CostIncl|DefSellExcl|DefSellIncl; nullptr: as downloaded
        // The last case sets both this and a header: a zero total is logged, yet the costs and
        // zero shares are written.
        const char* logged;   // the recalculation's failure; nullptr: none
    };
    // Three equal lines get 33.33 percent and 3.33 each, so the shares add up to 9.99 of 10 and no
    // line takes the odd cent. For the variant, VB costs most at 8 but has no P1 price, so VA at 5
    // is taken before VC at 3. A price outside its window counts as 0, whereas an item with no P1
    // row at all stops the recalculation. With nothing to share by, costs are still totalled: 1 +
    // 2 x 2 = 5.
    const Case cases[] = {
        {"shares 30 and 70", "80", "92", {{"A", "", "1"}, {"B", "", "2"}},
         {{"A", "", "10", "11.5", {current}}, {"B", "", "20", "23", {{"2026/03/14", "2026/03/14", "35", "40.25"}}}},
         "A||10|11.5|10|30|34.5|30|30|24|27.6|\nB||20|23|40|35|40.25|70|70|56|64.4|\n", "50|57.5|100|115|", nullptr},
        {"three equal lines", "10", "11.5", {{"A", "", "1"}, {"B", "", "1"}, {"C", "", "1"}},
         {{"A", "", "1", "1.15", {current}}, {"B", "", "1", "1.15", {current}}, {"C", "", "1", "1.15", {current}}},
         "A||1|1.15|1|30|34.5|30|33.33|3.33|3.83|\nB||1|1.15|1|30|34.5|30|33.33|3.33|3.83|\n"
         "C||1|1.15|1|30|34.5|30|33.33|3.33|3.83|\n",
         "3|3.45|90|103.5|", nullptr},
        {"a price outside today's window is 0, an open end is current", "40", "46", {{"A", "", "1"}, {"B", "", "1"}},
         {{"A", "", "1", "1.15", {{"2026/03/15", "", "30", "34.5"}, {"2025/01/01", "2026/03/13", "30", "34.5"}}},
          {"B", "", "2", "2.3", {{"2025/01/01", "2025/12/31", "99", "99"}, {"2026/03/14", "", "50", "57.5"}}}},
         "A||1|1.15|1|0|0|0|0|0|0|\nB||2|2.3|2|50|57.5|50|100|40|46|\n", "3|3.45|50|57.5|", nullptr},
        {"a variant line takes the dearest item with prices", "30", "34.5", {{"", "V1", "1"}, {"B", "", "1"}},
         {{"VA", "V1", "5", "5.75", {current}},
          {"VB", "V1", "8", "9.2", {}},
          {"VC", "V1", "3", "3.45", {{"2026/01/01", "", "10", "11.5"}}},
          {"B", "", "2", "2.3", {current}}},
         "|V1|5|5.75|5|30|34.5|30|50|15|17.25|\nB||2|2.3|2|30|34.5|30|50|15|17.25|\n", "7|8.05|60|69|", nullptr},
        {"a line item without prices", "30", "34.5", {{"A", "", "1"}, {"B", "", "1"}},
         {{"A", "", "1", "1.15", {}}, {"B", "", "2", "2.3", {current}}},
         "A||2.5|2.5|2.5|2.5|2.5|2.5|2.5|2.5|2.5|\nB||2.5|2.5|2.5|2.5|2.5|2.5|2.5|2.5|2.5|\n", nullptr,
         "NO Selling Prices FOUND FOR : A [L]"},
        {"a line item not in the master", "30", "34.5", {{"A", "", "1"}, {"X", "", "1"}},
         {{"A", "", "1", "1.15", {current}}},
         "A||2.5|2.5|2.5|2.5|2.5|2.5|2.5|2.5|2.5|\nX||2.5|2.5|2.5|2.5|2.5|2.5|2.5|2.5|2.5|\n", nullptr,
         "Stock Item NOT FOUND : X [L]"},
        {"nothing to share by", "30", "34.5", {{"A", "", "1"}, {"B", "", "2"}},
         {{"A", "", "1", "1.15", {{"2026/01/01", "", "0", "0"}}}, {"B", "", "2", "2.3", {{"2027/01/01", "", "5", "5"}}}},
         "A||1|1.15|1|0|0|0|0|0|0|\nB||2|2.3|4|0|0|0|0|0|0|\n", "5|5.75|0|0|", "Combo Normal Price Total is ZERO : 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::StockShop shop;
        combo(shop, c.sellExcl, c.sellIncl, c.lines, c.items);

        TrigOutcome out = runDoc(shop, "STKCX1", "5");

        // Success is expected even where the recalculation fails, because the download has worked
        // by then; the failure is found in the log.
        EXPECT_EQ(out.Status, "9") << out.ReturnMsg;
        EXPECT_EQ(shop.store(Lines), c.lines_);
        // putRow fills numeric columns the test leaves out with 2.5, so a header that still reads
        // 2.5 throughout was copied and not recalculated.
        if (c.header) EXPECT_EQ(shop.store(Header), std::string(c.header) + "\n");
        else EXPECT_EQ(shop.store(Header), "2.5|2.5|2.5|2.5|\n");
        if (c.logged) EXPECT_TRUE(shop.f.view().logged(c.logged)) << shop.f.view().allLog();
        else EXPECT_FALSE(shop.f.view().logged("Combo Recalculation")) << shop.f.view().allLog();
        // The tills are told of the combo whether or not its shares could be worked out.
        EXPECT_EQ(shop.store("SELECT TillNo, SubAccount, DocNo, Description1 FROM SVRTrig WHERE TxTp = 'OTLSVR' "
                             "ORDER BY TillNo"),
                  "T1|STKCXA|5|Range Combo Promotion|\nT2|STKCXA|5|Range Combo Promotion|\n");
    }
}

// Separates a combo that head office lacks from one that could not be looked up. A missing header
// or missing lines removes the store's combo 5 although the trigger ends in status 2; a read error
// or a bad number says nothing about head office, so the store keeps its copy.
TEST(ComboPromotion, AComboHeadOfficeNoLongerHasLeavesTheStoreOneItCouldNotRead) {
    struct Case {
        const char* what;
        const char* txTp;
        const char* docNo;
        const char* headSetUp;
        const char* status;
        const char* message;  // the row's
        const char* logged;
        // Header numbers first, then line numbers: "6|\n6|\n" means combo 5 is gone from both
        // tables, "5|\n6|\n5|\n6|\n" that both combos are intact.
        const char* storeCombos;  // the store's combo numbers of header and lines
    };
    const Case cases[] = {
        {"no header at head office", "STKCX1", "5", "DELETE FROM STKComboHdr", "2",
         "ERROR - Combo Promotion NOT Ranged : 5", "[STKCX1] - Source Combo Header NOT Found : 5", "6|\n6|\n"},
        {"a header without lines", "STKCX1", "5", "DELETE FROM STKComboDet", "2",
         "ERROR - Combo Promotion NOT Ranged : 5", "[STKCX1] - Source Combo Details NOT Found : 5", "6|\n6|\n"},
        {"unreadable lines", "STKCX1", "5", "DROP TABLE STKComboDet", "2", "ERROR - Combo Promotion NOT Ranged : 5",
         "SQL Error Reading STKComboDet: ", "5|\n6|\n5|\n6|\n"},
        {"not a whole number", "STKCX1", "12x", "", "2", "ERROR - Combo Promotion NOT Ranged : 12x",
         "[STKCX1] - Combo Number is not a whole number : '12x'", "5|\n6|\n5|\n6|\n"},
        {"removal", "STKCXD", "5", "", "9", "Processed Successfully", "", "6|\n6|\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::StockShop shop;
        // Head office's combo 5 starts out complete and priced, so a failure comes from the case's
        // own script or number.
        combo(shop, "10", "11.5", {{"A", "", "1"}}, {{"A", "", "1", "1.15", {{"2026/01/01", "", "5", "5.75"}}}});
        // Combo 6 exists in the store alone and has to survive every case, the removal of 5
        // included.
        for (const char* no : {"5", "6"}) {
            putRow(shop.f.storeDb(), layouts::STKComboHdr, {{"ComboNo", no}}, "store");
            putRow(shop.f.storeDb(), layouts::STKComboDet, {{"ComboNo", no}}, "store");
        }
        if (*c.headSetUp) script(shop.f.headDb(), c.headSetUp);

        TrigOutcome out = runDoc(shop, c.txTp, c.docNo);

        EXPECT_EQ(out.Status, c.status);
        // Compared by its beginning, so text after the expected message does not matter.
        EXPECT_EQ(out.ReturnMsg.rfind(c.message, 0), 0u) << out.ReturnMsg;
        if (*c.logged) { EXPECT_TRUE(shop.f.view().logged(c.logged)) << shop.f.view().allLog(); }
        EXPECT_EQ(shop.store("SELECT ComboNo FROM STKComboHdr ORDER BY ComboNo") +
                      shop.store("SELECT ComboNo FROM STKComboDet ORDER BY ComboNo"),
                  c.storeCombos);
        // No till row is expected even for the removal that succeeds.
        EXPECT_EQ(shop.tillRows(), "");
    }
}

// Head office does have the combo here and the store refuses the new line, so the old header and
// line must both come back unchanged, unlike the case where head office has no combo to send.
TEST(ComboPromotion, ARefusedLineKeepsTheStoresCombo) {
    testsupport::StockShop shop;
    combo(shop, "10", "11.5", {{"A", "", "1"}}, {{"A", "", "1", "1.15", {{"2026/01/01", "", "5", "5.75"}}}});
    putRow(shop.f.storeDb(), layouts::STKComboHdr, {{"ComboNo", "5"}}, "store");
    putRow(shop.f.storeDb(), layouts::STKComboDet, {{"ComboNo", "5"}}, "store");
    // Created after the store's own line was put in, since the trigger would refuse that one as
    // well.
    script(shop.f.storeDb(), "CREATE TRIGGER Refuse BEFORE INSERT ON STKComboDet BEGIN SELECT RAISE(ABORT, 'no'); END");
    std::string before = storePromotions(shop);

    EXPECT_EQ(runDoc(shop, "STKCX1", "5").Status, "2");
    EXPECT_EQ(storePromotions(shop), before);
}

// A missing header or missing lines at head office leaves the store's promotion in place here,
// where the combo test expects the store's copy to be removed.
TEST(VariantPromotion, CopiedWholeOrNotAtAll) {
    struct Case {
        const char* what;
        const char* txTp;
        const char* docNo;
        const char* headSetUp;
        const char* storeSetUp;
        const char* status;
        // The beginning of the trigger row's message; for these promotions the particular cause is
        // in the row itself and not just in the log.
        const char* message;
        // False also for the refused removal: the store must then be exactly as before and the
        // tills hear nothing.
        bool replaced;
    };
    const Case cases[] = {
        {"copied", "STKVX1", "7", "", "", "9", "Processed Successfully", true},
        {"header without lines", "STKVX1", "7", "DELETE FROM STKVarPromDet", "", "2",
         "[STKVX1] - Source Variant Promo Details NOT Found : 7", false},
        {"no header", "STKVX1", "7", "DELETE FROM STKVarPromHdr", "", "2",
         "[STKVX1] - Source Variant Promo Header NOT Found : 7", false},
        {"unreadable header", "STKVX1", "7", "DROP TABLE STKVarPromHdr", "", "2",
         "SQL Error Reading STKVarPromHdr : ", false},
        {"refused line", "STKVX1", "7", "",
         "CREATE TRIGGER Refuse BEFORE INSERT ON STKVarPromDet BEGIN SELECT RAISE(ABORT, 'no'); END", "2",
         "SQL Error Writing Target Promo", false},
        {"not a whole number", "STKVX1", "12x", "", "", "2", "[STKVX1] - Variant Promotion Number is not a whole number : '12x'",
         false},
        {"refused removal", "STKVXD", "7", "",
         "CREATE TRIGGER Keep BEFORE DELETE ON STKVarPromDet BEGIN SELECT RAISE(ABORT, 'kept'); END", "2",
         "[STKVXD] - Failed to delete old data\r", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::StockShop shop;
        putRow(shop.f.headDb(), layouts::STKVarPromHdr, {{"VarPromNo", "7"}});
        // Two quantity bands, so a copy that stopped after the first line would fail the
        // comparison.
        for (const char* band : {"1", "10"})
            putRow(shop.f.headDb(), layouts::STKVarPromDet, {{"VarPromNo", "7"}, {"FromQty", band}});
        // The store's 7 carries the "store" filler where head office's has "head", which makes an
        // old row distinguishable from a copied one; 8 must stay untouched.
        for (const char* no : {"7", "8"}) {
            putRow(shop.f.storeDb(), layouts::STKVarPromHdr, {{"VarPromNo", no}}, "store");
            putRow(shop.f.storeDb(), layouts::STKVarPromDet, {{"VarPromNo", no}}, "store");
        }
        if (*c.headSetUp) script(shop.f.headDb(), c.headSetUp);
        if (*c.storeSetUp) script(shop.f.storeDb(), c.storeSetUp);
        std::string before = storePromotions(shop);
        // Needed for the successful copy, where the snapshot of all tables no longer applies but
        // promotion 8 must still match.
        std::string other = testsupport::layoutRows(shop.f.storeDb(), layouts::STKVarPromDet, "VarPromNo = 8");

        TrigOutcome out = runDoc(shop, c.txTp, c.docNo);

        EXPECT_EQ(out.Status, c.status);
        EXPECT_EQ(out.ReturnMsg.rfind(c.message, 0), 0u) << out.ReturnMsg;
        if (!c.replaced) {
            EXPECT_EQ(storePromotions(shop), before);
            EXPECT_EQ(shop.tillRows(), "");
            continue;
        }
        // Header and lines are compared in full, with no range marks to except, unlike a
        // contract's header.
        for (const host::Layout* layout : {&layouts::STKVarPromHdr, &layouts::STKVarPromDet})
            EXPECT_EQ(testsupport::layoutRows(shop.f.storeDb(), *layout, "VarPromNo = 7"),
                      testsupport::layoutRows(shop.f.headDb(), *layout, "VarPromNo = 7"));
        EXPECT_EQ(testsupport::layoutRows(shop.f.storeDb(), layouts::STKVarPromDet, "VarPromNo = 8"), other);
        EXPECT_EQ(shop.store("SELECT TillNo, SubAccount, DocNo, Description1 FROM SVRTrig WHERE TxTp = 'OTLSVR' "
                             "ORDER BY TillNo"),
                  "T1|STKVXA|7|Range Variant Promotion|\nT2|STKVXA|7|Range Variant Promotion|\n");
    }
}

// Head office has no rows for promotion 7 here, so the removal works from the number alone and
// needs no source copy.
TEST(VariantPromotion, RemovalDeletesHeaderAndLines) {
    testsupport::StockShop shop;
    for (const char* no : {"7", "8"}) {
        putRow(shop.f.storeDb(), layouts::STKVarPromHdr, {{"VarPromNo", no}}, "store");
        putRow(shop.f.storeDb(), layouts::STKVarPromDet, {{"VarPromNo", no}}, "store");
    }
    EXPECT_EQ(runDoc(shop, "STKVXD", "7").Status, "9");
    EXPECT_EQ(shop.store("SELECT VarPromNo FROM STKVarPromHdr") + shop.store("SELECT VarPromNo FROM STKVarPromDet"),
              "8|\n8|\n");
}

// The button list has no number of its own and is replaced as a whole for the branch. An empty
// list at head office counts as a failure, so the store keeps the buttons it has instead of losing
// them all.
TEST(QuickScan, TheListIsReplacedButNeverEmptied) {
    struct Case {
        const char* what;
        const char* headSetUp;
        const char* storeSetUp;
        bool replaced;
    };
    const Case cases[] = {
        {"replaced", "", "", true},
        {"an empty head-office list", "DELETE FROM STKQuickScan", "", false},
        {"unreadable", "DROP TABLE STKQuickScan", "", false},
        {"refused button", "",
         "CREATE TRIGGER Refuse BEFORE INSERT ON STKQuickScan BEGIN SELECT RAISE(ABORT, 'no'); END", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::StockShop shop;
        for (const char* seq : {"2", "1"}) putRow(shop.f.headDb(), layouts::STKQuickScan, {{"ButtonSeq", seq}});
        // The store has a button 3 that head office lacks, so overwriting buttons by sequence
        // without deleting the old ones would leave one too many.
        for (const char* seq : {"1", "2", "3"}) putRow(shop.f.storeDb(), layouts::STKQuickScan, {{"ButtonSeq", seq}}, "store");
        // Branch 002's button shares the table and must outlive the replacement of branch 001's
        // list.
        putRow(shop.f.storeDb(), layouts::STKQuickScan, {{"Branch", "002"}}, "store");
        if (*c.headSetUp) script(shop.f.headDb(), c.headSetUp);
        if (*c.storeSetUp) script(shop.f.storeDb(), c.storeSetUp);
        std::string before = storePromotions(shop);

        TrigOutcome out = runDoc(shop, "STKQS", "");

        if (!c.replaced) {
            EXPECT_EQ(out.Status, "2");
            EXPECT_EQ(out.ReturnMsg, "ERROR - Quick Scan Buttons NOT processed : SC1");
            EXPECT_EQ(storePromotions(shop), before);
            EXPECT_EQ(shop.tillRows(), "");
            continue;
        }
        EXPECT_EQ(out.Status, "9");
        EXPECT_EQ(testsupport::layoutRows(shop.f.storeDb(), layouts::STKQuickScan, "Branch = '001'"),
                  testsupport::layoutRows(shop.f.headDb(), layouts::STKQuickScan, "1 = 1"));
        EXPECT_EQ(shop.store("SELECT COUNT(*) FROM STKQuickScan WHERE Branch = '002'"), "1|\n");
        // The document number is empty because the tills fetch the whole list.
        EXPECT_EQ(shop.store("SELECT TillNo, SubAccount, DocNo FROM SVRTrig WHERE TxTp = 'OTLSVR' ORDER BY TillNo"),
                  "T1|STKQSA||\nT2|STKQSA||\n");
    }
}

// Runs the four kinds together in one pass with parameter 65 set to G for the company, with an
// empty branch. Each trigger must end in status 9, and the store, which starts with no promotions,
// must hold one header or button of each kind.
TEST(Promotions, TheGlobalStockModeStillReachesThem) {
    testsupport::StockShop shop;
    exec(shop.f.storeDb(), "INSERT INTO SYSParameter (CO, Branch, ModCode, ParamNo, ParamValue) VALUES "
                           "('01', '', '', 65, 'G')");
    headContract(shop);
    combo(shop, "10", "11.5", {{"A", "", "1"}}, {{"A", "", "1", "1.15", {{"2026/01/01", "", "5", "5.75"}}}});
    putRow(shop.f.headDb(), layouts::STKVarPromHdr, {{"VarPromNo", "7"}});
    putRow(shop.f.headDb(), layouts::STKVarPromDet, {{"VarPromNo", "7"}});
    putRow(shop.f.headDb(), layouts::STKQuickScan, {});
    shop.start();
    // These types lack the final 1 used in most tests above, and the quick-scan trigger needs no
    // document number.
    std::vector<long long> ids = testsupport::addTriggers(
        shop.f.headDb(), {{.TxTp = "STKXA", .DocNo = "C1"}, {.TxTp = "STKCX", .DocNo = "5"},
                          {.TxTp = "STKVX", .DocNo = "7"}, {.TxTp = "STKQS"}});
    host::Process_Remote_Triggers(shop.f.S());
    for (long long id : ids) EXPECT_EQ(testsupport::triggerOutcome(shop.f.headDb(), id).Status, "9") << id;
    EXPECT_EQ(shop.store("SELECT COUNT(*) FROM STKCprHdr") + shop.store("SELECT COUNT(*) FROM STKComboHdr") +
                  shop.store("SELECT COUNT(*) FROM STKVarPromHdr") + shop.store("SELECT COUNT(*) FROM STKQuickScan"),
              "1|\n1|\n1|\n1|\n");
}

namespace {

// A store of company "01", branch "001" whose contract C1 has the file, and a head office with
// its own earlier C1 (with an older file) and branch 002's C1.
class FileUpload {
public:
    // The three headers all carry number C1, so the branch and the database alone tell them apart.
    // The store's has Source S and the colour BLUE, and the file is left for the test to put in.
    explicit FileUpload(testsupport::Backend backend) : f(backend) {
        testsupport::seedCompany(f.storeDb(), "01", "001");
        putRow(f.storeDb(), layouts::STKCprHdr, {{"CprNo", "C1"}, {"Source", "S"}, {"OnlineRange", "N"}, {"PromoColour", "BLUE"}},
               "store");
        putRow(f.headDb(), layouts::STKCprHdr, {{"CprNo", "C1"}}, "head");
        putRow(f.headDb(), layouts::STKCprHdr, {{"Branch", "002"}, {"CprNo", "C1"}}, "other");
        // Files go in after the rows because putFile updates existing headers; with no matching
        // row it would change nothing.
        putFile(f.headDb(), "Branch = '001'", "old file");
        putFile(f.headDb(), "Branch = '002'", "branch 002's file");
    }

    static void putFile(const std::filesystem::path& db, const std::string& where, const std::string& bytes) {
        // The bytes are bound as a parameter and not written into the statement, so zero bytes and
        // quotes reach the column as they are.
        testsupport::openRaw(db)->execute("UPDATE STKCprHdr SET PromoImage = :f WHERE " + where,
                                          std::vector<db::Parameter>{{"f", bytes}});
    }
    static db::Cell fileOf(const std::filesystem::path& db, const std::string& where) {
        db::ResultSet rs = testsupport::select(db, "SELECT PromoImage FROM STKCprHdr WHERE " + where);
        // A missing row gives the text "<no row>", which keeps it apart from a header that exists
        // with no file, whose cell has no value.
        return rs.rows.empty() ? db::Cell("<no row>") : rs.rows[0][0];
    }
    std::string headers() {
        return testsupport::layoutRows(f.headDb(), layouts::STKCprHdr, "1 = 1");
    }

    TrigOutcome run(const std::string& docNo = "C1") {
        // Controller and login come before the trigger is processed. This one is added to the
        // store's database and handled as a local trigger, the reverse of runDoc, which starts
        // from head office.
        testsupport::prepareController(f);
        f.login("01", "001");
        testsupport::Trig t;
        t.TxTp = "STKX_UP";
        t.StockCode = "SC1";
        t.DocNo = docNo;
        long long id = testsupport::addTrigger(f.storeDb(), t);
        host::Process_Local_Triggers(f.S());
        return testsupport::triggerOutcome(f.storeDb(), id);
    }

    testsupport::ServerFixture f;
};

// The parameter is the database backend, so that the handling of binary files is checked on each
// one.
class PromotionFileUpload : public ::testing::TestWithParam<testsupport::Backend> {};

}  // namespace

TEST_P(PromotionFileUpload, HeadOfficeHoldsTheHeaderAndAByteExactFile) {
    for (const auto& [name, bytes] : testsupport::awkwardBinaryValues()) {
        SCOPED_TRACE(name);
        FileUpload up(GetParam());
        // An empty value stands for a header with no file: the column is left alone and not set to
        // zero bytes.
        if (!bytes.empty()) FileUpload::putFile(up.f.storeDb(), "CprNo = 'C1'", bytes);

        TrigOutcome out = up.run();

        EXPECT_EQ(out.Status, "9") << out.ReturnMsg;
        // Source is left out of the comparison because it changes on the way, from S in the store
        // to G at head office; the next check covers it.
        EXPECT_EQ(testsupport::layoutRows(up.f.headDb(), layouts::STKCprHdr, "Branch = '001'", "Source"),
                  testsupport::layoutRows(up.f.storeDb(), layouts::STKCprHdr, "1 = 1", "Source"));
        EXPECT_EQ(testsupport::queryRows(up.f.headDb(), "SELECT Source, OnlineRange, PromoColour FROM STKCprHdr "
                                                      "WHERE Branch = '001'"),
                  "G|N|BLUE|\n");
        // BLUE above shows that the store's header replaced the older one; the file must likewise
        // be the new one, or none at all, so head office's old file may not linger when the store
        // has none.
        db::Cell file = FileUpload::fileOf(up.f.headDb(), "Branch = '001'");
        // A header without a file stands without one.
        if (bytes.empty()) EXPECT_FALSE(file.has_value());
        else EXPECT_TRUE(file && *file == bytes) << (file ? file->size() : 0);
        // Branch 002's header has the same contract number, so an update by number alone would
        // overwrite its file.
        EXPECT_EQ(FileUpload::fileOf(up.f.headDb(), "Branch = '002'"), db::Cell("branch 002's file"));
    }
}

// The file and its header stand or fall together: when the file alone is refused, head office must
// still have its earlier header as well as its earlier file.
TEST_P(PromotionFileUpload, AFailureLeavesHeadOfficesHeaderAndFile) {
    struct Case {
        const char* what;
        const char* docNo;
        const char* headSetUp;
        const char* message;
        // Each of these must appear in the log; for the refusals it is the trigger's own text, so
        // the database's reason is not lost behind the general message.
        std::vector<const char*> logged;
    };
    const Case cases[] = {
        {"no header in the store", "C9", "", "[STKX_UP] - Source Data not Found : SC1",
         {"[STKX_UP] - Source Contract Header NOT Found : C9", "[STKX_UP] - Source Data not Found : SC1"}},
        {"a refused file", "C1",
         "CREATE TRIGGER Refuse BEFORE UPDATE OF PromoImage ON STKCprHdr BEGIN SELECT RAISE(ABORT, 'no files'); END",
         "[STKX_UP] - Contract Header NOT Uploaded : C1\r", {"no files"}},
        {"a refused header", "C1",
         "CREATE TRIGGER Refuse BEFORE INSERT ON STKCprHdr BEGIN SELECT RAISE(ABORT, 'no headers'); END",
         "[STKX_UP] - Contract Header NOT Uploaded : C1\r", {"no headers"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileUpload up(GetParam());
        // The length is given because the text holds a zero byte: 3 + 1 + 4 = 8, where a plain
        // literal would end after "new".
        FileUpload::putFile(up.f.storeDb(), "CprNo = 'C1'", std::string("new\0file", 8));
        // Run after the constructor, whose own inserts and file updates these triggers would
        // refuse.
        if (*c.headSetUp) script(up.f.headDb(), c.headSetUp);
        std::string before = up.headers();

        TrigOutcome out = up.run(c.docNo);

        EXPECT_EQ(out.Status, "2");
        EXPECT_EQ(out.ReturnMsg.rfind(c.message, 0), 0u) << out.ReturnMsg;
        for (const char* line : c.logged) EXPECT_TRUE(up.f.view().logged(line)) << up.f.view().allLog();
        EXPECT_EQ(up.headers(), before);
        // The file is checked on its own, byte for byte, beside the comparison of the header rows.
        EXPECT_EQ(FileUpload::fileOf(up.f.headDb(), "Branch = '001'"), db::Cell("old file"));
    }
}

// The TEST_P bodies run only for parameters the suite is instantiated with, which is left to this
// macro.
TOLM_ON_BOTH_BACKENDS(PromotionFileUpload);
