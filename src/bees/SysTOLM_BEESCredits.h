#pragma once
#include <memory>

#include "bees/BeesPush.h"
#include "host/copy/PagedRead.h"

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
    bool AddCreditPage(Json& credits, const std::string& today, int dayOfMonth);
    bool GetBalanceDue(const std::string& account, int days, double& due);
    bool SendCredits(const Json& credits);

    // The debtors, a page at a time: the push holds one page beside its payload.
    std::unique_ptr<host::PagedRead> zDebtors;
};

}  // namespace bees
