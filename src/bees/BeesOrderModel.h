/*
 * Holds an order in memory as a tree of value structs. OrderDocument owns the whole tree, so
 * copying it copies everything, and nothing in it points back into the JSON it was loaded from.
 * The default member initializers matter beyond construction: they are what remains when a section
 * is not in the JSON. Sub-objects carry no presence flag; only the bags, being optional, can show
 * that their member was absent.
 */
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bees/BeesJson.h"

// One BEES order as the order service sends it, member for member. Every scalar read from
// JSON gets its default (empty, false, 0) when its key is missing, null or of another kind.
namespace bees::orders {

// A bag of dynamic attributes: member name to the member's value as text. nullopt: the
// order had no such object.
using TDynamicAttributes = std::optional<std::map<std::string, std::string>>;

// The structs run from the leaves up to the document, because a member held by value needs its
// type to be complete.
struct TAudit { std::string zCreateAt, zUpdateAt; };
struct TActionReason { std::string zType, zMessage; };
struct TCancellation { std::string zReason, zUntilDate; };
struct TComboCharge { std::string zId; double zTotal = 0; std::string zType; };
struct TFreeGoodItem {
    double zBasePrice = 0, zDiscount = 0;
    TDynamicAttributes zDynamicAttributes;
    std::string zKey, zName, zImage, zMeasureUnit;
    double zTotal = 0;
    std::string zVendorItemId;
};
struct TFreeGood { int zQuantity = 0; std::vector<TFreeGoodItem> zItems; };
struct TContainer { int zItemSize = 0; std::string zName; bool zReturnable = false; double zSize = 0; std::string zUnitOfMeasurement; };
struct TComboItem {
    double zBasePrice = 0, zBrowsePrice = 0, zTax = 0, zSubtotal = 0, zDiscount = 0;
    TDynamicAttributes zDynamicAttributes;
    std::string zImage, zKey, zMeasureUnit, zName;
    double zQuantity = 0, zTotal = 0;
    std::string zVendorItemId;
    std::vector<TComboCharge> zCharges;
    TContainer zContainer;
};
struct TCombo {
    std::string zDescription;
    TDynamicAttributes zDynamicAttributes;
    std::string zImage, zKey;
    double zOriginalPrice = 0, zPrice = 0;
    // The loader drops a fraction here, while the quantity of an item inside the combo is a double
    // and keeps it.
    int zQuantity = 0;
    double zSubtotal = 0;
    std::string zTitle;
    double zTotal = 0;
    std::string zType, zVendorComboId;
    double zDiscountPercentage = 0;
    std::vector<TComboCharge> zCharges;
    std::vector<TFreeGood> zFreeGoods;
    std::vector<TComboItem> zItems;
    std::vector<TActionReason> zActionReason;
};
struct TShippingDay { std::string zWeekDay; };
struct TDistributionCenter {
    std::string zId, zMaxDate;
    int zMaxDays = 0;
    std::string zMinDate;
    int zMinDays = 0;
    std::string zVendorId;
    std::vector<TShippingDay> zShippingDays;
};
struct TFeeDelivery { double zMaximumOrderTotal = 0, zValue = 0; };
struct TCourier { std::string zId; };
struct TDelivery {
    std::string zDate, zDeliveredDate, zDeliveryCenterId;
    // Starts as an empty map and not as nullopt, so a new document has a bag here even if its
    // order has no delivery. Loading a delivery object without attributes turns it into nullopt,
    // so test it before dereferencing.
    TDynamicAttributes zDynamicAttributes = std::map<std::string, std::string>{};
    std::string zNote, zType, zWindowId;
    TCourier zCourier;
    std::vector<TDistributionCenter> zDistributionCenters;
    TFeeDelivery zFee;
};
struct TEmpty {
    double zDiscountForExtraEmpties = 0;
    int zExtraAmount = 0;
    // Read from its own JSON member and not derived from the counts, so the two can disagree.
    bool zHasEmpties = false;
    int zMinimumRequired = 0, zTotalAmount = 0;
};
struct TPackage {
    int zItemCount = 0;
    std::string zMaterialType, zName, zPack, zPackageId;
    int zUnitCount = 0;
    std::string zUnitOfMeasurement;
};
struct TItemCharge { std::string zId, zType; double zValue = 0; };
struct TTax { std::string zId; double zValue = 0; };
struct TDiscount {
    double zDiscountPercentage = 0;
    std::string zExternalId, zPromotionalPriceExternalId, zType;
    double zValue = 0;
    std::string zVendorDealId, zVendorPromotionId;
};
struct TSummaryItem {
    double zBasePrice = 0, zBrowsePriceInclDiscounts = 0, zDiscount = 0, zDiscountPerUnit = 0,
           zDiscountPercentage = 0;
    // Starts as nullopt, unlike the bag of the order summary, which OrderDocument presets to an
    // empty map.
    TDynamicAttributes zDynamicValues;
    double zOriginalPrice = 0, zPrice = 0, zSubtotal = 0, zTotal = 0;
    std::vector<TItemCharge> zCharges;
    std::vector<TDiscount> zDiscounts;
    std::vector<TTax> zTaxes;
};
struct TUOM {
    double zBasePrice = 0, zBrowsePrice = 0, zBrowsePriceInclDiscounts = 0, zDiscountAmount = 0, zOriginalPrice = 0,
           zPrice = 0, zSubtotal = 0, zTotal = 0;
    std::string zType;
};
// Prices appear both in zSummaryItem and in the entries of zUOM; the loader copies each as sent
// and does not reconcile them.
struct TItem {
    TDynamicAttributes zDynamicAttributes;
    std::string zExpirationDate, zSku, zItemClassification, zKey, zMeasureUnit, zName, zImage;
    double zQuantity = 0;
    std::string zType, zTypeOfUnit, zVendorItemId;
    TContainer zContainer;
    std::vector<TActionReason> zActionReason;
    TPackage zPackage;
    TSummaryItem zSummaryItem;
    std::vector<TUOM> zUOM;
};
struct TMessage { std::string zText, zType; };
// OrderDocument initializes this struct by position, so the bag must stay second or that
// initializer must change with it.
struct TOrderGenericInfo {
    std::string zCouponCode;
    TDynamicAttributes zDynamicAttributes;
    std::string zNote, zPODate, zPONumber;
};
// Text as received, with no conversion to numbers and no range check.
struct TGeoCoordinate { std::string zLatitude, zLongitude; };
struct TAddressLine { std::string zType, zValue; };
struct TBillingAddress {
    std::string zAddressLine1, zAddressLine2, zAddressLine3, zAddressLine4, zAddressLine5, zAddressLine6, zCity,
        zState, zCountry, zCouponCode, zNeighborhood, zAddressAdditionalInformation, zNumber, zZipCode;
    TGeoCoordinate zGeoCoordinates;
    std::vector<TAddressLine> zLines;
};
struct TPayment {
    TDynamicAttributes zDynamicAttributes = std::map<std::string, std::string>{};
    std::string zPaymentMethod;
    int zPaymentTerm = 0;
    std::string zPaymentMethodCode;
    TBillingAddress zBillingAddress;
};
struct TMethod {
    std::string zPaymentMethod;
    int zPaymentTerm = 0;
    std::string zPaymentMethodCode;
    double zMonetaryAmount = 0;
    int zNonMonetaryAmount = 0;
    std::string zFinancialCategoryId;
    std::vector<int> zInstallments;
    TDynamicAttributes zDynamicAttributes = std::map<std::string, std::string>{};
    TBillingAddress zBillingAddress;
};
struct TPayments { TDynamicAttributes zDynamicAttributes; std::vector<TMethod> zMethods; };
struct TAggregateAmount { double zTotal = 0; std::string zType; };
struct TCondition { std::string zType; double zValue = 0; };
struct TCharge { std::string zId, zType; double zValue = 0, zPercentage = 0; std::vector<TCondition> zConditions; };
// On its own this struct starts with a nullopt bag; the empty map is set only where OrderDocument
// declares its summary.
struct TOrderSummary {
    double zBrowseDiscountAmount = 0, zBrowseSubtotal = 0, zDiscount = 0;
    TDynamicAttributes zDynamicValues;
    double zSubtotal = 0, zTotal = 0, zTaxAmount = 0, zPrice = 0;
    std::vector<TAggregateAmount> zAggregateAmount;
    std::vector<TCharge> zCharges;
    std::vector<TTax> zTaxes;
};
// Also initialized by position in OrderDocument, with the bag second.
struct TVendor { std::string zAccountId; TDynamicAttributes zDynamicAttributes; std::string zId, zOrderNumber; };
// zEmail and zPhone hold just the string entries of their arrays, so the two lists need not be
// equally long or match the JSON positions.
struct TInvoicing {
    std::string zLegalName, zDisplayName;
    std::vector<std::string> zEmail, zPhone;
    std::vector<TTax> zTaxes;
};
struct TEditableSection { std::string zName, zUntilDate; };
// The loader looks for this inside the order object itself, not in an envelope around it.
struct TPagination { bool zHasNext = false; std::string zPage; };

// The document fields of an order and everything it owns.
struct OrderDocument {
    std::string zBeesAccountId, zChannel, zParentOrderNumber, zPlacementDate, zStatus;
    // Read from its own key, so a deleted reason or a status alone does not set it.
    bool zDeleted = false;
    std::string zDeletedReason, zOrderNumber;
    std::vector<std::string> zOrderProperties;
    std::string zPreviousStatus;
    double zPurchaseId = 0;

