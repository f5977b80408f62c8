#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bees/BeesPush.h"

namespace bees::items {

struct TContainer {
    std::string zMaterial, zName;
    bool zReturnable = false;
    double zSize = 0;
    std::string zUnitOfMeasurement;
};

struct TPackage {
    int zCount = 0;
    std::string zID, zItemCount, zName, zPack;
    double zSize = 0;
    std::string zUnitOfMeasurement;
};

struct TSourceData {
    std::string zVendorItemId, zMfrShortCode, zMfrItemId;
};

struct TDynamicAttributeTranslation {
    std::string zFieldValue;
};

struct TDynamicAttribute {
    std::string zFieldId, zFieldValue;
    std::map<std::string, TDynamicAttributeTranslation> zTranslations;
};

// One item as BEES receives it. The distributor product type, IBU, oz volume, sales
// ranking, style type, case and unit bar codes and dynamic attributes have no source in the
// stock master: they stay unset and are never sent.
struct ItemRecord {
    double zAbv = 0;
    std::string zAgingGroup, zBrandId, zBrandName, zCasingDescriptionTemplate, zClassification;
    TContainer zContainer;
    std::string zCountryOfOrigin, zDefaultLanguage, zDescription, zDistributorProductType;
    std::vector<TDynamicAttribute> zDynamicAttributes;
    bool zEnabled = false, zHidden = false;
    int zIBU = 0;
    std::string zImage;
    bool zIsAlcoholic = false, zIsNarcotic = false;
    std::string zItemType;
    int zMinOrderQuantity = 0;
    std::string zName;
    int zOzVolume = 0;
    TPackage zPackage;
    int zPalletQuantity = 0;
    std::string zProductClass;
    int zSalesRanking = 0;
    std::string zSku;
    TSourceData zSourceData;
    std::string zStyleType, zSubBrandName, zSupplierShortName;
    bool zUncategorized = false;
    std::string zUpc, zUpcCase, zUpcUnit;
    bool zVariableWeight = false;
    int zMaxOrderQuantity = 0;
    bool zVariant = false;
};

// The item push: "BEEITA" sends the company's enabled beverage items to BEES (entity ITEMS),
// "BEEITD" withdraws them.
class TBEESItem : public BeesUnit {
public:
    explicit TBEESItem(host::Server& S) : BeesUnit(S) {}
    bool Process() override;

    // The JSON object BEES receives for one item.
    static Json itemObject(const ItemRecord& item);

private:
    bool BuildItemsPayload();
    bool LoadBEESItems();
    bool LoadItem(const db::Query& q, ItemRecord& item);
    bool LoadItemContainer(const std::string& id, TContainer& container);
    bool LoadItemPackage(const std::string& id, TPackage& package);
    bool GetItemSupplierName(const std::string& supplier, std::string& name);
    bool GetBEESItemImage(const std::string& stockCode, const std::string& linkCode, std::string& image);
    bool BuildVendorItemIdsPayload();
    bool LoadVendorItemIds(std::vector<std::string>& ids);

    std::vector<ItemRecord> zItems;
};

}  // namespace bees::items
