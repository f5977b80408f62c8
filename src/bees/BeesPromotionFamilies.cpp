/*
 * Sends promotions and deals to BEES for one trigger row. Each Process first reads the store, then
 * runPaths picks the delete or the create path by the row's code, and send relays the payload
 * built for it. The promotion builders walk the rows of the still open query. The deal loaders
 * copy their rows into zDeals and the target fields, and the deal builders work from those alone.
 * A failed read ends the work before anything is sent, and the queries are closed on success and
 * failure alike.
 */
#include "bees/BeesPromotionFamilies.h"

#include <algorithm>

#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace bees {

namespace {

// A promotion number as BEES knows it: as stored, or written as a whole number.
Json promotionId(const db::Query& q, const char* key, bool numbered) {
    // The delete and the create payload both take the id from here, so a promotion is deleted
    // under the same text it was created with.
    if (numbered) return os::formatInteger(q.field(key).asInteger());
    return q.text(key);
}

// Record 57 becomes "DEAL57". Deletes find a deal by this text, so a changed prefix would no
// longer match the deals already sent.
std::string dealId(long long recId) { return "DEAL" + os::formatInteger(recId); }

}  // namespace

// --- promotions -------------------------------------------------------------------------

bool TPromotionPush::Process() {
    // The && keeps a failed load from reaching runPaths, so the message the load left in ReturnMsg
    // stands. Each payload is built inside its lambda, so only the path that matches the row's
    // code builds one.
    bool ok = LoadPromotions() &&
              runPaths({{K.deleteCode, [this] {
                             return send({RelayOp::DeletePromotions, K.deleteToken, K.deleteFailure},
                                         BuildPromotionsDeletePayload());
                         }},
                        {K.createCode, [this] {
                             return send({RelayOp::CreatePromotions, K.createToken, K.createFailure},
                                         BuildPromotionsPayload());
                         }}});
    // The close has to follow runPaths, because the builders read their rows straight from this
    // query.
    S.gData.vMstQuery1.close();
    return ok;
}

bool TPromotionPush::LoadPromotions() {
    std::string sql = std::string("SELECT * FROM ") + K.header + " WITH (NOLOCK)\r\n WHERE [CO] = " +
                      host::quoted(T.CO) + "\r\n   AND [Branch] = " + host::quoted(T.Branch);
    // An empty DocNo drops the filter, so one payload then covers every promotion of the company
    // and branch, for a delete as well as for a create.
    if (!T.DocNo.empty()) sql += std::string("\r\n AND [") + K.key + "] = " + host::quoted(T.DocNo);
    return readRows(S.gData.vMstQuery1, sql, K.noRow, K.readError);
}

Json TPromotionPush::BuildPromotionsDeletePayload() {
    Json ids = Json::array();
    db::Query& q = S.gData.vMstQuery1;
    for (q.first(); !q.eof(); q.next()) ids.push_back(promotionId(q, K.key, K.numberedId));
    Json payload;
    payload["vendorPromotionIds"] = ids;
    return payload;
}

Json TPromotionPush::BuildPromotionsPayload() {
    Json promotions = Json::array();
    db::Query& q = S.gData.vMstQuery1;
    for (q.first(); !q.eof(); q.next()) {
        const std::string description = q.text("Description");
        Json p;
        p["vendorPromotionId"] = promotionId(q, K.key, K.numberedId);
        p["title"] = description;
        // The title is sent even when it is empty; the description is left out instead.
        if (!description.empty()) p["description"] = description;
        p["type"] = "DISCOUNT";
        // The columns give the days and the times are set here: the period opens one second into
        // FromDate and runs to the last second of ToDate, so the final day counts.
        p["startDate"] = host::sfg_ISODateTimeUTC(q.text("FromDate"), "00:00:01");
        p["endDate"] = host::sfg_ISODateTimeUTC(q.text("ToDate"), "23:59:59");
        promotions.push_back(p);
    }
    return promotions;
}

// --- deals ------------------------------------------------------------------------------

bool TDealPush::Process() {
    // The loaders append to zDeals and zTargetIds and nothing empties them, so an object serves
    // one Process call; a second would send the first call's deals again.
    bool ok = LoadDeals() &&
              runPaths({{K.deleteCode, [this] {
                             return send({RelayOp::DeleteDeals, K.token, K.deleteFailure}, BuildDealsDeletePayload());
                         }},
                        {K.createCode, [this] {
                             return send({RelayOp::CreateDeals, K.token, K.createFailure}, BuildDealsPayload());
                         }}});
    S.gData.vMstQuery1.close();
    S.gData.vMstQuery2.close();
    S.gData.vDebMstQuery.close();
    return ok;
}

