/*
 * Turns one trigger record into BEES price traffic, along a create path or a delete path chosen by
 * trigger type. The create path walks price rows on vMstQuery1, takes each qualifying price code
 * once, rereads that list on vMstQuery2 and sends it. The delete path loads codes and items into
 * the same two queries and sends a single payload. Both end in SendPrices, which builds up the
 * request log in T.APIRequest. The queries belong to the server, so Process closes them after
 * either path.
 */
#include "bees/SysTOLM_BEESPrices.h"

#include <set>

#include "bees/BeesJson.h"
#include "host/config/SysParameters.h"
#include "host/login/SysLoadData.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"

namespace bees::prices {

namespace {

const SendStep CreateStep{RelayOp::CreatePrice, "Failed to Generate Access Token for Prices: ", "Price PUT Failed: "};
const SendStep DeleteStep{RelayOp::DeletePrice, "Failed to Generate Access Token for Prices: ",
                          "Price Delete Failed: "};

const char* const PriceReadError = "SQL Error Getting Prices [STKPrice]:";
const char* const NoPrices = "No Items Found to Create Price Payload.";

// The join of a price row with its item; select is the column list for the read.
std::string priceSql(const std::string& select, const host::TriggerRecord& T) {
    // The text ends inside the WHERE clause, so callers can append further AND conditions and then
    // ORDER BY. In SQL a NULL StockType or Status fails the <> test too, so such items drop out
    // along with types P and status X.
    std::string sql = select +
                      "\r\n  FROM STKPrice T0\r\n INNER JOIN STKMaster T1\r\n    ON T0.CO = T1.CO\r\n"
                      "   AND T0.Branch = T1.Branch\r\n   AND T0.StockCode = T1.StockCode\r\n"
                      "   AND T0.LinkCode = T1.LinkCode\r\n   AND T1.StockType <> " +
                      host::quoted("P") + "\r\n AND T1.Status <> " + host::quoted("X") + "\r\n AND T1.IsEnabled = " +
                      host::quoted("Y") + "\r\n WHERE T0.CO = " + host::quoted(T.CO) +
                      "\r\n   AND T0.Branch = " + host::quoted(T.Branch);
    // An empty code adds no condition: a trigger holding only CO and Branch covers the whole
    // branch.
    if (!T.StockCode.empty()) sql += "\r\n AND T0.StockCode = " + host::quoted(T.StockCode);
    if (!T.LinkCode.empty()) sql += "\r\n AND T0.LinkCode = " + host::quoted(T.LinkCode);
    return sql;
}

}  // namespace

bool TPrices::Process() {
    T.APIRequest.clear();
    // The row's message is this push's own: a push that sends nothing must not pass on the
    // text the row held when it was claimed.
    T.ReturnMsg.clear();
    // The delete path sets no price code, so clearing it here keeps a code from an earlier create
    // push out of the delete log entry.
    sPriceCode.clear();
    bool ok = runPaths({{"BEEPRD", [this] { return BuildPricesDeletePayload(); }},
                        {"BEEPRA", [this] { return LoadItemPrices() && BuildPricesPayload(); }}});
    S.gData.vMstQuery1.close();
    S.gData.vMstQuery2.close();
    return ok;
}

// --- create -------------------------------------------------------------------------------

bool TPrices::LoadItemPrices() {
    std::string sql =
        priceSql("SELECT T0.*, T1.ContainerID, T1.PackageID, T1.PalletQuantity, T1.LastCostExcl, T1.AvgCostExcl ", T);
    if (!T.PriceCode.empty()) sql += "\r\n AND T0.PriceCode = " + host::quoted(T.PriceCode);
    sql += "\r\n ORDER BY T0.StockCode, T0.LinkCode";
    return readRows(S.gData.vMstQuery1, sql, NoPrices, PriceReadError);
}

// False means the read failed; a read that succeeds without rows returns true with found set to
// false, so the caller can pass over that list. The trigger's StockCode and LinkCode still narrow
// the result through priceSql.
bool TPrices::LoadPriceCodeItems(const std::string& priceCode, bool& found) {
    std::string sql = priceSql(
        "SELECT T0.*, T1.VATCode, T1.ContainerID, T1.PackageID, T1.PalletQuantity,\r\n T1.LastCostExcl, T1.AvgCostExcl",
        T);
    sql += "\r\n AND T0.PriceCode = " + host::quoted(priceCode) + "\r\n ORDER BY T0.StockCode, T0.LinkCode";
    if (!readRows(S.gData.vMstQuery2, sql, "", PriceReadError)) return false;
    found = !S.gData.vMstQuery2.eof();
    return true;
}

bool TPrices::BuildPricesPayload() {
    db::Query& outer = S.gData.vMstQuery1;
    db::Query& inner = S.gData.vMstQuery2;
    const bool averageCost = S.CompanyParams[3] == "A";
    // A list goes to BEES whole, so one PUT per list and row carries every qualifying item.
    std::set<std::string> sentLists;
    for (outer.first(); !outer.eof(); outer.next()) {
        Json payload;
        try {
            // Both amounts are rounded before they are compared, so 9.996 against a cost of 10.00
            // counts as equal and passes, while 9.99 is skipped.
            double price = host::sfg_RoundTo(outer.field("Excl").asFloat(), 2);
            double cost = host::sfg_RoundTo(outer.field(averageCost ? "AvgCostExcl" : "LastCostExcl").asFloat(), 2);
            // This test comes before the insert so that a below-cost row does not mark its list as
            // sent; a later row of the same list can still qualify it. The cost is not tested
            // again per item, so one qualifying row carries the whole list.
            if (price < cost) continue;
            // Rows arrive in stock code order, so the same list comes up again at scattered
            // places. Rows of lists A, B, A give two sends, because the second insert of A reports
            // a duplicate.
            if (!sentLists.insert(outer.text("PriceCode")).second) continue;
            sPriceCode = outer.text("PriceCode");
            bool found = false;
            // The inner read needs its own query: the outer cursor must keep its place while the
            // list is loaded.
            if (!LoadPriceCodeItems(sPriceCode, found)) return false;
            if (!found) {
                host::svr_WriteLog(S, NoPrices, host::LogKind::Error, host::LogDir::In);
                continue;
            }
            payload["type"] = T.Text1;
            Json ids = Json::array(), rows = Json::array();
            for (inner.first(); !inner.eof(); inner.next()) {
                // One id is added per row, in step with the prices array, so a list of three items
                // sends its code three times.
                ids.push_back(inner.text("PriceCode"));
                Json p;
                p["type"] = "PER_UNIT";
                // The link code identifies the item when there is one, otherwise the stock code
                // does. The delete payload applies the same choice, so a withdrawal names items as
                // the create did.
                std::string link = inner.text("LinkCode");
                p["vendorItemId"] = link.empty() ? inner.text("StockCode") : link;
                p["sku"] = inner.text("StockCode");
                p["basePrice"] = host::sfg_RoundTo(inner.field("Excl").asFloat(), 2);
                // There are three outcomes: true leaves the unit in WorkStr[3], false with a text
                // in unread fails the push, and false without a text sends the item with no
                // measureUnit.
                std::string unread;
                if (readContainer(inner.text("ContainerID"), inner.text("StockCode"), "", unread))
                    p["measureUnit"] = S.Work.WorkStr[3];
                else if (!unread.empty())
                    return fail(unread);
                p["minimumPrice"] = 0.01;
                p["quantityPerPallet"] = inner.field("PalletQuantity").asInteger();
                Json tax;
                tax["taxId"] = "VAT";
                tax["type"] = "%";
                tax["value"] = host::sld_GetVATRate(S, inner.text("VATCode"), "");
                tax["hidden"] = false;
                p["taxes"] = Json::array({tax});
                rows.push_back(std::move(p));
            }
            payload["ids"] = std::move(ids);
            payload["prices"] = std::move(rows);
        } catch (const std::exception& e) {
            return fail(std::string(PriceReadError) + e.what());
        }
        // Sending stays outside the try, so an exception from it is not reported as a price read
        // error. A failed send ends the loop and leaves later lists unsent.
        if (!SendPrices(payload, "N")) return false;
    }
    return true;
}

// --- delete -------------------------------------------------------------------------------

bool TPrices::LoadPriceCodes() {
    std::string sql = "SELECT [PriceCode] FROM SysPrices\r\n WHERE [CO] = " + host::quoted(T.CO);
    if (!T.PriceCode.empty()) sql += "\r\n AND [PriceCode] = " + host::quoted(T.PriceCode);
    return readRows(S.gData.vMstQuery1, sql, "No Price Codes Found to Create Price Payload.",
                    "SQL Error Getting Price Codes [SysPrices]:");
}

bool TPrices::LoadPriceItems() {
    // Unlike the create join, this read does not filter on type, status or enabled flag, so items
    // that no longer qualify for a price can still be withdrawn.
    std::string sql = "SELECT [StockCode], [LinkCode] FROM STKMaster\r\n WHERE [CO] = " + host::quoted(T.CO) +
                      "\r\n   AND [Branch] = " + host::quoted(T.Branch);
    if (!T.StockCode.empty()) sql += "\r\n   AND [StockCode] = " + host::quoted(T.StockCode);
    if (!T.LinkCode.empty()) sql += "\r\n   AND [LinkCode] = " + host::quoted(T.LinkCode);
    return readRows(S.gData.vMstQuery2, sql, NoPrices, "SQL Error Getting Items [STKMaster]:");
}

bool TPrices::BuildPricesDeletePayload() {
    // The payload holds two independent lists, not pairs: three codes and two items give three ids
    // and two vendorItemIds. If either read fails nothing is sent.
    if (!LoadPriceCodes() || !LoadPriceItems()) return false;
    Json ids = Json::array(), items = Json::array();
    db::Query& codes = S.gData.vMstQuery1;
    db::Query& rows = S.gData.vMstQuery2;
    for (codes.first(); !codes.eof(); codes.next()) ids.push_back(codes.text("PriceCode"));
    for (rows.first(); !rows.eof(); rows.next()) {
        std::string link = rows.text("LinkCode");
        items.push_back(link.empty() ? rows.text("StockCode") : link);
    }
    Json payload;
    payload["type"] = T.Text1;
    payload["ids"] = ids;
    payload["vendorItemIds"] = items;
    return SendPrices(payload, "Y");
}

// Each successful send is recorded after the ones before it, so a push that stops at a
// failed list still shows what reached BEES.
bool TPrices::SendPrices(const Json& payload, const std::string& isDelete) {
    // The earlier log is kept aside so that a failed send leaves T.APIRequest as it was, and a
    // successful one adds its entry after it, starting with the message that send left in
    // T.ReturnMsg.
    const std::string before = T.APIRequest;
    if (!send(isDelete == "Y" ? DeleteStep : CreateStep, payload)) {
        T.APIRequest = before;
        return false;
    }
    T.APIRequest = before + T.ReturnMsg + "\r" + "Listed Price: " + sPriceCode + "\r" + "Price Payload: " +
                   jsonText(payload) + "\r\r";
    return true;
}

}  // namespace bees::prices
