/*
 * Runs the stock quantity functions against a hand-filled store database and compares their
 * answers with sums worked out from the rows. Each test builds its own Store, and all but the last
 * insert rows before calling the functions with the server that Store holds. Among the rows are
 * decoys under another company, branch, order status or stock type, whose quantities would shift a
 * result if a filter were lost. The last test drops tables instead and checks that a failed read
 * both throws and leaves a report.
 */
#include <gtest/gtest.h>

#include "bees/SysSTK.h"
#include "host/server/Server.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

using namespace bees;

namespace {

// Company "01" logged in at branch "001", whose stock rows live under branch "S01" and
// whose orders live under "D01".
struct Store {
    Store() {
        testsupport::prepareController(f);
        // Stock and orders get different branch codes, so a read that looks for stock under the
        // order branch, or for orders under the stock branch, finds no rows and the expected
        // totals fail.
        f.S().SHSTK = "S01";
        f.S().SHDEB = "D01";
    }
    void sql(const std::string& text) { testsupport::openRaw(f.storeDb())->executeScript(text); }
    host::Server& S() { return f.S(); }
    testsupport::ServerFixture f;
};

}  // namespace

TEST(SysSTK, AvailableIsOnHandLessWhatIsPromisedAndTheBranchRulesHold) {
    Store s;
    // For W1 the sum is 10 - 3 - 1 - 2 - 1 = 3: the 50 on purchase order and the 7 on consignment
    // are not deducted.
    s.sql(R"SQL(
        INSERT INTO STKBalance (CO, Branch, StockCode, Wh, OnHand, SalesOrder, Laybye, Dispatch, Intransit, PurOrder,
                                Consignment)
        VALUES ('01', 'S01', 'A', 'W1', 10, 3, 1, 2, 1, 50, 7),
               ('01', 'S01', 'A', 'W2', 4, 0, 0, 0, 0, 0, 0),
               ('01', 'B02', 'A', 'W1', 100, 0, 0, 0, 0, 0, 0),
               ('01', '*all*', 'A', 'W1', 1000, 0, 0, 0, 0, 0, 0),
               ('02', 'S01', 'A', 'W1', 10000, 0, 0, 0, 0, 0, 0);
    )SQL");
    struct Case {
        const char* wh;
        const char* branch;
        const char* co;
        double onHand, available;
    };
    // W2 adds 4 on hand with nothing promised, so all warehouses give 14 and 14 - 7 = 7. "*ALL*"
    // sums three branches of company 01, 10 + 100 + 1000 = 1110, less the same 7. The special
    // value is case-sensitive: "*all*" finds just the row stored under that code.
    const Case cases[] = {
        {"W1", "", "", 10, 3},          // blank: login company, stock-share branch
        {"", "", "", 14, 7},            // blank warehouse: all of them
        {" ", " ", " ", 14, 7},
        {"W1", "*ALL*", "", 1110, 1103},  // every branch of the company
        {"W1", "*all*", "", 1000, 1000},  // a branch code like any other
        {"W1", "S01", "02", 10000, 10000},
        {"W9", "", "", 0, 0},           // no rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wh) + "/" + c.branch + "/" + c.co);
        // Exact comparison of doubles works because the quantities are small whole numbers.
        EXPECT_EQ(sk_GetOnhandStock(s.S(), "A", c.wh, c.branch, c.co), c.onHand);
        EXPECT_EQ(sk_GetAvailOnhandStock(s.S(), "A", c.wh, c.branch, c.co), c.available);
    }
}

