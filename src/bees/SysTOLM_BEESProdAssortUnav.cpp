/*
 * Reads the accounts and the items of one assortment from two tables and posts or deletes them as
 * one payload. The load comes before the trigger type is looked at, because both types need the
 * same lists, and a failed read stops the push before anything is sent. The rows are copied into
 * zAccounts and zItems, which the payload is built from.
 */
#include "bees/SysTOLM_BEESProdAssortUnav.h"

#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"

namespace bees {

bool TProductAssortUnav::Process() {
    bool ok = LoadAssortUnavailable() &&
              runPaths({{"BEEPUD", [this] { return SendAssortUnav(BuildAssortUnavDeletePayload(), "DELETE"); }},
                        {"BEEPUA", [this] { return SendAssortUnav(BuildAssortUnavPayload(), "POST"); }}});
    S.gData.vMstQuery1.close();
    S.gData.vMstQuery2.close();
    return ok;
}

bool TProductAssortUnav::LoadAssortUnavailable() {
    // Both tables share this key, and its three conditions are present even when a value is empty:
    // an empty branch matches only rows with an empty branch, not all of them.
    const std::string filter = "\r\n WHERE [CO] = " + host::quoted(T.CO) + "\r\n   AND [Branch] = " + host::quoted(T.Branch) +
                               "\r\n   AND [AssortmentNo] = " + host::quoted(T.DocNo);
    db::Query& accounts = S.gData.vMstQuery1;
    if (!readRows(accounts, "SELECT  * FROM STKAssortUnavailDeb WITH (NOLOCK)" + filter,
                  "No Account Linked Product Assortment Unavailable.",
                  "SQL ERROR Getting Product Assortment Unavailable Accounts Data [STKAssortUnavailDeb]:"))
        return false;
    db::Query& items = S.gData.vMstQuery2;
    if (!readRows(items, "SELECT * FROM STKAssortUnavailDet WITH (NOLOCK)" + filter,
                  "No Items Linked Product Assortment Unavailable.",
                  "SQL ERROR Getting Product Assortment Unavailable Items Data [STKAssortUnavailDet]:"))
        return false;
    // Copying starts only once both reads have succeeded, so a failure leaves no half-filled pair
    // of lists.
    for (accounts.first(); !accounts.eof(); accounts.next()) zAccounts.push_back(accounts.text("Account"));
    for (items.first(); !items.eof(); items.next()) zItems.push_back(itemKey(items));
    return true;
}

Json TProductAssortUnav::BuildAssortUnavPayload() const {
    Json payload;
    payload["deliveryCenterId"] = T.Branch;
    // Accounts and items are separate lists, not pairs: two accounts and three items send two and
    // three entries.
    payload["vendorAccountIds"] = zAccounts;
    payload["vendorItemIds"] = zItems;
    return payload;
}

bool TProductAssortUnav::SendAssortUnav(const Json& payload, const std::string& mode) {
    const std::string token = "Failed to Generate Access Token for Product Assortment Unavailable: ";
    if (mode == "DELETE")
        return send({RelayOp::DeleteProdAssortUnavailable, token, "Product Assortment Unavailable Deletion Failed: "},
                    payload);
    return send({RelayOp::CreateProdAssortUnavailable, token, "Product Assortment Unavailable Creation Failed: "},
                payload);
}

}  // namespace bees
