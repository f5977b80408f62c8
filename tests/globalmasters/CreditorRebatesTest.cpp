/*
 * Drives rebate agreement triggers from the head-office queue through Process_Remote_Triggers and
 * compares the store's six agreement tables with head office or with a snapshot taken before.
 * RebateShop seeds both databases, and its start() must run once before the first run(). A
 * download replaces one agreement whole and closes the account's others, while a removal (CRDRBD)
 * deletes the store's copy when head office cannot supply the agreement. The failure tests check
 * that a refused or unreadable download leaves the store rows exactly as they were.
 */
#include <gtest/gtest.h>

#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

using testsupport::rowsWhere;
using testsupport::seed;
using testsupport::ServerFixture;

namespace {

// The order matters to the helpers: header first, details second, then the four blocks an
// agreement may lack. seedAgreement fills the blocks from index 2, and the last test clears the
// tables after the header from index 1.
const std::vector<std::string> agreementTables = {"CRDRebateMst",  "CRDRebateDet",  "CRDRebateDept",
                                                  "CRDRebateBrch", "CRDRebateProd", "CRDRebateScale"};

// Starts with a space so that it can be appended straight to a table name or a query.
std::string agreement(const std::string& account, int rebateNo) {
    return " WHERE CO = '01' AND Account = '" + account + "' AND RebateNo = " + std::to_string(rebateNo);
}

// One agreement in every table: a header and `blockRows` rows of each block (details always
// at least `detailRows`), status "A".
void seedAgreement(const std::filesystem::path& db, const std::string& account, int rebateNo, const std::string& origin,
                   int blockRows = 2, int detailRows = 2) {
    // The values are SQL expressions, not plain text: strings bring their own quotes and the
    // rebate number goes in bare.
    std::map<std::string, std::string> key = {
        {"CO", "'01'"}, {"Account", "'" + account + "'"}, {"RebateNo", std::to_string(rebateNo)}};
    // A copy, because Status is set for the header alone and the other tables are seeded with the
    // plain key.
    std::map<std::string, std::string> header = key;
    header["Status"] = "'A'";
    seed(db, "CRDRebateMst", header, 1, origin);
    // detailRows sets the rows of CRDRebateDet alone and blockRows those of the four tables after
    // it; zero leaves a table without rows. The arguments 0, 1 give a header, one detail and
    // nothing else.
    if (detailRows) seed(db, "CRDRebateDet", key, detailRows, origin);
    for (std::size_t i = 2; i < agreementTables.size(); ++i)
        if (blockRows) seed(db, agreementTables[i], key, blockRows, origin);
}

// Each table's name goes in front of its rows, so a mismatch shows where it lies. The names are
// there even when no rows match, so the result is never empty; tests for a deleted agreement call
// rowsWhere per table instead.
std::string agreementRows(const std::filesystem::path& db, const std::string& account, int rebateNo) {
    std::string out;
    for (const std::string& t : agreementTables) out += t + ":\n" + rowsWhere(db, t, agreement(account, rebateNo));
    return out;
}

std::string allRows(const std::filesystem::path& db) {
    std::string out;
    for (const std::string& t : agreementTables) out += t + ":\n" + rowsWhere(db, t, "");
    return out;
}

std::string status(const std::filesystem::path& db, const std::string& account, int rebateNo) {
    return testsupport::scalar(db, "SELECT Status FROM CRDRebateMst" + agreement(account, rebateNo));
}

// The number is passed as text because the tests also need "0012", "12A" and an empty one.
testsupport::Trig rebate(const std::string& txTp, const std::string& docNo, const std::string& account = "A1") {
    testsupport::Trig t;
    t.TxTp = txTp;
    t.Account = account;
    t.DocNo = docNo;
    return t;
}

// Many failures return this text, a carriage return and then a detail that may be empty. A column
// that cannot be copied returns its own message without it.
const std::string lineText = "ERROR - Creditor Master : Rebates: NOT Processed";

// Head office changed agreement 12 of A1 (status "B" now); the store holds A1's agreements 1
// and 12 and A2's agreement 12, all open.
class RebateShop {
public:
    // The UPDATE has no WHERE and relies on agreement 12 being the sole header at head office at
    // that moment; agreements a test seeds later keep status "A". The store's copy of 12 gets 3
    // rows a block against 2 at head office, so a replacement that failed to delete first would
    // leave a surplus row.
    explicit RebateShop(testsupport::Backend backend = testsupport::Backend::Native) : f(backend) {
        seedAgreement(f.headDb(), "A1", 12, "head");
        testsupport::script(f.headDb(), "UPDATE CRDRebateMst SET Status = 'B'");
        seedAgreement(f.storeDb(), "A1", 1, "old");
        seedAgreement(f.storeDb(), "A1", 12, "old", 3, 3);
        seedAgreement(f.storeDb(), "A2", 12, "other");
    }

