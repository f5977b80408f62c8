#pragma once
#include <string>

#include "bees/BeesPush.h"

namespace bees {

// What tells the standard and the variant member of the promotion family apart.
struct PromotionKind {
    const char* deleteCode;
    const char* createCode;
    const char* header;        // "STKCPRHdr"
    const char* key;           // "CPRNo"
    bool numberedId;           // the promotion id is written as a whole number
    const char* noRow;
    const char* readError;
    const char* deleteToken;
    const char* createToken;
    const char* deleteFailure;
    const char* createFailure;
};

// Promotions: a title and a validity period per header row.
class TPromotionPush : public BeesUnit {
public:
    TPromotionPush(host::Server& S, const PromotionKind& kind) : BeesUnit(S), K(kind) {}
    bool Process() override;

private:
    bool LoadPromotions();
    Json BuildPromotionsDeletePayload();
    Json BuildPromotionsPayload();

    const PromotionKind& K;
};

// What tells the standard and the variant member of the deal family apart.
struct DealKind {
    const char* deleteCode;
    const char* createCode;
    bool variant;  // header read first, lines per variant item, no free goods
    const char* key;            // "CPRNo"
    const char* accountsTable;  // "STKCPRDeb"
    const char* noLines;
    const char* linesError;
    const char* accountsError;
    const char* token;
    const char* deleteFailure;
    const char* createFailure;
};

// Deals: the conditions and discount of every line of one promotion, for its accounts or,
// without accounts, for the whole delivery centre.
class TDealPush : public BeesUnit {
public:
    TDealPush(host::Server& S, const DealKind& kind) : BeesUnit(S), K(kind) {}
    bool Process() override;

private:
    struct Deal {
        long long recId = 0;
        std::string promotionId, fromDate, toDate;
        std::vector<std::string> items;
        double fromQty = 0, toQty = 0, discount = 0;
        std::string freeItem;
        double freePer = 0, freeQty = 0;
    };

    bool LoadDeals();
    bool LoadLines();
    bool LoadAccounts();
    Json BuildDealsDeletePayload() const;
    Json BuildDealsPayload() const;
    Json dealObject(const Deal& d) const;

    const DealKind& K;
    std::vector<Deal> zDeals;
    std::string zTargetType;
    Json zTargetIds = Json::array();
};

}  // namespace bees
