#include <gtest/gtest.h>

#include <algorithm>

#include "host/queue/SysTOLMControl.h"
#include "icdocs/IcDocsKit.h"

using namespace icdocstest;
using testsupport::scalar;

namespace {

const char* const OrderTables[] = {"PUROrdHdr",    "PUROrdHdrClaim", "PUROrdHdrDis",   "PUROrdHdrRule", "PUROrdDet",
                                   "PUROrdDetClaim", "PUROrdDetDis", "PUROrdDetPrice", "PUROrdDetSizes"};

// Order `no` of account A1 in one database: a header, `lines` lines and two rows of every other
// table, texts marked with `origin` (and a quote, which must survive the copy).
void seedOrder(const std::filesystem::path& db, int no, int lines, const std::string& origin, int headers = 1) {
    const std::string n = std::to_string(no);
    const std::map<std::string, std::string> key = {
        {"CO", "'01'"}, {"Branch", "'001'"}, {"Account", "'A1'"}, {"OrderNo", n}, {"Orderno", n}};
    for (const char* table : OrderTables) {
        const std::string t = table;
        const int count = t == "PUROrdHdr" ? headers : t == "PUROrdDet" ? lines : 2;
        if (count > 0) testsupport::seed(db, table, key, count, origin);
    }
}

std::string orderWhere(int no) {
    return " WHERE CO = '01' AND Branch = '001' AND Account = 'A1' AND OrderNo = " + std::to_string(no);
}

std::string order(const std::filesystem::path& db, int no) {
    std::string all;
    for (const char* table : OrderTables) all += std::string(table) + ":\n" + testsupport::rowsWhere(db, table, orderWhere(no));
    return all;
}

// One direction: where the order is raised, where it goes, and the pass that serves it.
struct Way {
    const char* name;
    bool upload;
};
const Way Ways[] = {{"store to head office", true}, {"head office to store", false}};

struct Transfer {
    Site site;
    bool upload;
    Transfer(bool up, testsupport::Backend backend) : site("01", "001", backend), upload(up) {}
    std::filesystem::path source() { return upload ? site.f.storeDb() : site.f.headDb(); }
    std::filesystem::path target() { return upload ? site.f.headDb() : site.f.storeDb(); }
    testsupport::TrigOutcome transfer(int no) {
        long long id = testsupport::addTrigger(source(), {.TxTp = "PURORD", .DocNo = std::to_string(no), .Account = "A1"});
        site.start(site);
        if (upload) host::Process_Local_Triggers(site.S());
        else host::Process_Remote_Triggers(site.S());
        return testsupport::triggerOutcome(source(), id);
    }
};

// Every case on both SQLite paths.
class PurchaseOrder : public ::testing::TestWithParam<testsupport::Backend> {};

}  // namespace

TEST_P(PurchaseOrder, ANewOrderLandsWholeInTheNineTables) {
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.name);
        Transfer run(way.upload, GetParam());
        seedOrder(run.source(), 7, 3, "src");

        EXPECT_EQ(run.transfer(7).Status, "9");
        EXPECT_EQ(order(run.target(), 7), order(run.source(), 7));
        EXPECT_EQ(scalar(run.target(), "SELECT COUNT(*) FROM PUROrdDet"), "3");
        EXPECT_NE(order(run.target(), 7).find('\''), std::string::npos) << "quoted texts kept";
    }
}

// The target's copy is replaced whole: both of its headers and its old lines go, its diary and
// its other orders stay; only the first of two source headers is copied.
TEST_P(PurchaseOrder, AnExistingOrderIsReplacedAndTheTargetsDiaryKept) {
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.name);
        Transfer run(way.upload, GetParam());
        seedOrder(run.source(), 7, 2, "src", 2);
        seedOrder(run.target(), 7, 5, "old", 2);
        seedOrder(run.target(), 8, 1, "other");
        testsupport::exec(run.target(), "INSERT INTO PUROrdDiary (CO, Branch, Account, OrderNo, Notes) "
                                         "VALUES ('01', '001', 'A1', 7, 'called supplier')");
        const std::string other = order(run.target(), 8);

        EXPECT_EQ(run.transfer(7).Status, "9");
        EXPECT_EQ(scalar(run.target(), "SELECT COUNT(*) FROM PUROrdHdr" + orderWhere(7)), "1");
        EXPECT_EQ(scalar(run.target(), "SELECT Name FROM PUROrdHdr" + orderWhere(7)),
                  scalar(run.source(), "SELECT TOP 1 Name FROM PUROrdHdr ORDER BY RecID"));
        EXPECT_EQ(testsupport::rowsWhere(run.target(), "PUROrdDet", orderWhere(7)),
                  testsupport::rowsWhere(run.source(), "PUROrdDet", orderWhere(7)));
        EXPECT_EQ(scalar(run.target(), "SELECT Notes FROM PUROrdDiary"), "called supplier");
        EXPECT_EQ(order(run.target(), 8), other);
    }
}

