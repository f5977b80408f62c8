/*
 * Checks the triggers that replace a stock item's list rows at a store with head office's:
 * alternate barcodes, suppliers, alternate stock codes and associated items. One table of
 * descriptions drives the tests; the condition that picks the item's rows also yields its
 * complement, so a test can compare both what must change and what must stay. Store and head
 * office are seeded with differing rows, snapshots are taken, the triggers are queued in table
 * order and processed, and outcomes are read back by the same index. One test calls the
 * alternate-code handler directly instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "stock/StockItemLists.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

using namespace host;
using testsupport::rowsWhere;
using testsupport::script;
using testsupport::seed;
using testsupport::ServerFixture;

namespace {

// The condition is a whole WHERE clause with its leading blank, so it can be appended straight
// after a table name.
struct List {
    std::string txTp, table;
    std::string item;     // the condition of the item's rows (SC1 / L1 of company 01, branch 001)
    std::string failure;  // the dispatcher's text when the handler fails
    bool tills;           // the offline tills hear of a change
};

const std::string Item = " WHERE CO = '01' AND Branch = '001' AND StockCode = 'SC1'";

// The order matters: queued trigger ids are matched to it by index, and the alternate-code test
// takes the entry at index 2.
const std::vector<List>& lists() {
    static const std::vector<List> all = {
        {"STKABX", "STKAltBarcodes", Item + " AND LinkCode = 'L1'",
         "ERROR - Alternate Barcode NOT processed : \rStock Code : SC1 - Link Code : L1", true},
        // Suppliers belong to the stock code, whatever the link code.
        {"STKASA", "STKAltSuppliers", Item, "ERROR - Alternate Suppliers NOT processed : \rStock Code : SC1", true},
        {"STKAST", "STKAltStockCodes",
         " WHERE CO = '01' AND Branch = '001' AND ((StockCode = 'SC1' AND LinkCode = 'L1') OR "
         "(AltStockCode = 'SC1' AND AltLinkCode = 'L1'))",
         "ERROR - Alternate Stockcode NOT processed : \rStock Code : SC1 - Link Code : L1", false},
        {"STKASS", "STKMstAssItems", Item + " AND LinkCode = 'L1'",
         "ERROR - Associated Items NOT processed : \rStock Code : SC1 - Link Code : L1", false},
    };
    return all;
}

using Fixed = std::map<std::string, std::string>;
// Values are SQL literals and carry their own quotes.
Fixed itemRow(const std::string& branch, const std::string& stockCode, const std::string& linkCode) {
    return {{"CO", "'01'"}, {"Branch", "'" + branch + "'"}, {"StockCode", "'" + stockCode + "'"},
            {"LinkCode", "'" + linkCode + "'"}};
}
// A row that names the item from the other side of an alternate code.
Fixed otherSide(const std::string& stockCode) {
    // The row's own key is another stock code under LX, so it matches only the second half of the
    // alternate-code condition.
    Fixed f = itemRow("001", stockCode, "LX");
    f["AltStockCode"] = "'SC1'";
    f["AltLinkCode"] = "'L1'";
    return f;
}

// The item's rows at the store: two of their own and, for the alternate codes, two naming the
// item from the other side; beside them another item, another link code, another branch.
void seedStore(ServerFixture& f, const List& l) {
    seed(f.storeDb(), l.table, itemRow("001", "SC1", "L1"), 2, "old");
    if (l.txTp == "STKAST") seed(f.storeDb(), l.table, otherSide("SC7"), 2, "old");
    seed(f.storeDb(), l.table, itemRow("001", "SC2", "L1"), 1, "kept");
    seed(f.storeDb(), l.table, itemRow("002", "SC1", "L1"), 1, "kept");
    // For suppliers a row under L2 is one of the item's own rows and would be replaced, so it
    // cannot be seeded as one to keep.
    if (l.txTp != "STKASA") seed(f.storeDb(), l.table, itemRow("001", "SC1", "L2"), 1, "kept");
}

// Three head-office rows against the store's two make a replacement visible in the count as well
// as the content. The SC2 and branch 002 rows must not travel, and the flags leave out one or both
// sides of the alternate codes.
void seedHeadOffice(ServerFixture& f, const List& l, bool ownSide = true, bool otherSideToo = true) {
    if (ownSide) seed(f.headDb(), l.table, itemRow("001", "SC1", "L1"), 3, "head");
    if (l.txTp == "STKASA") seed(f.headDb(), l.table, itemRow("001", "SC1", "L2"), 1, "head");
    if (l.txTp == "STKAST" && otherSideToo) seed(f.headDb(), l.table, otherSide("SC8"), 1, "head");
    seed(f.headDb(), l.table, itemRow("001", "SC2", "L1"), 2, "head");
    seed(f.headDb(), l.table, itemRow("002", "SC1", "L1"), 2, "head");
}

// Cuts the leading WHERE, seven characters with its blanks, and puts the rest in brackets so that
// NOT covers the whole condition and not just its first term.
std::string notItem(const List& l) {
    return " WHERE NOT (" + l.item.substr(std::string(" WHERE ").size()) + ")";
}

// Queues one trigger per list for SC1 / L1; callers pair the returned ids with the list at the
// same index.
std::vector<long long> queue(ServerFixture& f) {
    std::vector<testsupport::Trig> rows;
    for (const List& l : lists()) {
        testsupport::Trig t;
        t.TxTp = l.txTp;
        t.StockCode = "SC1";
        t.LinkCode = "L1";
        rows.push_back(t);
    }
    return testsupport::addTriggers(f.headDb(), rows);
}

std::string offlineRows(ServerFixture& f, const std::string& action) {
    return testsupport::scalar(f.storeDb(),
                               "SELECT COUNT(*) FROM SVRTrig WHERE TxTp = 'OTLSVR' AND SubAccount = '" + action + "'");
}

}  // namespace

TEST(StockItemLists, EachTypeReplacesExactlyTheItemsRows) {
    ServerFixture f;
    for (const List& l : lists()) {
        seedStore(f, l);
        seedHeadOffice(f, l);
    }
    std::map<std::string, std::string> others;
    // Taken before processing, since it is the reference for the rows that must come through
    // unchanged.
    for (const List& l : lists()) others[l.table] = rowsWhere(f.storeDb(), l.table, notItem(l));
    testsupport::prepareController(f);
    std::vector<long long> rows = queue(f);

    Process_Remote_Triggers(f.S());

    for (std::size_t i = 0; i < lists().size(); ++i) {
        const List& l = lists()[i];
        SCOPED_TRACE(l.txTp);
        testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), rows[i]);
        EXPECT_EQ(out.Status, "9");
        EXPECT_EQ(out.ReturnMsg, "Processed Successfully - Stock Code : SC1 [L1]");
        EXPECT_EQ(rowsWhere(f.storeDb(), l.table, l.item), rowsWhere(f.headDb(), l.table, l.item));
        EXPECT_EQ(rowsWhere(f.storeDb(), l.table, notItem(l)), others[l.table]);
    }
    // Suppliers of both link codes arrived; the alternate codes of both sides.
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM STKAltSuppliers" + Item), "4");
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM STKAltStockCodes WHERE AltStockCode = 'SC1' "
                                               "AND AltLinkCode = 'L1' AND StockCode = 'SC8'"),
              "1");
    EXPECT_EQ(offlineRows(f, "STKABA"), "0");  // the branch keeps no offline tills
    EXPECT_TRUE(f.view().reports.empty());
}

TEST(StockItemLists, AlternateCodesReplaceOnlyTheSidesHeadOfficeHas) {
    const List& codes = lists()[2];
    struct Case {
        const char* name;
        bool ownSide, otherSide;
    };
    // The two sides are replaced independently: a side head office has rows for takes over, and a
    // side it lacks keeps the store's rows. With neither side nothing changes and the handler
    // still reports success.
    for (const Case& c : {Case{"own side only", true, false}, Case{"other side only", false, true},
                          Case{"neither side", false, false}}) {
        SCOPED_TRACE(c.name);
        ServerFixture f;
        seedStore(f, codes);
        seedHeadOffice(f, codes, c.ownSide, c.otherSide);
        const std::string own = Item + " AND LinkCode = 'L1'";
        const std::string other = " WHERE AltStockCode = 'SC1' AND AltLinkCode = 'L1'";
        std::string ownBefore = rowsWhere(f.storeDb(), codes.table, own);
        std::string otherBefore = rowsWhere(f.storeDb(), codes.table, other);
        f.connect();
        // The handler is called without the queue, so the current trigger has to be filled in by
        // hand.
        testsupport::setTrigger(f.S().RemoteTrigger, "STKAST");
        f.S().RemoteTrigger.LinkCode = "L1";

        EXPECT_TRUE(stock::stkast_Process(f.S()));

        EXPECT_EQ(rowsWhere(f.storeDb(), codes.table, own),
                  c.ownSide ? rowsWhere(f.headDb(), codes.table, own) : ownBefore);
        EXPECT_EQ(rowsWhere(f.storeDb(), codes.table, other),
                  c.otherSide ? rowsWhere(f.headDb(), codes.table, other) : otherBefore);
    }
}

// A missing source fails the trigger for barcodes, suppliers and associated items alike, but the
// store differs afterwards: the item's barcodes are gone, while the other two tables stay as they
// were.
TEST(StockItemLists, HeadOfficeWithoutTheItemsRowsFailsAndOnlyBarcodesAreCleared) {
    ServerFixture f;
    for (const List& l : lists()) {
        if (l.txTp == "STKAST") continue;  // no rows on either side is no change (above)
        seedStore(f, l);
        // Another item's rows keep the head-office table populated, so the failure comes from this
        // item missing and not from an empty table.
        seed(f.headDb(), l.table, itemRow("001", "SC2", "L1"), 2, "head");
    }
    std::map<std::string, std::string> before, others;
    for (const List& l : lists()) {
        before[l.table] = rowsWhere(f.storeDb(), l.table, "");
        others[l.table] = rowsWhere(f.storeDb(), l.table, notItem(l));
    }
    testsupport::prepareController(f);
    std::vector<long long> rows = queue(f);

    Process_Remote_Triggers(f.S());

    for (std::size_t i = 0; i < lists().size(); ++i) {
        const List& l = lists()[i];
        // Its trigger was queued with the rest, which keeps the indexes aligned, but its outcome
        // is not checked here.
        if (l.txTp == "STKAST") continue;
        SCOPED_TRACE(l.txTp);
        testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), rows[i]);
        EXPECT_EQ(out.Status, "2");
        EXPECT_EQ(out.ReturnMsg, l.failure);
        EXPECT_TRUE(f.view().logged("[" + l.txTp + "] - Source Data not Found : SC1/L1"));
        if (l.txTp == "STKABX") {
            EXPECT_EQ(rowsWhere(f.storeDb(), l.table, l.item), "");
            EXPECT_EQ(rowsWhere(f.storeDb(), l.table, notItem(l)), others[l.table]);
        } else {
            EXPECT_EQ(rowsWhere(f.storeDb(), l.table, ""), before[l.table]);
        }
    }
}

// With offline tills the barcode and supplier changes are told to each till, but only a change
// that reached the store: a refused row leaves the item's rows as they were and tells nobody.
TEST(StockItemLists, ARefusedRowKeepsTheItemsRowsAndRaisesNoTillRows) {
    ServerFixture f;
    for (const List& l : lists()) {
        seedStore(f, l);
        seedHeadOffice(f, l);
        // Created after seeding, because it would refuse the seeded rows of company 01 as well.
        script(f.storeDb(), "CREATE TRIGGER Refuse" + l.table + " BEFORE INSERT ON " + l.table +
                                " WHEN NEW.CO = '01' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    testsupport::seedCompany(f.storeDb(), "01", "001");
    // Two tills qualify: T3 is not offline and the other T1 belongs to branch 002.
    script(f.storeDb(),
           "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue) VALUES "
           "('01', '001', '', '', 134, 'Offline tills', 'Y');"
           "INSERT INTO POSTillMaster (CO, Branch, TillNo, OfflineTill) VALUES "
           "('01','001','T1','Y'), ('01','001','T2','Y'), ('01','001','T3','N'), ('01','002','T1','Y')");
    std::map<std::string, std::string> before;
    for (const List& l : lists()) before[l.table] = rowsWhere(f.storeDb(), l.table, "");
    testsupport::prepareController(f);
    f.login("01", "001");

    std::vector<long long> rows = queue(f);
    Process_Remote_Triggers(f.S());

    for (std::size_t i = 0; i < lists().size(); ++i) {
        const List& l = lists()[i];
        SCOPED_TRACE(l.txTp);
        testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), rows[i]);
        EXPECT_EQ(out.Status, "2");
        EXPECT_EQ(out.ReturnMsg, l.failure);
        // The whole table is compared, so a delete that outlived the refused insert would show.
        EXPECT_EQ(rowsWhere(f.storeDb(), l.table, ""), before[l.table]);
    }
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM SVRTrig WHERE TxTp = 'OTLSVR'"), "0");

    // With the refusal gone the same triggers are queued again. This second run must succeed,
    // which shows that the first left nothing behind that blocks a repeat.
    for (const List& l : lists()) script(f.storeDb(), "DROP TRIGGER Refuse" + l.table);
    rows = queue(f);
    Process_Remote_Triggers(f.S());

    for (std::size_t i = 0; i < lists().size(); ++i) {
        SCOPED_TRACE(lists()[i].txTp);
        EXPECT_EQ(testsupport::triggerOutcome(f.headDb(), rows[i]).Status, "9");
    }
    EXPECT_EQ(offlineRows(f, "STKABA"), "2");
    EXPECT_EQ(offlineRows(f, "STKASA"), "2");
    EXPECT_EQ(testsupport::queryRows(f.storeDb(), "SELECT Branch, TillNo, StockCode, LinkCode FROM SVRTrig "
                                               "WHERE SubAccount = 'STKABA' ORDER BY TillNo"),
              "001|T1|SC1|L1|\n001|T2|SC1|L1|\n");
    // Four in all, two for barcodes and two for suppliers, so the alternate stock codes and the
    // associated items raised none.
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM SVRTrig WHERE TxTp = 'OTLSVR'"), "4");
}
