/*
 * Checks the pushes of credits, combos, promotions and deals, then runs faults and a table of push
 * codes across the units. A test seeds a store, sets the clock where the result depends on the
 * day, runs rows through the pass and compares the recorded JSON. Seed values sit on the edge of a
 * rule, which pins rounding, fallbacks and missing related rows. Within a fixture, requests are
 * counted in the order they were sent, so adding or moving a row shifts the index that later
 * checks use. The closing two tests share one helper that gives a code a row it can work on.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "bees/BeesAPI.h"
#include "bees/BeesJson.h"
#include "host/queue/SysTOLMControl.h"
#include "support/BeesFixture.h"

using bees::Json;
using testsupport::BeesEndpoint;
using testsupport::BeesFixture;
using testsupport::TrigOutcome;

namespace {

// Opens the store for one script at a time, so data can be put in place before the pass runs
// without using the units under test.
void seed(BeesFixture& b, const char* sql) { testsupport::openRaw(b.storeDb())->executeScript(sql); }

// Invoice IV1 of debtor D1 with one line of its own item.
void seedInvoice(BeesFixture& b) {
    // A separate item code keeps this insert clear of the STKMaster rows that tests seed for
    // themselves. Header and line agree on 100 + 15 = 115.
    seed(b, R"SQL(
        INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Status) VALUES ('01', '001', 'S', 'IVITEM', '', 'A');
        INSERT INTO DOCHeader (CO, Branch, SourceBranch, TxTp, Account, DocNo, TotalExcl, TotalVAT, TotalIncl)
        VALUES ('01', '001', '001', 'DEBINV', 'D1', 'IV1', 100, 15, 115);
        INSERT INTO DOCDetails (CO, Branch, SourceBranch, TxTp, Account, DocNo, StockCode, LinkCode, StockType,
                                Quantity, PriceExcl, LineTotalExcl, LineVAT, LineTotalIncl)
        VALUES ('01', '001', '001', 'DEBINV', 'D1', 'IV1', 'IVITEM', '', 'S', 1, 100, 100, 15, 115);
    )SQL");
}

// The row for a code: the invoice codes name invoice IV1 of D1, the order codes an order of D1,
// the others the document given.
testsupport::Trig trigFor(const std::string& code, const std::string& doc) {
    // Five letters are enough to tell the kind. They are raised to capitals so that a lower-case
    // code takes the same path, while the row keeps the spelling it was given.
    std::string kind = code.substr(0, 5);
    // toupper is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char first.
    for (char& c : kind) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (kind == "BEEIV") return {.TxTp = code, .DocNo = "IV1", .Account = "D1", .Text1 = "DEBINV"};
    if (kind == "BEEOD") return {.TxTp = code, .DocNo = doc, .Account = "D1"};
    return {.TxTp = code, .DocNo = doc};
}

// i counts relay requests from the start of the fixture. An index beyond them gives a null value,
// so a missing request shows up as a failed check and not as a read past the end.
Json sentJson(BeesFixture& b, std::size_t i = 0) {
    auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
    return i < sent.size() ? Json::parse(sent[i].payload) : Json();
}

}  // namespace

// A1 owes 1200 against a limit of 1000 and is blocked, with available held at 0 instead of -200.
// A2 owes exactly its limit and is merely inactive. A4's status C makes it inactive although 50 is
// overdue, so that rule outranks the overdue one which blocks A5.
TEST(BeesCredits, StatusTermsAndTotalsFollowTheDebtor) {
    struct Case {
        const char* account;
        // A3 and A4 differ in the date of a temporary limit of 500. With the clock on 2026/03/10,
        // A3's date is that same day and still counts, for a total of 1500; A4's is the day
        // before, which leaves 1000. Available is 600 for both, 1000 less 400, so the temporary
        // part does not enter into it.
        const char* columns;  // Status, TermFrom, TermFromValue, TermFromType, CreditLimit, TempCRLimit,
                              // TempCRLimitDate, Balance
        double due;
        const char* expected;
    };
    // The amount is 40 days old for each debtor, so the term decides whether it is overdue: past
    // A4's 30 days it is, within A6's 60 it is not. A5's 75.9 goes out as 75, cut and not rounded.
    const Case cases[] = {
        {"A1", "'O', 'I', 30, 'D', 1000, 0, '', 1200", 0,
         R"({"accountIds":["A1"],"available":0,"balance":1200,"consumption":0,"overdue":0,)"
         R"("paymentTerms":"30 DAYS FROM INVOICE","total":1000,"creditLineSituation":{"status":"blocked","reason":"credit_overdue"}})"},
        {"A2", "'O', 'I', 30, 'D', 1000, 0, '', 1000", 0,
         R"({"accountIds":["A2"],"available":0,"balance":1000,"consumption":0,"overdue":0,)"
         R"("paymentTerms":"30 DAYS FROM INVOICE","total":1000,"creditLineSituation":{"status":"inactive","reason":"credit_inactive"}})"},
        {"A3", "'O', 'S', 30, 'D', 1000, 500, '2026/03/10', 400", 0,
         R"({"accountIds":["A3"],"available":600,"balance":400,"consumption":0,"overdue":0,)"
         R"("paymentTerms":"30 DAYS FROM STATEMENT","total":1500,"creditLineSituation":{"status":"active"}})"},
        {"A4", "'C', 'I', 30, 'D', 1000, 500, '2026/03/09', 400", 50,
         R"({"accountIds":["A4"],"available":600,"balance":400,"consumption":0,"overdue":50,)"
         R"("paymentTerms":"30 DAYS FROM INVOICE","total":1000,"creditLineSituation":{"status":"inactive","reason":"credit_inactive"}})"},
        // Statement terms of 5 days on the 10th: 15 days, so an amount 40 days old is due.
        {"A5", "'O', 'S', 5, 'D', 1000, 0, '', 400", 75.9,
         R"({"accountIds":["A5"],"available":600,"balance":400,"consumption":0,"overdue":75,)"
         R"("paymentTerms":"5 DAYS FROM STATEMENT","total":1000,"creditLineSituation":{"status":"blocked","reason":"credit_balance_overdue"}})"},
        // Two months are sixty days: an amount 40 days old is not overdue yet.
        {"A6", "'O', 'I', 2, 'M', 1000, 0, '', 400", 10,
         R"({"accountIds":["A6"],"available":600,"balance":400,"consumption":0,"overdue":0,)"
         R"("paymentTerms":"2 MONTHS FROM INVOICE","total":1000,"creditLineSituation":{"status":"active"}})"},
    };
    BeesFixture b;
    // Set before the run, because temporary limits and statement terms both depend on the day.
    b.f.clock().set({2026, 3, 10, 9, 0, 0, 0});
    std::string sql;
    for (const Case& c : cases) {
        // The columns text is pasted in as a ready list of SQL values, so its order has to match
        // the column names after Account. Text values need their quotes inside it.
        sql += std::string("INSERT INTO DEBMaster (CO, Branch, Account, Status, TermFrom, TermFromValue, TermFromType, "
                           "CreditLimit, TempCRLimit, TempCRLimitDate, Balance) VALUES ('01', '001', '") +
               c.account + "', " + c.columns + ");\n";
        sql += std::string("INSERT INTO DEBBalanceDue (CO, Branch, Account, AgeDays, Amount) VALUES ('01', '001', '") +
               c.account + "', 40, " + std::to_string(c.due) + ");\n";
    }
    seed(b, sql.c_str());
    TrigOutcome out = b.runOne({.TxTp = "BEECRD"});
    EXPECT_EQ(out.Status, "9") << out.ReturnMsg;
    Json sent = sentJson(b);
    ASSERT_EQ(sent.size(), std::size(cases));
    // The index serves both sides because the credits arrive in the order in which the debtors
    // were inserted. Comparing text makes key order part of the check.
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(bees::jsonText(sent[i]), cases[i].expected);

    // A procedure that fails fails the row with its text; nothing is sent.
    testsupport::exec(b.storeDb(), "DROP TABLE DEBBalanceDue");
    // The balance procedure reads the table just dropped, which is enough to make it fail.
    TrigOutcome failed = b.runOne({.TxTp = "BEECRD", .Account = "A1"});
    EXPECT_EQ(failed.Status, "2");
    EXPECT_EQ(failed.ReturnMsg.rfind("SQL Error Executing Stored Procedure: DEB_Get_BalanceDue: ", 0), 0u)
        << failed.ReturnMsg;
    // Still the single request of the first run.
    EXPECT_EQ(b.fake.requestsTo(BeesEndpoint::Relay).size(), 1u);
}

// The term decides which amounts are overdue: amounts of 1, 2, 4, 8, 16 and 32 that are
// 3, 14, 16, 31, 41 and 61 days old make every term's sum its own.
TEST(BeesCredits, TheTermDecidesWhatIsOverdue) {
    struct Case {
        const char* account;
        const char* terms;  // TermFrom, TermFromValue, TermFromType
        // The ages lie on either side of the limits: 14 and 16 around 15 days, 16 and 31 around
        // 30, 41 and 61 around 60. Because the amounts double, a sum tells which ages went into
        // it. For S5, 60 can only be 4 + 8 + 16 + 32, so 16 days is late and 14 is not.
        int overdue;
    };
    const Case cases[] = {
        {"S30", "'S', 30, 'D'", 8 + 16 + 32},          // statement, 30 days on the 10th: 30 days
        {"S5", "'S', 5, 'D'", 4 + 8 + 16 + 32},        // statement, 5 days on the 10th: 15 days
        {"I30", "'I', 30, 'D'", 8 + 16 + 32},          // invoice, 30 days
        {"I2M", "'I', 2, 'M'", 32},                    // two months: sixty days
        {"S1M", "'S', 1, 'M'", 8 + 16 + 32},           // statement, one month on the 10th: 30 days
    };
    BeesFixture b;
    b.f.clock().set({2026, 3, 10, 9, 0, 0, 0});
    std::string sql;
    for (const Case& c : cases) {
        // A zero balance under a limit of 1000 keeps the credit limit out of play; the overdue sum
        // is all that varies.
        sql += std::string("INSERT INTO DEBMaster (CO, Branch, Account, Status, TermFrom, TermFromValue, TermFromType, "
                           "CreditLimit, Balance) VALUES ('01', '001', '") +
               c.account + "', 'O', " + c.terms + ", 1000, 0);\n";
        // The first pair names its type because bare braces give nothing to deduce one from; the
        // pairs after it take the same type.
        for (const auto& [age, amount] : {std::pair{3, 1}, {14, 2}, {16, 4}, {31, 8}, {41, 16}, {61, 32}})
            sql += std::string("INSERT INTO DEBBalanceDue (CO, Branch, Account, AgeDays, Amount) VALUES ('01', '001', '") +
                   c.account + "', " + std::to_string(age) + ", " + std::to_string(amount) + ");\n";
    }
    seed(b, sql.c_str());
    TrigOutcome out = b.runOne({.TxTp = "BEECRD"});
    EXPECT_EQ(out.Status, "9") << out.ReturnMsg;
    Json sent = sentJson(b);
    ASSERT_EQ(sent.size(), std::size(cases));
    // Gathered by account, so the order of the credits does not matter and a failure prints all
    // the sums together.
    std::map<std::string, int> overdue, expected;
    for (const Json& credit : sent) overdue[credit.at("accountIds").at(0).get<std::string>()] = credit.at("overdue");
    for (const Case& c : cases) expected[c.account] = c.overdue;
    EXPECT_EQ(overdue, expected);
}

// Combos are addressed to the debtors flagged for BEES, so D3 is missing throughout. The three
// codes arrange the same data differently: a create lists accounts and combos apart, an update has
// one entry for each pair of account and combo, and a delete puts both lists of ids into one
// entry.
TEST(BeesCombos, CombosGoToTheBeesAccounts) {
    BeesFixture b;
    // Combo 8 has a normal price of zero and no item rows. S2 points to container C9, which has no
    // row, while S1 and S3 share the returnable C1.
    seed(b, R"SQL(
        INSERT INTO DEBMaster (CO, Branch, Account, BEESInd) VALUES ('01', '001', 'D1', 'Y'), ('01', '001', 'D2', 'Y'),
                                                                ('01', '001', 'D3', 'N');
        INSERT INTO STKComboHdr (CO, Branch, ComboNo, Description, FromDate, ToDate, MaxCust, DefSellExcl, SellExcl)
        VALUES ('01', '001', 7, 'Braai pack', '2026/03/01', '2026/03/31', 3, 100, 80),
               ('01', '001', 8, 'Free', '2026/03/01', '2026/03/31', 1, 0, 0);
        INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, ContainerID) VALUES
          ('01', '001', 'S1', '', 'C1'), ('01', '001', 'S2', 'L2', 'C9'), ('01', '001', 'S3', '', 'C1');
        INSERT INTO STKUOMContainer (CO, ContainerID, Returnable) VALUES ('01', 'C1', 1);
        INSERT INTO STKComboDet (CO, Branch, ComboNo, StockCode, LinkCode, SellExcl, Quantity) VALUES
          ('01', '001', 7, 'S1', '', 10.125, 2), ('01', '001', 7, 'S2', 'L2', 20, 1), ('01', '001', 7, 'S3', '', 5, 6);
    )SQL");
    // The combo number arrives in StockCode and not in DocNo. Left blank, as in the first and
    // third rows, it takes in both combos.
    auto out = b.run({{.TxTp = "BEECXA"}, {.TxTp = "BEECXU", .StockCode = "7"}, {.TxTp = "BEECXD"}});
    for (const auto& o : out) EXPECT_EQ(o.Status, "9") << o.ReturnMsg;
    // From 100 down to 80 is 20 percent off, and 10.125 goes out as 10.12, not 10.13. A container
    // without a row makes L2 not returnable and is no error. The create writes its times with
    // +02:00, whereas the update below writes the same times with Z.
    EXPECT_EQ(bees::jsonText(sentJson(b, 0).at("combos").at(0)),
              R"({"vendorComboId":"7","title":"Braai pack","type":"D","description":"Braai pack","enabled":false,)"
              R"("startDate":"2026-03-01T00:00:01+02:00","endDate":"2026-03-31T23:59:59+02:00","items":[)"
              R"({"vendorItemId":"S1","price":10.12,"quantity":2,"returnable":true},)"
              R"({"vendorItemId":"L2","price":20,"quantity":1,"returnable":false},)"
              R"({"vendorItemId":"S3","price":5,"quantity":6,"returnable":true}],)"
              R"("limit":{"daily":3,"monthly":3},"featured":1,"defaultLanguage":"en-ZA",)"
              R"("consumedLimit":{"daily":3,"monthly":3},"originalPrice":100,"price":80,"discountPercentOff":20,)"
              R"("score":0,"virtualDeliveryCenter":"001"})");
    EXPECT_EQ(sentJson(b, 0).at("vendorAccountIds"), Json::parse(R"(["D1","D2"])"));
    // Combo 8's normal price is 0, so a percentage cannot be worked out by division; 0 is sent.
    EXPECT_EQ(sentJson(b, 0).at("combos").at(1).at("discountPercentOff"), 0);
    // A combo without item rows lacks the key altogether, instead of carrying an empty array.
    EXPECT_FALSE(sentJson(b, 0).at("combos").at(1).contains("items"));
    Json update = sentJson(b, 1);
    // Two accounts times the one combo named in the row.
    ASSERT_EQ(update.size(), 2u);
    EXPECT_EQ(bees::jsonText(update[1]),
              R"({"vendorAccountId":"D2","vendorComboId":"7","title":"Braai pack","description":"Braai pack",)"
              R"("enabled":false,"startDate":"2026-03-01T00:00:01Z","endDate":"2026-03-31T23:59:59Z",)"
              R"("virtualDeliveryCenters":["001"],"defaultLanguage":"en-ZA"})");
    EXPECT_EQ(bees::jsonText(sentJson(b, 2)), R"([{"vendorAccountIds":["D1","D2"],"vendorComboIds":["7","8"]}])");

    // Branch-wide update: every account with every combo.
    b.runOne({.TxTp = "BEECXU"});
    // Two accounts times two combos. Index 3 is right because the three rows above sent one
    // request each.
    EXPECT_EQ(sentJson(b, 3).size(), 4u);

    // From here on each step repairs what the one before it broke. One fault is in place at a
    // time, so the expected message cannot come from another.
    testsupport::exec(b.storeDb(), "UPDATE DEBMaster SET BEESInd = 'N'");
    TrigOutcome none = b.runOne({.TxTp = "BEECXA"});
    EXPECT_EQ(none.Status, "2");
    EXPECT_EQ(none.ReturnMsg, "No Debtor Accounts Found to Create Combo Accounts Payload.");
    testsupport::exec(b.storeDb(), "UPDATE DEBMaster SET BEESInd = 'Y'; UPDATE STKComboHdr SET ToDate = '2026/02/30'");
    TrigOutcome badDate = b.runOne({.TxTp = "BEECXA", .StockCode = "7"});
    // The start date is still good, so the text has to name ToDate. 23:59:59 is the time that the
    // unit puts to an end date, as in the JSON above.
    EXPECT_EQ(badDate.ReturnMsg, "Invalid date or time in ToDate of combo 7: '2026/02/30' '23:59:59'");
    // A container that cannot be read: the text names its table, not the combo items'.
    testsupport::exec(b.storeDb(), "UPDATE STKComboHdr SET ToDate = '2026/03/31'; "
                                   "ALTER TABLE STKUOMContainer RENAME TO STKUOMContainerGone");
    TrigOutcome noContainer = b.runOne({.TxTp = "BEECXA", .StockCode = "7"});
    EXPECT_EQ(noContainer.Status, "2");
    // The carriage return belongs to the message, and the database's own text follows it, hence
    // the prefix check. A table that cannot be read fails the row, unlike the missing row of C9
    // earlier.
    const std::string unread = "Failed to read container C1 of item S1 in combo 7: SQL Error on Table: STKUOMContainer :-\r";
    EXPECT_EQ(noContainer.ReturnMsg.rfind(unread, 0), 0u) << noContainer.ReturnMsg;
    // The four requests are those of the successful runs; the three failures added none.
    EXPECT_EQ(b.fake.requestsTo(BeesEndpoint::Relay).size(), 4u);
}

// The rows run in one pass and the requests keep their order, so sentJson index n belongs to row n
// of the list. This holds because the one failing row stands last; a failure further up would
// shift the indexes after it.
TEST(BeesPromotions, PromotionsAndDealsOfBothKinds) {
    BeesFixture b;
    // Record ids are given outright because deal ids are made from them: 11 becomes DEAL11. P1 has
    // linked debtors and P2 has none, which decides who receives their deals. V3 is the one
    // disabled item of the variant.
    seed(b, R"SQL(
        INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, Variant, BeverageItem, IsEnabled) VALUES
          ('01', '001', 'S1', '', '', 'Y', 'Y'), ('01', '001', 'S2', 'L2', '', 'Y', 'Y'),
          ('01', '001', 'V1', '', 'VAR', 'Y', 'Y'), ('01', '001', 'V2', 'LV2', 'VAR', 'Y', 'Y'),
          ('01', '001', 'V3', '', 'VAR', 'Y', 'N');
        INSERT INTO STKCPRHdr (CO, Branch, CPRNo, Description, FromDate, ToDate) VALUES
          ('01', '001', 'P1', 'Winter', '2026/06/01', '2026/08/31'), ('01', '001', 'P2', '', '2026/01/01', '2026/01/31');
        INSERT INTO STKCPRDet (RecID, CO, Branch, CPRNo, StockCode, LinkCode, FromQty, ToQty, PriceExcl, FreeStockCode,
                               FreeLinkCode, FreePer, FreeQty) VALUES
          (11, '01', '001', 'P1', 'S1', '', 2.5, 12.7, 10.125, 'S9', 'L9', 6.9, 1.9),
          (12, '01', '001', 'P1', 'S2', 'L2', 1, 5, 20, '', 'L8', 3, 1),
          (13, '01', '001', 'P2', 'S1', '', 1, 5, 20, '', '', 0, 0);
        INSERT INTO STKCPRDeb (CO, Branch, CPRNo, Account) VALUES ('01', '001', 'P1', 'D1'), ('01', '001', 'P1', 'D2');
        INSERT INTO STKVarPromHdr (CO, Branch, VarPromNo, Description, FromDate, ToDate) VALUES
          ('01', '001', 42, 'Variant', '2026/05/01', '2026/05/31');
        INSERT INTO STKVarPromDet (RecID, CO, Branch, VarPromNo, VariantCode, FromQty, ToQty, Excl) VALUES
          (21, '01', '001', 42, 'VAR', 3, 10, 15.5);
    )SQL");
    auto out = b.run({{.TxTp = "BEEXAA"}, {.TxTp = "BEEXAD", .DocNo = "P1"}, {.TxTp = "BEEVXA", .DocNo = "42"},
                      {.TxTp = "BEEXDA", .DocNo = "P1"}, {.TxTp = "BEEXDD", .DocNo = "P1"},
                      {.TxTp = "BEEXDA", .DocNo = "P2"}, {.TxTp = "BEEVDA", .DocNo = "42"},
                      {.TxTp = "BEEVDD", .DocNo = "42"}, {.TxTp = "BEEXDA", .DocNo = ""}});
    // Adding on the left leaves out the last row, which is meant to fail, without subtracting from
    // an unsigned size.
    for (std::size_t i = 0; i + 1 < out.size(); ++i) EXPECT_EQ(out[i].Status, "9") << i << out[i].ReturnMsg;
    // For deals a blank DocNo finds no lines, whereas the promotion create in the first row, also
    // without one, takes in both P1 and P2.
    EXPECT_EQ(out.back().ReturnMsg, "No Standard Promotions Details Lines Found to Create Deals Payload.");

    // P2's blank description drops the description key but leaves an empty title. The start time
    // is one second past midnight, the end time the last second of the day.
    EXPECT_EQ(bees::jsonText(sentJson(b, 0)),
              R"([{"vendorPromotionId":"P1","title":"Winter","description":"Winter","type":"DISCOUNT",)"
              R"("startDate":"2026-06-01T00:00:01Z","endDate":"2026-08-31T23:59:59Z"},)"
              R"({"vendorPromotionId":"P2","title":"","type":"DISCOUNT",)"
              R"("startDate":"2026-01-01T00:00:01Z","endDate":"2026-01-31T23:59:59Z"}])");
    EXPECT_EQ(bees::jsonText(sentJson(b, 1)), R"({"vendorPromotionIds":["P1"]})");
    EXPECT_EQ(sentJson(b, 2).at(0).at("vendorPromotionId"), "42");

    Json deals = sentJson(b, 3);
    EXPECT_EQ(deals.at("type"), "ACCOUNT");
    // The debtors linked to P1 are the receivers, which goes with type ACCOUNT.
    EXPECT_EQ(deals.at("ids"), Json::parse(R"(["D1","D2"])"));
    // The minimum keeps its fraction at 2.5, but the maximum of 12.7 becomes 12, the 6.9 a
    // proportion of 6 and the 1.9 a quantity of 1. The price of 10.125 goes out as 10.12. For the
    // free item the stock code S9 wins over the link code L9, the reverse of how sold items are
    // named, where a link code comes first.
    EXPECT_EQ(bees::jsonText(deals.at("deals").at(0)),
              R"({"vendorDealId":"DEAL11","vendorPromotionId":"P1","accumulationType":"ADD","type":"SPECIAL_OFFERS",)"
              R"("priority":1,"level":0,"enforced":false,"enableVariantGroupingAndConversion":false,)"
              R"("hiddenOnBrowse":false,"hiddenOnDeals":false,"conditions":{"paymentMethod":"CASH",)"
              R"("simulationDateTime":{"startDateTime":"2026-06-01T00:00:01Z","endDateTime":"2026-08-31T23:59:59Z"},)"
              R"("lineItem":{"vendorItemIds":["S1"],"minimumQuantity":2.5,"sharedMinimumQuantity":true,)"
              R"("crossDiscount":true}},"output":{"lineItemDiscount":{"vendorItemIds":["S1"],"type":"@",)"
              R"("discount":10.12,"maxQuantity":12},"freeGoods":{"proportion":6,"partial":false,)"
              R"("items":[{"vendorItems":[{"vendorItemId":"S9"}],"quantity":1}]}}})");
    // Detail 12 has no free stock code, so the link code L8 stands in.
    EXPECT_EQ(deals.at("deals").at(1).at("output").at("freeGoods").at("items").at(0).at("vendorItems").at(0).at(
                  "vendorItemId"),
              "L8");
    EXPECT_EQ(bees::jsonText(sentJson(b, 4)),
              R"({"type":"ACCOUNT","ids":["D1","D2"],"vendorDealIds":["DEAL11","DEAL12"]})");
    // The ids are collected from the create's own payload. A delete has to name exactly these, so
    // both sides must build an id in the same way from the same detail lines.
    Json created = Json::array();
    for (const Json& deal : deals.at("deals")) created.push_back(deal.at("vendorDealId"));
    EXPECT_EQ(sentJson(b, 4).at("vendorDealIds"), created);
    // No debtor is linked to P2, so its deal is addressed to the branch: the id is 001 and the
    // type changes with it.
    Json p2 = sentJson(b, 5);
    EXPECT_EQ(bees::jsonText(p2.at("ids")), R"(["001"])");
    EXPECT_EQ(p2.at("type"), "DELIVERY_CENTER");
    // With no free item code and zero quantities, freeGoods is left out whole.
    EXPECT_FALSE(p2.at("deals").at(0).at("output").contains("freeGoods"));

    Json variant = sentJson(b, 6);
    // One detail line gives one deal, however many items share the variant.
    ASSERT_EQ(variant.at("deals").size(), 1u);
    const Json& v = variant.at("deals").at(0);
    EXPECT_EQ(v.at("vendorDealId"), "DEAL21");
    EXPECT_EQ(v.at("enableVariantGroupingAndConversion"), true);
    // VAR covers three items: V1 goes by its stock code, V2 by its link code LV2, and the disabled
    // V3 is left out. The same list serves as the condition here and as the discounted items in
    // the output below.
    EXPECT_EQ(bees::jsonText(v.at("conditions").at("lineItem")),
              R"({"vendorItemIds":["V1","LV2"],"minimumQuantity":3,"sharedMinimumQuantity":false,"crossDiscount":false})");
    EXPECT_EQ(bees::jsonText(v.at("output")),
              R"({"lineItemDiscount":{"vendorItemIds":["V1","LV2"],"type":"@","discount":15.5,"maxQuantity":10}})");
    EXPECT_EQ(bees::jsonText(sentJson(b, 7).at("vendorDealIds")), R"(["DEAL21"])");
}

// The expected texts have two parts, the unit's own wording and then the client's reason. The
// cases mix units, endpoints and kinds of fault, so a change to either part shows up.
TEST(BeesPushFaults, EachUnitFailsTheRowWithItsTextAndTheClientMessage) {
    // A 2xx status is not enough for success: for the deletes BEEDWD and BEEODD a 201 fails the
    // row. A token answer can fail with status 200 too. The body x is reported with that status,
    // while [] is valid JSON but no object and is reported as an invalid response. The two delayed
    // cases give the unit's text just up to its colon.
    const testsupport::PushFault cases[] = {
        {"BEEDWA", BeesEndpoint::Token, {.status = 401},
         "Failed to Create/Delete Delivery Windows: HTTP Error generating bearer token: 401 - Unauthorized"},
        {"BEECRD", BeesEndpoint::Relay, {.status = 500}, "Credits Creation Failed: HTTP/1.1 500 Internal Server Error"},
        {"BEEXAD", BeesEndpoint::Token, {.replaceBody = true, .body = "x"},
         "Failed to Generate Access Token for Standard Promotions: Error generating bearer token: 200 - OK"},
        {"BEEDWD", BeesEndpoint::Relay, {.status = 201}, "Failed to Delete Delivery Windows: HTTP Error: 201 - Created"},
        {"BEEXAD", BeesEndpoint::Relay, {.status = 500},
         "Standard Promotions Deletion Failed: Error: HTTP/1.1 500 Internal Server Error"},
        {"BEEXAA", BeesEndpoint::Relay, {.delay = std::chrono::milliseconds(4000)},
         "Group Standard Promotions Creation Failed: ", true},
        {"BEEIVA", BeesEndpoint::Token, {.status = 401},
         "Failed to Generate Access Token for Invoices: HTTP Error generating bearer token: 401 - Unauthorized"},
        {"BEEIVA", BeesEndpoint::Relay, {.status = 500}, "Creating Invoices Failed: HTTP/1.1 500 Internal Server Error"},
        {"BEEIVU", BeesEndpoint::Token, {.replaceBody = true, .body = "[]"},
         "Failed to Generate Access Token for Invoices: Error generating bearer token: Invalid JSON response"},
        {"BEEIVU", BeesEndpoint::Relay, {.status = 500}, "Updating Invoices Failed: HTTP/1.1 500 Internal Server Error"},
        {"BEEODU", BeesEndpoint::Token, {.status = 401},
         "Failed to Generate Access Token for Orders: HTTP Error generating bearer token: 401 - Unauthorized"},
        {"BEEODA", BeesEndpoint::Relay, {.status = 500}, "Create Order Failed: HTTP/1.1 500 Internal Server Error"},
        {"BEEODC", BeesEndpoint::Token, {.replaceBody = true, .body = "[]"},
         "Failed to Generate Access Token for Orders: Error generating bearer token: Invalid JSON response"},
        {"BEEODD", BeesEndpoint::Relay, {.status = 201}, "Orders Delete Failed: HTTP Error: 201 - Created"},
        {"BEEODU", BeesEndpoint::Relay, {.delay = std::chrono::milliseconds(4000)}, "Update Order Failed: ", true},
    };
    auto prepare = [](BeesFixture& b) {
        // The order is numbered P1 like the promotion, because the rows below are all built with
        // P1 as the document.
        seed(b, R"SQL(
            INSERT INTO DEBMaster (CO, Branch, Account, Status, BEESInd) VALUES ('01', '001', 'D1', 'O', 'Y');
            INSERT INTO STKCPRHdr (CO, Branch, CPRNo, Description, FromDate, ToDate)
            VALUES ('01', '001', 'P1', 'Winter', '2026/06/01', '2026/08/31');
            INSERT INTO STKMaster (CO, Branch, StockType, StockCode) VALUES ('01', '001', 'S', 'S1');
            INSERT INTO ORDHeader (CO, Branch, SourceBranch, TxTp, DocNo, Account, Status, TranDate, TranTime,
                                   DeliveryDate, DeliveryMethod, DocOriginRef)
            VALUES ('01', '001', '001', 'DEBSOR', 'P1', 'D1', '9', '2026/03/01', '10:00:00', '2026/03/02', 'REGULAR',
                    'B-1');
            INSERT INTO ORDDetails (CO, Branch, SourceBranch, TxTp, DocNo, Account, StockCode, Quantity)
            VALUES ('01', '001', '001', 'DEBSOR', 'P1', 'D1', 'S1', 1);
        )SQL");
        // The invoice codes disregard that P1, since trigFor names IV1 for them, so the invoice
        // has to be there as well.
        seedInvoice(b);
    };
    testsupport::expectPushFaults(cases, prepare, [](const testsupport::PushFault& c) { return trigFor(c.txTp, "P1"); });
}

// Runs each code on data with which it succeeds and checks that one request goes out under the
// right operation. Several codes share an operation: the BEEX and BEEV codes pair up for
// promotions and deals, and BEEODC is sent as an order update just like BEEODU.
TEST(BeesPushCodes, EveryCodeSendsOnceWithItsOperation) {
    using bees::RelayOp;
    const std::pair<const char*, RelayOp> codes[] = {
        {"BEEPIA", RelayOp::CreateProdAssortIncl}, {"BEEPID", RelayOp::DeleteProdAssortIncl},
        {"BEEPUA", RelayOp::CreateProdAssortUnavailable}, {"BEEPUD", RelayOp::DeleteProdAssortUnavailable},
        {"BEEDWA", RelayOp::CreateDeliveryWindows}, {"BEEDWD", RelayOp::DeleteDeliveryWindows},
        {"BEEFLA", RelayOp::CreateFiles}, {"BEEFLD", RelayOp::DeleteFiles},
        {"BEECRD", RelayOp::CreateCredits}, {"BEECXA", RelayOp::CreateCombosAccounts},
        {"BEECXU", RelayOp::UpdateCombosAccounts}, {"BEECXD", RelayOp::DeleteCombosAccounts},
        {"BEEXAA", RelayOp::CreatePromotions}, {"BEEXAD", RelayOp::DeletePromotions},
        {"BEEVXA", RelayOp::CreatePromotions}, {"BEEVXD", RelayOp::DeletePromotions},
        {"BEEXDA", RelayOp::CreateDeals}, {"BEEXDD", RelayOp::DeleteDeals},
        {"BEEVDA", RelayOp::CreateDeals}, {"BEEVDD", RelayOp::DeleteDeals},
        {"BEEIVA", RelayOp::CreateInvoices}, {"BEEIVU", RelayOp::UpdateInvoices},
        {"BEEODU", RelayOp::UpdateOrders}, {"BEEODA", RelayOp::CreateOrders},
        {"BEEODD", RelayOp::DeleteOrders}, {"BEEODC", RelayOp::UpdateOrders},
    };
    // One script feeds all the codes, so its documents AS1, P1, 42 and SO1 have to match those
    // chosen in the loop below. S1 belongs to variant VAR, which gives the variant deal an item to
    // list.
    const char* const rows = R"SQL(
        INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Status, Variant, BeverageItem, IsEnabled,
                               ContainerID) VALUES ('01', '001', 'S', 'S1', '', 'A', 'VAR', 'Y', 'Y', ''),
                                                   ('01', '001', 'S', 'S2', '', 'A', '', 'N', 'N', '');
        INSERT INTO STKAssortUnavailDeb (CO, Branch, AssortmentNo, Account) VALUES ('01', '001', 'AS1', 'D1');
        INSERT INTO STKAssortUnavailDet (CO, Branch, AssortmentNo, StockCode) VALUES ('01', '001', 'AS1', 'S1');
        INSERT INTO SysFiles (CO, Branch, FileId, FileName) VALUES ('01', '001', 'F1', 'a.pdf');
        INSERT INTO DEBMaster (CO, Branch, Account, Status, BEESInd) VALUES ('01', '001', 'D1', 'O', 'Y');
        INSERT INTO STKComboHdr (CO, Branch, ComboNo, Description, FromDate, ToDate)
        VALUES ('01', '001', 7, 'Pack', '2026/03/01', '2026/03/31');
        INSERT INTO STKComboDet (CO, Branch, ComboNo, StockCode, Quantity) VALUES ('01', '001', 7, 'S1', 1);
        INSERT INTO STKCPRHdr (CO, Branch, CPRNo, Description, FromDate, ToDate)
        VALUES ('01', '001', 'P1', 'Winter', '2026/06/01', '2026/08/31');
        INSERT INTO STKCPRDet (CO, Branch, CPRNo, StockCode, FromQty, ToQty) VALUES ('01', '001', 'P1', 'S1', 1, 5);
        INSERT INTO STKVarPromHdr (CO, Branch, VarPromNo, Description, FromDate, ToDate)
        VALUES ('01', '001', 42, 'Variant', '2026/05/01', '2026/05/31');
        INSERT INTO STKVarPromDet (CO, Branch, VarPromNo, VariantCode, FromQty, ToQty) VALUES ('01', '001', 42, 'VAR', 1, 5);
        INSERT INTO ORDHeader (CO, Branch, SourceBranch, TxTp, DocNo, Account, Status, TranDate, TranTime, DeliveryDate,
                               DeliveryMethod, DocOriginRef)
        VALUES ('01', '001', '001', 'DEBSOR', 'SO1', 'D1', '9', '2026/03/01', '10:00:00', '2026/03/02', 'REGULAR', 'B-1');
        INSERT INTO ORDDetails (CO, Branch, SourceBranch, TxTp, DocNo, Account, StockCode, Quantity)
        VALUES ('01', '001', '001', 'DEBSOR', 'SO1', 'D1', 'S1', 1);
    )SQL";
    // The pass takes every code but "BEECRD" in any letter case: a second store, seeded alike,
    // runs the same rows in lower case and sends the same payloads (the assortment withdrawal
    // reaches the disabled S2, the inclusion leaves it out). Item keys and trace ids come from
    // the seeded random source, so the two stores draw the same ones.
    std::vector<std::string> upperPayloads;
    // The capitals have to come first, as that round fills the list of payloads with which the
    // second one compares.
    for (bool lowerCase : {false, true}) {
        BeesFixture b;
        seed(b, rows);
        seedInvoice(b);
        std::size_t i = 0;
        for (const auto& [code, op] : codes) {
            std::string spelling = code;
            if (lowerCase && spelling != "BEECRD")
                for (char& c : spelling) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            SCOPED_TRACE(spelling);
            // Chosen from the table's capitals and not from the spelling, so both rounds get the
            // same document. PU is tested by two letters because BEEPIA and BEEPID share the P but
            // take no document. The combo codes have a C in that place, get a blank and cover the
            // branch.
            std::string doc = std::string(code).substr(3, 2) == "PU" ? "AS1"
                              : code[3] == 'X'                       ? "P1"
                              : code[3] == 'V'                       ? "42"
                              : code[3] == 'O'                       ? "SO1"
                                                                     : "";
            // The codes share a fixture and requests add up, so the count before the run is needed
            // to show that this row sent exactly one.
            std::size_t before = b.fake.requestsTo(BeesEndpoint::Relay).size();
            TrigOutcome out = b.runOne(trigFor(spelling, doc));
            auto sent = b.fake.requestsTo(BeesEndpoint::Relay);
            // Fatal, since back() below needs a request. It also leaves the test at once, so the
            // second round is not reached with a shorter list of payloads.
            ASSERT_EQ(sent.size(), before + 1) << out.ReturnMsg;
            const auto& request = sent.back();
            testsupport::expectSentAs(request, op, out);
            EXPECT_EQ(out.APIRequest, request.payload);
            // Equal payloads in both rounds show that the spelling of a code has no influence on
            // which records are picked or how they are written.
            if (!lowerCase) upperPayloads.push_back(request.payload);
            else EXPECT_EQ(request.payload, upperPayloads.at(i));
            // Moves on once for each code, in step with the list, so position i means the same
            // code in both rounds.
            ++i;
        }
        // Two lines of the platform's table, as the fake recorded them: files go out as PATCH,
        // promotions as POST "v3" with a "v1" trace prefix.
        for (const auto& r : b.fake.requestsTo(BeesEndpoint::Relay)) {
            const std::string trace = r.header("requesttraceid");
            // Deletes carry the FILES entity as well and are passed over. The trace prefix says
            // post although the request is a PATCH, so it cannot be derived from the method.
            if (r.entity == "FILES" && trace.rfind("files-", 0) == 0 && r.method != "DELETE") {
                EXPECT_EQ(r.method, "PATCH");
                EXPECT_EQ(trace.rfind("files-post-v1-", 0), 0u) << trace;
            }
            if (r.entity == "PROMOTIONS" && r.method == "POST") {
                EXPECT_EQ(r.version, "v3");
                EXPECT_EQ(trace.rfind("promotions-post-v1-", 0), 0u) << trace;
            }
        }
        // Checked once a round, after the codes have run, so it covers all the requests of that
        // fixture.
        EXPECT_TRUE(b.fake.violations().empty()) << b.fake.violations().front();
    }
}
