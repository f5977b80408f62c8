#include "bees/SysTOLM_BEESVarDeals.h"

namespace bees {

// The deals of a variant promotion: "BEEVDA" creates, "BEEVDD" deletes.
const DealKind TVarDealsKind{
    "BEEVDD", "BEEVDA", true, "VarPromNo", "STKVarPromDeb",
    "No Variant Promotions Details Lines Found to Create Deals Payload.",
    "SQL Error Getting Variant Promotions Data [STKVarPromDet]: ",
    "SQL Error Getting Variant Promotions Vendor Accounts Data [STKVarPromDeb]: ",
    "Failed to Generate Access Token for Variant Promotion Deals: ",
    "Variant Promotions Deals Deletion Failed: : ",
    "Variant Promotions Deals Creation Failed: ",
};

}  // namespace bees
