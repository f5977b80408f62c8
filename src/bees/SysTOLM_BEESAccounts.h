#pragma once
#include <optional>
#include <string>

#include "bees/BeesPush.h"

namespace bees::accounts {

// The account push: "BEEACA" sends the company's BEES debtors (entity ACCOUNTS), "BEEACD"
// withdraws debtors. Debtors and their rows are read under the debtor share branch.
class TAccounts : public BeesUnit {
public:
    explicit TAccounts(host::Server& S) : BeesUnit(S) {}
    bool Process() override;

    // The address object of the account's billing address; {} when it has none.
    Json BillingAddressObj(const std::string& account);

private:
    bool LoadDebtorAccounts();
    bool BuildAccountIdsPayload();
    bool BuildAccountsPayload();
    Json DeliveryAddressObj(const std::string& account);
    std::optional<Json> RepresentativesArray(const std::string& account);
    bool SendAccountsDelete(const Json& payload);
    bool SendAccountsCreate(const Json& payload);

    Json accountObject(const db::Query& d);
    Json addressObj(db::Query& q, const std::string& account, const char* flag);
};

}  // namespace bees::accounts