    // Connects as the service pass does; once, before the first run.
    void start() { testsupport::prepareController(f); }

    // Queues one trigger at head office, runs a whole pass and reads back what the pass wrote on
    // that row. Can be called again on the same shop, as the product row test does.
    testsupport::TrigOutcome run(const testsupport::Trig& trigger) {
        long long row = testsupport::addTrigger(f.headDb(), trigger);
        Process_Remote_Triggers(f.S());
        return testsupport::triggerOutcome(f.headDb(), row);
    }

    ServerFixture f;
};

// Joins the seeded shop to a gtest fixture. Seeding happens in the constructor and connecting in
// SetUp, so a test that must alter head office before the connection uses RebateShop directly.
class CreditorRebates : public ::testing::Test, public RebateShop {
protected:
    explicit CreditorRebates(testsupport::Backend backend = testsupport::Backend::Native) : RebateShop(backend) {}
    void SetUp() override { start(); }
};

// The same set-up on either way to the files.
class CreditorRebatesPaths : public CreditorRebates, public ::testing::WithParamInterface<testsupport::Backend> {
protected:
    // GetParam is static in gtest, so it can be called here although the WithParamInterface base
    // is constructed after CreditorRebates.
    CreditorRebatesPaths() : CreditorRebates(GetParam()) {}
};

}  // namespace

TEST_P(CreditorRebatesPaths, AnAgreementReplacesItsSixTablesAndClosesTheAccountsOthers) {
    // Leading zeros select the same agreement.
    testsupport::TrigOutcome out = run(rebate("CRDRBA", "0012"));

    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully");
    EXPECT_EQ(agreementRows(f.storeDb(), "A1", 12), agreementRows(f.headDb(), "A1", 12));
    EXPECT_EQ(status(f.storeDb(), "A1", 12), "B");
    // Agreement 1 was not in the trigger: it is closed because another agreement of the same
    // account came in. A2 has the same number 12 and stays open, so closing goes by account.
    EXPECT_EQ(status(f.storeDb(), "A1", 1), "C");
    EXPECT_EQ(status(f.storeDb(), "A2", 12), "A");
    // Closing changes the status but keeps the agreement's rows, which still carry the store's own
    // seed text.
    EXPECT_NE(agreementRows(f.storeDb(), "A1", 1).find("old's"), std::string::npos);
    EXPECT_EQ(agreementRows(f.storeDb(), "A2", 12).find("head"), std::string::npos);
}

// Covers the TEST_P further down as well, since gtest expands a parameterised suite when the tests
// are run, not where this line stands.
TOLM_ON_BOTH_BACKENDS(CreditorRebatesPaths);

TEST_F(CreditorRebates, AnAgreementWithoutDepartmentsBranchesProductsOrScalesDownloads) {
    // Head office has a header and one detail row here. The four empty blocks are accepted,
    // whereas missing details fail the row.
    seedAgreement(f.headDb(), "A1", 7, "head", 0, 1);

    testsupport::TrigOutcome out = run(rebate("CRDRB1", "7"));

    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(agreementRows(f.storeDb(), "A1", 7), agreementRows(f.headDb(), "A1", 7));
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM CRDRebateDet" + agreement("A1", 7)), "1");
}

// Product rows carry whatever columns head office keeps for them; a number among them that is
// no number (an infinity, which SQLite can hold) fails the row naming its column.
TEST_P(CreditorRebatesPaths, ProductRowsCopyEveryHeadOfficeColumn) {
    // Both databases get the columns, since the copied rows need somewhere to go in the store. No
    // fixed column list could know these two names.
    for (const auto& db : {f.headDb(), f.storeDb()})
        testsupport::script(db, "ALTER TABLE CRDRebateProd ADD COLUMN PackSize TEXT COLLATE TSQL DEFAULT '';"
                                "ALTER TABLE CRDRebateProd ADD COLUMN PackQty REAL DEFAULT 0");
    // The doubled quotes store the text Tray '24', so the copy also has to carry apostrophes
    // unharmed.
    testsupport::script(f.headDb(), "UPDATE CRDRebateProd SET PackSize = 'Tray ''24''', PackQty = 2.5");

    EXPECT_EQ(run(rebate("CRDRBA", "12")).Status, "9");
    EXPECT_EQ(rowsWhere(f.storeDb(), "CRDRebateProd", agreement("A1", 12)),
              rowsWhere(f.headDb(), "CRDRebateProd", agreement("A1", 12)));
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT DISTINCT PackSize FROM CRDRebateProd" + agreement("A1", 12)),
              "Tray '24'");

    // 1e999 is too large for a double and SQLite stores it as infinity. One bad row is enough to
    // refuse the whole agreement.
    testsupport::script(f.headDb(), "UPDATE CRDRebateProd SET PackQty = 1e999 WHERE SeqNo = 204");
    // Taken after the successful run above, so it holds head office's earlier rows and shows that
    // the second run did not delete them.
    std::string before = allRows(f.storeDb());
    testsupport::TrigOutcome out = run(rebate("CRDRBA", "12"));
    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "[CRDRBA] - Failed to add data\rColumn [PackQty] is not a finite number: infinity - "
                             "nothing written");
    EXPECT_EQ(allRows(f.storeDb()), before);
}