// A refused insert leaves the target's previous order whole and the row says why; an order the
// source cannot give whole touches nothing. A read that breaks is also shown in the system
// error report, except the download's header read, which is only logged.
TEST_P(PurchaseOrder, AFailedTransferLeavesTheTargetsOrder) {
    struct Case {
        const char* name;
        int lines, headers;
        bool refuse;
        const char* sourceFault;
        const char *status, *upMessage, *downMessage, *upReport, *downReport;
    };
    const Case cases[] = {
        {"insert refused", 2, 1, true, "", "2", "sizes refused", "sizes refused", "", ""},
        {"no lines", 0, 1, false, "", "2", "Upload Purchase Order ERROR : NO Detail Lines FOUND [A1] 7",
         "Download Purchase Order ERROR : NO Detail Lines FOUND [A1] 7", "", ""},
        {"no header", 2, 0, false, "", "2", "Upload Purchase Order ERROR : Order NOT FOUND [A1] 7",
         "Download Purchase Order ERROR : Order NOT FOUND [A1] 7", "", ""},
        {"line claims unreadable", 2, 1, false, "DROP TABLE PUROrdDetClaim", "2",
         "SQL Error on Table: PUROrdDetClaim :-\r", "SQL Error Reading : PUROrdDetClaim\r",
         "999999 stolm_pou_Read_Order SQL Error on Table: PUROrdDetClaim :-\r",
         "999999 stolm_po_Read_Order SQL Error on Table: PUROrdDetClaim :-\r"},
        {"header unreadable", 2, 1, false, "DROP TABLE PUROrdHdr", "2", "SQL Error on Table: PUROrdHdr :-\r",
         "SQL Error Reading : PUROrdHdr\r", "999999 stolm_pou_Read_Order SQL Error on Table: PUROrdHdr :-\r", ""},
    };
    for (const Way& way : Ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.name);
            Transfer run(way.upload, GetParam());
            seedOrder(run.source(), 7, c.lines, "src", c.headers);
            seedOrder(run.target(), 7, 3, "old");
            if (c.refuse)
                testsupport::script(run.target(), "CREATE TRIGGER refuse BEFORE INSERT ON PUROrdDetSizes "
                                                 "BEGIN SELECT RAISE(ABORT, 'sizes refused'); END");
            if (*c.sourceFault) testsupport::script(run.source(), c.sourceFault);
            const std::string before = order(run.target(), 7);

            testsupport::TrigOutcome out = run.transfer(7);

            EXPECT_EQ(out.Status, c.status);
            EXPECT_NE(out.ReturnMsg.find(way.upload ? c.upMessage : c.downMessage), std::string::npos) << out.ReturnMsg;
            EXPECT_EQ(order(run.target(), 7), before);
            // The read reports (the executor's own reports of a refused batch aside), each its
            // number, routine and the start of its message.
            std::string reports;
            for (const host::SystemErrorReport& r : run.site.f.view().reports) {
                if (r.xErrorNo != "999999") continue;
                const std::size_t from = std::min(r.xMessage.find("SQL Error"), r.xMessage.size());
                reports += r.xErrorNo + " " + r.xRoutine + " " + r.xMessage.substr(from, r.xMessage.find('\r', from) + 1 - from);
            }
            EXPECT_EQ(reports, way.upload ? c.upReport : c.downReport);
        }
    }
}

TOLM_ON_BOTH_BACKENDS(PurchaseOrder);
