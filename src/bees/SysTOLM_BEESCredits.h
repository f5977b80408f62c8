#pragma once
#include "bees/BeesPush.h"

namespace bees {

// The credit lines of the debtors of the share branch ("BEECRD"): limit, available credit,
// balance, overdue amount, payment terms and a status, all in one POST.
class TCredits : public BeesUnit {
public:
    explicit TCredits(host::Server& S) : BeesUnit(S) {}
    bool Process() override;

private:
    bool LoadCreditAccounts();
    bool BuildCreditsPayload();
    bool GetBalanceDue(const std::string& account, int days, double& due);
    bool SendCredits(const Json& credits);
};

}  // namespace bees
