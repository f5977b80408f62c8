#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "bees/BeesJson.h"
#include "support/BuildPaths.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"

namespace {

struct TriggerLine {
    std::string queue, txtp, status, message;
};

// The table the demo prints last: a header, a line of dashes whose runs give the column
// widths, then one line per trigger row.
std::vector<TriggerLine> triggerTable(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::size_t dashes = 0;
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i].rfind("-----", 0) == 0 && lines[i - 1].rfind("Queue", 0) == 0) dashes = i;
    std::vector<std::size_t> starts{0};
    for (std::size_t c = 1; c < lines[dashes].size(); ++c)
        if (lines[dashes][c - 1] == ' ' && lines[dashes][c] == '-') starts.push_back(c);
    auto cell = [&](const std::string& line, std::size_t column) {
        if (starts[column] >= line.size()) return std::string();
        std::size_t end = column + 1 < starts.size() ? starts[column + 1] - starts[column] : std::string::npos;
        std::string text = line.substr(starts[column], end);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    std::vector<TriggerLine> table;
    for (std::size_t i = dashes + 1; dashes > 0 && i < lines.size(); ++i)
        table.push_back({cell(lines[i], 0), cell(lines[i], 1), cell(lines[i], 2), cell(lines[i], 3)});
    return table;
}

}  // namespace

