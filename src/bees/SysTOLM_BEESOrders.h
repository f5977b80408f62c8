#pragma once
#include <functional>
#include <map>
#include <string>

#include "bees/BeesOrderModel.h"
#include "bees/BeesPush.h"

namespace bees::orders {

// The values of the sales order being written from one BEES order, and of its line in hand.
// Each order starts from a fresh set, so nothing of one order reaches the next.
struct OrderWork {
    std::string zTxTp, zTillNo, zDocNo, zAccount, zTranDate, zTranTime, zWH, zDeliveryMethod, zDeliveryDate;
    int zDetaillines = 0;
    double zTotalDiscount = 0, zTotalVAT = 0, zTotalExcl = 0, zTotalIncl = 0, zTotalTaxable = 0, zTotalExempt = 0,
           zTotalCostExcl = 0, zTotalCostIncl = 0, zFinalTotal = 0, zProfit = 0, zTotalWeight = 0, zCases = 0,
           zPallets = 0, zTransport = 0, zDimensions = 0, zPaid = 0, zCash = 0, zCheques = 0, zCreditCards = 0,
           zWallets = 0, zTransfers = 0, zVouchers = 0;
    std::string zOrderStatus;
    std::string zDStockCode, zDLinkCode, zDDescription1, zDDescription2, zDStockType, zDStatus, zDBarcode,
        zDDeptCode, zDSubDept, zDVATCode, zDSerialTrack, zDPriceCode, zDTileItem, zDTileSize, zDTileGrade, zDVariant,
        zDSaleGroup, zDPackSize, zDDispatchItem;
    int zDUnits = 0, zDCasePall = 0, zDPackCase = 0, zDSellDecimal = 0, zDQtyDecimal = 0, zDLineNo = 0,
        zDCostDecimal = 0, zDDispatchID = 0;
    double zDCostExcl = 0, zDCostIncl = 0, zDRebateAmnt = 0, zDSqmbox = 0, zDNoOfBox = 0, zOnhand = 0,
           zDItemLength = 0, zDItemBreadth = 0, zDItemHeight = 0, zDAvgCostExcl = 0, zDAvgCostIncl = 0,
           zDRebAvgAmnt = 0, zDWeight = 0, zDDimensions = 0, zDVATRate = 0, zDQuantity = 0, zDLinkQty = 0,
           zDCases = 0, zDPalettes = 0, zDPrice = 0, zDPriceExcl = 0, zDPriceIncl = 0, zDLineTotal = 0,
           zDLineTotalExcl = 0, zDLineTotalIncl = 0, zDLineVAT = 0, zDProfit = 0, zDTotalCostExcl = 0,
           zDTotalCostIncl = 0;
    int zDKitUnits = 0;
    std::string zDKitStockType, zDKitOnlineRange;
    std::string zLegalName, zDisplayName, zVATNumber, zPaymentMethod;
    // Base units this order's own lines and kits add to each item's open sales orders, by
    // stock code and warehouse written: the stored orders do not hold them yet.
    std::map<std::string, double> zOrderQty;
};

// The handler of the BEES order triggers. "BEEODG" imports every pending BEES order as a
// local sales order ("DEBSOR") and tells BEES it was placed; an order for an account the
// store does not know is denied. The other codes carry a local sales order's changes to
// BEES: "BEEODU" patches it, "BEEODA" creates it there, "BEEODD" withdraws it, and "BEEODC"
// reports the invoiced orders whose delivery date has passed as delivered.
class TOrders : public BeesUnit {
public:
    explicit TOrders(host::Server& S) : BeesUnit(S) {}
    bool Process() override;

private:
    enum class Outcome { Handled, Failed };

    // Shared by both directions (SysTOLM_BEESOrders.cpp).
    bool guarded(const std::string& what, const std::function<bool()>& run);
    Json BillingAddressObj(const std::string& account);
    bool SendOrders(const Json& payload, const std::string& method);

    // The import of the pending orders (SysTOLM_BEESOrdersImport.cpp).
    bool ImportPendingOrders();
    bool ParseOrders(const std::string& reply, std::string& problem);
    Outcome ImportOne(const Json& entry);
    Outcome CreateOrder();
    bool GetDebtor(bool& denied);
    bool VerifySalesOrder(bool& exists);
    bool WriteORDHeader();
    bool PatchOrderPlaced();

    // The imported order's lines and their stock (SysTOLM_BEESOrdersImportLines.cpp).
    bool WriteORDDetails();
    bool GetStockItem(const std::string& xTransport);
    bool CreateOrderLines();
    bool UpdateItemSalesOrder();
    bool GetStockData();
    bool GetKitStockData(const std::string& component, const std::string& componentLink);
    bool WriteBEESTrigger(const std::string& txTp, const std::string& stockCode, const std::string& stockType,
                          const std::string& linkCode);
    bool addLine(bool transport, const std::string& itemKey);
    void lineMeasures(double quantity);
    bool nextDispatchId();
    void addSalesOrderDemand(const std::string& stockCode, double baseUnits);

    // The updates of a local sales order (SysTOLM_BEESOrdersUpdates.cpp).
    bool localOrder(const std::string& operation, bool (TOrders::*run)());
    bool LoadLocalOrder();
    bool PatchOrder();
    bool PostOrder();
    bool RemoveOrder();
    bool PatchCompleteOrders();
    bool BuildOrderItems(Json& items);
    double GetDeliveryLineTotal();
    void NewHexId(std::string& id);
    bool orderPayload(bool post, Json& payload);

    OrderDocument zOrder;
    OrderWork W;
    // Whether a kit holds each item this run's lines write demand for, read once an item:
    // most items are in no kit, and then their open kit lines need no read for every line. A
    // kit made while a run lasts counts from the next run on.
    std::map<std::string, bool> zKitComponents;
};

// "2026-03-14T08:15:30Z" or with an offset ("+02:00"), fractions allowed: the UTC date
// "yyyy/mm/dd" and time "hh:nn:ss". Throws std::invalid_argument for any other text.
void SplitISODateTime(const std::string& xISO, std::string& date, std::string& time);

// The text in double quotes, as the order messages name an order, an account or an item.
std::string dq(const std::string& text);

}  // namespace bees::orders
