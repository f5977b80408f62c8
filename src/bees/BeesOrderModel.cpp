/*
 * Copies one parsed order into plain structs, looking members up by name and ignoring those it
 * does not ask for. LoadOrderFromJSON starts at the root and passes the nested readers to
 * readObject and readList, which check the kind of a member before they call the reader on it.
 * Lookups by key go through one helper, so an absent key and a JSON null are treated alike. A
 * value of the wrong kind is passed over quietly, except for a list entry that is not an object,
 * which throws.
 */
#include "bees/BeesOrderModel.h"

#include <cmath>
#include <stdexcept>

namespace bees::orders {

namespace {

// The member of an object, or null when the object or the member is missing.
const Json* member(const Json* o, const char* key) {
    // Accepting null and non-object nodes here spares the readers those checks. The pointer
    // returned refers into the parsed tree, so it is valid only while that tree lives unchanged.
    if (!o || !o->is_object()) return nullptr;
    auto it = o->find(key);
    if (it == o->end() || it->is_null()) return nullptr;
    return &*it;
}

// Scalar reads: the default first, then the member when it is of a kind the field can take.
bool ReadJSONString(const Json* o, const char* key, std::string& field) {
    // Clearing first keeps old text from surviving when the key is gone. The result tells an
    // absent value from a present empty one; the readers below ignore it and use the field alone.
    field.clear();
    const Json* v = member(o, key);
    if (!v || !v->is_string()) return false;
    field = v->get<std::string>();
    return true;
}

bool ReadJSONBoolean(const Json* o, const char* key, bool& field) {
    field = false;
    const Json* v = member(o, key);
    if (!v || !v->is_boolean()) return false;
    field = v->get<bool>();
    return true;
}

// Integers are accepted and converted, so 5 is read as 5.0, while the text "5" leaves 0.
bool ReadJSONDouble(const Json* o, const char* key, double& field) {
    field = 0;
    const Json* v = member(o, key);
    if (!v || !v->is_number()) return false;
    field = v->get<double>();
    return true;
}

// Goes through double so that a number sent as 12.0 or 12.9 is accepted and becomes 12. The
// fraction is dropped toward zero, so -2.7 gives -2.
bool ReadJSONInteger(const Json* o, const char* key, int& field) {
    field = 0;
    const Json* v = member(o, key);
    if (!v || !v->is_number()) return false;
    double d = std::trunc(v->get<double>());
    // Tested after truncation and before the cast, because converting a double outside the range
    // of int is undefined. 2147483647.5 passes as 2147483647; 2147483648 leaves the field at 0 and
    // returns false.
    if (d > 2147483647.0 || d < -2147483648.0) return false;
    field = static_cast<int>(d);
    return true;
}

// Entries that are not strings are dropped without an error, so ["a", 1, "b"] gives two texts and
// positions may differ from the JSON. An empty array still returns true.
bool ReadJSONStringArray(const Json* o, const char* key, std::vector<std::string>& field) {
    field.clear();
    const Json* v = member(o, key);
    if (!v || !v->is_array()) return false;
    for (const Json& e : *v)
        if (e.is_string()) field.push_back(e.get<std::string>());
    return true;
}

// Sub-objects, lists and bags change only when their member holds the right kind.
template <typename T, typename Reader>
void readObject(const Json* o, const char* key, T& target, Reader read) {
    // Without the member the reader is not called and target keeps what it held, which in a new
    // document is the struct's own defaults. There is no other sign that the object was absent.
    const Json* v = member(o, key);
    if (v && v->is_object()) read(v, target);
}

// A missing member leaves the list alone, while an empty array empties it. Each entry is read into
// a new element, so nothing carries over from one entry to the next.
template <typename T, typename Reader>
void readList(const Json* o, const char* key, std::vector<T>& list, Reader read) {
    const Json* v = member(o, key);
    if (!v || !v->is_array()) return;
    // Cleared only once the member is known to be an array. If an entry throws further down, the
    // old content is gone and the list holds just the entries before it.
    list.clear();
    for (const Json& entry : *v) {
        // A null entry fails this test too: [{}, null] throws after the first element was added.
        if (!entry.is_object())
            throw std::runtime_error(std::string("An entry of \"") + key + "\" is not a JSON object");
        T element;
        read(&entry, element);
        list.push_back(std::move(element));
    }
}

// Unlike readObject and readList, this one assigns in both cases: a missing or mistyped member
// resets the bag to nullopt. An empty object gives an empty map, which stays distinct from
// nullopt.
void readBag(const Json* o, const char* key, TDynamicAttributes& bag) {
    const Json* v = member(o, key);
    if (v && v->is_object())
        bag = LoadDynamicAttributes(*v);
    else
        bag.reset();
}

void ReadActionReason(const Json* o, TActionReason& t) {
    ReadJSONString(o, "type", t.zType);
    ReadJSONString(o, "message", t.zMessage);
}

void ReadComboCharge(const Json* o, TComboCharge& t) {
    ReadJSONString(o, "id", t.zId);
    ReadJSONDouble(o, "total", t.zTotal);
    ReadJSONString(o, "type", t.zType);
}

// Serves order items and combo items. itemSize is cut to a whole number, while size keeps its
// fraction.
void ReadContainer(const Json* o, TContainer& t) {
    ReadJSONInteger(o, "itemSize", t.zItemSize);
    ReadJSONString(o, "name", t.zName);
    ReadJSONBoolean(o, "returnable", t.zReturnable);
    ReadJSONDouble(o, "size", t.zSize);
    ReadJSONString(o, "unitOfMeasurement", t.zUnitOfMeasurement);
}

void ReadFreeGoodItem(const Json* o, TFreeGoodItem& t) {
    ReadJSONDouble(o, "basePrice", t.zBasePrice);
    ReadJSONDouble(o, "discount", t.zDiscount);
    readBag(o, "dynamicAttributes", t.zDynamicAttributes);
    ReadJSONString(o, "key", t.zKey);
    ReadJSONString(o, "name", t.zName);
    ReadJSONString(o, "image", t.zImage);
    ReadJSONString(o, "measureUnit", t.zMeasureUnit);
    ReadJSONDouble(o, "total", t.zTotal);
    ReadJSONString(o, "vendorItemId", t.zVendorItemId);
}

// The quantity is whole here, so 2.5 becomes 2, whereas ReadItem and ReadComboItem keep 2.5.
void ReadFreeGood(const Json* o, TFreeGood& t) {
    ReadJSONInteger(o, "quantity", t.zQuantity);
    readList(o, "items", t.zItems, ReadFreeGoodItem);
}

// Runs on a new element from readList, so a combo item without "container" ends with an
// all-default container.
void ReadComboItem(const Json* o, TComboItem& t) {
    ReadJSONDouble(o, "basePrice", t.zBasePrice);
    ReadJSONDouble(o, "browsePrice", t.zBrowsePrice);
    ReadJSONDouble(o, "tax", t.zTax);
    ReadJSONDouble(o, "subtotal", t.zSubtotal);
    ReadJSONDouble(o, "discount", t.zDiscount);
    readBag(o, "dynamicAttributes", t.zDynamicAttributes);
    ReadJSONString(o, "image", t.zImage);
    ReadJSONString(o, "key", t.zKey);
    ReadJSONString(o, "name", t.zName);
    ReadJSONDouble(o, "quantity", t.zQuantity);
    ReadJSONDouble(o, "total", t.zTotal);
    ReadJSONString(o, "vendorItemId", t.zVendorItemId);
    readList(o, "charges", t.zCharges, ReadComboCharge);
    readObject(o, "container", t.zContainer, ReadContainer);
}

// A bad entry in one of the lists below throws before readList can add this combo, so the combo is
// absent from the order while those read earlier stay.
void ReadCombo(const Json* o, TCombo& t) {
    ReadJSONString(o, "description", t.zDescription);
    readBag(o, "dynamicAttributes", t.zDynamicAttributes);
    ReadJSONString(o, "image", t.zImage);
    ReadJSONString(o, "key", t.zKey);
    ReadJSONDouble(o, "originalPrice", t.zOriginalPrice);
    ReadJSONDouble(o, "price", t.zPrice);
    ReadJSONInteger(o, "quantity", t.zQuantity);
    ReadJSONDouble(o, "subtotal", t.zSubtotal);
    ReadJSONString(o, "title", t.zTitle);
    ReadJSONDouble(o, "total", t.zTotal);
    ReadJSONString(o, "type", t.zType);
    ReadJSONString(o, "vendorComboId", t.zVendorComboId);
    ReadJSONDouble(o, "discountPercentage", t.zDiscountPercentage);
    readList(o, "charges", t.zCharges, ReadComboCharge);
    readList(o, "freeGoods", t.zFreeGoods, ReadFreeGood);
    readList(o, "items", t.zItems, ReadComboItem);
    readList(o, "actionReason", t.zActionReason, ReadActionReason);
}

void ReadDistributionCenter(const Json* o, TDistributionCenter& t) {
    ReadJSONString(o, "id", t.zId);
    ReadJSONInteger(o, "maxDays", t.zMaxDays);
    ReadJSONString(o, "minDate", t.zMinDate);
    ReadJSONInteger(o, "minDays", t.zMinDays);
    ReadJSONString(o, "vendorId", t.zVendorId);
    // Entries must be objects with a "weekDay" member; a bare string in this array makes readList
    // throw.
    readList(o, "shippingDays", t.zShippingDays,
             [](const Json* d, TShippingDay& s) { ReadJSONString(d, "weekDay", s.zWeekDay); });
}

// Dates are copied as text, so their format is not checked here. readBag replaces the empty map
// that TDelivery starts with: a delivery object without attributes ends with nullopt, while a new
// document whose order has no delivery keeps the empty map.
void ReadDelivery(const Json* o, TDelivery& t) {
    ReadJSONString(o, "date", t.zDate);
    ReadJSONString(o, "deliveredDate", t.zDeliveredDate);
    ReadJSONString(o, "deliveryCenterId", t.zDeliveryCenterId);
    readBag(o, "dynamicAttributes", t.zDynamicAttributes);
    ReadJSONString(o, "note", t.zNote);
    ReadJSONString(o, "type", t.zType);
    ReadJSONString(o, "windowId", t.zWindowId);
    readObject(o, "courier", t.zCourier, [](const Json* c, TCourier& r) { ReadJSONString(c, "id", r.zId); });
    readList(o, "distributionCenters", t.zDistributionCenters, ReadDistributionCenter);
    readObject(o, "fee", t.zFee, [](const Json* f, TFeeDelivery& r) {
        ReadJSONDouble(f, "maximumOrderTotal", r.zMaximumOrderTotal);
        ReadJSONDouble(f, "value", r.zValue);
    });
}

void ReadEmpties(const Json* o, TEmpty& t) {
    ReadJSONDouble(o, "discountForExtraEmpties", t.zDiscountForExtraEmpties);
    ReadJSONInteger(o, "extraAmount", t.zExtraAmount);
    ReadJSONBoolean(o, "hasEmpties", t.zHasEmpties);
    ReadJSONInteger(o, "minimumRequired", t.zMinimumRequired);
    ReadJSONInteger(o, "totalAmount", t.zTotalAmount);
}

void ReadPackage(const Json* o, TPackage& t) {
    ReadJSONInteger(o, "itemCount", t.zItemCount);
    ReadJSONString(o, "materialType", t.zMaterialType);
    ReadJSONString(o, "name", t.zName);
    ReadJSONString(o, "pack", t.zPack);
    ReadJSONString(o, "packageId", t.zPackageId);
    ReadJSONInteger(o, "unitCount", t.zUnitCount);
    ReadJSONString(o, "unitOfMeasurement", t.zUnitOfMeasurement);
}

// Used for item, order and invoicing taxes alike, so a key added here is read in all three.
void ReadTax(const Json* o, TTax& t) {
    ReadJSONString(o, "id", t.zId);
    ReadJSONDouble(o, "value", t.zValue);
}

// Amounts are copied as sent; nothing is derived or compared, so total need not agree with
// subtotal and discount. The bag comes from "dynamicValues", not "dynamicAttributes" as in
// ReadItem.
void ReadSummaryItem(const Json* o, TSummaryItem& t) {
    ReadJSONDouble(o, "basePrice", t.zBasePrice);
    ReadJSONDouble(o, "browsePriceInclDiscounts", t.zBrowsePriceInclDiscounts);
    ReadJSONDouble(o, "discount", t.zDiscount);
    ReadJSONDouble(o, "discountPerUnit", t.zDiscountPerUnit);
    ReadJSONDouble(o, "discountPercentage", t.zDiscountPercentage);
    readBag(o, "dynamicValues", t.zDynamicValues);
    ReadJSONDouble(o, "originalPrice", t.zOriginalPrice);
    ReadJSONDouble(o, "price", t.zPrice);
    ReadJSONDouble(o, "subtotal", t.zSubtotal);
    ReadJSONDouble(o, "total", t.zTotal);
    readList(o, "charges", t.zCharges, [](const Json* c, TItemCharge& r) {
        ReadJSONString(c, "id", r.zId);
        ReadJSONString(c, "type", r.zType);
        ReadJSONDouble(c, "value", r.zValue);
    });
    readList(o, "discounts", t.zDiscounts, [](const Json* d, TDiscount& r) {
        ReadJSONDouble(d, "discountPercentage", r.zDiscountPercentage);
        ReadJSONString(d, "externalId", r.zExternalId);
        ReadJSONString(d, "type", r.zType);
        ReadJSONDouble(d, "value", r.zValue);
    });
    readList(o, "taxes", t.zTaxes, ReadTax);
}

void ReadUOM(const Json* o, TUOM& t) {
    ReadJSONDouble(o, "basePrice", t.zBasePrice);
    ReadJSONDouble(o, "browsePrice", t.zBrowsePrice);
    ReadJSONDouble(o, "browsePriceInclDiscounts", t.zBrowsePriceInclDiscounts);
    ReadJSONDouble(o, "discountAmount", t.zDiscountAmount);
    ReadJSONDouble(o, "price", t.zPrice);
    ReadJSONDouble(o, "subtotal", t.zSubtotal);
    ReadJSONDouble(o, "total", t.zTotal);
    ReadJSONString(o, "type", t.zType);
}

// container, package and summaryItem are single objects held by value, so a missing "package"
// cannot be told afterwards from one that had only default values.
void ReadItem(const Json* o, TItem& t) {
    readBag(o, "dynamicAttributes", t.zDynamicAttributes);
    ReadJSONString(o, "expirationDate", t.zExpirationDate);
    ReadJSONString(o, "sku", t.zSku);
    ReadJSONString(o, "itemClassification", t.zItemClassification);
    ReadJSONString(o, "key", t.zKey);
    ReadJSONString(o, "measureUnit", t.zMeasureUnit);
    ReadJSONString(o, "name", t.zName);
    ReadJSONString(o, "image", t.zImage);
    ReadJSONDouble(o, "quantity", t.zQuantity);
    ReadJSONString(o, "type", t.zType);
    ReadJSONString(o, "typeOfUnit", t.zTypeOfUnit);
    ReadJSONString(o, "vendorItemId", t.zVendorItemId);
    readObject(o, "container", t.zContainer, ReadContainer);
    readList(o, "actionReason", t.zActionReason, ReadActionReason);
    readObject(o, "package", t.zPackage, ReadPackage);
    readObject(o, "summaryItem", t.zSummaryItem, ReadSummaryItem);
    readList(o, "uom", t.zUOM, ReadUOM);
}

// Shared by the single payment and by each payment method.
void ReadBillingAddress(const Json* o, TBillingAddress& t) {
    ReadJSONString(o, "addressLine1", t.zAddressLine1);
    ReadJSONString(o, "addressLine2", t.zAddressLine2);
    ReadJSONString(o, "addressLine3", t.zAddressLine3);
    ReadJSONString(o, "addressLine4", t.zAddressLine4);
    ReadJSONString(o, "addressLine5", t.zAddressLine5);
    ReadJSONString(o, "addressLine6", t.zAddressLine6);
    ReadJSONString(o, "city", t.zCity);
    ReadJSONString(o, "state", t.zState);
    ReadJSONString(o, "country", t.zCountry);
    ReadJSONString(o, "neighborhood", t.zNeighborhood);
    ReadJSONString(o, "addressAdditionalInformation", t.zAddressAdditionalInformation);
    ReadJSONString(o, "number", t.zNumber);
    // Coordinates are taken only as JSON strings; a number leaves the text empty.
    readObject(o, "geoCoordinates", t.zGeoCoordinates, [](const Json* g, TGeoCoordinate& r) {
        ReadJSONString(g, "latitude", r.zLatitude);
        ReadJSONString(g, "longitude", r.zLongitude);
    });
    readList(o, "lines", t.zLines, [](const Json* l, TAddressLine& r) {
        ReadJSONString(l, "type", r.zType);
        ReadJSONString(l, "value", r.zValue);
    });
}

void ReadMethod(const Json* o, TMethod& t) {
    ReadJSONString(o, "paymentMethod", t.zPaymentMethod);
    ReadJSONInteger(o, "paymentTerm", t.zPaymentTerm);
    ReadJSONString(o, "paymentMethodCode", t.zPaymentMethodCode);
    ReadJSONDouble(o, "monetaryAmount", t.zMonetaryAmount);
    ReadJSONInteger(o, "nonMonetaryAmount", t.zNonMonetaryAmount);
    ReadJSONString(o, "financialCategoryId", t.zFinancialCategoryId);
    readObject(o, "billingAddress", t.zBillingAddress, ReadBillingAddress);
}

// The target lives in the document and is not a new list element, so on a second load its lists
// keep their earlier entries when their keys are missing.
void ReadOrderSummary(const Json* o, TOrderSummary& t) {
    ReadJSONDouble(o, "browseDiscountAmount", t.zBrowseDiscountAmount);
    ReadJSONDouble(o, "browseSubtotal", t.zBrowseSubtotal);
    ReadJSONDouble(o, "discount", t.zDiscount);
    readBag(o, "dynamicValues", t.zDynamicValues);
    ReadJSONDouble(o, "subtotal", t.zSubtotal);
    ReadJSONDouble(o, "total", t.zTotal);
    ReadJSONDouble(o, "taxAmount", t.zTaxAmount);
    ReadJSONDouble(o, "price", t.zPrice);
    readList(o, "aggregateAmount", t.zAggregateAmount, [](const Json* a, TAggregateAmount& r) {
        ReadJSONDouble(a, "total", r.zTotal);
        ReadJSONString(a, "type", r.zType);
    });
    readList(o, "taxes", t.zTaxes, ReadTax);
}

}  // namespace

// A JSON null has nothing to iterate and gives an empty bag. On a scalar or a non-empty array
// it.key() throws, so check for an object first, as readBag does.
std::map<std::string, std::string> LoadDynamicAttributes(const Json& xJSONObject) {
    std::map<std::string, std::string> bag;
    for (auto it = xJSONObject.begin(); it != xJSONObject.end(); ++it) {
        const Json& v = it.value();
        // Strings are taken directly because jsonText would add quotes and escapes. {"a": 1, "b":
        // null, "c": [1]} gives "1", "null" and "": null is kept as text here, where the field
        // readers treat it as missing.
        if (v.is_string()) bag[it.key()] = v.get<std::string>();
        else if (v.is_object() || v.is_array()) bag[it.key()] = "";
        else bag[it.key()] = jsonText(v);
    }
    return bag;
}

// Use a new OrderDocument for each order: the scalars at this level are reset on each call, but
// sections missing from the JSON keep what an earlier load left. A root that is not an object
// raises no error; these scalars take their defaults and the rest stays as it was.
void LoadOrderFromJSON(OrderDocument& order, const Json& xJSONObject) {
    const Json* o = &xJSONObject;
    ReadJSONString(o, "beesAccountId", order.zBeesAccountId);
    ReadJSONString(o, "channel", order.zChannel);
    ReadJSONString(o, "placementDate", order.zPlacementDate);
    ReadJSONString(o, "status", order.zStatus);
    ReadJSONBoolean(o, "deleted", order.zDeleted);
    ReadJSONString(o, "deletedReason", order.zDeletedReason);
    ReadJSONString(o, "orderNumber", order.zOrderNumber);
    ReadJSONStringArray(o, "orderProperties", order.zOrderProperties);
    ReadJSONString(o, "previousStatus", order.zPreviousStatus);
    ReadJSONDouble(o, "purchaseId", order.zPurchaseId);

    // The sections are read in this order, so when a list throws, the scalars above and the
    // earlier sections are already set and the later ones are untouched.
    readList(o, "actionReason", order.zActionReason, ReadActionReason);
    readObject(o, "audit", order.zAudit, [](const Json* a, TAudit& r) {
        ReadJSONString(a, "createAt", r.zCreateAt);
        ReadJSONString(a, "updateAt", r.zUpdateAt);
    });
    readObject(o, "cancellation", order.zCancellation, [](const Json* c, TCancellation& r) {
        ReadJSONString(c, "reason", r.zReason);
        ReadJSONString(c, "untilDate", r.zUntilDate);
    });
    readList(o, "combos", order.zCombos, ReadCombo);
    readObject(o, "delivery", order.zDelivery, ReadDelivery);
    readObject(o, "empties", order.zEmpties, ReadEmpties);
    readList(o, "items", order.zItems, ReadItem);
    readList(o, "messages", order.zMessages, [](const Json* m, TMessage& r) {
        ReadJSONString(m, "text", r.zText);
        ReadJSONString(m, "type", r.zType);
    });
    readObject(o, "orderGenericInfo", order.zOrderGenericInfo, [](const Json* g, TOrderGenericInfo& r) {
        ReadJSONString(g, "couponCode", r.zCouponCode);
        readBag(g, "dynamicAttributes", r.zDynamicAttributes);
        ReadJSONString(g, "note", r.zNote);
        ReadJSONString(g, "poDate", r.zPODate);
        ReadJSONString(g, "poNumber", r.zPONumber);
    });
    // "payment" and "payments" are independent sections; neither fills in for the other when one
    // is missing.
    readObject(o, "payment", order.zPayment, [](const Json* p, TPayment& r) {
        ReadJSONString(p, "paymentMethod", r.zPaymentMethod);
        ReadJSONInteger(p, "paymentTerm", r.zPaymentTerm);
        ReadJSONString(p, "paymentMethodCode", r.zPaymentMethodCode);
        readObject(p, "billingAddress", r.zBillingAddress, ReadBillingAddress);
    });
    readObject(o, "payments", order.zPayments, [](const Json* p, TPayments& r) {
        readBag(p, "dynamicAttributes", r.zDynamicAttributes);
        readList(p, "methods", r.zMethods, ReadMethod);
    });
    readObject(o, "summary", order.zOrderSummary, ReadOrderSummary);
    readObject(o, "vendor", order.zVendor, [](const Json* v, TVendor& r) {
        ReadJSONString(v, "accountId", r.zAccountId);
        readBag(v, "dynamicAttributes", r.zDynamicAttributes);
        ReadJSONString(v, "id", r.zId);
        ReadJSONString(v, "orderNumber", r.zOrderNumber);
    });
    // In "email" and "phone" an entry of the wrong kind is dropped, while in "taxes" it throws.
    readObject(o, "invoicing", order.zInvoicing, [](const Json* i, TInvoicing& r) {
        ReadJSONString(i, "legalName", r.zLegalName);
        ReadJSONString(i, "displayName", r.zDisplayName);
        ReadJSONStringArray(i, "email", r.zEmail);
        ReadJSONStringArray(i, "phone", r.zPhone);
        readList(i, "taxes", r.zTaxes, ReadTax);
    });
    readObject(o, "pagination", order.zPagination, [](const Json* p, TPagination& r) {
        ReadJSONBoolean(p, "hasNext", r.zHasNext);
        ReadJSONString(p, "page", r.zPage);
    });
}

}  // namespace bees::orders
