/*
 * Reports stock quantities for the items a push row selects, or withdraws those items.
 * LoadInventoryItems puts the selected STKMaster rows into the shared query vMstQuery1, and one of
 * two builders walks them into a payload and sends it through SendInventory. The builders depend
 * on a successful load, which the && in Process ensures. One unreadable quantity abandons the
 * whole payload.
 */
#include "bees/SysTOLM_BEESInventory.h"

#include <cmath>
#include <cstdint>

#include "bees/SysSTK.h"
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace bees::inventory {

namespace {

const SendStep CreateStep{RelayOp::CreateInventory, "Failed to Generate Access Token for Inventory: ",
                          "Inventory Create/Update Failed: "};
const SendStep DeleteStep{RelayOp::DeleteInventory, "Failed to Generate Access Token for Inventory: ",
                          "Inventory Deletion Failed: "};

// BEES takes whole units and no negative stock: an oversold item shows as none left.
std::int64_t wholeQuantity(double q) {
    double t = std::trunc(q);
    // Written as !(t > 0) so that NaN also gives 0; 7.9 becomes 7, while 0.6 and -3.5 give 0.
    if (!(t > 0)) return 0;
    // Converting a double beyond the int64 range is undefined in C++, so values from 9.2e18, just
    // under the limit of about 9.22e18, are capped first.
    if (t >= 9.2e18) return INT64_MAX;
    return static_cast<std::int64_t>(t);
}

}  // namespace

bool TInventory::Process() {
    bool ok = LoadInventoryItems() && runPaths({{"BEEIND", [this] { return BuildInventoryDeletePayload(); }},
                                                {"BEEINA", [this] { return BuildInventoryPayload(); }}});
    S.gData.vMstQuery1.close();
    return ok;
}

bool TInventory::LoadInventoryItems() {
    std::string sql = "SELECT DISTINCT [Branch], [StockCode], [StockType]\r\n  FROM STKMaster\r\n WHERE CO = " +
                      host::quoted(T.CO);
    // A blank branch or stock code widens the selection: with both blank the row covers the whole
    // company.
    if (!os::trim(T.Branch).empty()) sql += "\r\n AND [Branch] = " + host::quoted(T.Branch);
    if (!os::trim(T.StockCode).empty()) sql += "\r\n AND [StockCode] = " + host::quoted(T.StockCode);
    // In SQL a NULL is neither equal nor unequal to C, so rows without a stock type drop out as
    // well.
    sql += "\r\n AND [StockType] <> " + host::quoted("C");
    // A delete also withdraws discontinued items; a create leaves them out.
    if (!typeIs("BEEIND")) sql += "\r\n AND [Status] <> " + host::quoted("X");
    sql += "\r\n ORDER BY [Branch], [StockCode], [StockType]";
    return readRows(S.gData.vMstQuery1, sql, "No Items Found to Create Inventory Payload.",
                    "SQL Error Getting Inventory Data [STKMaster]:");
}

bool TInventory::BuildInventoryDeletePayload() {
    db::Query& q = S.gData.vMstQuery1;
    // Each row adds one entry to both arrays, so the same index in the two refers to the same row.
    Json branches = Json::array(), ids = Json::array();
    for (q.first(); !q.eof(); q.next()) {
        branches.push_back(q.text("Branch"));
        ids.push_back(q.text("StockCode"));
    }
    q.close();  // the rows are in the payload now
    Json payload;
    payload["deliveryCenterIds"] = std::move(branches);
    payload["vendorItemIds"] = std::move(ids);
    return SendInventory(payload, "DELETE");
}

bool TInventory::BuildInventoryPayload() {
    db::Query& q = S.gData.vMstQuery1;
    Json branches = Json::array(), inventories = Json::array();
    for (q.first(); !q.eof(); q.next()) {
        const std::string code = q.text("StockCode");
        double available = 0;
        // A quantity that cannot be read is never sent as a number: the row fails naming the item.
        try {
            // The stock functions run while q is still on its row, so they must not reuse
            // vMstQuery1. For type K the kit figure replaces the first one.
            available = sk_GetAvailOnhandStock(S, code, "", "", "");
            if (q.text("StockType") == "K") available = sk_GetKitOnhandStock(S, code, "", "", "");
        } catch (const std::exception& e) {
            return fail("Failed to read the available quantity of item " + code + ": " + e.what());
        }
        branches.push_back(q.text("Branch"));
        Json row;
        row["vendorItemId"] = code;
        row["quantity"] = wholeQuantity(available);
        row["itemType"] = "SKU";
        row["isSimpleInventory"] = false;
        inventories.push_back(std::move(row));
    }
    q.close();  // the rows are in the payload now
    Json payload;
    payload["deliveryCenterIds"] = std::move(branches);
    payload["inventories"] = std::move(inventories);
    return SendInventory(payload, "POST");
}

bool TInventory::SendInventory(const Json& payload, const std::string& mode) {
    return send(mode == "DELETE" ? DeleteStep : CreateStep, payload);
}

}  // namespace bees::inventory
