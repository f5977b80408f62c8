#include "bees/SysTOLM_BEESStdPromotions.h"

namespace bees {

// Contract-price promotions: "BEEXAA" creates, "BEEXAD" deletes.
const PromotionKind TStdPromotionsKind{
    "BEEXAD", "BEEXAA", "STKCPRHdr", "CPRNo", false,
    "No Standard Promotions Found to Create Promotions Payload.",
    "SQL Error Getting Standard Promotions Data [STKCPRHdr]: ",
    "Failed to Generate Access Token for Standard Promotions: ",
    "Failed to Generate Access Token for Promotions: ",
    "Standard Promotions Deletion Failed: ",
    "Group Standard Promotions Creation Failed: ",
};

}  // namespace bees
