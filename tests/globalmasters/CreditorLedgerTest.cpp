#include <gtest/gtest.h>

#include "globalmasters/CreditorLedger.h"
#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

using testsupport::queryRows;
using testsupport::rowsWhere;
using testsupport::seed;
using testsupport::ServerFixture;
using testsupport::TrigOutcome;

namespace {

enum class Key { Company, Account, WholeTable };

struct Member {
    std::string txTp;
    std::string table;
    Key key;
    std::string dispatcherText;  // the row's message when the handler fails (stock code "SC1")
    std::string notFound;        // logged when head office has no rows of the key
};

// Every creditor master and ledger type; "CRDMSX" stands for any type beginning "CRDMS".
const std::vector<Member> members = {
    {"CRDCAT", "CRDCategory", Key::Company, "ERROR - Creditor Category Master Ranging: NOT Processed",
     "[CRDCAT] - Source Data not Found"},
    {"CRDGRP", "CRDGroups", Key::Company, "ERROR - Creditor Group Master Ranging: NOT Processed",
     "[CRDGRP] - Source Data not Found"},
    {"CRDCLT", "CRDClaimRsn", Key::Company, "ERROR - Creditor Claim Reason Master Ranging: NOT Processed",
     "[CRDCLT] - Source Data not Found"},
    {"CRDREB", "CRDRebateCode", Key::Company, "ERROR - Creditor Rebate Code Master Ranging: NOT Processed",
     "[CRDREB] - Source Data not Found"},
    {"CRDACU", "CRDContacts", Key::Account, "ERROR - Creditor Master : Additional Contacts Ranging: NOT Processed",
     "[CRDACU] - Source Data not Found"},
    {"CRDMSX", "CRDMaster", Key::Account, "ERROR - Creditor Master Ranging: NOT Processed",
     "[CRDMSX] - Source Data not Found"},
    {"GLGCAT", "GLGAccCategory", Key::Company, "ERROR - GLGAccCategory NOT processed : SC1",
     "[GLGCAT] - Source Data not Found : SC1"},
    {"GLGACM", "GLGAccMaster", Key::Company, "ERROR - GLGAccMaster NOT processed : SC1",
     "[GLGACM] - Source Data not Found : SC1"},
    {"GLGCAL", "GLGCalendar", Key::Company, "ERROR - GLGCalendar NOT processed : SC1",
     "[GLGCAL] - Source Data not Found : SC1"},
    // The cash-book transaction types have no company: the table is replaced whole.
    {"GLGCBT", "GLGCBTxTp", Key::WholeTable, "ERROR - GLGCBTxTp NOT processed : SC1",
     "[GLGCBT] - Source Data not Found : SC1"},
    {"GLGCCM", "GLGCostCenterMaster", Key::Company, "ERROR - GLGCostCenterMaster NOT processed : SC1",
     "[GLGCCM] - Source Data not Found : SC1"},
    {"GLGTGL", "GLGTxTpLinks", Key::Company, "ERROR - GLGTxTpLinks NOT processed : SC1",
     "[GLGTGL] - Source Data not Found : SC1"},
};

// The rows one trigger (company "01", account "A1") replaces.
std::string keyOf(const Member& m) {
    switch (m.key) {
        case Key::Company: return " WHERE CO = '01'";
        case Key::Account: return " WHERE CO = '01' AND Account = 'A1'";
        case Key::WholeTable: break;
    }
    return "";
}

// Rows of a company: for the per-account tables, `count` of account A1 and one of A2.
void seedCompany(const std::filesystem::path& db, const Member& m, const std::string& co, int count,
                 const std::string& origin) {
    if (m.key != Key::Account) return seed(db, m.table, co, count, origin);
    seed(db, m.table, {{"CO", "'" + co + "'"}, {"Account", "'A1'"}}, count, origin);
    seed(db, m.table, {{"CO", "'" + co + "'"}, {"Account", "'A2'"}}, 1, origin);
}

// The rows a trigger must leave alone: other companies, other accounts.
std::string untouched(const std::filesystem::path& db, const Member& m) {
    if (m.key == Key::WholeTable) return "";
    std::string others = rowsWhere(db, m.table, " WHERE CO <> '01'");
    if (m.key == Key::Account) others += rowsWhere(db, m.table, " WHERE CO = '01' AND Account <> 'A1'");
    return others;
}

// One head-office pass over a trigger of each member, company "01", account "A1"; the outcome
// of each row.
std::vector<TrigOutcome> runPass(ServerFixture& f, const std::vector<Member>& which) {
    testsupport::prepareController(f);
    std::vector<testsupport::Trig> rows;
    for (const Member& m : which) {
        testsupport::Trig t;
        t.TxTp = m.txTp;
        t.Account = "A1";
        t.StockCode = "SC1";
        rows.push_back(t);
    }
    std::vector<long long> ids = testsupport::addTriggers(f.headDb(), rows);
    Process_Remote_Triggers(f.S());
    std::vector<TrigOutcome> outcomes;
    for (long long id : ids) outcomes.push_back(testsupport::triggerOutcome(f.headDb(), id));
    return outcomes;
}

}  // namespace

