#pragma once
#include <string>
#include <vector>

#include "bees/BeesPush.h"

namespace bees {

// The branch's combo promotions offered to the accounts that order through BEES: "BEECXA"
// posts the combos with their items, "BEECXU" patches each account's combos, "BEECXD"
// takes the combos away from the accounts.
class TComboAccounts : public BeesUnit {
public:
    explicit TComboAccounts(host::Server& S) : BeesUnit(S) {}
    bool Process() override;

private:
    struct Combo {
        std::string no, description, fromDate, toDate;
        double maxCust = 0, defSellExcl = 0, sellExcl = 0;
    };

    bool LoadComboAccounts();
    Json BuildComboAccountsDeletePayload() const;
    Json BuildComboAccountsUpdatePayload() const;
    bool BuildCombosPayload();
    bool BuildComboItems(const std::string& comboNo, Json& combo);
    bool SendCombosCreate(const Json& payload);
    bool SendComboAccounts(const Json& payload, const std::string& mode);

    std::vector<Combo> zCombos;
    std::vector<std::string> zAccounts;
};

}  // namespace bees
