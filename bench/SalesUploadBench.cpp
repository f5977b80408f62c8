/*
 * Prepares a store with n sales documents waiting for upload and a head office that already holds
 * many others, then checks that the documents arrived complete. The build and check functions are
 * bundled into a StoreUpload, which the shared store-upload code receives for both the child run
 * and the full measurement. The count n has to be the same for build, run and check, because the
 * check derives its expected totals from it.
 */
#include "SalesUploadBench.h"

#include "BenchSupport.h"
#include "StoreUploadDrain.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// Enters both the build and the expected header count in verifySales, so the two cannot drift
// apart.
constexpr long HeadOfficeDocuments = 100000;

// Writes one header with the given number of lines and serial numbers, leaving the transaction to
// the caller. The header amounts are fixed and match five lines: 5 x 100 is 500 without VAT, 5 x
// 15 is 75 VAT, together 575.
void addDocument(RawDb& db, const std::string& docNo, int lines, int serials) {
    // Values of the five leading columns, CO to Account, shared by header and lines. The serials
    // table has Tillno in between, so its INSERT spells them out.
    const std::string key = "'01', '001', 'POSASL', " + literal(docNo) + ", 'D100'";
    db.run("INSERT INTO DOCHeader (CO, Branch, TxTp, DocNo, Account, SourceBranch, TranDate, TranTime, Name, "
           "Reference, VATIndicator, TotalExcl, TotalVAT, TotalIncl, AP, DetailLines) VALUES (" + key +
           ", '001', '2026/03/14', '09:00:00', 'Cash Customer', 'REF', 'E', 500, 75, 575, 3, " +
           std::to_string(lines) + ")");
    for (int l = 1; l <= lines; ++l)
        db.run("INSERT INTO DOCDetails (CO, Branch, TxTp, DocNo, Account, TranDate, LineNo, StockCode, LinkCode, "
               "Description1, Quantity, Units, Price, LineTotalExcl, LineTotalIncl, LineVAT, VATCode, VATRate) VALUES (" +
               key + ", '2026/03/14', " + std::to_string(l) + ", 'ITEM" + std::to_string(l) +
               "', '', 'An item''s name', 2, 1, 50, 100, 115, 15, 'S', 15)");
    for (int s = 1; s <= serials; ++s)
        db.run("INSERT INTO DOCSerials (CO, Branch, TxTp, Tillno, DocNo, Account, TranDate, LineNo, StockCode, LinkCode, "
               "Serialno, Linkedserialno, Noofbox) VALUES ('01', '001', 'POSASL', '', " + literal(docNo) +
               ", 'D100', '2026/03/14', 1, 'ITEM1', '', " + literal(docNo + "-SN" + std::to_string(s)) + ", '', 0)");
}

void buildSalesDatabases(const fs::path& folder, long n) {
    fs::create_directories(folder);
    createDatabase(folder / "common.db", "common");
    createDatabase(folder / "head.db", "company");
    createDatabase(folder / "store.db", "company");
    {
        RawDb head(folder / "head.db");
        head.run("BEGIN");
        // Headers alone, without lines or serials, so whatever verifySales finds in those two
        // tables at head office came from the upload. The H prefix keeps these numbers apart from
        // the store's S numbers.
        for (long i = 0; i < HeadOfficeDocuments; ++i) addDocument(head, "H" + std::to_string(i), 0, 0);
        head.run("COMMIT");
    }
    RawDb store(folder / "store.db");
    // Company, branch, parameter and debtor records go in ahead of the documents; D100 is the
    // account that the documents and their queue rows name.
    store.script("INSERT INTO SysCompany (CO, COName) VALUES ('01', 'Bench Trading');"
                 "INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01', '001', 'Bench Store');"
                 "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) "
                 "VALUES ('01', '', '', '', 64, 'IC');"
                 "INSERT INTO DEBMaster (CO, Branch, Account, Name, InterCompany, GroupCode) "
                 "VALUES ('01', '001', 'D100', 'Cash Customer', 'N', 'RETAIL');");
    store.run("BEGIN");
    for (long i = 0; i < n; ++i) {
        std::string docNo = "S" + std::to_string(i);
        addDocument(store, docNo, 5, 2);
        // The queue row that announces the document: status 0 marks it as waiting, and Account and
        // DocNo tell which document it means.
        store.run("INSERT INTO SVRTrig (Status, CO, Branch, TxTp, Account, DocNo, CreateDate, CreateTime) VALUES "
                  "('0', '01', '001', 'POSASL', 'D100', " + literal(docNo) + ", '2026/03/14', '09:00:00')");
    }
    store.run("COMMIT");
}

// Compares totals rather than contents. For n = 1,000 it expects 1,000 finished queue rows,
// 101,000 headers, 5,000 lines and 2,000 serials, so a document that is missing, doubled or cut
// short changes at least one figure.
void verifySales(const fs::path& folder, long n, const std::string& who) {
    RawDb head(folder / "head.db"), store(folder / "store.db");
    long long done = store.scalar("SELECT COUNT(*) FROM SVRTrig WHERE Status = '9'");
    long long docs = head.scalar("SELECT COUNT(*) FROM DOCHeader");
    long long lines = head.scalar("SELECT COUNT(*) FROM DOCDetails");
    long long serials = head.scalar("SELECT COUNT(*) FROM DOCSerials");
    if (done != n || docs != HeadOfficeDocuments + n || lines != 5 * n || serials != 2 * n)
        fail(who + " sales drain of " + std::to_string(n) + " left " + std::to_string(done) + " rows done, " +
             std::to_string(docs) + " headers, " + std::to_string(lines) + " lines, " + std::to_string(serials) +
             " serials at head office");
}

// The single description of this benchmark; child and parent process both build it here, so they
// agree on the databases and the check.
StoreUpload salesUpload() {
    StoreUpload upload;
    upload.name = "sales";
    upload.title = "Sales document upload (\"POSASL\": 5 lines, 2 serials, ordinary debtor) beside " +
                   std::to_string(HeadOfficeDocuments) + " documents at head office, the store pass against its "
                   "statements replayed";
    upload.noun = "documents";
    upload.build = buildSalesDatabases;
    upload.verify = verifySales;
    return upload;
}

}  // namespace

int runSalesChild(const std::string& who, const fs::path& folder, long n) {
    return runStoreUploadChild(salesUpload(), who, folder, n);
}

void measureSales(const fs::path& scratch, std::ostream& out) { measureStoreUpload(salesUpload(), scratch, out); }

}  // namespace bench
