#include <gtest/gtest.h>

#include "host/queue/SysTOLMControl.h"
#include "host/writers/SqlBatch.h"
#include "icdocs/IcDocsKit.h"

using namespace icdocstest;
using testsupport::exec;
using testsupport::scalar;

namespace {

const char* const Copied[] = {"STKGRVHead", "STKGRVDetl", "STKGRVDClm", "STKGRVDReb",
                              "STKGRVDSer", "STKGRVHChg", "STKGRVHDisc", "STKGRVHSupp"};

// Store 001 of company 01 with head office; supplier S1 is an ordinary creditor, "02" a company
// of the inter-company group "IC" (company parameter 64 unless `param64` says otherwise, nullptr
// for none), "03" a creditor of no group.
struct Store {
    Site site{"01", "001"};
    explicit Store(const char* param64 = "IC ") {
        if (param64) setParam(site, "", 64, param64);
        exec(site.f.storeDb(), "INSERT INTO CRDMaster (CO, Branch, Account, Name, GroupCode) VALUES "
                               "('01','001','S1','Supplier One','TRADE'), ('01','001','02','Company 02','IC'), "
                               "('01','001','03','Company 03','')");
    }
    std::filesystem::path store() { return site.f.storeDb(); }
    std::filesystem::path head() { return site.f.headDb(); }

    // Voucher `no` of type `txTp` for `account` in the store: a header (unless `header` is
    // false), `lines` lines and `children` rows of every other table, texts marked `origin`.
    void seedGrv(const std::string& txTp, const std::string& no, const std::string& account = "S1", int lines = 2,
                 int children = 2, bool header = true, const std::string& origin = "store") {
        const std::map<std::string, std::string> key = {
            {"CO", "'01'"},     {"Branch", "'001'"},  {"Account", host::quoted(account)}, {"TxTp", host::quoted(txTp)},
            {"GRVNo", host::quoted(no)}, {"OrderNo", "'0'"}, {"Invcases", "2"}, {"Recvcases", "3"}, {"Noofbox", "0"}};
        for (const char* table : Copied) {
            const std::string t = table;
            const int count = t == "STKGRVHead" ? (header ? 1 : 0) : t == "STKGRVDetl" ? lines : children;
            if (count > 0) testsupport::seed(store(), table, key, count, origin);
        }
        testsupport::seed(store(), "STKGRVDDISC", key, children, origin);
    }

    testsupport::TrigOutcome upload(const std::string& txTp, const std::string& no, const std::string& account = "S1") {
        long long id = testsupport::addTrigger(store(), {.TxTp = txTp, .DocNo = no, .Account = account});
        site.start(site);
        host::Process_Local_Triggers(site.S());
        return testsupport::triggerOutcome(store(), id);
    }

    std::string voucher(const std::filesystem::path& db, const std::string& txTp, const std::string& no) {
        std::string all;
        for (const char* table : Copied)
            all += std::string(table) + ":\n" +
                   testsupport::rowsWhere(db, table, " WHERE TxTp = " + host::quoted(txTp) + " AND GRVNo = " + host::quoted(no));
        return all;
    }
    std::string count(const char* table) { return scalar(head(), std::string("SELECT COUNT(*) FROM ") + table); }
    std::string creditNotes() { return writtenRows(head(), "SVRTrig", "CO, Branch, Account, DocNo, Text1, Text2, StockCode", "TxTp = 'GSMCRN'"); }
};

}  // namespace

// Every copied table arrives unchanged, line discounts stay at the store, and a second trigger
// for the voucher writes nothing.
TEST(GrvUpload, AVoucherArrivesWholeOnceAndItsLineDiscountsStay) {
    Store s;
    s.seedGrv("STKGRV", "11");
    // The suite's line-discount table carries no transaction type.
    testsupport::script(s.store(), "DROP INDEX STKGRVDDISC_GRV; ALTER TABLE STKGRVDDISC DROP COLUMN TxTp");

    testsupport::TrigOutcome out = s.upload("STKGRV", "11");

    ASSERT_EQ(out.Status, "9") << out.ReturnMsg;
    EXPECT_EQ(s.voucher(s.head(), "STKGRV", "11"), s.voucher(s.store(), "STKGRV", "11"));
    EXPECT_EQ(s.count("STKGRVDetl"), "2");
    EXPECT_EQ(s.count("STKGRVHChg"), "2");
    EXPECT_NE(s.voucher(s.head(), "STKGRV", "11").find('\''), std::string::npos) << "quoted texts kept";
    EXPECT_EQ(s.count("STKGRVDDISC"), "0");
    EXPECT_EQ(s.creditNotes(), "") << "a voucher never hands on a credit note";

    const std::string before = s.voucher(s.head(), "STKGRV", "11");
    out = s.upload("STKGRV", "11");
    EXPECT_EQ(out.Status, "9") << out.ReturnMsg;
    EXPECT_EQ(s.voucher(s.head(), "STKGRV", "11"), before);
    EXPECT_EQ(s.count("STKGRVHead"), "1");
}

