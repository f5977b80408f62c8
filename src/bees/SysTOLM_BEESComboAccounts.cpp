/*
 * Offers a branch's combos to its BEES accounts, changes them, or takes them away, depending on
 * the transaction type. LoadComboAccounts first copies the combos and the account numbers into
 * zCombos and zAccounts, and each builder works from those lists rather than from the open
 * cursors. Only the create reads further, fetching the items of one combo at a time through
 * vMstQuery2. The lists are appended to and not cleared here, so a second Process on the same
 * object would start with the earlier entries.
 */
#include "bees/SysTOLM_BEESComboAccounts.h"

#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace bees {

namespace {
const char* const ComboToken = "Failed to Generate Combo Accounts Bearer Token: ";
const char* const ItemsError = "SQL ERROR Getting Combo Items [STKComboDet]: ";
}  // namespace

// A failed load skips the builders, but the three shared queries are closed either way.
bool TComboAccounts::Process() {
    bool ok = LoadComboAccounts() &&
              runPaths({{"BEECXD", [this] { return SendComboAccounts(BuildComboAccountsDeletePayload(), "DELETE"); }},
                        {"BEECXU", [this] { return SendComboAccounts(BuildComboAccountsUpdatePayload(), "PATCH"); }},
                        {"BEECXA", [this] { return BuildCombosPayload(); }}});
    S.gData.vMstQuery1.close();
    S.gData.vMstQuery2.close();
    S.gData.vDebMstQuery.close();
    return ok;
}

// Combos are read under the row's own branch and debtors under the debtor share branch, and the
// two can differ. Success means that both lists were filled.
bool TComboAccounts::LoadComboAccounts() {
    std::string sql = "SELECT * FROM STKComboHdr WITH (NOLOCK)\r\n WHERE [CO] = " + host::quoted(T.CO) +
                      "\r\n   AND [Branch] = " + host::quoted(T.Branch);
    // The row's StockCode carries a combo number here; blank takes all combos of the branch.
    if (!os::trim(T.StockCode).empty()) sql += "\r\n   AND [ComboNo] = " + host::quoted(T.StockCode);
    db::Query& combos = S.gData.vMstQuery1;
    if (!readRows(combos, sql, "No Combo Promotions Found to Create Combo Accounts Payload.",
                  "SQL Error Getting Combo Accounts Data [STKComboHdr]: "))
        return false;
    // Reading the numeric columns can throw after the query itself has succeeded, so such a
    // failure is reported with the same text as a failed read.
    try {
        for (combos.first(); !combos.eof(); combos.next())
            zCombos.push_back({combos.text("ComboNo"), combos.text("Description"), combos.text("FromDate"),
                               combos.text("ToDate"), combos.field("MaxCust").asFloat(),
                               combos.field("DefSellExcl").asFloat(), combos.field("SellExcl").asFloat()});
    } catch (const std::exception& e) {
        return fail(std::string("SQL Error Getting Combo Accounts Data [STKComboHdr]: ") + e.what());
    }

    sql = "SELECT DISTINCT [Account] FROM DEBMaster\r\n WHERE [CO] = " + host::quoted(T.CO) + "\r\n   AND [Branch] = " +
          host::quoted(S.DebtorShareBranch);
    if (!os::trim(T.Account).empty()) sql += "\r\n AND [Account] = " + host::quoted(T.Account);
    // The flag is required for all three types, the removal included, so an account whose flag is
    // no longer "Y" is not in the list.
    sql += "\r\n   AND [BEESInd] = " + host::quoted("Y");
    db::Query& accounts = S.gData.vDebMstQuery;
    if (!readRows(accounts, sql, "No Debtor Accounts Found to Create Combo Accounts Payload.",
                  "SQL Error Getting Combo Accounts Vendor Data [DEBMaster]: "))
        return false;
    for (accounts.first(); !accounts.eof(); accounts.next()) zAccounts.push_back(accounts.text("Account"));
    return true;
}

// One entry carries both lists: with 3 accounts and 2 combos it holds 3 account ids and 2 combo
// ids, where the update payload would hold 6 separate objects.
Json TComboAccounts::BuildComboAccountsDeletePayload() const {
    Json entry;
    entry["vendorAccountIds"] = zAccounts;
    entry["vendorComboIds"] = Json::array();
    for (const Combo& c : zCombos) entry["vendorComboIds"].push_back(c.no);
    return Json::array({entry});
}

// One object per account and combo, so a branch-wide update reaches every combo, not only
// the first one read.
Json TComboAccounts::BuildComboAccountsUpdatePayload() const {
    Json payload = Json::array();
    for (const std::string& account : zAccounts)
        for (const Combo& c : zCombos) {
            Json o;
            o["vendorAccountId"] = account;
            o["vendorComboId"] = c.no;
            o["title"] = c.description;
            o["description"] = c.description;
            o["enabled"] = false;
            // The times stretch the promotion from the start of its first day to the end of its
            // last, so the closing date still counts.
            o["startDate"] = host::sfg_ISODateTimeUTC(c.fromDate, "00:00:01");
            o["endDate"] = host::sfg_ISODateTimeUTC(c.toDate, "23:59:59");
            // The update sends the branch as an array under a plural key, while the create sends
            // it as plain text under the singular one.
            o["virtualDeliveryCenters"] = Json::array({T.Branch});
            o["defaultLanguage"] = "en-ZA";
            payload.push_back(o);
        }
    return payload;
}