TEST_F(CreditorRebates, ARefusedInsertLeavesEveryAgreementAsItWas) {
    // Refuses one row in one of the six tables. The snapshot then shows that no delete, insert or
    // closing of agreement 1 survives in any of them.
    testsupport::script(f.storeDb(),
                      "CREATE TRIGGER Refuse BEFORE INSERT ON CRDRebateScale WHEN NEW.SeqNo = 204 "
                      "BEGIN SELECT RAISE(ABORT, 'scale refused'); END");
    std::string before = allRows(f.storeDb());

    testsupport::TrigOutcome out = run(rebate("CRDRBA", "12"));

    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, lineText + "\r");
    EXPECT_EQ(allRows(f.storeDb()), before);
    EXPECT_EQ(status(f.storeDb(), "A1", 1), "A");
    EXPECT_TRUE(f.view().logged("[CRDRBA] - Failed to add data"));
}

// Head office that cannot give the whole agreement: a removal still takes the store's copy
// away and fails its row; any other type leaves the store as it is.
TEST(CreditorRebatesIncomplete, ARemovalDeletesTheStoresCopyAndADownloadChangesNothing) {
    struct Case {
        const char* type;
        const char* headOffice;  // SQLite script on head office
        const char* message;     // after the dispatcher's text and a carriage return
        const char* logged;
        bool deleted;            // the store's agreement 12 of A1 is gone
    };
    const char* noDetails = "Rebate Details NOT FOUND : [A1] - 12";
    // The same damage is tried with both types: CRDRBA must leave the store alone and CRDRBD must
    // delete, yet both rows end with status "2". Read errors give an empty message, so the
    // returned text ends in the bare carriage return.
    const Case cases[] = {
        {"CRDRBA", "DELETE FROM CRDRebateDet", noDetails,
         "[CRDRBA] - Source Data not Found\rRebate Details NOT FOUND : [A1] - 12", false},
        {"CRDRBD", "DELETE FROM CRDRebateDet", noDetails,
         "[CRDRBD] - Source Data not Found\rRebate Details NOT FOUND : [A1] - 12", true},
        {"CRDRBA", "DROP TABLE CRDRebateScale", "", "SQL Error Reading : CRDRebateScale \r", false},
        {"CRDRBD", "DROP TABLE CRDRebateScale", "", "SQL Error Reading : CRDRebateScale \r", true},
        {"CRDRBD", "DROP TABLE CRDRebateMst", "", "SQL Error Reading : CRDRebateMst \r", true},
    };
    // Selects what a removal must not touch: the account's agreement 1 and A2's agreement 12.
    const std::string others = " WHERE NOT (Account = 'A1' AND RebateNo = 12)";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " after " + c.headOffice);
        // A new shop for each case, because the script damages head office for good.
        RebateShop shop;
        testsupport::script(shop.f.headDb(), c.headOffice);
        std::string before = allRows(shop.f.storeDb()), othersBefore;
        for (const std::string& t : agreementTables) othersBefore += rowsWhere(shop.f.storeDb(), t, others);
        // Connects only after the damage and the snapshots, so the pass meets head office as the
        // case left it.
        shop.start();

        testsupport::TrigOutcome out = shop.run(rebate(c.type, "12"));

        EXPECT_EQ(out.Status, "2");
        EXPECT_EQ(out.ReturnMsg, lineText + "\r" + c.message);
        EXPECT_TRUE(shop.f.view().logged(c.logged));
        if (c.deleted) {
            for (const std::string& t : agreementTables)
                EXPECT_EQ(rowsWhere(shop.f.storeDb(), t, agreement("A1", 12)), "") << t;
            std::string othersAfter;
            for (const std::string& t : agreementTables) othersAfter += rowsWhere(shop.f.storeDb(), t, others);
            EXPECT_EQ(othersAfter, othersBefore);  // agreement 1 of the account is not closed
            EXPECT_TRUE(shop.f.view().logged("[CRDRBD] - Rebate Agreement deleted : [A1] - 12"));
        } else {
            EXPECT_EQ(allRows(shop.f.storeDb()), before);
        }
    }
}

