#pragma once
#include <string>
#include <vector>

#include "bees/BeesPush.h"

namespace bees {

// Which items the accounts of an assortment (DocNo) may not order at the branch: "BEEPUA"
// creates the rule, "BEEPUD" removes it; both send the same payload.
class TProductAssortUnav : public BeesUnit {
public:
    explicit TProductAssortUnav(host::Server& S) : BeesUnit(S) {}
    bool Process() override;

private:
    bool LoadAssortUnavailable();
    Json BuildAssortUnavDeletePayload() const { return BuildAssortUnavPayload(); }
    Json BuildAssortUnavPayload() const;
    bool SendAssortUnav(const Json& payload, const std::string& mode);

    std::vector<std::string> zAccounts, zItems;
};

}  // namespace bees