// Vouchers and returns are numbered apart: a return numbered like a voucher at head office is
// a document of its own, and each takes only its own lines.
TEST(GrvUpload, AVoucherAndAReturnOfTheSameNumberBothUpload) {
    Store s;
    s.seedGrv("STKGRV", "11", "S1", 2, 1, true, "grv");
    s.seedGrv("STKRTD", "11", "S1", 3, 1, true, "rtd");

    EXPECT_EQ(s.upload("STKGRV", "11").Status, "9");
    testsupport::TrigOutcome out = s.upload("STKRTD", "11");

    ASSERT_EQ(out.Status, "9") << out.ReturnMsg;
    EXPECT_EQ(s.voucher(s.head(), "STKGRV", "11"), s.voucher(s.store(), "STKGRV", "11"));
    EXPECT_EQ(s.voucher(s.head(), "STKRTD", "11"), s.voucher(s.store(), "STKRTD", "11"));
    EXPECT_EQ(s.count("STKGRVHead"), "2");
    EXPECT_EQ(s.count("STKGRVDetl"), "5");
}

// A return to a company of the group carries that company's credit-note trigger in the same
// transaction; a return to an ordinary supplier carries none, and neither does a return to a
// supplier of no group from a company that has no inter-company group.
TEST(GrvUpload, AReturnToTheGroupHandsTheSupplierACreditNoteTrigger) {
    struct Case {
        const char *name, *param64, *account, *creditNotes;
    };
    const Case cases[] = {
        {"a company of the group", "IC ", "02", "02|02|02|21|01|001|STKRTD|\n"},
        {"an ordinary supplier", "IC ", "S1", ""},
        {"no inter-company group, blank group", nullptr, "03", ""},
        {"blank parameter, blank group", "  ", "03", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store s(c.param64);
        s.seedGrv("STKRTD", "21", c.account);

        testsupport::TrigOutcome out = s.upload("STKRTD", "21", c.account);

        ASSERT_EQ(out.Status, "9") << out.ReturnMsg;
        EXPECT_EQ(s.voucher(s.head(), "STKRTD", "21"), s.voucher(s.store(), "STKRTD", "21"));
        EXPECT_EQ(s.creditNotes(), c.creditNotes);
        if (*c.creditNotes) {
            EXPECT_EQ(writtenRows(s.head(), "SVRTrig", "Status, CreateDate, CreateUser", "TxTp = 'GSMCRN'"),
                      "0|2026/03/14|ZODERO|\n");
        }
    }
}

// Whatever stops an upload leaves head office without any of the voucher (and without its
// credit-note trigger) and the row says why.
TEST(GrvUpload, AFailedUploadWritesNothingAndSaysWhy) {
    struct Case {
        const char* name;
        const char* txTp;
        const char* account;
        int lines;
        bool header;
        const char* storeScript;  // SQLite set-up that makes it fail
        const char* headScript;
        const char* message;      // contained in ReturnMsg
    };
    const Case cases[] = {
        {"no header", "STKGRV", "S1", 2, false, "", "", "STKGRVHead Record NOT Found"},
        {"no lines", "STKGRV", "S1", 0, true, "", "", "STKGRVDetl Record NOT FOUND"},
        {"line discounts unreadable", "STKGRV", "S1", 2, true, "DROP TABLE STKGRVDDISC", "",
         "[stolm_stkgrv_Read_SourceGRV] Error Reading STKGRVDDISC : "},
        {"rebates unreadable", "STKGRV", "S1", 2, true, "DROP TABLE STKGRVDReb", "",
         "[stolm_stkgrv_Read_SourceGRV] Error Reading STKGRVDREB : "},
        {"head office cannot be asked", "STKGRV", "S1", 2, true, "", "DROP TABLE STKGRVHead",
         "[stolm_stkgrv_Read_SourceGRV] Error Reading LOCAL STKGRVHEAD\r"},
        {"supplier unknown", "STKRTD", "S9", 2, true, "", "", "Supplier NOT FOUND : S9"},
        {"supplier unreadable", "STKRTD", "02", 2, true, "DROP TABLE CRDMaster", "", "SQL Error Reading CRDMaster : "},
        {"batch refused", "STKRTD", "02", 2, true, "",
         "CREATE TRIGGER refuse BEFORE INSERT ON STKGRVHSupp BEGIN SELECT RAISE(ABORT, 'supplier rows refused'); END",
         "supplier rows refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store s;
        s.seedGrv(c.txTp, "31", c.account, c.lines, 2, c.header);
        if (*c.storeScript) testsupport::script(s.store(), c.storeScript);
        if (*c.headScript) testsupport::script(s.head(), c.headScript);

        testsupport::TrigOutcome out = s.upload(c.txTp, "31", c.account);

        EXPECT_EQ(out.Status, "2");
        EXPECT_NE(out.ReturnMsg.find(c.message), std::string::npos) << out.ReturnMsg;
        for (const char* table : Copied)
            if (std::string(c.headScript).find(table) == std::string::npos || std::string(table) == "STKGRVHSupp") {
                EXPECT_EQ(s.count(table), "0") << table;
            }
        EXPECT_EQ(s.creditNotes(), "");
    }
}