// The README's first command, end to end on the build at hand: the server drains both
// queues of the seeded demo and every trigger ends as the controller's rules say.
TEST(Demo, DrainsBothQueuesAndPrintsEveryTrigger) {
    testsupport::TempDir dir;
    const std::string command = std::string("TOLM_DEMO_NO_BUILD=1 TOLM_BUILD_DIR='") + buildpaths::BinaryDir + "' '" +
                                buildpaths::SourceDir + "/scripts/demo' '" + dir.str() + "/demo' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(output.rfind("demo folder: " + dir.str() + "/demo\n", 0), 0u) << output;

    std::vector<TriggerLine> table = triggerTable(output);
    ASSERT_FALSE(table.empty()) << output;
    // Head-office rows the demo seeds to fail, with the message each must carry.
    const std::set<std::pair<std::string, std::string>> tellingFailures = {
        {"CRDMSA", "ERROR - Creditor Master Ranging: NOT Processed"},  // a creditor head office no longer has
        {"STKMS2", "Source Data NOT FOUND"},                             // an item head office never had
        {"STKSP2", "[SysSTKPrice - stksp_GetSourceData] : Selling Price NOT FOUND on Global DB"},
        {"STKMS", "Source Data NOT FOUND"},  // global mode: an item head office does not have
        {"STKSP", "[SysTOLM_GSMPrice - gsmsp_GetSourceData] : Source Data NOT FOUND"},  // nor this price
        {"STKXA2", "ERROR - Standard Promotions Ranging NOT processed : NOSUCH"},  // a contract never had
        {"STKCX2", "ERROR - Combo Promotion NOT Ranged : 1O"},                     // a number that is none
        {"PURORD", "Download Purchase Order ERROR : NO Detail Lines FOUND [SUP02] 3003"},  // an order without lines
    };
    // Store rows the demo seeds to fail: a loyalty document without point transactions, a
    // voucher whose order number is no number.
    const std::set<std::pair<std::string, std::string>> storeTellingFailures = {
        {"VIPVDC", "[VIPVDC] - Source Data not Found:  - POSVIPTxan Record NOT FOUND"},
        {"POSVVU", "ERROR - POS Tarnwel Voucher Redeemed: Upload Vouchers Update NOT processed"},
        {"BEEITD", "Failed to build vendor item Ids - Source Data not Found"},  // an item the store never had
        {"BEEPUA", "No Items Linked Product Assortment Unavailable."},         // an assortment without items
        {"BEEFLA", "Invalid date or time in TranDate of file STMT-OLD: '2026/13/45' '00:00:00'"},
        {"STKRTD", "Supplier NOT FOUND : NOSUP9"},  // a return to a supplier the store does not know
        {"BEEIVA", "No Vendor Account Data Found to Create Payload."},  // a walk-in customer's invoice
        {"DEBMCR", "[DEBMCR] - DEBDocSplitGL Data not Found : MC-502"},  // a credit note without its splits
        {"BEEODU", "No Orders Found to Create Payload."},                        // an order the store does not have
    };
    // The BEES pushes and removals: each ends "9" once with its operation's trace prefix.
    const std::map<std::string, std::string> beesPushes = {
        {"BEEPIA", "prod-assort-incl-post-v3-"}, {"BEEPUA", "prod-assort-unav-post-v3-"},
        {"BEEDWA", "delivery-windows-post-v2-"}, {"BEEFLA", "files-post-v1-"},
        {"BEECRD", "credits-post-v1-"},          {"BEECXA", "combo-accounts-post-v3-"},
        {"BEEXAA", "promotions-post-v1-"},       {"BEEVXA", "promotions-post-v1-"},
        {"BEEXDA", "deals-put-v3-"},             {"BEEVDA", "deals-put-v3-"},
        {"BEEACA", "accounts-post-v2-"},         {"BEEINA", "inventory-post-v3-"},
        {"BEEPRA", "prices-put-v3-"},            {"BEEIVA", "invoices-post-v3-"},
        {"BEEODA", "orders-post-v3-"},           {"BEEODC", "orders-patch-v3-"},
        // The removals and updates, each after the push it undoes.
        {"BEEPID", "prod-assort-incl-delete-v3-"}, {"BEEPUD", "prod-assort-unav-delete-v3-"},
        {"BEEDWD", "delivery-windows-delete-v2-"}, {"BEEFLD", "files-delete-v1-"},
        {"BEECXU", "combo-accounts-patch-v3-"},    {"BEECXD", "combo-accounts-delete-v3-"},
        {"BEEXAD", "promotion-delete-v3-"},        {"BEEVXD", "promotion-delete-v3-"},
        {"BEEXDD", "deals-delete-v3-"},            {"BEEVDD", "deals-delete-v3-"},
        {"BEEACD", "accounts-delete-v2-"},         {"BEEIND", "inventory-delete-v3-"},
        {"BEEPRD", "prices-delete-v3-"},           {"BEEIVU", "invoices-patch-v3-"},
        {"BEEODD", "orders-delete-v3-"},
    };
    std::map<std::string, int> pushed;
    // Head-office handlers that mark their own row done, which the pass writes without a text.
    const std::set<std::string> ownStatus = {"VIPVMX", "VIPVDD", "VIPVRX", "VIPALM", "GSMCRN", "PURORD", "GSMMIN",
                                             "GSMMCR"};
    std::map<std::string, int> failed;
    std::map<std::string, int> stockBalance;
    std::map<std::string, int> bees;
    int orderUpdates = 0;
    int deferred = 0;
    int tillRows = 0;
    for (const TriggerLine& t : table) {
        SCOPED_TRACE(t.queue + " [" + t.txtp + "] " + t.status + " " + t.message);
        const bool headOffice = t.queue == "head office";
        if (t.txtp.empty()) {
            EXPECT_EQ(t.status, "1");
            EXPECT_EQ(t.message, "ERROR - TxTp is Blank");
        } else if (t.status == "P") {
            // Only a row scheduled for later stays claimed, and only in the head-office pass.
            EXPECT_TRUE(headOffice);
            EXPECT_EQ(t.message, "");
        } else if (headOffice && t.status == "2") {
            // Only the failures the demo seeds on purpose.
            EXPECT_EQ(tellingFailures.count({t.txtp, t.message}), 1u);
            ++failed[t.txtp];
        } else if (headOffice) {
            EXPECT_EQ(t.status, "9");
            if (ownStatus.count(t.txtp)) {
                EXPECT_EQ(t.message, "");
            } else {
                EXPECT_EQ(t.message.rfind("Processed Successfully", 0), 0u);
            }
        } else if (t.txtp == "OTLSVR") {
            // The offline tills' rows wait for the tills: no pass claims them.
            EXPECT_EQ(t.status, "0");
            ++tillRows;
        } else if (t.status == "2") {
            EXPECT_EQ(storeTellingFailures.count({t.txtp, t.message}), 1u);
            ++failed[t.txtp];
        } else {
            EXPECT_TRUE(t.status == "9" || t.status == "5");
            if (t.status == "5") {
                EXPECT_EQ(t.message, "Transaction Type NOT catered for in Service");
            }
        }
        if (t.txtp == "BEEITA" || t.txtp == "BEEODG") {
            // BEES took the item push and gave the pending orders (from the fake on loopback).
            EXPECT_EQ(t.status, "9");
            EXPECT_EQ(t.message.rfind(t.txtp == "BEEITA" ? "Processed Successfully. Trace #Id:items-put-v2-"
                                                         : "Processed Successfully. Trace #Id:orders-get-v3-",
                                      0),
                      0u);
            ++bees[t.txtp];
        }
        if (auto push = beesPushes.find(t.txtp); push != beesPushes.end() && t.status == "9") {
            EXPECT_EQ(t.message.rfind("Processed Successfully. Trace #Id:" + push->second, 0), 0u);
            ++pushed[t.txtp];
        }
        if (t.txtp == "BEEODU" && t.status == "9") {
            // Store 001's own sales order patched at BEES, and the order an invoice was made from.
            EXPECT_EQ(t.message.rfind("Processed Successfully. Trace #Id:orders-patch-v3-", 0), 0u);
            ++orderUpdates;
        }
        if (t.status == "P") ++deferred;
        if (t.txtp == "STKBLD") ++stockBalance[t.queue];
        // The store's uploads, the service pass's stock-balance row among them, all go through.
        if (t.txtp == "STKBLD" || t.txtp == "STKBAL" || t.txtp == "STKCOS" || t.txtp == "STKDST") {
            EXPECT_EQ(t.status, "9");
        }
    }
    // The seeded scheduled row is for tomorrow: it must have been deferred, not processed.
    EXPECT_GE(deferred, 1) << output;
    // Each store queued its stock-balance trigger once and the same pass claimed it.
    EXPECT_EQ(stockBalance, (std::map<std::string, int>{{"store 001", 1}, {"store 002", 1}})) << output;
    EXPECT_EQ(failed, (std::map<std::string, int>{{"CRDMSA", 1},
                                                  {"STKMS2", 1},
                                                  {"STKSP2", 1},
                                                  {"POSVVU", 1},
                                                  {"VIPVDC", 1},
                                                  {"STKMS", 1},
                                                  {"STKSP", 1},
                                                  {"STKXA2", 1},
                                                  {"STKCX2", 1},
                                                  {"BEEITD", 1},
                                                  {"BEEPUA", 1},
                                                  {"BEEFLA", 1},
                                                  {"STKRTD", 1},
                                                  {"BEEIVA", 1},
                                                  {"PURORD", 1},
                                                  {"DEBMCR", 1},
                                                  {"BEEODU", 1}}))
        << output;
    EXPECT_EQ(bees, (std::map<std::string, int>{{"BEEITA", 1}, {"BEEODG", 1}})) << output;
    std::map<std::string, int> eachOnce;
    for (const auto& [code, prefix] : beesPushes) eachOnce[code] = 1;
    eachOnce["BEEINA"] = 2;  // the seeded one, and the one the order import queues for the lager
    EXPECT_EQ(pushed, eachOnce) << output;
    EXPECT_GE(orderUpdates, 1) << output;
    // Store 001's offline till heard of three items, two prices, the barcodes and suppliers of
    // the milk, a contract, a combo, a variant promotion and the quick-scan buttons.
    EXPECT_EQ(tillRows, 11) << output;

    // The creditor downloads reached store 001: rebate agreement 12 arrived open and closed the
    // older agreement 11; the creditor head office no longer has stayed.
    const std::filesystem::path store = dir.path() / "demo" / "db" / "store-001.db";
    EXPECT_EQ(testsupport::scalar(store, "SELECT COUNT(*) FROM CRDRebateMst WHERE RebateNo = 11 AND Status = 'C'"), "1");
    EXPECT_EQ(testsupport::scalar(store, "SELECT Status FROM CRDRebateMst WHERE RebateNo = 12"), "A");
    EXPECT_EQ(testsupport::scalar(store, "SELECT COUNT(*) FROM CRDRebateScale WHERE RebateNo = 12"), "2");
    EXPECT_EQ(testsupport::scalar(store, "SELECT Name FROM CRDMaster WHERE Account = 'GONE01'"), "Closed Supplier");
    EXPECT_EQ(testsupport::scalar(store, "SELECT COUNT(*) FROM GLGCBTxTp"), "2");

    // The BEES order of the known retailer became sales order 5001 with its delivery line; the
    // order of the unknown account was denied and left nothing.
    EXPECT_EQ(testsupport::queryRows(store, "SELECT DocNo, Account FROM ORDHeader WHERE DocOriginRef LIKE 'BEES-%'"),
              "5001|TAVERN1|\n");
    EXPECT_EQ(testsupport::scalar(store, "SELECT COUNT(*) FROM ORDDetails WHERE DocNo = '5001'"), "2");
    EXPECT_EQ(testsupport::scalar(store, "SELECT SalesOrder FROM STKBalance WHERE StockCode = 'LAGER6'"), "24");

    // What BEES was told of the spaza shop and its offers: 600 of what it owes is past its
    // 30 days, so its credit line is blocked; the braai combo is 15% off; the shop's weekend
    // deals go to its account, one with a free cider; the cider deal is one deal for both packs.
    auto sentFor = [&](const std::string& txtp) {
        return bees::Json::parse(testsupport::scalar(
            store, "SELECT APIRequest FROM SVRTrig WHERE TxTp = '" + txtp + "' AND Status = '9' AND CreateUser = 'DEMO'"));
    };
    bees::Json credit = sentFor("BEECRD").at(0);
    EXPECT_EQ(credit.at("overdue"), 600);
    EXPECT_EQ(credit.at("available"), 3200);
    EXPECT_EQ(bees::jsonText(credit.at("creditLineSituation")), R"({"status":"blocked","reason":"credit_balance_overdue"})");
    bees::Json combo = sentFor("BEECXA").at("combos").at(0);
    EXPECT_EQ(combo.at("discountPercentOff"), 15);
    EXPECT_EQ(combo.at("items").size(), 2u);
    bees::Json deals = sentFor("BEEXDA");
    EXPECT_EQ(bees::jsonText(deals.at("ids")), R"(["SPAZA7"])");
    EXPECT_EQ(deals.at("deals").at(1).at("output").at("freeGoods").at("items").at(0).at("quantity"), 1);
    bees::Json cider = sentFor("BEEVDA").at("deals");
    ASSERT_EQ(cider.size(), 1u);
    EXPECT_EQ(cider.at(0).at("conditions").at("lineItem").at("vendorItemIds").get<std::set<std::string>>(),
              (std::set<std::string>{"CIDER6", "CIDER12"}));

    // The bottle store's invoice went out with the BEES order it was made from; the order's
    // update it queued went out in a later pass and told BEES the order is invoiced.
    bees::Json invoice = sentFor("BEEIVA").at(0);
    EXPECT_EQ(invoice.at("orderId"), "BO-77120");
    EXPECT_EQ(invoice.at("channel"), "B2B_APP");
    EXPECT_EQ(invoice.at("vendor").at("orderNumber"), "4990");
    EXPECT_EQ(testsupport::queryRows(store, "SELECT Status, Text1 FROM SVRTrig WHERE TxTp = 'BEEODU' AND DocNo = '4990' "
                                         "AND Account = 'BOTTLE3' AND CreateUser <> 'DEMO'"),
              "9|DEBSOR|\n");
    bees::Json update = bees::Json::parse(testsupport::scalar(
        store, "SELECT APIRequest FROM SVRTrig WHERE TxTp = 'BEEODU' AND DocNo = '4990'"));
    EXPECT_EQ(update.at(0).at("order").at("orderNumber"), "BO-77120");
    EXPECT_EQ(update.at(0).at("order").at("status"), "INVOICED");

    // The stock master reached store 001: both link codes of the milk with a balance row in
    // each warehouse; the hamper's coffee on a rate of its own gave it a custom rate and a
    // re-priced retail price; the size the store counted stock in stayed; tea with stock was
    // archived, jam without was deleted with its price.
    auto storeRows = [&](const std::string& sql) { return testsupport::queryRows(store, sql); };
    EXPECT_EQ(storeRows("SELECT LinkCode, BeverageItem FROM STKMaster WHERE StockCode = 'MILK1L' ORDER BY LinkCode"),
              "|N|\nX6|N|\n");
    EXPECT_EQ(testsupport::scalar(store, "SELECT COUNT(*) FROM STKBalance WHERE StockCode = 'MILK1L'"), "3");
    EXPECT_EQ(storeRows("SELECT VATCode, CustomVATRate, AvgCostExcl FROM STKMaster WHERE StockCode = 'BRKFST'"),
              "C|11|50|\n");
    EXPECT_EQ(storeRows("SELECT Excl, Incl FROM STKPrice WHERE StockCode = 'BRKFST'"), "90.09|100|\n");
    EXPECT_EQ(storeRows("SELECT SizeCode FROM STKMstSizes WHERE StockCode = 'TSHIRT' ORDER BY Seq"), "S|\nM|\nL|\nXL|\n");
    EXPECT_EQ(storeRows("SELECT StockCode, Status FROM STKMaster WHERE StockCode LIKE 'OLD%'"), "OLDTEA|D|\n");
    EXPECT_EQ(testsupport::scalar(store, "SELECT COUNT(*) FROM STKPrice WHERE StockCode = 'OLDJAM'"), "0");

    // Promotions: the contract, the combo recalculated from the store's coffee and its dearest
    // tea with prices, the variant promotion and the buttons reached store 001; the store's own
    // contract reached head office with its picture.
    EXPECT_EQ(storeRows("SELECT Source, OnlineRange FROM STKCprHdr WHERE CprNo = 'WINTER'") +
                  storeRows("SELECT COUNT(*) FROM STKCprDet WHERE CprNo = 'WINTER'"),
              "G|N|\n2|\n");
    EXPECT_EQ(storeRows("SELECT StockCode, CostExcl, DefSellExcl, PercOfTotal, SellExcl FROM STKComboDet "
                        "WHERE ComboNo = 10 ORDER BY StockCode"),
              "|24|40|40|32|\nCOFFEE|40|60|60|48|\n");
    EXPECT_EQ(storeRows("SELECT COUNT(*) FROM STKVarPromDet WHERE VarPromNo = 20"), "2|\n");
    EXPECT_EQ(storeRows("SELECT StockCode FROM STKQuickScan ORDER BY ButtonSeq"), "COFFEE|\nTEABLK|\n");
    db::ResultSet upload = testsupport::select(dir.path() / "demo" / "db" / "headoffice.db",
                                               "SELECT Source, PromoImage FROM STKCprHdr WHERE CprNo = 'LOCAL1'");
    ASSERT_EQ(upload.rows.size(), 1u) << output;
    EXPECT_EQ(upload.rows[0][0].value_or(""), "G");
    EXPECT_EQ(upload.rows[0][1].value_or("").size(), 35u);

    // Loyalty and vouchers: store 001's member, document, redemption and voucher reached head
    // office and, through it, store 002; the member's notices are at head office.
    const std::filesystem::path head = dir.path() / "demo" / "db" / "headoffice.db";
    const std::filesystem::path south = dir.path() / "demo" / "db" / "store-002.db";
    EXPECT_EQ(testsupport::scalar(south, "SELECT Name FROM POSVIPMembers WHERE VIPNo = 1001"), "Thandi O'Connor");
    EXPECT_EQ(testsupport::scalar(south, "SELECT COUNT(*) FROM POSVIPTxan WHERE DocNo = 'INV-7001'"), "3");
    EXPECT_EQ(testsupport::scalar(south, "SELECT Points FROM POSVIPTxan WHERE TxTp = 'POSVRR'"), "-8");
    EXPECT_EQ(testsupport::scalar(south, "SELECT CONCAT(Status, PaidDocNo) FROM POSVouchers WHERE OrderNo = 501"), "RINV-7003");
    EXPECT_EQ(testsupport::scalar(south, "SELECT COUNT(*) FROM POSVIPStores WHERE Status = 'A'"), "2");
    EXPECT_EQ(testsupport::scalar(south, "SELECT COUNT(*) FROM POSVouchers WHERE OrderNo = 502"), "3");
    EXPECT_EQ(testsupport::scalar(store, "SELECT COUNT(*) FROM POSVIPCardTypes WHERE CO = '01'"), "2");
    EXPECT_EQ(testsupport::scalar(head, "SELECT COUNT(*) FROM POSVIPDeviceTriggers WHERE VIPNo = 1001"), "2");
    EXPECT_EQ(testsupport::scalar(store, "SELECT COUNT(*) FROM POSVIPDeviceTriggers WHERE Status = '9'"), "2");

    // The global-mode store took head office's group-wide rows: the kit's components are
    // exactly head office's, its own price stayed, the pack size head office removed is gone.
    const std::filesystem::path globalStore = dir.path() / "demo" / "db" / "store-0202.db";
    EXPECT_EQ(testsupport::queryRows(globalStore, "SELECT KitStockCode FROM GSMKitMaster WHERE StockCode = 'KIT100' "
                                               "ORDER BY KitStockCode"),
              "BOER01|\nROLL06|\nSAUC01|\n");
    EXPECT_EQ(testsupport::scalar(globalStore, "SELECT COUNT(*) FROM GSMMaster WHERE StockCode = 'KIT100'"), "2");
    EXPECT_EQ(testsupport::scalar(globalStore, "SELECT Excl FROM GSMPrice WHERE StockCode = 'KIT100' AND PriceCode = '02'"),
              "12.5");
    EXPECT_EQ(testsupport::queryRows(globalStore, "SELECT PackSize FROM GSMPack"), "P6|\n");
    // (the price download of the item ranged at the branch audits its own row)
    EXPECT_EQ(testsupport::scalar(globalStore, "SELECT COUNT(*) FROM SysAudit WHERE StockCode <> 'ICB200'"), "3");

    // Store 001's sale to branch 02 of company 02 became a goods-received voucher there, the
    // item branch 02 lacked ranged first (its stock row, price, barcode and balance); store
    // 002's sale of the same number became a voucher of its own.
    EXPECT_EQ(testsupport::queryRows(globalStore, "SELECT TxTp, GRVNo, Account, DocNo, DocTotalIncl FROM STKGRVHead"),
              "STKGRV|4101|01|IC-9001|299|\nSTKGRV|4102|01|IC-9001|115|\n");
    EXPECT_EQ(testsupport::queryRows(globalStore, "SELECT GRVNo, StockCode, Description1, RecvQty, RecvPrice "
                                               "FROM STKGRVDetl ORDER BY GRVNo, LineNo"),
              "4101|ICA100|Rooibos Tea 100|6|23.33|\n4101|ICB200|Coffee Beans 1kg|2|60|\n"
              "4102|ICA100|Rooibos Tea 100|5|20|\n");
    EXPECT_EQ(testsupport::queryRows(globalStore, "SELECT Serialno FROM STKGRVDSer"), "CB-0001|\n");
    for (const char* table : {"STKMaster", "STKPrice", "STKAltBarcodes", "STKBalance"})
        EXPECT_EQ(testsupport::scalar(globalStore, std::string("SELECT COUNT(*) FROM ") + table +
                                                       " WHERE StockCode = 'ICB200'"),
                  "1")
            << table;

    // Store 001's voucher and its return of the same number both reached head office, the
    // return to company 02 became a credit note parked at branch 02; the return to an unknown
    // supplier stayed at the store.
    const std::filesystem::path office = dir.path() / "demo" / "db" / "headoffice.db";
    EXPECT_EQ(testsupport::queryRows(office, "SELECT TxTp, GRVNo, Account, DetailLines FROM STKGRVHead WHERE Branch = '001' "
                                          "ORDER BY TxTp"),
              "STKGRV|5001|HVD001|1|\nSTKRTD|5001|02|2|\n");
    EXPECT_EQ(testsupport::scalar(office, "SELECT COUNT(*) FROM STKGRVDetl WHERE Branch = '001'"), "3");
    EXPECT_EQ(testsupport::scalar(office, "SELECT COUNT(*) FROM STKGRVHChg WHERE Branch = '001'"), "1");
    EXPECT_EQ(testsupport::queryRows(office, "SELECT CO, Branch, Account, DocNo, Text1, Text2, StockCode, Status FROM SVRTrig "
                                          "WHERE TxTp = 'GSMCRN'"),
              "02|02|02|5001|01|001|STKRTD|9|\n");
    EXPECT_EQ(testsupport::queryRows(globalStore, "SELECT TxTp, DocNo, Account, Name, DrCr, DetailLines, TotalIncl, Profit "
                                               "FROM POSParkHeader"),
              "ICOCRN|5001|01|Demo Retail Group|C|2|42|12.12|\n");
    EXPECT_EQ(testsupport::queryRows(globalStore, "SELECT StockCode, PriceExcl, LineTotalExcl, TotalCostExcl, Profit "
                                               "FROM POSParkDetails ORDER BY LineNo"),
              "ICR300|8.6|34.4|24|10.4|\nICZ900|1.72|1.72|0|1.72|\n");

    // Store 001's balances, costs and statistics reached head office: sugar's two warehouses
    // changed today, the current period's daily costs and statistics.
    const std::filesystem::path hq = dir.path() / "demo" / "db" / "headoffice.db";
    EXPECT_EQ(testsupport::queryRows(hq, "SELECT Wh, OnHand FROM STKBalance WHERE Branch = '001' AND StockCode = 'SUGAR1' "
                                      "ORDER BY Wh"),
              "BACK|6|\nMAIN|24|\n");
    EXPECT_EQ(testsupport::scalar(hq, "SELECT COUNT(*) FROM STKDailyCosts WHERE Branch = '001' AND Period = 1"), "2");
    EXPECT_EQ(testsupport::scalar(hq, "SELECT COUNT(*) FROM STKDailyStats WHERE Branch = '001' AND Period = 1"), "3");

    // Item MILK1's lists reached store 001: its barcodes, the suppliers of both link codes, an
    // alternate code each way and its associated item.
    for (const auto& [table, count] : std::vector<std::pair<std::string, std::string>>{
             {"STKAltBarcodes", "2"}, {"STKAltSuppliers", "2"}, {"STKAltStockCodes", "2"}, {"STKMstAssItems", "1"}})
        EXPECT_EQ(testsupport::scalar(store, "SELECT COUNT(*) FROM " + table + " WHERE 'MILK1' IN (StockCode, " +
                                                 (table == "STKAltStockCodes" ? "AltStockCode" : "StockCode") + ")"),
                  count)
            << table;

    // Purchase orders and manual invoices each way between store 001 and head office: the
    // store's order and invoice at head office as the store holds them, head office's at the
    // store, the invoice open and unauthorised there.
    const auto orderLines = [](const std::filesystem::path& db, const char* no) {
        return testsupport::queryRows(db, std::string("SELECT COUNT(*), SUM(TotalExcl) FROM PUROrdDet WHERE OrderNo = ") + no);
    };
    EXPECT_EQ(orderLines(hq, "3001"), "2|180|\n");
    EXPECT_EQ(testsupport::scalar(hq, "SELECT Notes FROM PUROrdHdr WHERE OrderNo = 3001"),
              "Deliver before 10:00, it's the back door");
    EXPECT_EQ(orderLines(store, "3002"), "3|300|\n");
    EXPECT_EQ(testsupport::scalar(store, "SELECT COUNT(*) FROM PUROrdHdr WHERE OrderNo = 3003"), "0");
    EXPECT_EQ(testsupport::queryRows(hq, "SELECT TxTp, Status, AuthUser, AmountIncl FROM DEBDocHdr WHERE DocNo = 'MI-501'"),
              "DEBMIN|A|MANAGER|575|\n");
    EXPECT_EQ(testsupport::scalar(hq, "SELECT COUNT(*) FROM DEBDocSplitGL WHERE DocNo = 'MI-501'"), "2");
    EXPECT_EQ(testsupport::scalar(hq, "SELECT COUNT(*) FROM DEBDocHdr WHERE DocNo = 'MC-502'"), "0");
    EXPECT_EQ(testsupport::queryRows(store, "SELECT TxTp, Status, AuthUser, AmountIncl FROM DEBDocHdr WHERE DocNo = 'MI-601'"),
              "DEBMIN|O||230|\n");
    EXPECT_EQ(testsupport::scalar(store, "SELECT TxTp FROM DEBDocSplitGL WHERE DocNo = 'MI-601'"), "DEBMIN");
    // The manual credit notes each way: the store's as it holds it, head office's as the store's
    // own credit note, open and unauthorised.
    EXPECT_EQ(testsupport::queryRows(hq, "SELECT TxTp, Status, AuthUser, AmountIncl FROM DEBDocHdr WHERE DocNo = 'MC-503'"),
              "DEBMCR|A|MANAGER|92|\n");
    EXPECT_EQ(testsupport::scalar(hq, "SELECT COUNT(*) FROM DEBDocSplitGL WHERE DocNo = 'MC-503'"), "2");
    EXPECT_EQ(testsupport::queryRows(store, "SELECT TxTp, Status, AuthUser, AmountIncl FROM DEBDocHdr WHERE DocNo = 'MC-602'"),
              "DEBMCR|O||57.5|\n");
    EXPECT_EQ(testsupport::scalar(store, "SELECT TxTp FROM DEBDocSplitGL WHERE DocNo = 'MC-602'"), "DEBMCR");
    const auto done = [&](const std::string& queue, const std::string& txtp) {
        return std::count_if(table.begin(), table.end(), [&](const TriggerLine& t) {
            return t.queue == queue && t.txtp == txtp && t.status == "9";
        });
    };
    EXPECT_EQ(done("store 001", "DEBMCR"), 1);
    EXPECT_EQ(done("head office", "GSMMCR"), 1);
}
