#include <gtest/gtest.h>

#include "host/queue/SysTOLMControl.h"
#include "icdocs/IcDocsKit.h"

using namespace icdocstest;
using testsupport::scalar;

namespace {

long long queueSale(Site& store, const SaleDoc& doc) {
    return testsupport::addTrigger(store.f.storeDb(),
                                   {.TxTp = doc.txTp, .CO = store.co, .Branch = store.branch, .DocNo = doc.docNo,
                                    .Account = doc.account});
}

testsupport::TrigOutcome upload(Site& store, long long id) {
    store.start(store);
    host::Process_Local_Triggers(store.S());
    return testsupport::triggerOutcome(store.f.storeDb(), id);
}

const char* const RouteColumns = "CO, Branch, TxTp, Status, Account, DocNo, Text1, Text2, StockCode, CreateUser";

// What the copy must keep of each table (the writers cut long texts to their columns' widths).
const std::pair<const char*, const char*> DocParts[] = {
    {"DOCHeader", "CO, Branch, SourceBranch, TxTp, DocNo, Account, TranDate, VATIndicator, TotalExcl, TotalIncl, "
                  "DetailLines, AP"},
    {"DOCDetails", "CO, Branch, TxTp, DocNo, LineNo, StockCode, LinkCode, Quantity, Units, LineTotalExcl, "
                   "LineTotalIncl, LineVAT, Description1"},
    {"DOCSerials", "CO, Branch, TxTp, DocNo, Account, LineNo, StockCode, LinkCode, Serialno, Noofbox"},
};

}  // namespace

TEST(SalesDocUpload, TheWholeDocumentReachesHeadOfficeAsStored) {
    Site store("01", "001");
    SaleDoc doc;
    doc.storedBranch = "SHR";  // kept under a share branch: lines and serials follow the header
    seedSale(store, doc);
    seedDebtor(store, "C7", "N", "RETAIL");
    long long id = queueSale(store, doc);

    testsupport::TrigOutcome out = upload(store, id);

    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully.");
    for (const auto& [table, columns] : DocParts)
        EXPECT_EQ(writtenRows(store.f.headDb(), table, columns), writtenRows(store.f.storeDb(), table, columns)) << table;
    EXPECT_EQ(scalar(store.f.headDb(), "SELECT COUNT(*) FROM DOCDetails"), "3");
    EXPECT_EQ(scalar(store.f.headDb(), "SELECT COUNT(*) FROM DOCSerials"), "2");
    EXPECT_EQ(writtenRows(store.f.headDb(), "DOCHeader", "ServerStatus, ServerDate, ServerTime"), "|||\n");
    EXPECT_EQ(scalar(store.f.headDb(), "SELECT COUNT(*) FROM SVRTrig"), "0");
}

