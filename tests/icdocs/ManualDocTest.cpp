#include <gtest/gtest.h>

#include "host/queue/SysTOLMControl.h"
#include "icdocs/IcDocsKit.h"

using namespace icdocstest;
using testsupport::scalar;

namespace {

// Document M1 of debtor D1 under `txTp` in one database: a header and `splits` ledger splits,
// every column filled (texts with a quote, which must survive the copy).
void seedDocument(const std::filesystem::path& db, const std::string& txTp, int splits, const std::string& origin) {
    const std::map<std::string, std::string> key = {
        {"CO", "'01'"}, {"Branch", "'001'"}, {"TxTp", "'" + txTp + "'"}, {"Account", "'D1'"}, {"DocNo", "'M1'"}};
    testsupport::seed(db, "DEBDocHdr", key, 1, origin);
    std::map<std::string, std::string> split = key;
    split["GLSplitNo"] = "{i}";
    if (splits > 0) testsupport::seed(db, "DEBDocSplitGL", split, splits, origin);
}

std::string documentWhere(const std::string& txTp) {
    return " WHERE CO = '01' AND Branch = '001' AND TxTp = '" + txTp + "' AND Account = 'D1' AND DocNo = 'M1'";
}

std::string document(const std::filesystem::path& db, const std::string& txTp) {
    return "DEBDocHdr:\n" + testsupport::rowsWhere(db, "DEBDocHdr", documentWhere(txTp)) + "DEBDocSplitGL:\n" +
           testsupport::rowsWhere(db, "DEBDocSplitGL", documentWhere(txTp));
}

// A store (company 01, branch 001) and its head office; the trigger of one direction.
struct Copy {
    Site site;
    bool upload;
    std::string txTp;  // the trigger's type; the target's for a download is the store's own
    Copy(bool up, std::string type, testsupport::Backend backend)
        : site("01", "001", backend), upload(up), txTp(std::move(type)) {}
    std::filesystem::path source() { return upload ? site.f.storeDb() : site.f.headDb(); }
    std::filesystem::path target() { return upload ? site.f.headDb() : site.f.storeDb(); }
    std::string targetTxTp() const { return upload ? txTp : txTp == "GSMMCR" ? "DEBMCR" : "DEBMIN"; }
    testsupport::TrigOutcome run() {
        long long id = testsupport::addTrigger(source(), {.TxTp = txTp, .DocNo = "M1", .Account = "D1"});
        site.start(site);
        if (upload) host::Process_Local_Triggers(site.S());
        else host::Process_Remote_Triggers(site.S());
        return testsupport::triggerOutcome(source(), id);
    }
};

// Every case on both SQLite paths.
class ManualDoc : public ::testing::TestWithParam<testsupport::Backend> {};

}  // namespace

// The store's invoice arrives at head office exactly as the store holds it: status, stamps and
// authorisation included. A second trigger for it finds it there and writes nothing.
TEST_P(ManualDoc, AnUploadCopiesTheDocumentUnchangedAndOnce) {
    for (const char* txTp : {"DEBMIN", "DEBMCR"}) {
        SCOPED_TRACE(txTp);
        Copy copy(true, txTp, GetParam());
        seedDocument(copy.source(), txTp, 2, "store");

        testsupport::TrigOutcome first = copy.run();
        EXPECT_EQ(first.Status, "9") << first.ReturnMsg;
        EXPECT_EQ(document(copy.target(), txTp), document(copy.source(), txTp));
        EXPECT_NE(document(copy.target(), txTp).find('\''), std::string::npos) << "quoted texts kept";

        EXPECT_EQ(copy.run().Status, "9");
        EXPECT_EQ(scalar(copy.target(), "SELECT COUNT(*) FROM DEBDocHdr"), "1");
        EXPECT_EQ(scalar(copy.target(), "SELECT COUNT(*) FROM DEBDocSplitGL"), "2");
    }
}

