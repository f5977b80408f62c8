#include "bees/SysTOLM_BEESVarPromotions.h"

namespace bees {

// Variant promotions: "BEEVXA" creates, "BEEVXD" deletes.
const PromotionKind TVarPromotionsKind{
    "BEEVXD", "BEEVXA", "STKVarPromHdr", "VarPromNo", true,
    "No Variant Promotions Found to Create Promotions Payload.",
    "SQL Error Getting Variant Promotions Data [STKVarPromHdr]: ",
    "Failed to Generate Access Token for Variant Promotions: ",
    "Failed to Generate Access Token for Variant Promotions: ",
    "Variant Promotions Deletion Failed: ",
    "Group Variant Promotions Creation Failed: ",
};

}  // namespace bees
