#include "bees/SysSTK.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace bees {


namespace {

const char* const Unit = "SysSTK";

struct Balance {
    double onHand = 0, purOrder = 0, salesOrder = 0, dispatch = 0, laybye = 0, consignment = 0, inTransit = 0;
};

std::string companyOf(host::Server& S, const std::string& xCO) { return os::trim(xCO).empty() ? S.LoginCO : xCO; }

// A store read whose failure is reported, then thrown: the figures have no value to fall back
// on, and the caller's own failure path names the item.
void readReported(host::Server& S, const host::ReadReport& report, db::Query& q, const std::string& sql,
                  const host::TakeRows& take = {}) {
    const host::ReadStatus read = host::readQueryReported(S, report, q, S.gData.Vorlane, sql, take);
    if (!read) read.rethrow();
}

// The sums of the item's balance rows, on the query given.
Balance readBalance(host::Server& S, db::Query& q, const std::string& routine, const std::string& xStockCode,
                    const std::string& xWH, const std::string& xBranch, const std::string& xCO) {
    std::string sql = "SELECT  SUM(Onhand) AS [Onhand],  SUM(PurOrder) AS [PurOrder],  SUM(SalesOrder) AS [SalesOrder],"
                      " SUM(Dispatch) AS [Dispatch], SUM(Laybye) AS [Laybye], SUM(Consignment) AS [Consignment],"
                      " SUM(InTransit) AS [InTransit] FROM STKBalance WITH (NOLOCK) ";
    sql += " WHERE [CO] = " + host::quoted(companyOf(S, xCO));
    if (xBranch != "*ALL*")
        sql += " AND [Branch] = " + host::quoted(os::trim(xBranch).empty() ? S.StockShareBranch : xBranch);
    sql += " AND [StockCode] = " + host::quoted(xStockCode);
    if (!os::trim(xWH).empty()) sql += " AND [WH] = " + host::quoted(xWH);
    Balance b;
    readReported(S, {"200009", "SQL Error Reading : STKBalance \r", Unit, routine}, q, sql, [&](db::Query& sums) {
        if (sums.eof()) return;
        b.onHand = sums.field("Onhand").asFloat();
        b.purOrder = sums.field("PurOrder").asFloat();
        b.salesOrder = sums.field("SalesOrder").asFloat();
        b.dispatch = sums.field("Dispatch").asFloat();
        b.laybye = sums.field("Laybye").asFloat();
        b.consignment = sums.field("Consignment").asFloat();
        b.inTransit = sums.field("InTransit").asFloat();
    });
    return b;
}

}  // namespace

double sk_GetOnhandStock(host::Server& S, const std::string& xStockCode, const std::string& xWH,
                         const std::string& xBranch, const std::string& xCO) {
    return readBalance(S, S.gData.vLoadQuery1, "sk_GetOnhandStock", xStockCode, xWH, xBranch, xCO).onHand;
}

double sk_GetAvailOnhandStock(host::Server& S, const std::string& xStockCode, const std::string& xWH,
                              const std::string& xBranch, const std::string& xCO) {
    // Purchase orders and consignment stock are not the store's to sell yet.
    Balance b = readBalance(S, S.gData.vLoadQuery2, "sk_GetAvailOnhandStock", xStockCode, xWH, xBranch, xCO);
    return b.onHand - (b.salesOrder + b.laybye + b.dispatch + b.inTransit);
}

double sk_GetKitOnhandStock(host::Server& S, const std::string& xStockCode, const std::string& xWH,
                            const std::string& xBranch, const std::string& xCO) {
    db::Query& q = S.gData.vLoadQuery1;
    readReported(S, host::tableReadReport("STKKitMaster", "sk_GetKitOnhandStock"), q,
                 "SELECT * FROM STKKitMaster WITH (NOLOCK) \r\n WHERE [CO] = " + host::quoted(S.LoginCO) +
                     "\r\n   AND [Branch] = " + host::quoted(S.StockShareBranch) +
                     "\r\n   AND [StockCode] = " + host::quoted(xStockCode));
    // A kit is only as available as its scarcest stock component; summing the components
    // would offer kits that cannot be built.
    bool counted = false;
    double kits = std::numeric_limits<double>::max();
    for (q.first(); !q.eof(); q.next()) {
        if (q.text("KitFixedCost") != "N") continue;
        double qty = q.field("KitQty").asFloat();
        double units = static_cast<double>(q.field("KitUnits").asInteger());
        double perKit = (qty == 0 ? 1 : qty) * (units == 0 ? 1 : units);
        double available = sk_GetAvailOnhandStock(S, q.text("KitStockCode"), xWH, xBranch, xCO);
        kits = std::min(kits, std::trunc(available / perKit));
        counted = true;
    }
    return counted ? kits : 0.0;
}

