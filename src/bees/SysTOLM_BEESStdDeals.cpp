#include "bees/SysTOLM_BEESStdDeals.h"

namespace bees {

// The deals of a contract-price promotion: "BEEXDA" creates, "BEEXDD" deletes.
const DealKind TStdDealsKind{
    "BEEXDD", "BEEXDA", false, "CPRNo", "STKCPRDeb",
    "No Standard Promotions Details Lines Found to Create Deals Payload.",
    "SQL Error Getting Standard Promotions Data [STKCPRDet]: ",
    "SQL Error Getting Standard Promotions Vendor Accounts Data [STKCPRDeb]: ",
    "Failed to Generate Access Token for Standard Promotion Deals: ",
    "Standard Promotions Deals Deletion Failed: : ",
    "Standard Promotions Deals Creation Failed: ",
};

}  // namespace bees
