#pragma once
// A combo promotion recalculated in the store once it is there: each line's current average
// cost and normal selling price (of its item, or of an item of its variant), the line totals,
// the line's share of the combo price in proportion to its total at normal prices, and the
// combo's total cost and normal price on its header. Read and written under the login's
// company and stock branch.
#include <string>
#include <vector>

#include "host/server/ReadQuery.h"

namespace host {
struct Server;
}  // namespace host

namespace stock {

class ComboPerc {
public:
    explicit ComboPerc(host::Server& server) : S(server) {}

    // True when every line was costed and priced and the lines and the header were written.
    // The lines' costs, normal prices, shares and the header's sums commit together or not at
    // all. False with message() naming the reason; a combo whose lines all total 0 at normal
    // prices is written with shares and line prices 0 and still answers false.
    bool scmb_CalcComboPerc(long long comboNo);
    const std::string& message() const { return message_; }

private:
    struct Line {
        long long recID = 0;
        std::string stockCode, linkCode, variantCode;
        double quantity = 0;
        double costExcl = 0, costIncl = 0, priceExcl = 0, priceIncl = 0;
        double totCostExcl = 0, totCostIncl = 0, totalExcl = 0, totalIncl = 0;
    };
    enum class Price { Found, NoRows, Failed };

    bool scmb_Read_ComboData();
    bool scmb_Calc_ComboLines();
    bool CalculateSTKComboHdr();
    bool scmb_GetCosts(const std::string& stockCode, const std::string& linkCode);
    Price scmb_GetSellPrice(const std::string& stockCode, const std::string& linkCode);
    bool scmb_Get_VariantCosts(Line& line);

    bool fail(const std::string& message);
    // A store read. One that fails raises `report`, and its words are the message.
    bool read(db::Query& q, const std::string& sql, const host::ReadReport& report);
    std::string key() const;

    host::Server& S;
    std::string comboNo_, message_, priceCode_, today_;
    double sellExcl_ = 0, sellIncl_ = 0;
    std::vector<Line> lines_;
};

}  // namespace stock