TEST(SysSTK, AKitOffersTheWholeKitsItsScarcestStockComponentAllows) {
    Store s;
    // 9 of A at 2 a kit is 4.5, cut down to 4. A zero in KitQty or KitUnits counts as 1, as for B
    // and E, so it neither divides by zero nor drops the component.
    s.sql(R"SQL(
        INSERT INTO STKBalance (CO, Branch, StockCode, Wh, OnHand) VALUES
            ('01', 'S01', 'A', 'W1', 9), ('01', 'S01', 'B', 'W1', 3), ('01', 'S01', 'C', 'W1', 0),
            ('01', 'S01', 'D', 'W1', 7), ('01', 'S01', 'E', 'W1', 4);
        INSERT INTO STKKitMaster (CO, Branch, StockCode, KitStockCode, KitQty, KitUnits, KitFixedCost) VALUES
            ('01', 'S01', 'K1', 'A', 2, 1, 'N'),
            ('01', 'S01', 'K1', 'B', 1, 0, 'N'),
            ('01', 'S01', 'K1', 'C', 1, 1, 'Y'),
            ('01', 'S01', 'K2', 'E', 0, 0, 'N'),
            ('01', 'S01', 'K2', 'D', 1, 1, 'N'),
            ('01', 'S01', 'K3', 'C', 1, 1, 'Y');
    )SQL");
    EXPECT_EQ(sk_GetKitOnhandStock(s.S(), "K1", "", "", ""), 3);  // A gives 4 kits, B 3; C is fixed cost
    EXPECT_EQ(sk_GetKitOnhandStock(s.S(), "K2", "", "", ""), 4);  // not 4 + 7
    EXPECT_EQ(sk_GetKitOnhandStock(s.S(), "K3", "", "", ""), 0);  // only fixed-cost components
    EXPECT_EQ(sk_GetKitOnhandStock(s.S(), "K9", "", "", ""), 0);  // no components
}

TEST(SysSTK, OpenSalesOrdersCountWhatIsNotYetInvoicedInBaseUnits) {
    Store s;
    // An over-invoiced line is held at zero: 5 ordered and 8 invoiced must not take 3 off the
    // other lines. The S02 row gives KA 50 of A, so losing the branch filter would add 2 * 50 =
    // 100.
    s.sql(R"SQL(
        INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, QtyDecimal) VALUES
            ('01', 'S01', 'A', '', 0), ('01', 'S01', 'B', '', 0), ('01', 'S01', 'C', '', 0), ('01', 'S01', 'C', 'L', 0);
        INSERT INTO ORDHeader (CO, Branch, TxTp, DocNo, Status) VALUES
            ('01', 'D01', 'DEBSOR', '1', '0'), ('01', 'D01', 'DEBSOR', '2', '8'), ('01', 'D01', 'DEBSOR', '3', '9'),
            ('01', 'D01', 'DEBSOR', '4', '1');
        INSERT INTO ORDDetails (CO, Branch, TxTp, DocNo, SourceBranch, StockCode, LinkCode, Wh, Units, Quantity,
                                QtyInvoice) VALUES
            ('01', 'D01', 'DEBSOR', '1', 'S01', 'A', '', 'W1', 1, 5, 8),
            ('01', 'D01', 'DEBSOR', '1', 'S01', 'A', '', 'W2', 6, 5, 2),
            ('01', 'D01', 'DEBSOR', '2', 'S01', 'A', '', 'W1', 1, 40, 0),
            ('01', 'D01', 'DEBSOR', '3', 'S01', 'A', '', 'W1', 1, 50, 0),
            ('01', 'D01', 'DEBSOR', '1', 'S01', 'B', '', 'W1', 1, 2.5, 0),
            ('01', 'D01', 'DEBSOR', '4', 'S01', 'C', '', 'W1', 1, 3.5, 0),
            ('01', 'D01', 'DEBSOR', '4', 'S01', 'C', 'L', 'W1', 1, 2.5, 0);
        -- Kits holding A: KA takes 2 of it, KB 1 (0 counts as 1); KC is no kit line. B is held
        -- only by a kit of another branch.
        INSERT INTO STKKitMaster (CO, Branch, StockCode, KitStockCode, KitLinkCode, KitQty, KitUnits) VALUES
            ('01', 'S01', 'KA', 'A', '', 2, 1), ('01', 'S01', 'KB', 'A', '', 0, 0), ('01', 'S01', 'KC', 'A', '', 1, 1),
            ('01', 'S02', 'KA', 'A', '', 50, 1), ('01', 'S02', 'KA', 'B', '', 1, 1);
        INSERT INTO ORDDetails (CO, Branch, TxTp, DocNo, SourceBranch, StockCode, LinkCode, StockType, Wh, Units,
                                Quantity, QtyInvoice) VALUES
            ('01', 'D01', 'DEBSOR', '4', 'S01', 'KA', '', 'K', 'W2', 1, 3, 1),
            ('01', 'D01', 'DEBSOR', '4', 'S01', 'KB', '', 'K', 'W3', 2, 5, 0),
            ('01', 'D01', 'DEBSOR', '4', 'S01', 'KC', '', 'S', 'W3', 1, 40, 0),
            ('01', 'D01', 'DEBSOR', '2', 'S01', 'KA', '', 'K', 'W2', 1, 40, 0);
    )SQL");
    // 5/8 counts 0, 5/2 by 6 units 18; "8", "9" left out; KA 2 open by 2, KB 5 by 2 units by 1
    EXPECT_EQ(sk_CalcSalesOrderQty(s.S(), "A", ""), 18 + 4 + 10);
    // W1 has just the over-invoiced line and those of orders "8" and "9". Kit lines count in their
    // own warehouse, KA's 4 in W2 and KB's 10 in W3.
    EXPECT_EQ(sk_CalcSalesOrderQty(s.S(), "A", "W1"), 0);
    EXPECT_EQ(sk_CalcSalesOrderQty(s.S(), "A", "W2"), 18 + 4);
    EXPECT_EQ(sk_CalcSalesOrderQty(s.S(), "B", ""), 2);     // 2.5 to no decimals, half to even
    EXPECT_EQ(sk_CalcSalesOrderQty(s.S(), "C", ""), 4 + 2); // each group rounded: 3.5 to 4, 2.5 to 2
    EXPECT_TRUE(sk_IsKitComponent(s.S(), "A"));
    EXPECT_FALSE(sk_IsKitComponent(s.S(), "B"));
    EXPECT_FALSE(sk_IsKitComponent(s.S(), "KA"));
    // A caller that has read that no kit holds the item is given its own lines only.
    EXPECT_EQ(sk_CalcSalesOrderQty(s.S(), "A", "", false), 18);
}