bool TDealPush::LoadDeals() {
    // The variant header is read only to see that it exists, which gives a missing promotion its
    // own message. Its dates reach the deals through the join in LoadLines.
    if (K.variant) {
        const std::string sql = "SELECT * FROM STKVarPromHdr\r\n WHERE [CO] = " + host::quoted(T.CO) +
                                "\r\n   AND [Branch] = " + host::quoted(T.Branch) +
                                "\r\n   AND [VarPromNo] = " + host::quoted(T.DocNo);
        if (!readRows(S.gData.vMstQuery1, sql, "No Variant Promotions Found to Create Deals Payload.",
                      "SQL Error Getting Variant Promotions Data [STKVarPromHdr]: "))
            return false;
    }
    return LoadLines() && LoadAccounts();
}

bool TDealPush::LoadLines() {
    // These terms sit in an inner join, so a line whose item is not an enabled beverage item drops
    // out. If that leaves no line, the read counts as having found none.
    const std::string beverage = "\r\n   AND T2.BeverageItem = " + host::quoted("Y") +
                                 "\r\n   AND T2.IsEnabled = " + host::quoted("Y");
    std::string sql;
    if (K.variant) {
        // The join goes by variant code, so one promotion line comes back once for each matching
        // item in STKMaster, with the same RecID each time. The loop below folds those rows
        // together.
        sql = "SELECT T0.*, T1.FromDate, T1.ToDate, T2.StockCode, T2.LinkCode\r\n  FROM STKVarPromDet T0\r\n"
              " INNER JOIN STKVarPromHdr T1\r\n    ON T1.CO = T0.CO\r\n   AND T1.Branch = T0.Branch\r\n"
              "   AND T1.VarPromNo = T0.VarPromNo\r\n INNER JOIN STKMaster T2\r\n    ON T2.CO = T0.CO\r\n"
              "   AND T2.Branch = T0.Branch\r\n   AND T2.Variant = T0.VariantCode" +
              beverage + "\r\n WHERE T0.CO = " + host::quoted(T.CO) + "\r\n   AND T0.Branch = " +
              host::quoted(T.Branch) + "\r\n   AND T0.VarPromNo = " + host::quoted(T.DocNo);
        // For a variant promotion the trigger row's StockCode is compared with the variant code,
        // not with an item's stock code.
        if (!T.StockCode.empty()) sql += "\r\n AND T0.VariantCode = " + host::quoted(T.StockCode);
    } else {
        // A standard line names its item by stock code and link code together, and both must match
        // in STKMaster.
        sql = "SELECT T0.*, T1.FromDate, T1.ToDate, T2.StockCode, T2.LinkCode\r\n  FROM STKCPRDet T0\r\n"
              " INNER JOIN STKCPRHdr T1\r\n    ON T1.CO = T0.CO\r\n   AND T1.Branch = T0.Branch\r\n"
              "   AND T1.CPRNo = T0.CPRNo\r\n INNER JOIN STKMaster T2\r\n    ON T2.CO = T0.CO\r\n"
              "   AND T2.Branch = T0.Branch\r\n   AND T2.StockCode = T0.StockCode\r\n"
              "   AND T2.LinkCode = T0.LinkCode" +
              beverage + "\r\n WHERE T0.CO = " + host::quoted(T.CO) + "\r\n   AND T0.Branch = " +
              host::quoted(T.Branch) + "\r\n   AND T0.CPRNo = " + host::quoted(T.DocNo);
        if (!T.StockCode.empty()) sql += "\r\n AND T0.StockCode = " + host::quoted(T.StockCode);
        if (!T.LinkCode.empty()) sql += "\r\n AND T0.LinkCode = " + host::quoted(T.LinkCode);
    }
    db::Query& q = K.variant ? S.gData.vMstQuery2 : S.gData.vMstQuery1;
    if (!readRows(q, sql, K.noLines, K.linesError)) return false;
    // An exception while the rows are being read becomes an ordinary failure of the trigger row,
    // and the deals gathered so far are not sent.
    try {
        for (q.first(); !q.eof(); q.next()) {
            const long long recId = q.field("RecID").asInteger();
            // The items of one variant line are one deal: BEES keeps one deal per id.
            if (K.variant) {
                // Rows with RecID 7, 7 and 9 give two deals, the first with two items. Later rows
                // add only their item key; dates, quantities and discount stay those of the first
                // row.
                auto same = std::find_if(zDeals.begin(), zDeals.end(), [&](const Deal& d) { return d.recId == recId; });
                if (same != zDeals.end()) {
                    same->items.push_back(itemKey(q));
                    continue;
                }
            }
            Deal d;
            d.recId = recId;
            d.promotionId = K.variant ? os::formatInteger(q.field(K.key).asInteger()) : q.text(K.key);
            d.fromDate = q.text("FromDate");
            d.toDate = q.text("ToDate");
            d.items.push_back(itemKey(q));
            d.fromQty = q.field("FromQty").asFloat();
            d.toQty = q.field("ToQty").asFloat();
            d.discount = host::sfg_RoundTo(q.field(K.variant ? "Excl" : "PriceExcl").asFloat(), 2);
            // Variant deals keep an empty freeItem, which is what makes dealObject leave out their
            // free goods.
            if (!K.variant) {
                const std::string freeStock = q.text("FreeStockCode");
                // The stock code comes first here and the link code only fills in for it, the
                // reverse of the order in itemKey.
                d.freeItem = freeStock.empty() ? q.text("FreeLinkCode") : freeStock;
                d.freePer = q.field("FreePer").asFloat();
                d.freeQty = q.field("FreeQty").asFloat();
            }
            zDeals.push_back(std::move(d));
        }
    } catch (const std::exception& e) {
        return fail(K.linesError + std::string(e.what()));
    }
    return true;
}

