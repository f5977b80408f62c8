#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "host/queue/HandlerRegistry.h"
#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "icdocs/IcDocsKit.h"
#include "platform/db/Error.h"
#include "platform/db/SqliteConnection.h"
#include "support/ForwardingConnection.h"

using namespace icdocstest;
using testsupport::exec;
using testsupport::scalar;

namespace {

// Store 001 of company 01 sells to its inter-company debtor "02", which is company 02's
// branch 02. The buyer holds item A; item B is only in the global stock master, priced and
// with two barcodes.
struct Group {
    Site seller{"01", "001"};
    Site buyer{"02", "02"};
    SaleDoc doc;

    Group() {
        doc.account = "02";
        doc.items = {"A", "A", "B", "A"};
        doc.quantities = {2, 3, 1, 5};
        setParam(seller, "", 64, "IC");
        seedDebtor(seller, "02", "N", "IC");

        setParam(buyer, "", 64, " IC ");  // trimmed, as the seller trims its own
        setParam(buyer, "", 33, "R1");
        setParam(buyer, "02", 2, "WG");  // the voucher's warehouse
        setParam(buyer, "02", 1, "W9");  // the ranging warehouse
        exec(buyer.f.storeDb(), "INSERT INTO SysTax (TaxCode, TaxRate) VALUES ('S', 15)");
        exec(buyer.f.storeDb(), "INSERT INTO SYSNumbers (CO, Branch, Module, TxType, LastNumber) VALUES "
                                "('02','02','STK','STKGRV',100), ('02','02','STK','STKRTD',500)");
        exec(buyer.f.storeDb(), "INSERT INTO CRDMaster (CO, Branch, Account, Name, GroupCode, GRVCredPost) VALUES "
                                "('02','02','01','Company 01','IC','N')");
        exec(buyer.f.storeDb(), "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, Description1, VATCode, Units) "
                                "VALUES ('02','02','A','','Own A','S',1)");

        const auto head = seller.f.headDb();
        testsupport::seed(head, "GSMMaster",
                          {{"StockCode", "'B'"}, {"LinkCode", "''"}, {"StockType", "'N'"}, {"SplitCodeItem", "'N'"},
                           {"Description1", "'Global B'"}, {"VATCode", "'S'"}, {"Units", "1"}, {"Status", "'A'"}},
                          1, "gsm");
        testsupport::seed(head, "GSMPrice",
                          {{"StockCode", "'B'"}, {"LinkCode", "''"}, {"PriceCode", "'R1'"}, {"Excl", "10"}, {"Pricerule", "'R1'"}},
                          1, "gsm");
        testsupport::seed(head, "GSMAltBarcodes",
                          {{"StockCode", "'B'"}, {"LinkCode", "''"}, {"BarCode", "'BC{i}'"}}, 2, "gsm");
    }

    // The seller uploads; the buyer's head-office pass serves what reached its queue.
    testsupport::TrigOutcome sellThenReceive() {
        upload(seller);
        return receive();
    }

    // A store of the selling company (the seller's or another branch of it) uploads `doc`.
    void upload(Site& store) {
        seedSale(store, doc);
        long long sale = testsupport::addTrigger(store.f.storeDb(), {.TxTp = doc.txTp, .CO = store.co,
                                                                     .Branch = store.branch, .DocNo = doc.docNo,
                                                                     .Account = doc.account});
        store.start(seller);
        host::Process_Local_Triggers(store.S());
        EXPECT_EQ(testsupport::triggerOutcome(store.f.storeDb(), sale).Status, "9");
    }

    testsupport::TrigOutcome receive() {
        buyer.start(seller);
        host::Process_Remote_Triggers(buyer.S());
        return testsupport::triggerOutcome(seller.f.headDb(), grvTrigger());
    }

    long long grvTrigger() {
        return std::stoll(scalar(seller.f.headDb(), "SELECT MAX(RecID) FROM SVRTrig WHERE TxTp = 'GSMGRV'"));
    }
};

// held_by_another(): what the store answers a statement that meets another program's lock past
// its time-out, on the store connection the server holds now.
void heldByAnotherAtTheStore(host::Server& S) {
    sqlite3_create_function_v2(
        dynamic_cast<db::SqliteConnection&>(*S.gData.Vorlane.live).handle(), "held_by_another", 0, SQLITE_UTF8,
        nullptr,
        [](sqlite3_context* context, int, sqlite3_value**) {
            sqlite3_result_error(context, "database is locked", -1);
            sqlite3_result_error_code(context, SQLITE_BUSY);
        },
        nullptr, nullptr, nullptr);
}

}  // namespace

TEST(InterCompanyGrv, ASaleBecomesAVoucherAtTheBuyerWithTheMissingItemRanged) {
    Group g;
    g.doc.vatIndicator = "I";
    g.doc.storedBranch = "SHR";  // the seller keeps its documents under a share branch

    testsupport::TrigOutcome out = g.sellThenReceive();

    ASSERT_EQ(out.Status, "9") << out.ReturnMsg;
    const auto head = g.seller.f.headDb(), store = g.buyer.f.storeDb();
    // The row records the voucher it made.
    EXPECT_EQ(writtenRows(head, "SVRTrig", "CO, Branch, Account, DocNo, Text1, Text2, StockCode, APIResponse",
                          "TxTp = 'GSMGRV'"),
              "02|02|02|D1|01|001|POSASL|GRV 101 (STKGRV) at 02/02|\n");
    EXPECT_EQ(writtenRows(store, "STKGRVHead", "CO, Branch, Account, TxTp, GRVNo, DocNo, DocType, TaxIndicator, WH, "
                                        "Creditorpost, GRVStatus, DetailLines"),
              "02|02|01|STKGRV|101|D1|T|I|WG|N|O|4|\n");
    // A: 2 + 3 + 5 at 11.51 inclusive each line unit; B: the ranged row's description.
    EXPECT_EQ(writtenRows(store, "STKGRVDetl", "LineNo, StockCode, Description1, RecvQty, RecvPrice, RecvTotal, InvPrice, "
                                        "InvTotal, Recvnnet, LinkQty, Wh, TaxRate"),
              "1|A|Own A|10|11.51|115.1|11.51|115.1|115.1|10|WG|15|\n"
              "2|B|Global B|1|11.51|11.51|11.51|11.51|11.51|1|WG|15|\n");
    EXPECT_EQ(writtenRows(store, "STKGRVDSer", "TxTp, GRVNo, LineNo, StockCode, Serialno"),
              "STKGRV|101|1|A|SN1|\nSTKGRV|101|1|A|SN2|\n");
    EXPECT_EQ(writtenRows(store, "STKGRVHSupp", "TxTp, GRVNo, Supplier, Name, DocNo"), "STKGRV|101|01|Company 01|D1|\n");
    EXPECT_EQ(writtenRows(store, "STKGLog", "GRVNo, DocType, RecvUser, RecvMacID, GRVType, TxTp"),
              "101|T|ZODERO|5A1B-77C2|G|STKGRV|\n");

    // B is ranged at the buyer in both databases, with its price, barcodes and balance.
    for (const auto& db : {head, store}) {
        EXPECT_EQ(writtenRows(db, "STKMaster", "CO, Branch, Description1, Status", "StockCode = 'B'"), "02|02|Global B|A|\n");
        EXPECT_EQ(writtenRows(db, "STKPrice", "CO, Branch, PriceCode, Excl, Pricerule", "StockCode = 'B'"), "02|02|R1|10|R1|\n");
        EXPECT_EQ(writtenRows(db, "STKAltBarcodes", "BarCode", "StockCode = 'B'"), "BC1|\nBC2|\n");
        EXPECT_EQ(writtenRows(db, "STKBalance", "CO, Branch, Wh, OnHand", "StockCode = 'B'"), "02|02|W9|0|\n");
    }
    EXPECT_EQ(writtenRows(head, "SVRTrig", "CO, Branch, TxTp, StockCode, PriceCode, Text1", "TxTp LIKE 'STK%'"),
              "02|02|STKABC|B||BC1|\n02|02|STKABC|B||BC2|\n02|02|STKSPA|B|R1||\n");
    EXPECT_EQ(writtenRows(head, "SysAudit", "CO, Branch, FormCode, StockCode, NewText"),
              "02|02|GSMSPA|B|Range Price to Branch : 02|\n02|02|GSMABC|B|Range Alt. Barcodes to Branch : 02|\n"
              "02|02|GSMRGA|B|Range to Branch : 02|\n");

    // The same trigger again makes no second voucher.
    exec(head, "UPDATE SVRTrig SET Status = '0' WHERE TxTp = 'GSMGRV'");
    out = g.receive();
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(scalar(store, "SELECT COUNT(*) FROM STKGRVHead"), "1");
}