TEST(SysSTK, AFailedReadIsReportedAndPassedOnNeverTakenAsZero) {
    Store s;
    const auto& reports = s.f.view().reports;
    // The open orders read, but their kit lines cannot be: the report names the kit table.
    s.sql("DROP TABLE STKKitMaster;");
    // No order lines exist here, yet the kit table is read all the same, so losing it fails the
    // call.
    EXPECT_THROW(sk_CalcSalesOrderQty(s.S(), "A", ""), std::exception);
    // ASSERT stops the test on a wrong count, because the next lines index into the list.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].xErrorNo, "999999");
    EXPECT_EQ(reports[0].xMessage.rfind("\rSQL Error on Table: STKKitMaster :-\r", 0), 0u) << reports[0].xMessage;
    EXPECT_NE(reports[0].xMessage.find("no such table: STKKitMaster"), std::string::npos) << reports[0].xMessage;

    // With three tables gone, a function that needs two of them reports the one it reads first:
    // kits before balances in sk_GetKitOnhandStock, order lines before kits in
    // sk_CalcSalesOrderQty.
    s.sql("DROP TABLE STKBalance; DROP TABLE ORDDetails;");
    EXPECT_THROW(sk_GetOnhandStock(s.S(), "A", "", "", ""), std::exception);
    EXPECT_THROW(sk_GetAvailOnhandStock(s.S(), "A", "", "", ""), std::exception);
    EXPECT_THROW(sk_GetKitOnhandStock(s.S(), "K", "", "", ""), std::exception);
    EXPECT_THROW(sk_CalcSalesOrderQty(s.S(), "A", ""), std::exception);
    // One report from before and one for each of the four calls, in call order, which the indexes
    // below rely on.
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[1].xErrorNo, "200009");
    EXPECT_EQ(reports[1].xMessage.rfind("\rSQL Error Reading : STKBalance \r", 0), 0u);
    EXPECT_EQ(reports[3].xErrorNo, "999999");
    EXPECT_EQ(reports[3].xMessage.rfind("\rSQL Error on Table: STKKitMaster :-\r", 0), 0u);
    EXPECT_EQ(reports[4].xMessage.rfind("\rSQL Error on Table: ORDDetails :-\r", 0), 0u);
    EXPECT_THROW(sk_IsKitComponent(s.S(), "A"), std::exception);
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(reports[5].xMessage.rfind("\rSQL Error on Table: STKKitMaster :-\r", 0), 0u);
}