bool TDealPush::LoadAccounts() {
    const std::string sql = std::string("SELECT [Account] FROM ") + K.accountsTable + "\r\n WHERE [CO] = " +
                            host::quoted(T.CO) + "\r\n   AND [Branch] = " + host::quoted(T.Branch) + "\r\n   AND [" +
                            K.key + "] = " + host::quoted(T.DocNo);
    db::Query& q = S.gData.vDebMstQuery;
    if (!readRows(q, sql, "", K.accountsError)) return false;
    // Accounts A1 and A2 give type ACCOUNT with those two ids; no accounts give DELIVERY_CENTER
    // with the branch as the only id. The test must come before the walk, which itself leaves the
    // query at its end.
    zTargetType = q.eof() ? "DELIVERY_CENTER" : "ACCOUNT";
    if (q.eof()) zTargetIds.push_back(T.Branch);
    for (q.first(); !q.eof(); q.next()) zTargetIds.push_back(q.text("Account"));
    return true;
}

Json TDealPush::BuildDealsDeletePayload() const {
    Json payload;
    payload["type"] = zTargetType;
    payload["ids"] = zTargetIds;
    payload["vendorDealIds"] = Json::array();
    // The ids come from the merged deals, so a variant line with several items is deleted by one
    // id, just as it was created.
    for (const Deal& d : zDeals) payload["vendorDealIds"].push_back(dealId(d.recId));
    return payload;
}

Json TDealPush::BuildDealsPayload() const {
    Json payload;
    payload["type"] = zTargetType;
    payload["ids"] = zTargetIds;
    payload["deals"] = Json::array();
    for (const Deal& d : zDeals) payload["deals"].push_back(dealObject(d));
    return payload;
}

Json TDealPush::dealObject(const Deal& d) const {
    Json o;
    o["vendorDealId"] = dealId(d.recId);
    o["vendorPromotionId"] = d.promotionId;
    o["accumulationType"] = "ADD";
    o["type"] = "SPECIAL_OFFERS";
    o["priority"] = 1;
    o["level"] = 0;
    o["enforced"] = false;
    o["enableVariantGroupingAndConversion"] = K.variant;
    o["hiddenOnBrowse"] = false;
    o["hiddenOnDeals"] = false;
    Json& conditions = o["conditions"];
    conditions["paymentMethod"] = "CASH";
    conditions["simulationDateTime"]["startDateTime"] = host::sfg_ISODateTimeUTC(d.fromDate, "00:00:01");
    conditions["simulationDateTime"]["endDateTime"] = host::sfg_ISODateTimeUTC(d.toDate, "23:59:59");
    conditions["lineItem"]["vendorItemIds"] = d.items;
    conditions["lineItem"]["minimumQuantity"] = d.fromQty;
    conditions["lineItem"]["sharedMinimumQuantity"] = !K.variant;
    conditions["lineItem"]["crossDiscount"] = !K.variant;
    Json& output = o["output"];
    output["lineItemDiscount"]["vendorItemIds"] = d.items;
    output["lineItemDiscount"]["type"] = "@";
    output["lineItemDiscount"]["discount"] = d.discount;
    // Cut, not rounded: a ToQty of 12.9 is sent as 12. The minimum quantity above keeps its
    // fraction.
    output["lineItemDiscount"]["maxQuantity"] = wholeNumber(d.toQty);
    if (!d.freeItem.empty()) {
        Json item;
        item["vendorItems"] = Json::array({Json{{"vendorItemId", d.freeItem}}});
        item["quantity"] = wholeNumber(d.freeQty);
        // FreePer 10 with FreeQty 1 gives a proportion of 10 and an item quantity of 1.
        output["freeGoods"]["proportion"] = wholeNumber(d.freePer);
        output["freeGoods"]["partial"] = false;
        output["freeGoods"]["items"] = Json::array({item});
    }
    return o;
}

}  // namespace bees