bool sk_IsKitComponent(host::Server& S, const std::string& xStockCode) {
    bool held = false;
    readReported(S, host::tableReadReport("STKKitMaster", "sk_IsKitComponent"), S.gData.vLoadQuery1,
                 "SELECT TOP 1 [StockCode] FROM STKKitMaster WITH (NOLOCK) WHERE [CO] = " + host::quoted(S.LoginCO) +
                     "   AND [Branch] = " + host::quoted(S.StockShareBranch) +
                     "   AND [KitStockCode] = " + host::quoted(xStockCode),
                 [&](db::Query& kits) { held = !kits.eof(); });
    return held;
}

double sk_CalcSalesOrderQty(host::Server& S, const std::string& xStockCode, const std::string& xWH,
                            bool xKitComponent) {
    // The open orders of the login company's debtor-share branch, and the warehouse asked for.
    const std::string openOrders =
        " ORDDetails T0 WITH (NOLOCK) INNER JOIN ORDHeader T1 WITH (NOLOCK)"
        "    ON T1.CO = T0.CO   AND T1.Branch = T0.Branch   AND T1.TxTp = T0.TxTp   AND T1.DocNo = T0.DocNo"
        "   AND T1.Status < " + host::quoted("8");
    const std::string lines = " WHERE T0.CO = " + host::quoted(S.LoginCO) + "   AND T0.Branch = " +
                              host::quoted(S.DebtorShareBranch) + "   AND T0.TxTp = " + host::quoted("DEBSOR");
    const std::string warehouse = os::trim(xWH).empty() ? "" : "   AND T0.WH = " + host::quoted(xWH);
    const std::string openQuantity = "(T0.Quantity - CASE WHEN T0.QtyInvoice > T0.Quantity  THEN T0.Quantity ELSE "
                                     "T0.QtyInvoice END)";
    // The item's code is tested before the warehouse: SQLite tests the terms its index leaves
    // in the order written, and most open lines are of other items.
    const std::string itself =
        "SELECT T0.StockCode, T0.LinkCode, T0.Units, T2.QtyDecimal, (SUM" + openQuantity + " * T0.Units) AS [QtyBalance] "
        " FROM" + openOrders +
        " INNER JOIN STKMaster T2 WITH (NOLOCK)    ON T2.CO = T0.CO   AND T2.Branch = T0.SourceBranch"
        "   AND T2.StockCode = T0.StockCode   AND T2.LinkCode = T0.LinkCode" + lines +
        "   AND T0.StockCode = " + host::quoted(xStockCode) + warehouse +
        " GROUP BY T0.StockCode, T0.LinkCode, T0.Units, T2.QtyDecimal";
    // Kit lines hold their components too: a kit line's open quantity in base units times
    // what one kit takes of the component (quantity times units, either 0 counting as 1), as
    // the order import counts an order's own kits. Without them each imported order would
    // overwrite the figure with one that lost the kits ordered before it.
    // The kits holding the item lead: an item no kit holds, most of them, costs one probe of
    // the component index, where the open lines leading walked every open line of the branch
    // again for each line an import writes (a component walks them once per kit holding it).
    // SQLite keeps a CROSS JOIN's left table outermost; SQL Server plans it as an inner join.
    const std::string inKits =
        "SELECT K.KitLinkCode, T2.QtyDecimal, SUM(" + openQuantity +
        " * CASE WHEN T0.Units <> 0 THEN T0.Units ELSE 1 END * CASE WHEN K.KitQty <> 0 THEN K.KitQty ELSE 1 END"
        " * CASE WHEN K.KitUnits <> 0 THEN K.KitUnits ELSE 1 END) AS [QtyBalance] "
        " FROM STKKitMaster K WITH (NOLOCK) CROSS JOIN" + openOrders +
        " INNER JOIN STKMaster T2 WITH (NOLOCK)    ON T2.CO = K.CO"
        "   AND T2.Branch = K.Branch   AND T2.StockCode = K.KitStockCode   AND T2.LinkCode = ISNULL(K.KitLinkCode, '')" +
        lines + "   AND T0.StockCode = K.StockCode   AND T0.StockType = " + host::quoted("K") + warehouse +
        "   AND K.CO = " + host::quoted(S.LoginCO) + "   AND K.Branch = " + host::quoted(S.StockShareBranch) +
        "   AND K.KitStockCode = " + host::quoted(xStockCode) + " GROUP BY K.KitLinkCode, T2.QtyDecimal";
    db::Query& q = S.gData.vLoadQuery1;
    double total = 0;
    // Each read is reported under the table it adds: the kit read joins the same order tables
    // the first read has just read, so what fails there is the kit table.
    const std::pair<std::string, const char*> reads[] = {{itself, "ORDDetails"}, {inKits, "STKKitMaster"}};
    for (const auto& [sql, table] : std::span(reads).first(xKitComponent ? 2 : 1))
        readReported(S, host::tableReadReport(table, "sk_CalcSalesOrderQty"), q, sql, [&](db::Query& groups) {
            for (groups.first(); !groups.eof(); groups.next())
                total += host::sfg_RoundTo(groups.field("QtyBalance").asFloat(),
                                           static_cast<int>(groups.field("QtyDecimal").asInteger()));
        });
    return total;
}

}  // namespace bees