TEST(CreditorLedger, EachTypeReplacesTheRowsOfItsKeyOnly) {
    ServerFixture f;
    for (const Member& m : members) {
        seedCompany(f.headDb(), m, "01", 3, "head");
        seedCompany(f.headDb(), m, "02", 2, "head");
        seedCompany(f.storeDb(), m, "01", 2, "old");
        seedCompany(f.storeDb(), m, "02", 1, "other");
    }
    std::vector<std::string> before;
    for (const Member& m : members) before.push_back(untouched(f.storeDb(), m));

    std::vector<TrigOutcome> out = runPass(f, members);

    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& m = members[i];
        SCOPED_TRACE(m.txTp);
        EXPECT_EQ(out[i].Status, "9");
        EXPECT_EQ(out[i].ReturnMsg, "Processed Successfully");
        // Texts carry an apostrophe: equal rows mean it was doubled in the INSERT.
        EXPECT_EQ(rowsWhere(f.storeDb(), m.table, keyOf(m)), rowsWhere(f.headDb(), m.table, keyOf(m)));
        EXPECT_EQ(untouched(f.storeDb(), m), before[i]);
    }
    // The transaction types came over whole, whatever the trigger's company.
    EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM GLGCBTxTp"), "5");
    EXPECT_TRUE(f.view().reports.empty());
}

// No type removes a creditor, or anything else: head office without rows of the key fails the
// row and the store keeps what it has.
TEST(CreditorLedger, NoHeadOfficeRowsFailTheRowAndKeepTheStoreRows) {
    ServerFixture f;
    for (const Member& m : members) {
        if (m.key != Key::WholeTable) seed(f.headDb(), m.table, "02", 2, "head");
        if (m.key == Key::Account) seed(f.headDb(), m.table, {{"CO", "'01'"}, {"Account", "'A2'"}}, 1, "head");
        seedCompany(f.storeDb(), m, "01", 2, "old");
    }
    std::vector<std::string> before;
    for (const Member& m : members) before.push_back(rowsWhere(f.storeDb(), m.table, ""));

    std::vector<TrigOutcome> out = runPass(f, members);

    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& m = members[i];
        SCOPED_TRACE(m.txTp);
        EXPECT_EQ(out[i].Status, "2");
        EXPECT_EQ(out[i].ReturnMsg, m.dispatcherText);
        EXPECT_TRUE(f.view().logged(m.notFound));
        EXPECT_EQ(rowsWhere(f.storeDb(), m.table, ""), before[i]);
    }
}

