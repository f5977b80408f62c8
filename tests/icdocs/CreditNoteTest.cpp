/*
 * Follows an inter-company return from head office to the credit note parked in the supplier's
 * store. Supplier seeds the return at head office and the debtor and stock in the supplier's
 * store; a test may then alter either database before receive() adds a trigger, lets the
 * supplier's server serve it and reads back its outcome. Status "9" means the return is parked,
 * now or earlier, and "2" means it was refused, with the reason in ReturnMsg. The parked rows are
 * then compared as text, or counted to show that nothing was added. The last test lets the
 * returning store's own upload create the trigger instead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "host/queue/SysTOLMControl.h"
#include "host/writers/SqlBatch.h"
#include "icdocs/IcDocsKit.h"

using namespace icdocstest;
using testsupport::exec;
using testsupport::scalar;

namespace {

// Company 02 (branch 02) supplies store 001 of company 01, which returned two lines to it:
// 4 of A at 10.00 with 5.60 tax on the line, and 1 of B at 2.00 with 0.28 tax. Company 02
// holds A (average cost 5.00 / 5.75) but not B; company 01 is its debtor in the group "IC".
struct Supplier {
    // Two sites, used crosswise: head() is the head-office database of this one and store() the
    // store database of the other, so the return is seeded in one and its note appears in the
    // other.
    Site headOffice{"01", "001"};
    Site supplier{"02", "02"};

    explicit Supplier(const std::string& taxIndicator = "I", const std::string& debtorGroup = "IC") {
        // The totals agree with the lines below: 4 x 10 + 1 x 2 = 42, tax 5.60 + 0.28 = 5.88, and
        // 42 - 5.88 = 36.12. They stay the same when the indicator is "E".
        exec(head(), "INSERT INTO STKGRVHead (CO, Branch, Account, TxTp, GRVNo, DocNo, TaxIndicator, DocTax, "
                     "DocTotalExcl, DocTotalIncl) VALUES ('01','001','02','STKRTD','7','R-7'," +
                         host::quoted(taxIndicator) + ", 5.88, 36.12, 42)");
        // The tax is not what the rate of 15 would give on 40, neither 6 on top nor about 5.22
        // within, so a tax worked out afresh from TaxRate would show in the expected lines.
        exec(head(), "INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, LinkCode, "
                     "Description1, RecvQty, RecvPrice, RecvTax, LinkQty, RecvTaxCode, TaxRate) VALUES "
                     "('01','001','02','STKRTD','7',1,'A','','Item A',4,10,5.6,4,'S',15),"
                     "('01','001','02','STKRTD','7',2,'B','','Item B',1,2,0.28,1,'S',15)");
        // A voucher of the same number is another document: none of its lines may join the note.
        exec(head(), "INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, RecvQty) VALUES "
                     "('01','001','02','STKGRV','7',1,'Z',99)");
        // Company parameter 64 names the inter-company group, which the debtor's GroupCode must
        // match. Parameter 2 of the branch gives the warehouse that the note and its lines carry.
        setParam(supplier, "", 64, "IC");
        setParam(supplier, "02", 2, "WS");
        exec(store(), "INSERT INTO DEBMaster (CO, Branch, Account, Name, GroupCode, BusAddress1, Contact) VALUES "
                      "('02','02','01','Company 01'," + host::quoted(debtorGroup) + ",'1 Main Road','Pat')");
        exec(store(), "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, AvgCostExcl, AvgCostIncl) VALUES "
                      "('02','02','A','',5,5.75)");
    }
    std::filesystem::path head() { return headOffice.f.headDb(); }
    std::filesystem::path store() { return supplier.f.storeDb(); }

    testsupport::TrigOutcome receive(const std::string& returningBranch = "001") {
        // CO and Branch address the supplier that is to serve the row, while Text1 and Text2 name
        // the company and branch that returned the goods. StockCode carries the transaction type
        // of the return and DocNo its GRVNo, the same layout the store's upload writes.
        long long id = testsupport::addTrigger(head(), {.TxTp = "GSMCRN", .CO = "02", .Branch = "02", .StockCode = "STKRTD",
                                                        .DocNo = "7", .Account = "02", .Text1 = "01",
                                                        .Text2 = returningBranch});
        // The trigger is in place before the server looks for work. A further call adds a new row,
        // so calling twice stands for a second trigger for the same return.
        supplier.start(headOffice);
        host::Process_Remote_Triggers(supplier.S());
        return testsupport::triggerOutcome(head(), id);
    }
    std::string notes() { return scalar(store(), "SELECT COUNT(*) FROM POSParkHeader"); }
    std::string lines() {
        return writtenRows(store(), "POSParkDetails",
                    "LineNo, StockCode, Quantity, Price, PriceExcl, PriceIncl, LineTotal, LineTotalExcl, LineTotalIncl, "
                    "LineVAT, CostExcl, CostIncl, TotalCostExcl, TotalCostIncl, Profit");
    }
};

}  // namespace

// The return parks as one credit note: the tax of the line comes off (or on) the line total,
// an item the supplier lacks costs nothing, and a second trigger parks no second note.
TEST(CreditNote, AReturnParksOnceAsACreditNoteWithTheLinesTaxOnTheLineTotal) {
    Supplier s;
    // Another returner's note of the same number is not this return's.
    exec(s.store(), "INSERT INTO POSParkHeader (CO, Branch, TxTp, DocNo, Account) VALUES ('02','02','ICOCRN','7','03')");

    testsupport::TrigOutcome out = s.receive();

    ASSERT_EQ(out.Status, "9") << out.ReturnMsg;
    EXPECT_EQ(out.ReturnMsg, "");
    // The whole header as parked: the return's and the debtor's values, the sums, and the
    // fixed values every parked note starts with.
    const host::Server& S = s.supplier.S();
    // Names and expected values grow side by side in one helper, so the column list of the query
    // and the text it is compared with keep the same order.
    std::string columns, expected;
    // Gives one value to each name of a comma-separated list. For "CO, Branch" the first name ends
    // at 2 and the next starts at 4; after the last name the search finds nothing and returns
    // npos, which ends the loop. With "02" this adds "02|02|".
    auto add = [&](const std::string& names, const std::string& value) {
        std::size_t start = 0;
        while (start < names.size()) {
            std::size_t end = std::min(names.find(',', start), names.size());
            columns += (columns.empty() ? "" : ", ") + names.substr(start, end - start);
            expected += value + "|";
            start = names.find_first_not_of(' ', end + 1);
        }
    };
    add("CO, Branch", "02");
    add("TxTp", "ICOCRN");
    add("TillNo", "");
    add("DocNo", "7");
    add("Account", "01");
    add("TranDate", "2026/03/14");
    add("TranTime", "10:30:00");
    add("Name", "Company 01");
    add("Address1", "1 Main Road");
    add("Address2, Address3, Address4", "");
    add("Contact", "Pat");
    add("Telephone, Fax, VATNumber, SalesRep", "");
    add("Reference", "R-7");
    add("BaseType, BaseRef", "");
    add("VATIndicator", "I");
    add("DocDiscount", "0");
    add("TotalVAT", "5.88");
    add("TotalExcl", "36.12");
    add("TotalIncl, TotalTaxable", "42");
    add("TotalExempt", "0");
    // Only A has a cost: 4 x 5 = 20 and 4 x 5.75 = 23. The profit is taken on the exclusive total,
    // 36.12 - 20 = 16.12.
    add("TotalCostExcl", "20");
    add("TotalCostIncl", "23");
    add("Profit", "16.12");
    // Period, user and machine are read from the supplier's server, as they come from its set-up
    // and not from the return.
    add("AP", std::to_string(S.LoginPeriod));
    add("WH", "WS");
    add("PaymentDate", "");
    add("Details", "Inter-Company Return");
    add("Notes, DeliveryMethod, DeliveryDate", "");
    add("Dispatch", "N");
    add("Cash, Cheques, CreditCards, Vouchers, Transfers, TenderAmount1, TenderAmount2, TenderAmount3, TenderAmount4, "
        "Tendered, TenderChange, RoundingDown, RoundingUp",
        "0");
    add("DTODate", "2026/03/14");
    add("DTOTime", "10:30:00");
    add("DTOUser", S.ProgramUser);
    add("DTOMacID", S.MachineID);
    add("CashUpnumber", "0");
    add("CashUpdate, CashUptime, UField1, UField2, UField3, UField4", "");
    add("UnAllocated", "N");
    add("ReturnInvoice", "R-7");
    add("Deposit, Paid, Balance", "0");
    add("RefInv, OrderBy, PurchaseOrder", "");
    add("TermDays, Status, PrintCount", "0");
    add("SBO_TimeStamp, DeliveryAddress1, DeliveryAddress2, DeliveryAddress3, DeliveryAddress4, EODDate, Supervisor, "
        "SAPDocNo, ServerStatus, ServerDate, ServerTime",
        "");
    add("DCurr, D030, D060, D090, D120, D150, D180, DOver, TotalLineDisc, TotalRebAmnt, Weight, Cases, Pallets, "
        "Dimensions",
        "0");
    add("DrCr", "C");
    add("DetailLines", "2");
    add("TotalDiscount, FinalTotal, ManProfit, ManDiscount, ManVAT, ManTotal", "0");
    add("Version, ScanUser, ScanDate, ScanTime", "");
    add("SourceBranch", "02");
    add("InUse", "N");
    add("CellPhone", "");
    add("DocDiscVAT, DropSafe", "0");
    add("DispatchBranch", "");
    add("OnlineAccount", "N");
    // The filter leaves out the note of account 03 seeded above, which has the same number.
    EXPECT_EQ(writtenRows(s.store(), "POSParkHeader", columns, "Account = '01'"), expected + "\n");
    // With inclusive prices the tax comes off the line total first and the unit price follows from
    // it: 40 - 5.6 = 34.4, and 34.4 / 4 = 8.6. Profit is 34.4 - 20 = 14.4 on A and the full 1.72
    // on B, together the 16.12 of the header.
    EXPECT_EQ(s.lines(),
              "1|A|4|10|8.6|10|40|34.4|40|5.6|5|5.75|20|23|14.4|\n"
              "2|B|1|2|1.72|2|2|1.72|2|0.28|0|0|0|0|1.72|\n");
    EXPECT_EQ(writtenRows(s.store(), "POSParkDetails", "CO, Branch, TxTp, DocNo, Account, VATCode, VATRate, VATIndicator, Wh, DrCr"),
              "02|02|ICOCRN|7|01|S|15|I|WS|C|\n02|02|ICOCRN|7|01|S|15|I|WS|C|\n");

    out = s.receive();
    EXPECT_EQ(out.Status, "9") << out.ReturnMsg;
    // Two notes are this return's and the one seeded for account 03, so the second trigger added
    // none.
    EXPECT_EQ(s.notes(), "2");
    EXPECT_EQ(scalar(s.store(), "SELECT COUNT(*) FROM POSParkDetails"), "2");
}

// Every branch of the returner numbers its own returns: branch 002's return 7 is not the one
// parked for branch 001's return 7. It fails naming both and parks nothing, since a second note
// numbered 7 would take in the first one's lines; branch 001's return again still ends "9".
TEST(CreditNote, AnotherBranchsReturnOfTheParkedNumberFailsNamingBoth) {
    Supplier s;
    exec(s.head(), "INSERT INTO STKGRVHead (CO, Branch, Account, TxTp, GRVNo, DocNo, TaxIndicator, DocTax, "
                   "DocTotalExcl, DocTotalIncl) VALUES ('01','002','02','STKRTD','7','RET-77','I', 1.3, 8.7, 10)");
    exec(s.head(), "INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, LinkCode, RecvQty, "
                   "RecvPrice, RecvTax) VALUES ('01','002','02','STKRTD','7',1,'A','',1,10,1.3)");
    // The order matters: branch 001's note has to be parked already for branch 002's return to
    // meet it.
    ASSERT_EQ(s.receive("001").Status, "9");

    testsupport::TrigOutcome out = s.receive("002");

    EXPECT_EQ(out.Status, "2");
    EXPECT_EQ(out.ReturnMsg, "Credit Note 7 already Parked for Return R-7 of 01 : Return RET-77 of 01/002 NOT Parked");
    // Run after the refusal and again after the repeat, to show that neither changed the first
    // note or added lines to it.
    auto parkedOnce = [&] {
        EXPECT_EQ(writtenRows(s.store(), "POSParkHeader", "DocNo, Account, Reference, TotalIncl, DetailLines"),
                  "7|01|R-7|42|2|\n");
        EXPECT_EQ(scalar(s.store(), "SELECT COUNT(*) FROM POSParkDetails"), "2");
    };
    parkedOnce();
    // The parked note carries this return's own reference and totals, so the trigger ends well
    // without writing.
    out = s.receive("001");
    EXPECT_EQ(out.Status, "9") << out.ReturnMsg;
    parkedOnce();
}

// A note parked under this return's number is this return's when it carries the return's
// reference (R-7, compared as the database compares texts) and totals (42.00, 36.12 and 5.88).
TEST(CreditNote, AParkedNoteIsThisReturnsWhenItCarriesItsReferenceAndTotals) {
    struct Case {
        const char* name;
        const char* values;  // Reference, TotalIncl, TotalExcl, TotalVAT
        const char* status;
        const char* message;
    };
    const Case cases[] = {
        {"this return's", "'R-7', 42, 36.12, 5.88", "9", ""},
        {"this return's, reference keyed otherwise", "'r-7  ', 42, 36.12, 5.88", "9", ""},
        {"another return's", "'R-8', 42, 36.12, 5.88", "2",
         "Credit Note 7 already Parked for Return R-8 of 01 : Return R-7 of 01/001 NOT Parked"},
        {"same reference, other totals", "'R-7', 42, 36.12, 5.9", "2",
         "Credit Note 7 already Parked for Return R-7 of 01 : Return R-7 of 01/001 NOT Parked"},
    };
    // A new Supplier for each case starts from fresh databases, so the note inserted here is the
    // only one under the number. Case and trailing blanks do not make a reference differ, as 'r-7
    // ' shows, but a tax of 5.9 against 5.88 is enough to make it another return's note.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Supplier s;
        exec(s.store(), std::string("INSERT INTO POSParkHeader (CO, Branch, TxTp, DocNo, Account, Reference, TotalIncl, "
                                    "TotalExcl, TotalVAT) VALUES ('02','02','ICOCRN','7','01', ") +
                            c.values + ")");

        testsupport::TrigOutcome out = s.receive();

        EXPECT_EQ(out.Status, c.status);
        EXPECT_EQ(out.ReturnMsg, c.message);
        EXPECT_EQ(s.notes(), "1");
        // The inserted note has no lines, so zero lines after a "9" shows that the note was
        // recognised and not filled in or parked again.
        EXPECT_EQ(scalar(s.store(), "SELECT COUNT(*) FROM POSParkDetails"), "0");
    }
}

// With "E" the tax goes on top of the line total: 40 + 5.6 = 45.6, and 45.6 / 4 = 11.4 is the
// inclusive unit price. The price itself is already exclusive, so the profit on A is 40 - 20 = 20.
TEST(CreditNote, ExclusivePricesTakeTheLinesTaxOnTop) {
    Supplier s("E");
    ASSERT_EQ(s.receive().Status, "9");
    EXPECT_EQ(s.lines(),
              "1|A|4|10|10|11.4|40|40|45.6|5.6|5|5.75|20|23|20|\n"
              "2|B|1|2|2|2.28|2|2|2.28|0.28|0|0|0|0|2|\n");
}

// Whatever stops the note leaves nothing parked and the row says why.
TEST(CreditNote, AReturnThatCannotBeParkedWritesNothing) {
    struct Case {
        const char* name;
        const char* debtorGroup;
        const char* storeScript;
        const char* headScript;
        const char* message;
    };
    // Two blanks do not make a group: with parameter 64 deleted and the debtor's group empty both
    // sides are blank, and the return is still refused, the message ending in the empty group.
    const Case cases[] = {
        {"debtor of another group", "TRADE", "", "", "Supplier is NOT SET As an InterCompany Group: TRADE"},
        {"supplier of no group", "", "DELETE FROM SYSParameter WHERE ParamNo = 64", "",
         "Supplier is NOT SET As an InterCompany Group: "},
        {"debtor unknown", "IC", "DELETE FROM DEBMaster", "", "Debtor NOT FOUND : 01"},
        {"parked notes unreadable", "IC", "ALTER TABLE POSParkHeader RENAME TO Gone", "",
         "SQL Error Reading POSParkHeader : "},
        {"stock unreadable", "IC", "DROP TABLE STKMaster", "", "SQL Error Reading STKMaster : "},
        {"return missing", "IC", "", "DELETE FROM STKGRVHead", "STKGRVHead Record NOT Found"},
        {"lines missing", "IC", "", "DELETE FROM STKGRVDetl WHERE TxTp = 'STKRTD'",
         "STKGRVDetl Record NOT FOUND: 02-02-7-STKRTD"},
        {"note refused", "IC",
         "CREATE TRIGGER refuse BEFORE INSERT ON POSParkHeader BEGIN SELECT RAISE(ABORT, 'header refused'); END", "",
         "header refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Supplier s("I", c.debtorGroup);
        // The scripts run after the seeding and before receive(), so they damage a return that
        // would otherwise park. An empty script is skipped.
        if (*c.storeScript) testsupport::script(s.store(), c.storeScript);
        if (*c.headScript) testsupport::script(s.head(), c.headScript);

        testsupport::TrigOutcome out = s.receive();

        EXPECT_EQ(out.Status, "2");
        // The message only has to be contained, because the text of the database error follows it
        // in some cases.
        EXPECT_NE(out.ReturnMsg.find(c.message), std::string::npos) << out.ReturnMsg;
        // Lines are counted rather than notes, as one case renames POSParkHeader and leaves no
        // table of that name to count.
        EXPECT_EQ(scalar(s.store(), "SELECT COUNT(*) FROM POSParkDetails"), "0");
    }
}

// From the returning store to the supplier's parked note: the upload's trigger is the one the
// supplier's server serves.
TEST(CreditNote, AReturnUploadedByTheStoreParksAtTheSupplier) {
    Supplier s;
    // The returning store is the same Site whose head-office database the supplier reads, so what
    // it uploads is what the supplier finds.
    Site& returner = s.headOffice;
    // The upload hands on a credit-note trigger only if the returning side also knows account 02
    // as a creditor of its inter-company group, hence the parameter and the creditor in its own
    // store.
    setParam(returner, "", 64, "IC");
    exec(returner.f.storeDb(), "INSERT INTO CRDMaster (CO, Branch, Account, GroupCode) VALUES ('01','001','02','IC')");
    // Moves the seeded return from head office into the store. SELECT * matches columns by
    // position, so both databases must define these tables alike.
    testsupport::script(returner.f.storeDb(), "ATTACH " + host::quoted(s.head().string()) + " AS ho; "
                               "INSERT INTO STKGRVHead SELECT * FROM ho.STKGRVHead; "
                               "INSERT INTO STKGRVDetl SELECT * FROM ho.STKGRVDetl WHERE TxTp = 'STKRTD'");
    // Head office must not hold the return yet, or the upload would find it there and write
    // nothing. The voucher line numbered 7 stays, and still must not join the note.
    testsupport::script(s.head(), "DELETE FROM STKGRVHead; DELETE FROM STKGRVDetl WHERE TxTp = 'STKRTD'");
    long long up = testsupport::addTrigger(returner.f.storeDb(), {.TxTp = "STKRTD", .DocNo = "7", .Account = "02"});
    // The returner is started against its own head office and serves its local triggers, which
    // upload the return and write the GSMCRN row.
    returner.start(returner);
    host::Process_Local_Triggers(returner.S());
    // The rest of the test depends on the upload, so it stops here if that failed.
    ASSERT_EQ(testsupport::triggerOutcome(returner.f.storeDb(), up).Status, "9");

    // Started after the upload, the supplier finds the GSMCRN row at head office. No trigger is
    // added by hand here, so a note can only come from the row the upload wrote.
    s.supplier.start(s.headOffice);
    host::Process_Remote_Triggers(s.supplier.S());

    EXPECT_EQ(writtenRows(s.head(), "SVRTrig", "Status, ReturnMsg", "TxTp = 'GSMCRN'"), "9||\n");
    EXPECT_EQ(writtenRows(s.store(), "POSParkHeader", "CO, Branch, DocNo, Account, DetailLines, TotalIncl"), "02|02|7|01|2|42|\n");
}