// Head office's credit note reaches the store as the store's own type, open, stamped now and
// unauthorised, whatever head office's copy says; the splits change type only.
TEST_P(ManualDoc, ADownloadBecomesAnOpenDocumentOfTheStoresType) {
    for (const char* txTp : {"GSMMCR", "GSMMIN"}) {
        SCOPED_TRACE(txTp);
        Copy copy(false, txTp, GetParam());
        seedDocument(copy.source(), txTp, 3, "head");
        testsupport::exec(copy.source(), "UPDATE DEBDocHdr SET Status = 'A', DTODate = '2025/01/02'");

        testsupport::TrigOutcome out = copy.run();
        EXPECT_EQ(out.Status, "9") << out.ReturnMsg;

        const std::string store = copy.targetTxTp();
        EXPECT_EQ(testsupport::queryRows(copy.target(), "SELECT TxTp, Status, DTODate, DTOTime, AuthDate, AuthTime, "
                                                     "AuthUser, AuthMacID FROM DEBDocHdr"),
                  store + "|O|2026/03/14|10:30:00|||||\n");
        const char* kept = "DocNo, Account, MainAccount, SourceBranch, TranDate, DocumentRef, DocumentDate, PayDueDate, "
                           "Reference, Details, VATIndicator, VATCode, VATRate, AmountExcl, AmountIncl, AmountVAT, "
                           "Discount, DiscountVAT, DiscountVATRate, Allocated, Notes, DTOUser, DTOMacID, GLSplitNo";
        EXPECT_EQ(testsupport::queryRows(copy.target(), std::string("SELECT ") + kept + " FROM DEBDocHdr"),
                  testsupport::queryRows(copy.source(), std::string("SELECT ") + kept + " FROM DEBDocHdr"));
        const char* split = "CO, Branch, DocNo, Account, GLSplitNo, GLAccNo, GLSubAccNo, GLAccDesc, VATAmount, "
                            "SourceBranch, Details, AmountExcl, AmountIncl, VATCode";
        EXPECT_EQ(testsupport::queryRows(copy.target(), std::string("SELECT ") + split + " FROM DEBDocSplitGL ORDER BY GLSplitNo"),
                  testsupport::queryRows(copy.source(), std::string("SELECT ") + split + " FROM DEBDocSplitGL ORDER BY GLSplitNo"));
        EXPECT_EQ(scalar(copy.target(), "SELECT COUNT(*) FROM DEBDocSplitGL WHERE TxTp = '" + store + "'"), "3");

        // A repeat finds the store's copy and leaves it alone.
        testsupport::exec(copy.target(), "UPDATE DEBDocHdr SET Status = 'P'");
        EXPECT_EQ(copy.run().Status, "9");
        EXPECT_EQ(testsupport::queryRows(copy.target(), "SELECT COUNT(*), Status FROM DEBDocHdr"), "1|P|\n");
        EXPECT_EQ(scalar(copy.target(), "SELECT COUNT(*) FROM DEBDocSplitGL"), "3");
    }
}

// Every failure fails the row with a text that says what went wrong, and the target keeps
// what it had.
TEST_P(ManualDoc, AFailedCopyWritesNothingAndSaysWhy) {
    struct Case {
        const char* name;
        bool upload;
        int splits;
        const char* sourceFault;  // SQLite set-up at the source
        const char* targetFault;  // at the target
        const char* message;      // the start of the row's message
    };
    const char* refuse = "CREATE TRIGGER refuse BEFORE INSERT ON DEBDocSplitGL BEGIN SELECT RAISE(ABORT, 'split refused'); END";
    const Case cases[] = {
        {"no splits at the store", true, 0, "", "", "[DEBMIN] - DEBDocSplitGL Data not Found : M1"},
        {"no header at the store", true, 2, "DELETE FROM DEBDocHdr", "", "[DEBMIN] - DEBDocHdr Data not Found : M1"},
        {"store read fails", true, 2, "DROP TABLE DEBDocSplitGL", "", "SQL Error Reading : DEBDocSplitGL\r"},
        {"head office refuses a split", true, 2, "", refuse, "[DEBMIN] - Failed to add Manual Document"},
        {"head office look-up fails", true, 2, "", "DROP TABLE DEBDocHdr", "SQL Error Reading Head Office : DEBDocHdr\r"},
        {"no splits at head office", false, 0, "", "", "Manual Document : GL Splits NOT FOUND : GSMMIN - M1"},
        {"no header at head office", false, 2, "DELETE FROM DEBDocHdr", "", "Manual Document NOT FOUND : GSMMIN - M1"},
        {"head-office read fails", false, 2, "DROP TABLE DEBDocSplitGL", "", "SQL Error on Table: DEBDocSplitGL :-\r"},
        {"the store refuses a split", false, 2, "", refuse, "SQL Error Writing Manual Document: GSMMIN - M1"},
        {"store look-up fails", false, 2, "", "DROP TABLE DEBDocHdr", "SQL Error Reading Store : DEBDocHdr\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Copy copy(c.upload, c.upload ? "DEBMIN" : "GSMMIN", GetParam());
        seedDocument(copy.source(), copy.txTp, c.splits, "src");
        if (*c.sourceFault) testsupport::script(copy.source(), c.sourceFault);
        if (*c.targetFault) testsupport::script(copy.target(), c.targetFault);

        testsupport::TrigOutcome out = copy.run();

        EXPECT_EQ(out.Status, "2");
        EXPECT_EQ(out.ReturnMsg.rfind(c.message, 0), 0u) << out.ReturnMsg;
        if (std::string(c.targetFault).rfind("DROP", 0) != 0) {
            EXPECT_EQ(scalar(copy.target(), "SELECT COUNT(*) FROM DEBDocHdr"), "0");
        }
    }
}

TOLM_ON_BOTH_BACKENDS(ManualDoc);