// The deletes and the inserts are one transaction: a store that refuses the second head-office
// row keeps the rows it had.
TEST(CreditorLedger, ARefusedRowLeavesTheStoreRowsAsTheyWere) {
    ServerFixture f;
    for (const Member& m : members) {
        seedCompany(f.headDb(), m, "01", 3, "head");
        seedCompany(f.storeDb(), m, "01", 2, "old");
        testsupport::script(f.storeDb(), "CREATE TRIGGER Refuse" + m.table + " BEFORE INSERT ON " + m.table +
                                             " WHEN (SELECT COUNT(*) FROM " + m.table + keyOf(m) +
                                             ") >= 1 BEGIN SELECT RAISE(ABORT, 'row refused'); END");
    }
    std::vector<std::string> before;
    for (const Member& m : members) before.push_back(rowsWhere(f.storeDb(), m.table, ""));

    std::vector<TrigOutcome> out = runPass(f, members);

    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& m = members[i];
        SCOPED_TRACE(m.txTp);
        EXPECT_EQ(out[i].Status, "2");
        EXPECT_EQ(out[i].ReturnMsg, m.dispatcherText);
        EXPECT_TRUE(f.view().logged("[" + m.txTp + "] - Failed to add data"));
        EXPECT_EQ(rowsWhere(f.storeDb(), m.table, ""), before[i]);
    }
    EXPECT_EQ(f.view().reports.size(), members.size());
}

TEST(CreditorLedger, NullsAtHeadOfficeArriveAsEmptyTextAndZero) {
    ServerFixture f;
    seed(f.headDb(), "CRDMaster",
         {{"CO", "'01'"}, {"Account", "'A1'"}, {"Name", "NULL"}, {"CRLimit", "NULL"}, {"Exterm07", "NULL"}}, 1,
         "head");
    seed(f.headDb(), "GLGAccMaster", {{"CO", "'01'"}, {"GLAccNo", "NULL"}, {"Description", "NULL"}}, 1, "head");

    std::vector<TrigOutcome> out = runPass(f, {members[5], members[7]});

    EXPECT_EQ(out[0].Status, "9");
    EXPECT_EQ(queryRows(f.storeDb(), "SELECT Name, CRLimit, Exterm07, Telephone FROM CRDMaster"),
              "|0|0|head's Telephone 1|\n");
    EXPECT_EQ(out[1].Status, "9");
    EXPECT_EQ(queryRows(f.storeDb(), "SELECT GLAccNo, Description, AllowJnls FROM GLGAccMaster"),
              "0||head's AllowJnls 1|\n");
}

// A head-office table that lacks a listed column cannot be copied: the row says which column,
// the store is untouched and the pass goes on with the next row.
TEST(CreditorLedger, AHeadOfficeColumnMissingFailsTheRowWithTheFieldError) {
    ServerFixture f;
    seed(f.headDb(), "CRDMaster", {{"CO", "'01'"}, {"Account", "'A1'"}}, 1, "head");
    testsupport::script(f.headDb(), "ALTER TABLE CRDMaster DROP COLUMN Consolidate");
    seed(f.storeDb(), "CRDMaster", {{"CO", "'01'"}, {"Account", "'A1'"}}, 1, "old");
    seed(f.headDb(), "CRDCategory", "01", 2, "head");
    std::string before = rowsWhere(f.storeDb(), "CRDMaster", "");

    std::vector<TrigOutcome> out = runPass(f, {members[5], members[0]});

    EXPECT_EQ(out[0].Status, "2");
    EXPECT_EQ(out[0].ReturnMsg, "[CRDMSX] - Failed to add data\rField 'Consolidate' not found");
    EXPECT_EQ(rowsWhere(f.storeDb(), "CRDMaster", ""), before);
    EXPECT_EQ(out[1].Status, "9");
    EXPECT_EQ(rowsWhere(f.storeDb(), "CRDCategory", ""), rowsWhere(f.headDb(), "CRDCategory", ""));
}
