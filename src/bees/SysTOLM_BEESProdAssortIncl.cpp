/*
 * Gathers the branches and item keys a trigger covers and sends them to BEES as one payload that
 * includes or withdraws the items. The load runs first for both trigger types and fills zBranches
 * and zItems; if it fails, nothing is sent. The delete payload is just those two lists, and the
 * include payload is built on top of it by adding the delivery methods.
 */
#include "bees/SysTOLM_BEESProdAssortIncl.h"

#include <algorithm>

#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace bees {

bool TProductAssortIncl::Process() {
    bool ok = LoadAssortInclItems() &&
              runPaths({{"BEEPID", [this] { return SendAssortIncl(BuildAssortInclDeletePayload(), "DELETE"); }},
                        {"BEEPIA", [this] { return SendAssortIncl(BuildAssortInclPayload(), "POST"); }}});
    S.gData.vMstQuery1.close();
    return ok;
}

bool TProductAssortIncl::LoadAssortInclItems() {
    std::string sql = "SELECT [Branch], [StockCode], [LinkCode] FROM STKMaster WITH (NOLOCK)\r\n WHERE [CO] = " +
                      host::quoted(T.CO);
    // A filter of blanks counts as empty and is left out, so a trigger without a branch spans all
    // branches of the company.
    if (!os::trim(T.Branch).empty()) sql += "\r\n AND [Branch] = " + host::quoted(T.Branch);
    if (!os::trim(T.StockCode).empty()) sql += "\r\n AND [StockCode] = " + host::quoted(T.StockCode);
    if (!os::trim(T.LinkCode).empty()) sql += "\r\n AND [LinkCode] = " + host::quoted(T.LinkCode);
    sql += "\r\n AND [StockType] <> " + host::quoted("P");
    // A withdrawal reaches discontinued, non-beverage and disabled items as well.
    if (!typeIs("BEEPID"))
        sql += "\r\n   AND [Status] <> " + host::quoted("X") + "\r\n   AND [BeverageItem] = " + host::quoted("Y") +
               "\r\n   AND [IsEnabled] = " + host::quoted("Y");
    sql += "\r\n ORDER BY [StockCode], [LinkCode]";
    db::Query& q = S.gData.vMstQuery1;
    if (!readRows(q, sql, "No Items Linked Found for Product Assortment Inclusive.",
                  "SQL ERROR Getting Product Assortment Inclusive Data [STKMaster]:"))
        return false;
    for (q.first(); !q.eof(); q.next()) {
        std::string branch = q.text("Branch");
        // A branch is kept once, in order of first appearance, while each row adds its item key.
        // An item stocked at two branches therefore gives two branches and two key entries.
        if (std::find(zBranches.begin(), zBranches.end(), branch) == zBranches.end()) zBranches.push_back(branch);
        zItems.push_back(itemKey(q));
    }
    // The keys are all the payload needs: the rows go before it is built and sent.
    q.close();
    return true;
}

Json TProductAssortIncl::BuildAssortInclDeletePayload() {
    Json payload;
    payload["deliveryCenterIds"] = zBranches;
    // The items are moved out of the member, so a payload can be built only once per load; the
    // branches are copied.
    payload["vendorItemIds"] = std::move(zItems);
    return payload;
}

Json TProductAssortIncl::BuildAssortInclPayload() {
    Json payload = BuildAssortInclDeletePayload();
    payload["itemAttribute"]["deliveryMethods"] = {"PICKUP", "STANDARD"};
    return payload;
}

bool TProductAssortIncl::SendAssortIncl(const Json& payload, const std::string& mode) {
    const std::string token = "Failed to Generate Access Token for Product Assortment Inclusion: ";
    if (mode == "DELETE")
        return send({RelayOp::DeleteProdAssortIncl, token, "Product Assortment Inclusion Deletion Failed: "}, payload);
    return send({RelayOp::CreateProdAssortIncl, token, "Product Assortment Inclusion Creation Failed: "}, payload);
}

}  // namespace bees