// Builds one object with the account numbers once and all combos beside them. A bad date or a
// failed item read in one combo returns before the send, so no part of the batch goes out.
bool TComboAccounts::BuildCombosPayload() {
    Json payload;
    payload["vendorAccountIds"] = zAccounts;
    payload["combos"] = Json::array();
    for (const Combo& c : zCombos) {
        Json o;
        o["vendorComboId"] = c.no;
        o["title"] = c.description;
        o["type"] = "D";
        o["description"] = c.description;
        o["enabled"] = false;
        std::string start, end;
        // The label passed along names the column and the combo. A bad start date ends the test
        // before the end date is looked at.
        if (!offsetDateTime(c.fromDate, "00:00:01", "FromDate of combo " + c.no, start) ||
            !offsetDateTime(c.toDate, "23:59:59", "ToDate of combo " + c.no, end))
            return false;
        o["startDate"] = start;
        o["endDate"] = end;
        if (!BuildComboItems(c.no, o)) return false;
        // The table has one maximum per customer, and it serves as both the daily and the monthly
        // limit.
        const int limit = wholeNumber(c.maxCust);
        o["limit"] = {{"daily", limit}, {"monthly", limit}};
        o["featured"] = 1;
        o["defaultLanguage"] = "en-ZA";
        o["consumedLimit"] = {{"daily", limit}, {"monthly", limit}};
        o["originalPrice"] = host::sfg_RoundTo(c.defSellExcl, 2);
        o["price"] = host::sfg_RoundTo(c.sellExcl, 2);
        // The percentage comes from the unrounded prices: 200 reduced to 150 gives 50 / 200 * 100
        // = 25. A zero normal price gives 0 instead of a division by zero, and a selling price
        // above the normal one gives a negative figure.
        o["discountPercentOff"] = c.defSellExcl == 0 ? 0.0 : (c.defSellExcl - c.sellExcl) / c.defSellExcl * 100;
        o["score"] = 0;
        o["virtualDeliveryCenter"] = T.Branch;
        payload["combos"].push_back(o);
    }
    return SendCombosCreate(payload);
}

// Adds the items of one combo to its object. The join brings in the container of each stock line,
// and being an inner join it drops combo lines without a matching STKMaster row.
bool TComboAccounts::BuildComboItems(const std::string& comboNo, Json& combo) {
    const std::string sql = "SELECT T0.*, T1.ContainerID FROM STKComboDet T0\r\n INNER JOIN STKMaster T1\r\n"
                            "    ON T0.CO = T1.CO\r\n   AND T0.Branch = T1.Branch\r\n"
                            "   AND T0.StockCode = T1.StockCode\r\n   AND T0.LinkCode = T1.LinkCode\r\n"
                            " WHERE T0.CO = " + host::quoted(T.CO) + "\r\n   AND T0.Branch = " + host::quoted(T.Branch) +
                            "\r\n   AND T0.ComboNo = " + host::quoted(comboNo);
    db::Query& q = S.gData.vMstQuery2;
    if (!readRows(q, sql, "", ItemsError)) return false;
    // A combo without lines is still sent, but has no "items" key.
    if (q.eof()) return true;
    Json items = Json::array();
    try {
        for (q.first(); !q.eof(); q.next()) {
            Json item;
            item["vendorItemId"] = itemKey(q);
            item["price"] = host::sfg_RoundTo(q.field("SellExcl").asFloat(), 2);
            item["quantity"] = q.field("Quantity").asFloat();
            // A container that cannot be read is not taken as one that is not returnable.
            std::string unread;
            // The answer is left in the shared WorkBool[1], which means something only when a
            // container was found; hence the test of found before it is read.
            const bool found = readContainer(q.text("ContainerID"), q.text("StockCode"), " in combo " + comboNo, unread);
            if (!unread.empty()) return fail(unread);
            item["returnable"] = found && S.Work.WorkBool[1];
            items.push_back(item);
        }
    } catch (const std::exception& e) {
        // Items are collected in a local array, so combo is untouched when a line fails.
        return fail(ItemsError + std::string(e.what()));
    }
    combo["items"] = items;
    return true;
}

bool TComboAccounts::SendCombosCreate(const Json& payload) {
    return send({RelayOp::CreateCombosAccounts, ComboToken, "Combos Accounts Post: "}, payload);
}

// Modes other than "DELETE" are sent as a patch.
bool TComboAccounts::SendComboAccounts(const Json& payload, const std::string& mode) {
    if (mode == "DELETE")
        return send({RelayOp::DeleteCombosAccounts, ComboToken, "Combos Accounts Disassociation Failed: "}, payload);
    return send({RelayOp::UpdateCombosAccounts, ComboToken, "Combos Accounts Patch Failed: "}, payload);
}

}  // namespace bees