    std::vector<TActionReason> zActionReason;
    TAudit zAudit;
    TCancellation zCancellation;
    std::vector<TCombo> zCombos;
    TDelivery zDelivery;
    TEmpty zEmpties;
    std::vector<TItem> zItems;
    std::vector<TMessage> zMessages;
    // The values follow the declaration order of TOrderGenericInfo: coupon code, bag, note, PO
    // date, PO number. The bag is engaged but empty until a loaded section replaces it.
    TOrderGenericInfo zOrderGenericInfo = {"", std::map<std::string, std::string>{}, "", "", ""};
    TPayment zPayment;
    TPayments zPayments = {std::map<std::string, std::string>{}, {}};
    // The lambda sets the bag by name and leaves the other members at their defaults, so a member
    // inserted into TOrderSummary cannot shift the value, as it could in the positional
    // initializers around it.
    TOrderSummary zOrderSummary = [] {
        TOrderSummary s;
        s.zDynamicValues = std::map<std::string, std::string>{};
        return s;
    }();
    TVendor zVendor = {"", std::map<std::string, std::string>{}, "", ""};
    TInvoicing zInvoicing;
    std::vector<TEditableSection> zEditableSections;
    TPagination zPagination;
};

// Fills the document from one order object. Throws std::runtime_error when an entry of a
// list is not a JSON object; the document is then only partly filled.
void LoadOrderFromJSON(OrderDocument& order, const Json& xJSONObject);

// The bag of a JSON object: one entry per member, the value a string's text, the JSON text
// of a number, true, false or null, and "" for an object or array; a repeated name keeps
// the last value.
std::map<std::string, std::string> LoadDynamicAttributes(const Json& xJSONObject);

}  // namespace bees::orders