// Every branch numbers its own documents: branch 002's sale S100 (5 of A) is another sale than
// branch 001's S100 (2 of A) and becomes a voucher of its own. Each trigger run again makes
// nothing twice.
TEST(InterCompanyGrv, SalesOfTwoBranchesWithOneNumberBecomeTwoVouchers) {
    Group g;
    Site branch2{"01", "002"};
    setParam(branch2, "", 64, "IC");
    seedDebtor(branch2, "02", "N", "IC");
    g.doc.docNo = "S100";
    g.doc.items = {"A"};
    g.doc.quantities = {2};
    g.doc.header = {{"TotalExcl", "20.02"}, {"TotalIncl", "23.02"}, {"TotalVAT", "3"}};
    g.upload(g.seller);
    g.doc.quantities = {5};
    g.doc.header = {{"TotalExcl", "50.05"}, {"TotalIncl", "57.55"}, {"TotalVAT", "7.5"}};
    g.upload(branch2);

    const auto head = g.seller.f.headDb(), store = g.buyer.f.storeDb();
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run == 1 ? "first run" : "run again");
        g.receive();

        EXPECT_EQ(writtenRows(head, "SVRTrig", "Text2, Status, ReturnMsg", "TxTp = 'GSMGRV'"),
                  "001|9|Processed Successfully|\n002|9|Processed Successfully|\n");
        EXPECT_EQ(writtenRows(store, "STKGRVHead", "GRVNo, DocNo, DocTotalIncl"), "101|S100|23.02|\n102|S100|57.55|\n");
        EXPECT_EQ(writtenRows(store, "STKGRVDetl", "GRVNo, StockCode, RecvQty"), "101|A|2|\n102|A|5|\n");
        EXPECT_EQ(writtenRows(store, "STKGRVDSer", "GRVNo, Serialno"), "101|SN1|\n101|SN2|\n102|SN1|\n102|SN2|\n");
        EXPECT_EQ(writtenRows(store, "STKGRVHSupp", "GRVNo, DocNo"), "101|S100|\n102|S100|\n");
        EXPECT_EQ(writtenRows(store, "STKGLog", "GRVNo"), "101|\n102|\n");
        exec(head, "UPDATE SVRTrig SET Status = '0' WHERE TxTp = 'GSMGRV'");
    }
}