// Who the buyer is: the debtor's own codes, or its account when its group is the company's
// inter-company group (parameter 64, trimmed; the group as stored). A company without that
// group (no parameter 64, or a blank one) routes none of its debtors by group, blank groups
// included. A debtor whose flag was never set is an ordinary one.
TEST(SalesDocUpload, RoutingFollowsTheDebtor) {
    struct Case {
        const char* name;
        bool debtor;
        const char *interCompany, *group, *icCO, *icBranch, *param64;  // nullptr: not set
        const char *status, *message, *routed;
    };
    const Case cases[] = {
        {"ordinary debtor", true, "N", "RETAIL", "", "", "IC", "9", "Processed Successfully.", ""},
        {"own codes", true, "Y", "", "C2", "B5", "IC", "9", "Processed Successfully.",
         "C2|B5|GSMGRV|0|C7|D1|01|001|POSASL|ZODERO|\n"},
        {"group, parameter with blanks", true, "N", "IC", "", "", " IC ", "9", "Processed Successfully.",
         "C7|C7|GSMGRV|0|C7|D1|01|001|POSASL|ZODERO|\n"},
        {"group with blanks", true, "N", " IC", "", "", "IC", "9", "Processed Successfully.", ""},
        {"no inter-company group, blank group", true, "N", "", "", "", nullptr, "9", "Processed Successfully.", ""},
        {"blank parameter, blank group", true, "N", "", "", "", "  ", "9", "Processed Successfully.", ""},
        {"flag never set", true, nullptr, "RETAIL", "", "", "IC", "9", "Processed Successfully.", ""},
        {"blank branch code", true, "Y", "", "C2", " ", "IC", "2",
         "Inter-Company Debtor Company/Branch Code is Blank : C7", ""},
        {"no debtor", false, "", "", "", "", "IC", "2", "Debtor Master NOT FOUND : C7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Site store("01", "001");
        SaleDoc doc;
        seedSale(store, doc);
        if (c.param64) setParam(store, "", 64, c.param64);
        if (c.debtor)
            seedDebtor(store, "C7", c.interCompany ? std::optional<std::string>(c.interCompany) : std::nullopt, c.group,
                       c.icCO, c.icBranch);
        long long id = queueSale(store, doc);

        testsupport::TrigOutcome out = upload(store, id);

        EXPECT_EQ(out.Status, c.status);
        EXPECT_EQ(out.ReturnMsg, c.message);
        EXPECT_EQ(writtenRows(store.f.headDb(), "SVRTrig", RouteColumns), c.routed);
        // The document reached head office either way: a later run only routes it.
        EXPECT_EQ(scalar(store.f.headDb(), "SELECT COUNT(*) FROM DOCDetails"), "3");
    }
}

TEST(SalesDocUpload, ARefusedLineLeavesNothingAndARerunWritesAllOfIt) {
    Site store("01", "001");
    SaleDoc doc;
    seedSale(store, doc);
    seedDebtor(store, "C7", "Y", "", "02", "003");
    testsupport::script(store.f.headDb(), "CREATE TRIGGER refuse BEFORE INSERT ON DOCDetails WHEN NEW.LineNo = 2 "
                                          "BEGIN SELECT RAISE(ABORT, 'line 2 refused'); END;");
    long long id = queueSale(store, doc);

    testsupport::TrigOutcome out = upload(store, id);

    EXPECT_EQ(out.Status, "2");
    EXPECT_NE(out.ReturnMsg.find("line 2 refused"), std::string::npos) << out.ReturnMsg;
    for (const char* table : {"DOCHeader", "DOCDetails", "DOCSerials", "SVRTrig"})
        EXPECT_EQ(scalar(store.f.headDb(), std::string("SELECT COUNT(*) FROM ") + table), "0") << table;

    // The cause gone, the same row run again writes the whole document and routes it.
    testsupport::script(store.f.headDb(), "DROP TRIGGER refuse");
    testsupport::exec(store.f.storeDb(), "UPDATE SVRTrig SET Status = '0' WHERE RecID = " + std::to_string(id));
    out = upload(store, id);
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(scalar(store.f.headDb(), "SELECT COUNT(*) FROM DOCDetails"), "3");
    EXPECT_EQ(scalar(store.f.headDb(), "SELECT COUNT(*) FROM DOCSerials"), "2");
    EXPECT_EQ(writtenRows(store.f.headDb(), "SVRTrig", "CO, Branch, TxTp"), "02|003|GSMGRV|\n");

    // A document already at head office is routed again, not written again.
    long long again = queueSale(store, doc);
    out = upload(store, again);
    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(scalar(store.f.headDb(), "SELECT COUNT(*) FROM DOCHeader"), "1");
    EXPECT_EQ(scalar(store.f.headDb(), "SELECT COUNT(*) FROM DOCDetails"), "3");
    EXPECT_EQ(scalar(store.f.headDb(), "SELECT COUNT(*) FROM SVRTrig WHERE TxTp = 'GSMGRV'"), "2");
}

TEST(SalesDocUpload, ADocumentTheStoreDoesNotHoldFails) {
    Site store("01", "001");
    SaleDoc doc;
    doc.txTp = "POSARF";
    long long id = queueSale(store, doc);

    testsupport::TrigOutcome out = upload(store, id);

    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "[110004] Source DocHeader NOT FOUND : [01/001] [C7] [POSARF] [D1]");
}