TEST_F(CreditorRebates, AnOrdinaryTypeForAnAgreementHeadOfficeDoesNotHaveChangesNothing) {
    // Head office holds only agreement 12 of A1, while the store has agreement 1 and must keep it:
    // a download that finds no header is no order to delete.
    std::string before = allRows(f.storeDb());

    testsupport::TrigOutcome out = run(rebate("CRDRBA", "1"));

    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, lineText + "\rRebate Master Data NOT FOUND : [A1] - 1");
    EXPECT_EQ(allRows(f.storeDb()), before);
}

TEST_F(CreditorRebates, ARemovalDeletesTheAgreementHeadOfficeNoLongerHasAndNothingElse) {
    // Agreement 1 is absent at head office, so here the deletion is the whole job and the row
    // succeeds, unlike a removal whose read fails.
    testsupport::TrigOutcome out = run(rebate("CRDRBD", "1"));

    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(out.ReturnMsg, "Processed Successfully");
    for (const std::string& t : agreementTables) EXPECT_EQ(rowsWhere(f.storeDb(), t, agreement("A1", 1)), "") << t;
    EXPECT_TRUE(f.view().logged("[CRDRBD] - Rebate Agreement deleted : [A1] - 1"));
    EXPECT_NE(agreementRows(f.storeDb(), "A1", 12).find("old's"), std::string::npos);
    // Nothing came in to replace an agreement, so the account's other one is not closed.
    EXPECT_EQ(status(f.storeDb(), "A1", 12), "A");
    EXPECT_EQ(status(f.storeDb(), "A2", 12), "A");
}

TEST_F(CreditorRebates, ARemovalOfAnAgreementHeadOfficeStillHasReplacesIt) {
    // Head office still has agreement 12, so the removal acts as a download, closing agreement 1
    // included.
    testsupport::TrigOutcome out = run(rebate("CRDRBD", "12"));

    EXPECT_EQ(out.Status, "9");
    EXPECT_EQ(agreementRows(f.storeDb(), "A1", 12), agreementRows(f.headDb(), "A1", 12));
    EXPECT_EQ(status(f.storeDb(), "A1", 1), "C");
}

// A rebate number that is no number names no agreement: the row fails, nothing is touched and
// the pass goes on.
TEST_F(CreditorRebates, ARebateNumberThatIsNoWholeNumberFailsOnlyItsRow) {
    seedAgreement(f.headDb(), "A3", 5, "head");
    std::string before = allRows(f.storeDb());
    // "12A" must not be read as 12, which would replace a real agreement, nor the empty number as
    // 0. The valid row comes last to show that the pass gets past both failures.
    std::vector<long long> rows = testsupport::addTriggers(
        f.headDb(), {rebate("CRDRBD", "12A"), rebate("CRDRBA", ""), rebate("CRDRBA", "5", "A3")});

    Process_Remote_Triggers(f.S());

    testsupport::TrigOutcome bad = testsupport::triggerOutcome(f.headDb(), rows[0]);
    EXPECT_EQ(bad.Status, "2");
    EXPECT_EQ(bad.ReturnMsg, lineText + "\rRebate Number is not a whole number : 12A");
    EXPECT_EQ(testsupport::triggerOutcome(f.headDb(), rows[1]).ReturnMsg,
              lineText + "\rRebate Number is not a whole number : ");
    EXPECT_EQ(testsupport::triggerOutcome(f.headDb(), rows[2]).Status, "9");
    EXPECT_EQ(agreementRows(f.storeDb(), "A3", 5), agreementRows(f.headDb(), "A3", 5));
    // Takes out what the valid row added, so that the rest can be compared with the snapshot from
    // before the pass.
    testsupport::script(f.storeDb(), "DELETE FROM CRDRebateMst WHERE Account = 'A3'");
    for (std::size_t i = 1; i < agreementTables.size(); ++i)
        testsupport::script(f.storeDb(), "DELETE FROM " + agreementTables[i] + " WHERE Account = 'A3'");
    EXPECT_EQ(allRows(f.storeDb()), before);
}