// A sale routed to the buyer alone under its number owns every voucher of its supplier, type
// and number, whatever the buyer made of it: the header, the received quantities, the prices
// and the lines are the buyer's to edit, or it keyed the voucher by hand from the paper invoice
// before the row came. The row ends "9" and makes no second voucher of goods already received.
// It records the voucher as the document's only where the voucher is its copy, the buyer's count
// and reference aside: the one document left is no evidence.
TEST(InterCompanyGrv, AVoucherOfTheNumberIsTheOnlyDocumentsWhateverTheBuyerMadeOfIt) {
    struct Case {
        const char* name;
        const char* header;  // DocDate, Docreference, DocTotalIncl, DocTotalExcl, DocTax
        const char* lines;   // StockCode, LinkCode, InvQty, RecvQty, RecvPrice
        bool copy = false;   // the document's copy: the row records it
        std::vector<double> sold = {2, 3, 1, 5};  // A, A, B, A
    };
    const char* asMade = "'2026/03/13', 'PO 7', 1.25, 1.25, 1.25";
    const char* goods = "('A', '', 10, 10, 11.51), ('B', '', 1, 1, 11.51)";
    const Case cases[] = {
        {"as made", asMade, goods, true},
        {"the supplier's invoice number, a corrected total and another date written in",
         "'2026/03/20', 'INV 4711', 99.99, 1.25, 1.25", goods},
        {"received short at other prices, the supplier's invoice number written in",
         "'2026/03/13', 'INV 4711', 1.25, 1.25, 1.25", "('A', '', 10, 8, 3), ('B', '', 1, 0, 11.51)", true},
        {"codes as the database compares them", asMade, "('B', ' ', 1, 1, 11.51), ('a ', '', 10, 10, 11.51)", true},
        {"more received than invoiced", asMade, "('A', '', 10, 11, 11.51), ('B', '', 1, 1, 11.51)"},
        {"another invoiced quantity", asMade, "('A', '', 9, 9, 11.51), ('B', '', 1, 1, 11.51)"},
        {"another item", asMade, "('A', '', 10, 10, 11.51), ('C', '', 1, 1, 11.51)"},
        {"another link code", asMade, "('A', 'L2', 10, 10, 11.51), ('B', '', 1, 1, 11.51)"},
        {"the line that did not arrive deleted", asMade, "('A', '', 10, 10, 11.51)"},
        {"a free item added", asMade, "('A', '', 10, 10, 11.51), ('B', '', 1, 1, 11.51), ('C', '', 0, 1, 0)"},
        {"keyed by hand from the invoice", "'2026/03/14', 'INV 4711', 0, 0, 0", "('A', '', 9.5, 9.5, 11)"},
        // A weighed item: the voucher's column keeps three decimals of the 2.00046 + 3 + 5 sold.
        {"a weighed quantity kept to the gram", asMade, "('A', '', 10.000, 10.000, 11.51), ('B', '', 1, 1, 11.51)", true,
         {2.00046, 3, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Group g;
        g.doc.header = {{"Reference", "'PO 7'"}};
        g.doc.quantities = c.sold;
        const auto store = g.buyer.f.storeDb();
        exec(store, std::string("INSERT INTO STKGRVHead (CO, Branch, Account, TxTp, GRVNo, DocNo, DocDate, "
                                "Docreference, DocTotalIncl, DocTotalExcl, DocTax) VALUES "
                                "('02','02','01','STKGRV','500','D1', ") +
                        c.header + ")");
        exec(store, std::string("INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, StockCode, LinkCode, "
                                "InvQty, RecvQty, RecvPrice) SELECT '02','02','01','STKGRV','500', * FROM (VALUES ") +
                        c.lines + ")");

        testsupport::TrigOutcome out = g.sellThenReceive();

        EXPECT_EQ(out.Status, "9") << out.ReturnMsg;
        EXPECT_EQ(writtenRows(store, "STKGRVHead", "GRVNo"), "500|\n");
        EXPECT_EQ(writtenRows(g.seller.f.headDb(), "SVRTrig", "APIResponse", "TxTp = 'GSMGRV'"),
                  c.copy ? "GRV 500 (STKGRV) at 02/02|\n" : "|\n");
    }
}

// A row run again after its write-back was lost writes nothing a second time: no voucher, no
// number, no ranging, whatever the buyer has made of the voucher meanwhile. A row that finds its
// own record reads no document's lines, however many sales of the number head office holds; one
// whose record was lost reads them all at once, and records its voucher again.
TEST(InterCompanyGrv, ARowRunAgainWritesNothingTwice) {
    struct Case {
        const char* name;
        const char* buyerEdit;
        bool newRow = false;  // the document's row queued anew, with no record of its own
        const char* headEdit = "";  // at head office before the row runs again
        int walkIns = 0;            // sales of the number to the seller's own customers, one branch each
        int lineReads = 0;          // the reads of document lines the row runs again with
    };
    const Case cases[] = {
        {"the voucher as made", ""},
        {"a new row of the document, the voucher changed at the buyer",
         "UPDATE STKGRVHead SET Docreference = 'INV 4711', DocTotalIncl = 99.99, DocDate = '2026/03/20';"
         "UPDATE STKGRVDetl SET InvQty = 1",
         true},
        {"the voucher changed at the buyer",
         "UPDATE STKGRVHead SET Docreference = 'INV 4711', DocTotalIncl = 99.99, DocDate = '2026/03/20';"
         "UPDATE STKGRVDetl SET RecvQty = 1, RecvPrice = 3"},
        // B did not arrive, A was invoiced short, and the supplier sent C free.
        {"the voucher's lines changed at the buyer",
         "DELETE FROM STKGRVDetl WHERE StockCode = 'B';"
         "UPDATE STKGRVDetl SET InvQty = 9, RecvQty = 9 WHERE StockCode = 'A';"
         "INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, LinkCode, InvQty, InvFreeQty, "
         "RecvQty, RecvFreeQty) VALUES ('02','02','01','STKGRV','101',3,'C','',0,2,0,2)"},
        {"beside walk-in sales of the number", "", false, "", 40},
        // The row's write-back lost with its record: the values still tell, from two reads of
        // lines (this document's, then those of every other sale of the number at once).
        {"its record lost, beside walk-in sales of the number", "", false, "UPDATE SVRTrig SET APIResponse = ''", 40, 2},
    };
    const auto everything = [](Group& g) {
        std::string rows;
        for (const char* table : {"STKGRVHead", "STKGRVDetl", "STKGRVDSer", "STKGRVHSupp", "STKGLog", "SYSNumbers",
                                  "STKMaster", "STKPrice", "STKAltBarcodes", "STKBalance"})
            rows += table + std::string(":\n") + testsupport::tableRows(g.buyer.f.storeDb(), table);
        for (const char* table : {"STKMaster", "STKPrice", "STKAltBarcodes", "STKBalance", "SysAudit"})
            rows += table + std::string(" at head office:\n") + testsupport::tableRows(g.seller.f.headDb(), table);
        // The ranging's own triggers are served by the buyer's pass meanwhile: their rows count.
        return rows + "queue:\n" +
               writtenRows(g.seller.f.headDb(), "SVRTrig", "CO, Branch, TxTp, StockCode, PriceCode, Text1",
                           "TxTp <> 'GSMGRV'");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Group g;
        ASSERT_EQ(g.sellThenReceive().Status, "9");
        if (*c.buyerEdit) testsupport::script(g.buyer.f.storeDb(), c.buyerEdit);
        const std::string before = everything(g);

        const auto head = g.seller.f.headDb();
        if (c.walkIns > 0) {
            const std::map<std::string, std::string> walkIn = {
                {"CO", "'01'"}, {"Branch", "'W{i}'"}, {"SourceBranch", "'W{i}'"}, {"Account", "'77'"},
                {"TxTp", "'POSASL'"}, {"DocNo", "'D1'"}, {"TranDate", "'2026/03/13'"}, {"StockCode", "'A'"},
                {"LinkCode", "''"}, {"Quantity", "1"}};
            testsupport::seed(head, "DocHeader", walkIn, c.walkIns, "walk-in");
            testsupport::seed(head, "DocDetails", walkIn, c.walkIns, "walk-in");
        }
        if (c.newRow)
            exec(head, "INSERT INTO SVRTrig (Status, CO, Branch, TxTp, Account, DocNo, Text1, Text2, StockCode) "
                       "SELECT '0', CO, Branch, TxTp, Account, DocNo, Text1, Text2, StockCode FROM SVRTrig "
                       "WHERE TxTp = 'GSMGRV'");
        else
            exec(head, "UPDATE SVRTrig SET Status = '0' WHERE TxTp = 'GSMGRV'");
        if (*c.headEdit) exec(head, c.headEdit);
        const auto statements = g.buyer.f.dir.path() / "statements.log";
        g.buyer.f.logStatementsTo(statements);
        testsupport::TrigOutcome out = g.receive();

        EXPECT_EQ(out.Status, "9");
        EXPECT_EQ(out.ReturnMsg, "Processed Successfully");
        EXPECT_EQ(everything(g), before);
        // The row keeps the record of the voucher, an earlier row's or its own.
        EXPECT_EQ(writtenRows(head, "SVRTrig", "APIResponse", "TxTp = 'GSMGRV'"),
                  c.newRow ? "GRV 101 (STKGRV) at 02/02|\nGRV 101 (STKGRV) at 02/02|\n" : "GRV 101 (STKGRV) at 02/02|\n");
        int lineReads = 0;
        for (const auto& r : testsupport::statementLogRecords(statements))
            if (r.text.find("FROM DocDetails") != std::string::npos) ++lineReads;
        EXPECT_EQ(lineReads, c.lineReads);
    }
}

namespace {

// The table of DocumentsOfOneNumber below: a document of the seller with the number...
struct OneNumberDoc {
    const char* branch;
    const char* txTp;
    const char* item;
    double quantity;
    const char* date;
    const char* account = "02";   // the buyer; any other is a customer of the seller's own
    const char* routeTo = "";     // "CO/BR" when the seller's debtor names its buyer by codes
    const char* servedBy = "02";  // the buying branch whose server takes the row
};

// ... what the buyer's rows and vouchers end as...
struct OneNumberOutcome {
    const char* rows;      // source kind, branch, status, message of each routed row
    const char* vouchers;  // TxTp, GRVNo, StockCode, InvQty of each line
    const char* again;     // the statuses when every row runs again
    // The lines once every row ran again, where the repeat receives what the first run could not
    // tell was unreceived; by default the repeat changes nothing.
    const char* againVouchers = nullptr;
};

// ... and a case.
struct OneNumberCase {
    const char* name;
    std::vector<OneNumberDoc> docs;
    const char* afterFirst;  // the buyer's edit once the first is received
    OneNumberOutcome recorded;
    // Without records, where it differs; `skip` where the values alone cannot tell at all.
    std::optional<OneNumberOutcome> unrecorded = std::nullopt;
    bool skipUnrecorded = false;
    const char* beforeAgain = "";     // the buyer's edit once all are served
    const char* headAfterFirst = "";  // head office's change once the first is received
    const char* buyerSetup = "";      // the buyer's own data before anything is sold
    // The selling branch whose row's write-back of its outcome head office refuses at its first
    // run (its row stays claimed), as a write-back lost to a head office out of reach.
    const char* outcomeLostOf = "";
};

const std::vector<OneNumberCase>& oneNumberCases() {
    const char* bothReceived = "POSASL|001|9|Processed Successfully|\nPOSASL|002|9|Processed Successfully|\n";
    const char* secondNamesFirst = "POSASL|001|9|Processed Successfully|\nPOSASL|002|2|GRV 101 (STKGRV) of D1 may be "
                                   "POSASL D1 of 01/001's or this document's : POSASL D1 of 01/002 NOT Received|\n";
    const char* secondReceivedAfterPurge = "POSASL|002|9|Processed Successfully|\n";
    const OneNumberDoc first{"001", "POSASL", "A", 2, "'2026/03/13'"};
    // The buyer keys voucher 101 a second time as 500 and reverses the copy, nothing received on it.
    const char* keyedTwiceReversed =
        "INSERT INTO STKGRVHead (CO, Branch, Account, TxTp, GRVNo, DocNo, DocDate, InvDate, Docreference, "
        "DocTotalIncl, DocTotalExcl, DocTax) SELECT CO, Branch, Account, TxTp, '500', DocNo, DocDate, InvDate, "
        "Docreference, DocTotalIncl, DocTotalExcl, DocTax FROM STKGRVHead WHERE GRVNo = '101';"
        "INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, LinkCode, InvQty, RecvQty) "
        "SELECT CO, Branch, Account, TxTp, '500', LineNo, StockCode, LinkCode, InvQty, 0 FROM STKGRVDetl WHERE GRVNo = '101'";
    static const std::vector<OneNumberCase> cases = {
        {"a refund and a credit of one branch, other goods",
         {{"001", "POSARF", "A", 2, "'2026/03/13'"}, {"001", "POSACR", "B", 1, "'2026/03/13'"}}, "",
         {"POSARF|001|9|Processed Successfully|\nPOSACR|001|9|Processed Successfully|\n",
          "STKRTD|501|A|2|\nSTKRTD|502|B|1|\n", "9|\n9|\n"}},
        {"a refund and a credit of one branch, alike in all",
         {{"001", "POSARF", "A", 2, "'2026/03/13'"}, {"001", "POSACR", "A", 2, "'2026/03/13'"}}, "",
         {"POSARF|001|9|Processed Successfully|\nPOSACR|001|9|Processed Successfully|\n",
          "STKRTD|501|A|2|\nSTKRTD|502|A|2|\n", "9|\n9|\n"},
         OneNumberOutcome{"POSARF|001|9|Processed Successfully|\nPOSACR|001|2|GRV 501 (STKRTD) of D1 may be POSARF D1 of "
                 "01/001's or this document's : POSACR D1 of 01/001 NOT Received|\n",
                 "STKRTD|501|A|2|\n", "2|\n2|\n"}},
        {"two branches' sales, the same goods on other days", {first, {"002", "POSASL", "A", 2, "'2026/03/14'"}}, "",
         {bothReceived, "STKGRV|101|A|2|\nSTKGRV|102|A|2|\n", "9|\n9|\n"}},
        {"two branches' sales, the same goods, the first voucher's reference changed at the buyer",
         {first, {"002", "POSASL", "A", 2, "'2026/03/14'"}}, "UPDATE STKGRVHead SET Docreference = 'INV 4711'",
         {bothReceived, "STKGRV|101|A|2|\nSTKGRV|102|A|2|\n", "9|\n9|\n"}},
        // The voucher's date corrected to the delivery day, which is the second's date: the
        // invoice date it kept is still the first's, so the dates disagree and say nothing.
        {"two branches' sales, the same goods, the first voucher's date corrected to the second's",
         {first, {"002", "POSASL", "A", 2, "'2026/03/14'"}}, "UPDATE STKGRVHead SET DocDate = '2026/03/14'",
         {bothReceived, "STKGRV|101|A|2|\nSTKGRV|102|A|2|\n", "9|\n9|\n"},
         OneNumberOutcome{secondNamesFirst, "STKGRV|101|A|2|\n", "2|\n2|\n"}},
        // Where the goods tell, a date corrected alone no longer hides them.
        {"two branches' sales of other goods, the first voucher's date corrected to the second's",
         {first, {"002", "POSASL", "A", 1, "'2026/03/14'"}}, "UPDATE STKGRVHead SET DocDate = '2026/03/14'",
         {bothReceived, "STKGRV|101|A|2|\nSTKGRV|102|A|1|\n", "9|\n9|\n"}},
        // Branch 002 sold the same goods under the number to a customer of its own, on the same
        // day: no row routes it anywhere, so only the record tells.
        {"a sale of the number to another customer, alike in all", {first, {"002", "POSASL", "A", 2, "'2026/03/13'", "77"}},
         "", {"POSASL|001|9|Processed Successfully|\n", "STKGRV|101|A|2|\n", "9|\n"},
         OneNumberOutcome{"POSASL|001|9|Processed Successfully|\n", "STKGRV|101|A|2|\n", "2|\n"}},
        // 101 corrected to one of A, which is what 002 sold its own customer that day: with no
        // record, a sale no routing row names takes a voucher only as its exact copy, and 101
        // still holds the first's received quantity. Neither a second voucher nor a guess.
        {"a sale of the number to another customer, the voucher corrected to its goods",
         {first, {"002", "POSASL", "A", 1, "'2026/03/13'", "77"}}, "UPDATE STKGRVDetl SET InvQty = 1",
         {"POSASL|001|9|Processed Successfully|\n", "STKGRV|101|A|1|\n", "9|\n"},
         OneNumberOutcome{"POSASL|001|9|Processed Successfully|\n", "STKGRV|101|A|1|\n", "2|\n"}},
        // Received before rows kept records, 101 corrected to what arrived, the supplier's invoice
        // number written into its reference and its invoice date left blank: it is now alike in
        // goods and totals to what 002 sold a customer of its own that day. A sale no routing row
        // names takes a voucher only as its exact copy, reference included, so 101 may still be
        // the first's: neither a second voucher of its goods nor a guess.
        {"a sale of the number to another customer at the first voucher's corrected goods, its reference overwritten",
         {first, {"002", "POSASL", "A", 1, "'2026/03/13'", "77"}},
         "UPDATE STKGRVDetl SET InvQty = 1, RecvQty = 1; UPDATE STKGRVHead SET Docreference = 'INV 4711', InvDate = ''",
         {"POSASL|001|9|Processed Successfully|\n", "STKGRV|101|A|1|\n", "9|\n"},
         OneNumberOutcome{"POSASL|001|9|Processed Successfully|\n", "STKGRV|101|A|1|\n", "2|\n"}},
        // The same with the reference blank, as a copy of a document without one holds it: a blank
        // reference names no document, so 101 may still be the first's.
        {"a sale of the number to another customer at the first voucher's corrected goods, its reference blank",
         {first, {"002", "POSASL", "A", 1, "'2026/03/13'", "77"}},
         "UPDATE STKGRVDetl SET InvQty = 1, RecvQty = 1; UPDATE STKGRVHead SET Docreference = ''",
         {"POSASL|001|9|Processed Successfully|\n", "STKGRV|101|A|1|\n", "9|\n"},
         OneNumberOutcome{"POSASL|001|9|Processed Successfully|\n", "STKGRV|101|A|1|\n", "2|\n"}},
        {"a sale of the number to another customer, the voucher's reference changed at the buyer",
         {first, {"002", "POSASL", "A", 2, "'2026/03/13'", "77"}}, "UPDATE STKGRVHead SET Docreference = 'INV 4711'",
         {"POSASL|001|9|Processed Successfully|\n", "STKGRV|101|A|2|\n", "9|\n"},
         OneNumberOutcome{"POSASL|001|9|Processed Successfully|\n", "STKGRV|101|A|2|\n", "2|\n"}},
        // The headers are alike: once 101's goods are neither's, only 102 being the second's
        // tells that 101 is the first's.
        {"two branches' sales of other goods, one voucher's lines changed at the buyer",
         {first, {"002", "POSASL", "B", 1, "'2026/03/13'"}}, "",
         {bothReceived, "STKGRV|101|A|2|\nSTKGRV|102|B|1|\n", "9|\n9|\n"}, std::nullopt, false,
         "UPDATE STKGRVDetl SET InvQty = 1 WHERE GRVNo = '101';"
         "INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, InvQty, InvFreeQty) "
         "VALUES ('02','02','01','STKGRV','101',2,'C',0,3)"},
        // The buyer corrected the first voucher's quantity to what the second sold: its dates still
        // say the first, its goods the second. Neither is received twice or on a guess.
        {"two branches' sales, the first voucher's goods edited to the second's while its dates name the first",
         {first, {"002", "POSASL", "A", 1, "'2026/03/14'"}}, "UPDATE STKGRVDetl SET InvQty = 1",
         {bothReceived, "STKGRV|101|A|1|\nSTKGRV|102|A|1|\n", "9|\n9|\n"},
         OneNumberOutcome{secondNamesFirst, "STKGRV|101|A|1|\n", "2|\n2|\n"}},
        // The buyer corrected 101 to what arrived, which is all the second sold: only the record
        // still tells whose it is.
        {"two branches' sales, the first voucher corrected to the second's values",
         {first, {"002", "POSASL", "A", 1, "'2026/03/14'"}},
         "UPDATE STKGRVDetl SET InvQty = 1; UPDATE STKGRVHead SET DocDate = '2026/03/14', InvDate = '2026/03/14'",
         {bothReceived, "STKGRV|101|A|1|\nSTKGRV|102|A|1|\n", "9|\n9|\n"}, std::nullopt, true},
        // SQL Server answers the buyer's codes padded, as its char columns hold them: the record
        // still names 101 as the first's.
        {"two branches' sales, the first voucher corrected to the second's values, the buyer's codes padded",
         {first, {"002", "POSASL", "A", 1, "'2026/03/14'"}},
         "UPDATE STKGRVDetl SET InvQty = 1; UPDATE STKGRVHead SET DocDate = '2026/03/14', InvDate = '2026/03/14'",
         {bothReceived, "STKGRV|101|A|1|\nSTKGRV|102|A|1|\n", "9|\n9|\n"}, std::nullopt, true, "", "",
         "UPDATE SysCompany SET CO = '02 ' WHERE CO = '02'; UPDATE SysBranch SET Branch = '02 ' WHERE Branch = '02'"},
        // A voucher keyed by hand from the first's paper invoice before its row came, its invoice
        // date left blank: the document date it holds still tells it from the second's.
        {"two branches' sales, the same goods, the first's voucher keyed by hand with a blank invoice date",
         {{"001", "POSASL", "A", 2, "'2026/03/13'", "02", "", ""}, {"002", "POSASL", "A", 2, "'2026/03/14'"}},
         "INSERT INTO STKGRVHead (CO, Branch, Account, TxTp, GRVNo, DocNo, DocDate, InvDate) VALUES "
         "('02','02','01','STKGRV','500','D1','2026/03/13','');"
         "INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, StockCode, LinkCode, InvQty, RecvQty) VALUES "
         "('02','02','01','STKGRV','500','A','',2,2)",
         {bothReceived, "STKGRV|500|A|2|\nSTKGRV|101|A|2|\n", "9|\n9|\n"}},
        // 101 corrected to one of A: its date names 001 and 003, its goods 002 and 003.
        {"three branches' sales, the first voucher's quantity corrected",
         {first, {"002", "POSASL", "A", 1, "'2026/03/14'"}, {"003", "POSASL", "A", 1, "'2026/03/13'"}},
         "UPDATE STKGRVDetl SET InvQty = 1",
         {"POSASL|001|9|Processed Successfully|\nPOSASL|002|9|Processed Successfully|\n"
          "POSASL|003|9|Processed Successfully|\n",
          "STKGRV|101|A|1|\nSTKGRV|102|A|1|\nSTKGRV|103|A|1|\n", "9|\n9|\n9|\n"},
         std::nullopt, true},
        // Branch 002 books the buyer as an inter-company debtor of its own, naming it by codes.
        {"the buyer booked under two accounts by two branches", {first, {"002", "POSASL", "A", 5, "'2026/03/13'", "X2", "02/02"}},
         "", {bothReceived, "STKGRV|101|A|2|\nSTKGRV|102|A|5|\n", "9|\n9|\n"}},
        {"the buyer booked under two accounts, the first's queue row purged",
         {first, {"002", "POSASL", "A", 5, "'2026/03/13'", "X2", "02/02"}}, "",
         {secondReceivedAfterPurge, "STKGRV|101|A|2|\nSTKGRV|102|A|5|\n", "9|\n"}, std::nullopt, false, "",
         "DELETE FROM SVRTrig WHERE TxTp = 'GSMGRV'"},
        // Buying branch 03 keeps its stock under 02: its vouchers and 02's are one set.
        {"two buying branches sharing a stock branch", {first, {"002", "POSASL", "B", 1, "'2026/03/14'", "03", "02/03", "03"}},
         "", {bothReceived, "STKGRV|101|A|2|\nSTKGRV|201|B|1|\n", "9|\n9|\n"}},
        {"two buying branches sharing a stock branch, the first's queue row purged",
         {first, {"002", "POSASL", "B", 1, "'2026/03/14'", "03", "02/03", "03"}}, "",
         {secondReceivedAfterPurge, "STKGRV|101|A|2|\nSTKGRV|201|B|1|\n", "9|\n"}, std::nullopt, false, "",
         "DELETE FROM SVRTrig WHERE TxTp = 'GSMGRV'"},
        // Branch 002's debtor "02" is another company's branch: its document never reaches this
        // buyer, though it carries the account and the goods of the first.
        {"a document of the account routed to another buyer", {first, {"002", "POSASL", "A", 2, "'2026/03/13'", "02", "04/04", ""}},
         "", {"POSASL|001|9|Processed Successfully|\nPOSASL|002|0||\n", "STKGRV|101|A|2|\n", "9|\n0|\n"}},
        // The first's voucher row, and so its record, purged from the queue since: its document
        // still counts, and the values cannot tell.
        {"two branches' sales alike in all, the first's queue row purged", {first, {"002", "POSASL", "A", 2, "'2026/03/13'"}},
         "",
         {"POSASL|002|2|GRV 101 (STKGRV) of D1 may be POSASL D1 of 01/001's or this document's : POSASL D1 of 01/002 "
          "NOT Received|\n",
          "STKGRV|101|A|2|\n", "2|\n"},
         std::nullopt, false, "", "DELETE FROM SVRTrig WHERE TxTp = 'GSMGRV'"},
        // An older build wrote the record from padded codes: it is still the first's record.
        {"two branches' sales, the first voucher corrected to the second's values, its record written padded",
         {first, {"002", "POSASL", "A", 1, "'2026/03/14'"}},
         "UPDATE STKGRVDetl SET InvQty = 1; UPDATE STKGRVHead SET DocDate = '2026/03/14', InvDate = '2026/03/14'",
         {bothReceived, "STKGRV|101|A|1|\nSTKGRV|102|A|1|\n", "9|\n9|\n"}, std::nullopt, true, "",
         "UPDATE SVRTrig SET APIResponse = 'GRV 101    (STKGRV) at 02 /02 ' WHERE TxTp = 'GSMGRV'"},
        // The buyer keyed the first's voucher a second time and reversed the copy, nothing received
        // on it: both are the first's copies, and the second's sale is received on its own.
        {"two branches' sales, the first's voucher keyed twice and the copy reversed, its queue row purged",
         {first, {"002", "POSASL", "A", 5, "'2026/03/14'"}},
         keyedTwiceReversed,
         {secondReceivedAfterPurge, "STKGRV|101|A|2|\nSTKGRV|500|A|2|\nSTKGRV|102|A|5|\n", "9|\n"}, std::nullopt,
         false, "", "DELETE FROM SVRTrig WHERE TxTp = 'GSMGRV'"},
        // The same, the queue kept: 101 is recorded as the first's, and 500, alike in every value,
        // is its duplicate. It can be no other document's, so the second's sale is received.
        {"two branches' sales, the first's recorded voucher keyed twice and the copy reversed",
         {first, {"002", "POSASL", "A", 5, "'2026/03/14'"}},
         keyedTwiceReversed,
         {bothReceived, "STKGRV|101|A|2|\nSTKGRV|500|A|2|\nSTKGRV|102|A|5|\n", "9|\n9|\n"}},
        // Where the second sold what the first did, 500 may be the first's duplicate or the
        // second's voucher keyed by hand: the second's row names it rather than end "9" on it. With
        // no record, two vouchers alike of two documents alike are one each.
        {"two branches' sales alike in all, the first's recorded voucher keyed twice and the copy reversed",
         {first, {"002", "POSASL", "A", 2, "'2026/03/13'"}},
         keyedTwiceReversed,
         {"POSASL|001|9|Processed Successfully|\nPOSASL|002|2|GRV 500 (STKGRV) of D1 may be POSASL D1 of 01/001's or "
          "this document's : POSASL D1 of 01/002 NOT Received|\n",
          "STKGRV|101|A|2|\nSTKGRV|500|A|2|\n", "9|\n2|\n"},
         OneNumberOutcome{bothReceived, "STKGRV|101|A|2|\nSTKGRV|500|A|2|\n", "9|\n9|\n"}},
        // Keyed by hand from the first's paper invoice before any row came. The second's row,
        // the only document of the number then, ends "9" on it by elimination, which is no
        // evidence: the first's row finds it its own, and the second's repeat receives its goods.
        {"a voucher keyed by hand from the first's invoice before any row, the second's sale received first",
         {{"002", "POSASL", "A", 5, "'2026/03/02'"}, {"001", "POSASL", "A", 2, "'2026/03/01'"}}, "",
         {"POSASL|002|9|Processed Successfully|\nPOSASL|001|9|Processed Successfully|\n", "STKGRV|500|A|2|\n",
          "9|\n9|\n", "STKGRV|500|A|2|\nSTKGRV|101|A|5|\n"},
         std::nullopt, false, "", "",
         "INSERT INTO STKGRVHead (CO, Branch, Account, TxTp, GRVNo, DocNo, DocDate, InvDate, DocTotalIncl, "
         "DocTotalExcl, DocTax) VALUES ('02','02','01','STKGRV','500','D1','2026/03/01','', 1.25, 1.25, 1.25);"
         "INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, StockCode, LinkCode, InvQty, RecvQty) VALUES "
         "('02','02','01','STKGRV','500','A','',2,2)"},
        // What the buyer's receiving writes is no edit of the copy: a short delivery on the
        // first's voucher leaves it the first's, and the second's sale is received.
        {"two branches' sales on one day, the first's voucher received short, its queue row purged",
         {first, {"002", "POSASL", "A", 5, "'2026/03/13'"}}, "UPDATE STKGRVDetl SET RecvQty = 1",
         {secondReceivedAfterPurge, "STKGRV|101|A|2|\nSTKGRV|102|A|5|\n", "9|\n"}, std::nullopt, false, "",
         "DELETE FROM SVRTrig WHERE TxTp = 'GSMGRV'"},
        // Nor is the supplier's invoice number written over the reference, with the invoice date
        // left blank: buying branch 03's own sale is received into the stock branch they share.
        {"a buying branch sharing the stock branch, the first's voucher's reference overwritten, its queue row purged",
         {first, {"002", "POSASL", "B", 1, "'2026/03/14'", "03", "02/03", "03"}},
         "UPDATE STKGRVHead SET Docreference = 'INV 4711', InvDate = ''",
         {secondReceivedAfterPurge, "STKGRV|101|A|2|\nSTKGRV|201|B|1|\n", "9|\n"}, std::nullopt, false, "",
         "DELETE FROM SVRTrig WHERE TxTp = 'GSMGRV'"},
        // A corrected quantity: the voucher is no copy, but its date still names the first, so it
        // cannot be the second's, edited.
        {"two branches' sales on other days, the first's voucher's quantity corrected, its queue row purged",
         {first, {"002", "POSASL", "A", 5, "'2026/03/14'"}}, "UPDATE STKGRVDetl SET InvQty = 1",
         {secondReceivedAfterPurge, "STKGRV|101|A|1|\nSTKGRV|102|A|5|\n", "9|\n"}, std::nullopt, false, "",
         "DELETE FROM SVRTrig WHERE TxTp = 'GSMGRV'"},
        // The second's write-back lost after its voucher was made: the voucher was recorded before
        // it was made, so the row run again finds its own, not a duplicate of the first's.
        {"two branches' sales alike in all, the second's write-back lost",
         {first, {"002", "POSASL", "A", 2, "'2026/03/13'"}}, "",
         {"POSASL|001|9|Processed Successfully|\nPOSASL|002|P||\n", "STKGRV|101|A|2|\nSTKGRV|102|A|2|\n", "9|\n9|\n"},
         std::nullopt, true, "", "", "", "002"},
        // The same, the buyer having corrected 102 to the first's goods meanwhile: still the
        // second's, and nothing is received twice.
        {"two branches' sales, the second's write-back lost and its voucher corrected to the first's goods",
         {first, {"002", "POSASL", "A", 5, "'2026/03/13'"}}, "",
         {"POSASL|001|9|Processed Successfully|\nPOSASL|002|P||\n", "STKGRV|101|A|2|\nSTKGRV|102|A|5|\n", "9|\n9|\n"},
         std::nullopt, true, "UPDATE STKGRVDetl SET InvQty = 2, RecvQty = 2 WHERE GRVNo = '102'", "", "", "002"},
        // A weighed item, its voucher column keeping three decimals of 1.23456: still the
        // first's goods, not a voucher that may be either's (the headers are alike).
        {"two branches' sales, a weighed quantity kept to the gram", {{"001", "POSASL", "A", 1.23456, "'2026/03/13'"},
                                                                      {"002", "POSASL", "A", 2, "'2026/03/13'"}},
         "UPDATE STKGRVDetl SET InvQty = ROUND(InvQty, 3)", {bothReceived, "STKGRV|101|A|1.235|\nSTKGRV|102|A|2|\n", "9|\n9|\n"}},
    };
    return cases;
}

// One case of the table, with the vouchers' records kept or not.
struct OneNumberRun {
    std::size_t index;
    bool records;
};

void PrintTo(const OneNumberRun& run, std::ostream* out) {
    *out << oneNumberCases()[run.index].name << (run.records ? ", recorded" : ", with no record");
}

std::vector<OneNumberRun> oneNumberRuns() {
    std::vector<OneNumberRun> runs;
    for (const bool records : {true, false})
        for (std::size_t i = 0; i < oneNumberCases().size(); ++i)
            if (records || !oneNumberCases()[i].skipUnrecorded) runs.push_back({i, records});
    return runs;
}

// The case's name in letters, digits and underscores, as a test's name must be.
std::string runName(const testing::TestParamInfo<OneNumberRun>& info) {
    std::string name;
    for (const char* c = oneNumberCases()[info.param.index].name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        else if (!name.empty() && name.back() != '_') name += '_';
    return name + (info.param.records ? "_recorded" : "_with_no_record");
}

// Each case is a test of its own, so that ctest runs them side by side.
class DocumentsOfOneNumber : public testing::TestWithParam<OneNumberRun> {};

}  // namespace

// Two or three documents of the seller with one number: every branch numbers its own, and every
// kind but a sale makes a return voucher. Only those routed to this buyer (head office's queue
// holds their voucher row addressed to it, or to a branch sharing its stock branch, or no row of
// them at all) can own its vouchers. The row that made a voucher records it, and a voucher so
// recorded is its document's whatever the buyer edits in it. Each case runs twice: with the
// records, and with none (vouchers made before rows kept them), where the values a voucher copied
// tell the documents apart where they differ between them; an edited value says nothing, and
// where the values cannot tell, the row fails naming the voucher rather than end "9" unreceived
// or receive the goods twice. Every row is then run again, and the repeat changes nothing.
TEST_P(DocumentsOfOneNumber, AreEachReceivedOrNamed) {
    const OneNumberCase& c = oneNumberCases()[GetParam().index];
    const bool records = GetParam().records;
    SCOPED_TRACE(std::string(c.name) + (records ? ", recorded" : ", with no record"));
    const OneNumberOutcome& expected = !records && c.unrecorded ? *c.unrecorded : c.recorded;
    Group g;
    Site branch2{"01", "002"};
    std::optional<Site> branch3;  // only where a case has a third seller
    const auto interCompany = [](Site& s) {
        setParam(s, "", 64, "IC");
        seedDebtor(s, "02", "N", "IC");
    };
    interCompany(branch2);
    seedDebtor(branch2, "77", "N", "");
    const auto head = g.seller.f.headDb(), store = g.buyer.f.storeDb();
    if (*c.buyerSetup) testsupport::script(store, c.buyerSetup);
    if (*c.outcomeLostOf)
        testsupport::script(head, std::string("CREATE TRIGGER LoseOutcome BEFORE UPDATE OF Status ON SVRTrig WHEN NEW.TxTp = 'GSMGRV' "
                               "AND NEW.Status <> 'P' AND NEW.Text2 = '") +
                       c.outcomeLostOf + "' BEGIN SELECT RAISE(ABORT, 'head office out of reach'); END");
    // Buying branch 03 keeps its stock, creditors and debtors under branch 02.
    testsupport::seedCompany(store, "02", "03");
    exec(store, "INSERT INTO SysBRShare (CO, Branch, SHSTK, SHCRD, SHDEB, SHGLG, SHPUR, SHVIP) VALUES "
                "('02','03','02','02','02','02','02','02')");
    exec(store, "INSERT INTO SYSNumbers (CO, Branch, Module, TxType, LastNumber) VALUES ('02','03','STK','STKGRV',200)");
    // Each buying branch whose server takes a row of the case, in the order of the rows.
    const auto receiveAs = [&](const char* branch) {
        if (!*branch) return;
        g.buyer.branch = branch;
        g.receive();
        if (!records) exec(head, "UPDATE SVRTrig SET APIResponse = '' WHERE TxTp = 'GSMGRV'");
    };
    for (const OneNumberDoc& d : c.docs) {
        const std::string branch = d.branch;
        if (branch == "003" && !branch3) interCompany(branch3.emplace("01", "003"));
        Site& seller = branch == "001" ? g.seller : branch == "002" ? branch2 : *branch3;
        if (const std::string route = d.routeTo; !route.empty()) {
            exec(seller.f.storeDb(), "DELETE FROM DEBMaster WHERE Account = " + host::quoted(d.account));
            seedDebtor(seller, d.account, "Y", "", route.substr(0, 2), route.substr(3));
        }
        g.doc.txTp = d.txTp;
        g.doc.account = d.account;
        g.doc.items = {d.item};
        g.doc.quantities = {d.quantity};
        g.doc.header = {{"TranDate", d.date}};
        g.upload(seller);
        receiveAs(d.servedBy);
        if (&d == &c.docs.front() && *c.afterFirst) testsupport::script(store, c.afterFirst);
        if (&d == &c.docs.front() && *c.headAfterFirst) testsupport::script(head, c.headAfterFirst);
    }

    EXPECT_EQ(writtenRows(head, "SVRTrig", "StockCode, Text2, Status, ReturnMsg", "TxTp = 'GSMGRV'"),
              expected.rows);
    if (*c.outcomeLostOf) testsupport::script(head, "DROP TRIGGER LoseOutcome");
    EXPECT_EQ(writtenRows(store, "STKGRVDetl", "TxTp, GRVNo, StockCode, InvQty"), expected.vouchers);

    if (*c.beforeAgain) testsupport::script(store, c.beforeAgain);
    const std::string before = testsupport::tableRows(store, "STKGRVDetl");
    exec(head, "UPDATE SVRTrig SET Status = '0' WHERE TxTp = 'GSMGRV'");
    // One pass of a buying branch serves all its rows: a second at once would find none.
    for (std::size_t i = 0; i < c.docs.size(); ++i)
        if (i == 0 || std::string(c.docs[i].servedBy) != c.docs[i - 1].servedBy) receiveAs(c.docs[i].servedBy);
    EXPECT_EQ(writtenRows(head, "SVRTrig", "Status", "TxTp = 'GSMGRV'"), expected.again);
    if (expected.againVouchers)
        EXPECT_EQ(writtenRows(store, "STKGRVDetl", "TxTp, GRVNo, StockCode, InvQty"), expected.againVouchers);
    else
        EXPECT_EQ(testsupport::tableRows(store, "STKGRVDetl"), before);
    // No voucher is ever recorded as two documents' (a duplicate taken for the next one's, say).
    EXPECT_EQ(scalar(head, "SELECT COUNT(*) FROM (SELECT APIResponse FROM SVRTrig WHERE TxTp = 'GSMGRV' AND "
                           "APIResponse <> '' GROUP BY APIResponse HAVING COUNT(DISTINCT CONCAT(Text2, StockCode)) > 1) AS records"),
              "0");
}

INSTANTIATE_TEST_SUITE_P(InterCompanyGrv, DocumentsOfOneNumber, testing::ValuesIn(oneNumberRuns()), runName);

TEST(InterCompanyGrv, RangingKeepsWhatTheBranchAlreadyHolds) {
    Group g;
    // The branch already has B's price and balance (head office does not know the item).
    exec(g.buyer.f.storeDb(), "INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode, Excl) VALUES "
                              "('02','02','B','','R1',99)");
    exec(g.buyer.f.storeDb(), "INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, Wh, OnHand, AP) VALUES "
                              "('02','02','B','','W9',7,4)");
    g.doc.txTp = "POSACR";  // any other document type is a return

    testsupport::TrigOutcome out = g.sellThenReceive();

    ASSERT_EQ(out.Status, "9") << out.ReturnMsg;
    const auto store = g.buyer.f.storeDb();
    EXPECT_EQ(writtenRows(store, "STKPrice", "Excl", "StockCode = 'B'"), "99|\n");
    EXPECT_EQ(writtenRows(store, "STKBalance", "OnHand, AP", "StockCode = 'B'"), "7|0|\n");
    EXPECT_EQ(writtenRows(store, "STKGRVHead", "TxTp, GRVNo"), "STKRTD|501|\n");
    EXPECT_EQ(writtenRows(store, "STKGLog", "GRVType"), "R|\n");
}

TEST(InterCompanyGrv, WhatStopsAVoucher) {
    struct Case {
        const char* name;
        const char* setup;  // on the buyer's store database
        const char* headSetup;
        const char* message;
    };
    const Case cases[] = {
        {"item absent from the global master", "", "UPDATE DOCDetails SET StockCode = 'X9' WHERE LineNo = 2",
         "[01/001] -X9 - Range Failed: GSM Master Record NOT FOUND"},
        {"no supplier", "DELETE FROM CRDMaster", "", "Supplier NOT FOUND : 01"},
        {"supplier of another group", "UPDATE CRDMaster SET GroupCode = 'IC '", "",
         "Supplier is NOT SET As an InterCompany Group: IC "},
        // A buyer without an inter-company group has no inter-company supplier, blank groups
        // included.
        {"buyer of no group", "DELETE FROM SYSParameter WHERE ParamNo = 64; UPDATE CRDMaster SET GroupCode = ''", "",
         "Supplier is NOT SET As an InterCompany Group: "},
        // A voucher of the number whose goods cannot be read is not taken for another's.
        {"a voucher of the number, its lines unreadable",
         "INSERT INTO STKGRVHead (CO, Branch, Account, TxTp, GRVNo, DocNo) VALUES ('02','02','01','STKGRV','500','D1');"
         "DROP TABLE STKGRVDetl",
         "", "SQL Error Reading STKGRVDetl : no such table: STKGRVDetl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Group g;
        if (*c.setup) testsupport::script(g.buyer.f.storeDb(), c.setup);
        seedSale(g.seller, g.doc);
        long long sale = testsupport::addTrigger(g.seller.f.storeDb(), {.TxTp = "POSASL", .CO = "01", .Branch = "001",
                                                                        .DocNo = "D1", .Account = "02"});
        g.seller.start(g.seller);
        host::Process_Local_Triggers(g.seller.S());
        ASSERT_EQ(testsupport::triggerOutcome(g.seller.f.storeDb(), sale).Status, "9");
        if (*c.headSetup) exec(g.seller.f.headDb(), c.headSetup);

        testsupport::TrigOutcome out = g.receive();

        EXPECT_EQ(out.Status, "2");
        EXPECT_EQ(out.ReturnMsg, c.message);
        EXPECT_EQ(scalar(g.buyer.f.storeDb(), "SELECT COUNT(*) FROM STKGRVHead WHERE GRVNo <> '500'"), "0");
    }
}

// The buyer's store out of reach when the voucher's first read goes to it is no fault of the
// sale: the row waits, claimed, for the release, and the next pass that reaches the store makes
// the voucher; it is never failed for good while head office, where the row lives, is reachable.
TEST(InterCompanyGrv, AStoreOutOfReachKeepsTheRowForAPassThatReachesIt) {
    Group g;
    g.upload(g.seller);
    g.buyer.start(g.seller);
    g.buyer.S().gData.Vorlane.close();

    host::Process_Remote_Triggers(g.buyer.S());

    EXPECT_EQ(testsupport::triggerOutcome(g.seller.f.headDb(), g.grvTrigger()).Status, "P");
    EXPECT_EQ(scalar(g.buyer.f.storeDb(), "SELECT COUNT(*) FROM STKGRVHead"), "0");

    g.buyer.f.clock().advanceSeconds(900);
    testsupport::TrigOutcome out = g.receive();

    EXPECT_EQ(out.Status, "9") << out.ReturnMsg;
    EXPECT_EQ(scalar(g.buyer.f.storeDb(), "SELECT COUNT(*) FROM STKGRVHead"), "1");
}

// The row records the voucher at head office before it makes it: a voucher is never made that its
// row could not record. Where the record cannot be written, nothing is made; head office out of
// reach or busy keeps the row for a later pass, a refusal fails it saying so. A voucher the store
// refused takes its record with it, and the row run again makes and records its voucher under a
// new number.
TEST(InterCompanyGrv, AVoucherIsMadeOnlyOnceItsRecordIsWritten) {
    struct Case {
        const char* name;
        bool headOfficeBusy;     // another program holds head office's write lock as the row runs
        const char* headRefusal;  // SQL at head office
        const char* storeRefusal;
        const char* status;
        const char* message;
        const char* record;  // the row's APIResponse then
        int passes = 1;       // the row's tries before it is looked at
        const char* remade = "102";  // the voucher its next run makes
    };
    const Case cases[] = {
        {"head office busy at the record's write", true, "", "", "P", "", ""},
        {"the record's write refused",
         false,
         "CREATE TRIGGER Refuse BEFORE UPDATE OF APIResponse ON SVRTrig WHEN NEW.Status = 'P' "
         "BEGIN SELECT RAISE(ABORT, 'record refused'); END",
         "", "2", "No voucher made: the record of GRV 101 (STKGRV) at 02/02 could not be written at head office : "
         "record refused", ""},
        {"the voucher refused by the store after its record", false, "",
         "CREATE TRIGGER Refuse BEFORE INSERT ON STKGRVHead BEGIN SELECT RAISE(ABORT, 'voucher refused'); END", "2",
         "voucher refused", ""},
        // Busy before its commit was sent, the store made nothing: the row waits, and its third try
        // fails it with no record. Each try draws a number.
        {"the store busy at the voucher, three times", false, "",
         "CREATE TRIGGER Refuse BEFORE INSERT ON STKGRVHead BEGIN SELECT held_by_another(); END", "2",
         "Tried 3 times, the database out of reach or busy each time: database is locked", "", 3, "104"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Group g;
        g.doc.items = {"A"};  // the buyer holds it: nothing is ranged at head office
        g.doc.quantities = {2};
        const auto head = g.seller.f.headDb(), store = g.buyer.f.storeDb();
        g.upload(g.seller);
        if (*c.headRefusal) testsupport::script(head, c.headRefusal);
        if (*c.storeRefusal) testsupport::script(store, c.storeRefusal);
        g.buyer.start(g.seller);
        host::Server& S = g.buyer.S();
        heldByAnotherAtTheStore(S);
        std::unique_ptr<db::SqliteConnection> otherProgram;
        if (c.headOfficeBusy) {
            // Taken once the row is claimed, at its first run only, and met at once: readers pass,
            // a writer is held out.
            const host::TriggerHandler handler = *S.Handlers.find("stkgrv_Create_GRV");
            S.Handlers.set("stkgrv_Create_GRV", [&, handler, runs = 0](host::Server& server) mutable {
                if (runs++ == 0) {
                    otherProgram = testsupport::openRaw(head);
                    otherProgram->begin();
                    sqlite3_busy_timeout(dynamic_cast<db::SqliteConnection&>(*server.gData.RemoteDB.live).handle(), 0);
                }
                return handler(server);
            });
        }
        for (int pass = 0; pass < c.passes; ++pass) {
            if (pass > 0) g.buyer.f.clock().advanceSeconds(900);  // the claim kept for the store is released
            host::Process_Remote_Triggers(S);
        }

        testsupport::TrigOutcome out = testsupport::triggerOutcome(head, g.grvTrigger());
        EXPECT_EQ(out.Status, c.status);
        if (*c.message) {
            EXPECT_NE(out.ReturnMsg.find(c.message), std::string::npos) << out.ReturnMsg;
        }
        EXPECT_EQ(out.APIResponse, c.record);
        EXPECT_EQ(scalar(store, "SELECT COUNT(*) FROM STKGRVHead"), "0");
        if (c.headOfficeBusy) {
            EXPECT_TRUE(g.buyer.f.view().logged("[GSMGRV] - No voucher made: the record of GRV 101 (STKGRV) at 02/02 "
                                                "could not be written at head office : database is locked"))
                << g.buyer.f.view().allLog();
        }

        otherProgram.reset();
        if (*c.headRefusal) testsupport::script(head, "DROP TRIGGER Refuse");
        if (*c.storeRefusal) testsupport::script(store, "DROP TRIGGER Refuse");
        exec(head, "UPDATE SVRTrig SET Status = '0' WHERE TxTp = 'GSMGRV' AND Status = '2'");
        g.buyer.f.clock().advanceSeconds(900);  // a claim kept for the database is released
        out = g.receive();
        EXPECT_EQ(out.Status, "9") << out.ReturnMsg;
        EXPECT_EQ(out.APIResponse, std::string("GRV ") + c.remade + " (STKGRV) at 02/02");
        EXPECT_EQ(writtenRows(store, "STKGRVHead", "GRVNo"), std::string(c.remade) + "|\n");
    }
}

namespace {

// The store carries out the voucher's commit and its answer is lost on the way back: as the
// connection broken at that moment, or as a failure the driver reports after the fact.
class CommitAnswerLost : public testsupport::ForwardingConnection {
public:
    CommitAnswerLost(std::unique_ptr<db::Connection> real, db::Error::Cause cause)
        : ForwardingConnection(std::move(real)), cause_(cause) {}
    std::int64_t executeLines(const std::vector<std::string>& lines) override {
        voucher_ = std::ranges::any_of(lines, [](const std::string& l) { return l.starts_with("INSERT INTO STKGRVHead"); });
        return ForwardingConnection::executeLines(lines);
    }
    void commit() override {
        ForwardingConnection::commit();
        if (std::exchange(voucher_, false)) throw db::Error("the commit's answer lost", cause_);
    }

private:
    db::Error::Cause cause_;
    bool voucher_ = false;
};

}  // namespace

// A voucher whose transaction failed before its commit was sent left nothing in the store, and
// its row keeps no record naming the number: buying branch 03, which keeps its stock under branch
// 02 and draws its numbers from a counter of its own, may make a voucher of that number there for
// another document. Its row purged, a record left on this row would settle it on 03's voucher,
// 001's goods never received. A commit sent whose answer was lost may have made the voucher: the
// record stays, and the row run again ends on that voucher, never a second.
TEST(InterCompanyGrv, AFailedVoucherKeepsItsRecordOnlyWhereItsCommitWasSent) {
    struct Case {
        const char* name;
        const char* storeFault;  // at the store, dropped before the row runs again
        int passes;              // the row's runs, a release apart
        bool writeBackLost;      // head office busy as the failed row is written back
        std::optional<db::Error::Cause> commitAnswerLost;
        const char* status;
        const char* message;
        const char* record;       // the row's APIResponse then
        const char* otherBranch;  // branch 03's counter, its voucher the next number; "" none made
        const char* remade;       // the voucher the row ends on
        const char* vouchers;     // the store's voucher lines then: number, item, quantity
    };
    const char* const refusal = "CREATE TRIGGER Refuse BEFORE INSERT ON STKGRVHead BEGIN SELECT RAISE(ABORT, 'voucher refused'); END";
    const char* const busy = "CREATE TRIGGER Refuse BEFORE INSERT ON STKGRVHead BEGIN SELECT held_by_another(); END";
    const Case cases[] = {
        {"the voucher refused", refusal, 1, false, std::nullopt, "2", "voucher refused", "", "100", "102",
         "101|A|5|\n102|A|2|\n"},
        {"the store busy at the voucher, three times", busy, 3, false, std::nullopt, "2",
         "Tried 3 times, the database out of reach or busy each time: database is locked", "", "102", "104",
         "103|A|5|\n104|A|2|\n"},
        // The record goes before the outcome is written back: the row stays claimed until its release.
        {"the voucher refused, its write-back lost", refusal, 1, true, std::nullopt, "P", "", "", "100", "102",
         "101|A|5|\n102|A|2|\n"},
        {"the commit carried out, its answer lost with the connection", "", 1, false,
         db::Error::Cause::ConnectionLost, "P", "", "GRV 101 (STKGRV) at 02/02", "", "101", "101|A|2|\n"},
        {"the commit carried out, its answer a failure", "", 1, false, db::Error::Cause::Statement, "2",
         "the commit's answer lost", "GRV 101 (STKGRV) at 02/02", "", "101", "101|A|2|\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Group g;
        g.doc.items = {"A"};
        g.doc.quantities = {2};
        const auto head = g.seller.f.headDb(), store = g.buyer.f.storeDb();
        testsupport::seedCompany(store, "02", "03");
        exec(store, "INSERT INTO SysBRShare (CO, Branch, SHSTK, SHCRD, SHDEB, SHGLG, SHPUR, SHVIP) VALUES "
                    "('02','03','02','02','02','02','02','02')");
        if (*c.otherBranch)
            exec(store, std::string("INSERT INTO SYSNumbers (CO, Branch, Module, TxType, LastNumber) VALUES "
                                    "('02','03','STK','STKGRV',") + c.otherBranch + ")");
        if (*c.storeFault) testsupport::script(store, c.storeFault);
        g.upload(g.seller);
        g.buyer.start(g.seller);
        host::Server& S = g.buyer.S();
        heldByAnotherAtTheStore(S);
        if (c.commitAnswerLost)
            S.gData.Vorlane.live = std::make_unique<CommitAnswerLost>(std::move(S.gData.Vorlane.live), *c.commitAnswerLost);
        std::unique_ptr<db::SqliteConnection> otherProgram;
        if (c.writeBackLost) {
            // Taken as the row's first run returns, and met at once.
            const host::TriggerHandler handler = *S.Handlers.find("stkgrv_Create_GRV");
            S.Handlers.set("stkgrv_Create_GRV", [&, handler, runs = 0](host::Server& server) mutable {
                const bool made = handler(server);
                if (runs++ == 0) {
                    otherProgram = testsupport::openRaw(head);
                    otherProgram->begin();
                    sqlite3_busy_timeout(dynamic_cast<db::SqliteConnection&>(*server.gData.RemoteDB.live).handle(), 0);
                }
                return made;
            });
        }
        for (int pass = 0; pass < c.passes; ++pass) {
            if (pass > 0) g.buyer.f.clock().advanceSeconds(900);  // the claim kept for the store is released
            host::Process_Remote_Triggers(S);
        }
        const long long row = g.grvTrigger();

        testsupport::TrigOutcome out = testsupport::triggerOutcome(head, row);
        EXPECT_EQ(out.Status, c.status);
        if (*c.message) {
            EXPECT_NE(out.ReturnMsg.find(c.message), std::string::npos) << out.ReturnMsg;
        }
        EXPECT_EQ(out.APIResponse, c.record);
        EXPECT_EQ(scalar(store, "SELECT COUNT(*) FROM STKGRVHead"), c.commitAnswerLost ? "1" : "0");
        otherProgram.reset();
        if (*c.storeFault) testsupport::script(store, "DROP TRIGGER Refuse");

        if (*c.otherBranch) {
            // Seller branch 002's sale of the number, 5 of A, routed to buying branch 03.
            Site branch2{"01", "002"};
            setParam(branch2, "", 64, "IC");
            seedDebtor(branch2, "03", "Y", "", "02", "03");
            g.doc.account = "03";
            g.doc.quantities = {5};
            g.doc.header = {{"Reference", "'R2'"}};
            g.upload(branch2);
            g.buyer.branch = "03";
            EXPECT_EQ(g.receive().Status, "9");
            exec(head, "DELETE FROM SVRTrig WHERE TxTp = 'GSMGRV' AND Text2 = '002'");
            g.buyer.branch = "02";
        }

        exec(head, "UPDATE SVRTrig SET Status = '0' WHERE RecID = " + std::to_string(row));
        out = g.receive();

        EXPECT_EQ(out.Status, "9") << out.ReturnMsg;
        EXPECT_EQ(out.APIResponse, std::string("GRV ") + c.remade + " (STKGRV) at 02/02");
        EXPECT_EQ(writtenRows(store, "STKGRVDetl", "GRVNo, StockCode, InvQty"), c.vouchers);
    }
}

TEST(InterCompanyGrv, ARefusedHeadOfficeRangingLeavesTheStoreUntouched) {
    Group g;
    testsupport::script(g.seller.f.headDb(), "CREATE TRIGGER refuse BEFORE INSERT ON STKAltBarcodes "
                                             "BEGIN SELECT RAISE(ABORT, 'barcode refused'); END;");

    testsupport::TrigOutcome out = g.sellThenReceive();

    EXPECT_EQ(out.Status, "2");
    EXPECT_NE(out.ReturnMsg.find("barcode refused"), std::string::npos) << out.ReturnMsg;
    for (const char* table : {"STKMaster WHERE StockCode = 'B'", "STKPrice", "STKBalance", "STKGRVHead"})
        EXPECT_EQ(scalar(g.buyer.f.storeDb(), std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
}
