#pragma once
// The costs of a kit item worked out from its components' current costs and its own extra
// costs, its tax code and custom rate, and for a custom rate its selling prices again.
// Everything is read and written in the store under the login's company and stock branch.
#include <string>

#include "host/writers/TSysAudit.h"

namespace host {
struct Server;
}  // namespace host

namespace stock {

class KitCosts {
public:
    struct Results {
        double LastCostExcl = 0, LastCostIncl = 0, AvgCostExcl = 0, AvgCostIncl = 0, BuyCostExcl = 0,
               BuyCostIncl = 0, RebateLastExcl = 0, RebateAvgExcl = 0;
    };

    explicit KitCosts(host::Server& server) : S(server) {}

    // With the write flag "Y" the kit's costs, tax code and audit row are written in one store
    // transaction and, for a custom rate once they are, its re-priced prices with their audit
    // rows in a second one; any other flag only calculates. False with status "1" and a
    // message when the kit fails (a price the rate cannot give included: nothing is written);
    // a price list that cannot be read, a refused price audit row or price batch is reported,
    // leaves every price as it was and a message, and the result true.
    bool sckc_CalcKitCosts(const std::string& stockCode, const std::string& writeFlag);

    const std::string& status() const { return status_; }
    const std::string& message() const { return message_; }
    const Results& results() const { return results_; }
    double rate() const { return rate_; }
    const std::string& vatCode() const { return vatCode_; }
    double productionQuantity() const { return productionQty_; }

private:
    bool sckc_GetStockMaster();
    bool sckc_GetKitMaster();
    bool gsm_GetBuyCost(const std::string& co, const std::string& branch, const std::string& stockCode,
                        const std::string& linkCode);
    void sckc_CalcKitExtras();
    bool sckc_CalcKitComponents();
    bool sckc_Update_KitCosts();
    // Builds the re-pricing into batch 2; false when it was dropped. Throws NonFiniteNumber
    // for a price the rate cannot give.
    bool sckc_KIT_Selling_Prices(double rate);
    // Reports a re-pricing that cannot be built ("SCKC-03") and drops its statements.
    bool repricingFailed(const std::string& message);
    bool fail(const std::string& message);
    // An audit row of the kit: the login's company and stock branch, stamped now.
    host::TSysAudit auditRow(const std::string& formCode);

    host::Server& S;
    std::string status_ = "0", message_, stockCode_;
    double standardRate_ = 0;

    // The kit row.
    long long recID_ = 0;
    std::string description_, kitFunction_;
    double lastCostExcl_ = 0, kitCostFactor_ = 0, kitCost1_ = 0, kitCost2_ = 0, kitCost3_ = 0, kitWastePerc_ = 0;

    double extraExcl_ = 0, extraIncl_ = 0, productionQty_ = 0;
    bool nonStandard_ = false;
    Results results_;
    double rate_ = 0;
    std::string vatCode_;
};

}  // namespace stock
