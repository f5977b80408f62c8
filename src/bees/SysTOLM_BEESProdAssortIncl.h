#pragma once
#include <string>
#include <vector>

#include "bees/BeesPush.h"

namespace bees {

// Which items a delivery centre offers: "BEEPIA" includes the branch's orderable items,
// "BEEPID" withdraws every item but parents.
class TProductAssortIncl : public BeesUnit {
public:
    explicit TProductAssortIncl(host::Server& S) : BeesUnit(S) {}
    bool Process() override;

private:
    bool LoadAssortInclItems();
    Json BuildAssortInclDeletePayload();
    Json BuildAssortInclPayload();
    bool SendAssortIncl(const Json& payload, const std::string& mode);

    std::vector<std::string> zBranches;
    Json zItems = Json::array();
};

}  // namespace bees
