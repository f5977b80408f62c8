/*
 * Turns stock records into item messages for a create push, or into a list of vendor item ids for
 * a delete. On create, LoadBEESItems walks STKMaster in vQuery1 and has LoadItem complete every
 * row with brand, language, container, package, supplier and image look-ups; the finished records
 * collect in zItems, and itemObject turns each into JSON. Nothing is sent until all rows have
 * loaded, so one failed look-up stops the whole push. The look-ups written here share vLoadQuery1,
 * so each must copy its values out before the next begins, and none may touch vQuery1 while its
 * rows are being walked.
 */
#include "bees/SysTOLM_BEESItems.h"

#include <cmath>

#include "host/login/SysLoadData.h"
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "platform/http/HttpClient.h"
#include "platform/os/Format.h"

namespace bees::items {


namespace {

const SendStep CreateStep{RelayOp::CreateItems, "Failed to Generate Access Token for Items: ", "Items Creation Failed: "};
const SendStep DeleteStep{RelayOp::DeleteItems, "Failed to Generate Access Token for Items: ", "Items Deletion Failed: "};

// Leaves the key out when the value is empty, so that the receiver sees no value instead of an
// empty one. Keys set directly in itemObject are sent even when empty.
void putText(Json& o, const char* key, const std::string& value) {
    if (!value.empty()) o[key] = value;
}

}  // namespace

bool TBEESItem::Process() {
    // Cleared before the run so that records of an earlier push cannot be sent again, and after it
    // so that none linger.
    zItems.clear();
    bool ok = runPaths({{"BEEITA", [this] { return BuildItemsPayload(); }},
                        {"BEEITD", [this] { return BuildVendorItemIdsPayload(); }}});
    zItems.clear();
    S.gData.vQuery1.close();
    return ok;
}

// --- create -------------------------------------------------------------------------------

bool TBEESItem::BuildItemsPayload() {
    if (!LoadBEESItems()) return false;
    Json payload = Json::array();
    try {
        for (const ItemRecord& item : zItems) payload.push_back(itemObject(item));
    } catch (const std::exception& e) {
        return fail(std::string("Failed to create item JSON object: ") + e.what());
    }
    return send(CreateStep, payload);
}

bool TBEESItem::LoadBEESItems() {
    std::string sql = "SELECT * FROM STKMaster WITH (NOLOCK)\r\n WHERE [CO] = " + host::quoted(T.CO) +
                      "\r\n   AND [Branch] = " + host::quoted(T.Branch);
    // Without a stock code the push covers every matching item of the branch.
    if (!T.StockCode.empty()) sql += "\r\n   AND [StockCode] = " + host::quoted(T.StockCode);
    // Only enabled beverage items outside type P and status X are created. The <> tests also drop
    // rows where the column is NULL.
    sql += "\r\n   AND [StockType] <> " + host::quoted("P") + "\r\n   AND [Status] <> " + host::quoted("X") +
           "\r\n   AND [BeverageItem] = " + host::quoted("Y") + "\r\n   AND [IsEnabled] = " + host::quoted("Y") +
           "\r\n ORDER BY [StockCode], [LinkCode]";
    db::Query& q = S.gData.vQuery1;
    if (!readRows(q, sql, "Source Data not Found", "[LoadBEESItems] - ERROR Reading STKMaster - ")) return false;
    for (q.first(); !q.eof(); q.next()) {
        ItemRecord item;
        // item is a fresh record on each pass, and a false here ends the load with the failure
        // already reported by LoadItem.
        if (!LoadItem(q, item)) return false;
        zItems.push_back(std::move(item));
    }
    return true;
}

// One stock row into an item. Every look-up must answer: an item is never sent with a
// name, image or supplier that a failed read left empty.
bool TBEESItem::LoadItem(const db::Query& q, ItemRecord& item) {
    // The look-up keys are copied into locals first, so the look-ups below no longer depend on q.
    std::string brandId, subBrandId, containerId, packageId, language, supplier, stockCode, linkCode;
    try {
        item.zAbv = static_cast<double>(q.field("AlcoholVolume").asInteger());
        item.zAgingGroup = "REGULAR";
        brandId = item.zBrandId = q.text("BrandID");
        item.zCasingDescriptionTemplate = q.text("CasingTemplate");
        item.zClassification = "classification";
        containerId = q.text("ContainerID");
        item.zCountryOfOrigin = q.text("CountryOfOrigin");
        language = q.text("DefaultLanguage");
        item.zDescription = q.text("BriefDescription");
        item.zEnabled = q.text("IsEnabled") == "Y";
        item.zHidden = q.text("IsHidden") == "Y";
        item.zIsAlcoholic = q.text("IsAlcoholic") == "Y";
        item.zIsNarcotic = q.text("IsNarcotic") == "Y";
        item.zVariableWeight = q.text("VariableWeight") == "Y";
        item.zVariant = q.text("IsVariant") == "Y";
        // An item counts as uncategorized when its Food column is blank.
        item.zUncategorized = os::trim(q.text("Food")).empty();
        item.zItemType = item.zProductClass = q.text("DeptCode");
        item.zMinOrderQuantity = wholeNumber(q.field("MinQty").asFloat());
        item.zMaxOrderQuantity = wholeNumber(q.field("MaxQty").asFloat());
        item.zName = q.text("FriendlyName");
        packageId = q.text("PackageID");
        item.zPalletQuantity = static_cast<int>(q.field("PalletQuantity").asInteger());
        stockCode = item.zSku = q.text("StockCode");
        linkCode = q.text("LinkCode");
        // The link code, where there is one, is the vendor item id: stock code A100 with link code
        // A100-6 goes out as A100-6, and without a link code as A100. LoadVendorItemIds follows
        // the same rule, and the two must agree, or a delete would name an item by another id than
        // the one it was created under.
        item.zSourceData.zVendorItemId = linkCode.empty() ? stockCode : linkCode;
        supplier = item.zSourceData.zMfrShortCode = q.text("Supplier");
        item.zSourceData.zMfrItemId = q.text("SuppCode");
        subBrandId = q.text("SubBrandID");
        item.zUpc = q.text("BarCode");
    } catch (const std::exception& e) {
        return fail(std::string("[LoadBEESItems] - ERROR Reading STKMaster - ") + e.what());
    }

    // A look-up reports trouble through error, so an empty text without an error is accepted and
    // putText later leaves brandName out.
    host::LookupText brand = host::sld_FindBrandName(S, brandId);
    if (!brand.error.empty()) return fail("Failed to load brand name: " + brand.error);
    item.zBrandName = brand.text;
    // Container and package are required: a missing row fails the item, unlike a missing supplier
    // or image, which only leaves a field out.
    if (!LoadItemContainer(containerId, item.zContainer)) return false;
    host::LookupText culture = host::sld_FindDefaultLanguage(S, language);
    if (!culture.error.empty()) return fail("Failed to load default language: " + culture.error);
    item.zDefaultLanguage = culture.text;
    if (!LoadItemPackage(packageId, item.zPackage)) return false;
    // Sub-brands are found by the same look-up as brands, so a failure carries the same message.
    host::LookupText subBrand = host::sld_FindBrandName(S, subBrandId);
    if (!subBrand.error.empty()) return fail("Failed to load brand name: " + subBrand.error);
    item.zSubBrandName = subBrand.text;
    if (!GetItemSupplierName(supplier, item.zSupplierShortName)) return false;
    return GetBEESItemImage(stockCode, linkCode, item.zImage);
}

bool TBEESItem::LoadItemContainer(const std::string& id, TContainer& container) {
    db::Query& q = S.gData.vLoadQuery1;
    std::string sql = "SELECT * FROM STKUOMContainer\r\n WHERE [CO] = " + host::quoted(T.CO) +
                      "\r\n   AND [ContainerID] = " + host::quoted(id);
    if (!readRows(q, sql, "Failed to load container: Container not found", "Failed to load container: SQL Error - "))
        return false;
    // Conversion errors are caught here so that a bad column value fails the push with a message
    // and does not escape as an exception.
    try {
        container.zMaterial = q.text("Material");
        container.zName = q.text("Name");
        container.zReturnable = q.field("Returnable").asBoolean();
        container.zSize = q.field("Size").asFloat();
        container.zUnitOfMeasurement = q.text("UnitOfMeasurement");
    } catch (const std::exception& e) {
        return fail(std::string("Failed to load container: SQL Error - ") + e.what());
    }
    return true;
}

bool TBEESItem::LoadItemPackage(const std::string& id, TPackage& package) {
    db::Query& q = S.gData.vLoadQuery1;
    std::string sql = "SELECT * FROM STKUOMPackage\r\n WHERE [CO] = " + host::quoted(T.CO) +
                      "\r\n   AND [PackageID] = " + host::quoted(id);
    if (!readRows(q, sql, "Failed to load package: Package not found", "Failed to load package: SQL Error - "))
        return false;
    try {
        package.zCount = static_cast<int>(q.field("Count").asInteger());
        package.zID = q.text("PackageID");
        package.zItemCount = os::formatInteger(q.field("ItemCount").asInteger());
        package.zName = q.text("Name");
        package.zPack = q.text("Pack");
        package.zSize = q.field("Size").asFloat();
        package.zUnitOfMeasurement = q.text("UnitOfMeasurement");
    } catch (const std::exception& e) {
        return fail(std::string("Failed to load package: SQL Error - ") + e.what());
    }
    return true;
}

bool TBEESItem::GetItemSupplierName(const std::string& supplier, std::string& name) {
    db::Query& q = S.gData.vLoadQuery1;
    // Creditors are looked up under CreditorShareBranch, not the row's own branch.
    std::string sql = "SELECT [Name] FROM CRDMaster WITH (NOLOCK)\r\n WHERE [CO] = " + host::quoted(T.CO) +
                      "\r\n   AND [Branch] = " + host::quoted(S.CreditorShareBranch) + "\r\n   AND [Account] = " +
                      host::quoted(supplier);
    if (!readRows(q, sql, "", "Failed to get supplier name: ERROR Reading CRDMaster ")) return false;
    // A supplier without a CRDMaster row gives an empty name, not a failure.
    name = q.eof() ? "" : q.text("Name");
    return true;
}

// A row kept under a link code matches only by that code, and one without matches by stock code,
// so an item cannot pick up the image of another link code. SQL Server sorts NULL and '' below
// other text, so LinkCode DESC puts the link code row first; RecID then settles ties.
bool TBEESItem::GetBEESItemImage(const std::string& stockCode, const std::string& linkCode, std::string& image) {
    db::Query& q = S.gData.vLoadQuery1;
    // An image kept under the link code wins over one kept under the stock code; among
    // equals the oldest row.
    std::string sql = "SELECT TOP(1) [Src] FROM STKMstImages WITH (NOLOCK)\r\n WHERE [CO] = " + host::quoted(S.LoginCO) +
                      "\r\n   AND ( ([LinkCode] IS NOT NULL AND [LinkCode] <> '' AND [LinkCode] = " +
                      host::quoted(linkCode) + ")\r\n   OR ( ([LinkCode] IS NULL OR [LinkCode] = '') AND [StockCode] = " +
                      host::quoted(stockCode) + ") )\r\n   AND [Src] > ''\r\n   AND [Platform] = 'BEES'\r\n" +
                      " ORDER BY [LinkCode] DESC, [RecID] ASC";
    if (!readRows(q, sql, "", "SQL Error Reading STKMstImages: ")) return false;
    // With no row the image stays empty, and itemObject leaves it out of the message.
    image = q.eof() ? "" : http::HttpClient::encodeUrl(q.text("Src"));
    return true;
}

Json TBEESItem::itemObject(const ItemRecord& item) {
    Json o;
    o["abv"] = item.zAbv;
    putText(o, "agingGroup", item.zAgingGroup);
    o["brandId"] = item.zBrandId;
    putText(o, "brandName", item.zBrandName);
    putText(o, "casingDescriptionTemplate", item.zCasingDescriptionTemplate);
    putText(o, "classification", item.zClassification);
    Json container;
    container["material"] = item.zContainer.zMaterial;
    container["name"] = item.zContainer.zName;
    container["returnable"] = item.zContainer.zReturnable;
    container["size"] = item.zContainer.zSize;
    container["unitOfMeasurement"] = item.zContainer.zUnitOfMeasurement;
    o["container"] = container;
    putText(o, "countryOfOrigin", item.zCountryOfOrigin);
    putText(o, "defaultLanguage", item.zDefaultLanguage);
    putText(o, "description", item.zDescription);
    o["enabled"] = item.zEnabled;
    o["hidden"] = item.zHidden;
    putText(o, "image", item.zImage);
    o["isAlcoholic"] = item.zIsAlcoholic;
    o["isNarcotic"] = item.zIsNarcotic;
    putText(o, "itemType", item.zItemType);
    // The minimum goes only with a maximum: BEES reads the two as one range.
    if (item.zMaxOrderQuantity > 0) {
        // With a minimum of 6 and a maximum of 0 neither is sent; with 0 and 24 both are, the
        // minimum as 0.
        o["minOrderQuantity"] = item.zMinOrderQuantity;
        o["maxOrderQuantity"] = item.zMaxOrderQuantity;
    }
    o["name"] = item.zName;
    Json package;
    package["count"] = item.zPackage.zCount;
    package["id"] = item.zPackage.zID;
    putText(package, "itemCount", item.zPackage.zItemCount);
    package["name"] = item.zPackage.zName;
    putText(package, "pack", item.zPackage.zPack);
    // A size of 0 is left out here, while the container's size is sent even when it is 0.
    if (item.zPackage.zSize != 0) package["size"] = item.zPackage.zSize;
    putText(package, "unitOfMeasurement", item.zPackage.zUnitOfMeasurement);
    o["package"] = package;
    // A pallet quantity of 0 is taken as not set.
    if (item.zPalletQuantity != 0) o["palletQuantity"] = item.zPalletQuantity;
    putText(o, "productClass", item.zProductClass);
    o["sku"] = item.zSku;
    Json source;
    source["vendorItemId"] = item.zSourceData.zVendorItemId;
    putText(source, "mfrShortCode", item.zSourceData.zMfrShortCode);
    putText(source, "mfrItemId", item.zSourceData.zMfrItemId);
    o["sourceData"] = source;
    putText(o, "subBrandName", item.zSubBrandName);
    putText(o, "supplierShortName", item.zSupplierShortName);
    o["uncategorized"] = item.zUncategorized;
    putText(o, "upc", item.zUpc);
    o["variableWeight"] = item.zVariableWeight;
    o["variant"] = item.zVariant;
    return o;
}

// --- delete -------------------------------------------------------------------------------

bool TBEESItem::BuildVendorItemIdsPayload() {
    std::vector<std::string> ids;
    // An empty selection ends here with a failure, so a delete without ids is not sent.
    if (!LoadVendorItemIds(ids)) return false;
    Json payload;
    payload["vendorItemIds"] = ids;
    return send(DeleteStep, payload);
}

bool TBEESItem::LoadVendorItemIds(std::vector<std::string>& ids) {
    std::string sql = "SELECT [StockCode], [LinkCode] FROM STKMaster\r\n WHERE [CO] = " + host::quoted(T.CO) +
                      "\r\n   AND [Branch] = " + host::quoted(T.Branch);
    if (!T.StockCode.empty()) sql += "\r\n   AND [StockCode] = " + host::quoted(T.StockCode);
    // BeverageItem and IsEnabled are not tested here as they are on create, so an item that has
    // since been disabled can still be withdrawn.
    sql += "\r\n   AND [StockType] <> " + host::quoted("P") + "\r\n   AND [Status] <> " + host::quoted("X");
    db::Query& q = S.gData.vQuery1;
    if (!readRows(q, sql, "Failed to build vendor item Ids - Source Data not Found",
                  "Failed to build vendor item Ids - ERROR Reading STKMaster - "))
        return false;
    for (q.first(); !q.eof(); q.next()) {
        std::string link = q.text("LinkCode");
        ids.push_back(link.empty() ? q.text("StockCode") : link);
    }
    return true;
}

}  // namespace bees::items
