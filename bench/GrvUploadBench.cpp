/*
 * Supplies the voucher upload's data, check and texts to a store-upload runner that the child and
 * the measuring entry points share. The builder gives head office a large stock of bare voucher
 * headers, and the store complete vouchers with one pending queue row each. Store vouchers are
 * numbered on from the head-office ones, so the two sets never collide and the header total
 * afterwards is simply their sum. The check counts rows at head office and expects no line
 * discounts there, although the store has one per voucher.
 */
#include "GrvUploadBench.h"

#include "BenchSupport.h"
#include "StoreUploadDrain.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// Serves as the size of head office's stock, as the offset of the store's voucher numbers and as a
// term in the check.
constexpr long HeadOfficeVouchers = 100000;
constexpr int Lines = 10;

// Voucher `no` of supplier C100 with its child rows (none but the header when `lines` is 0).
void addVoucher(RawDb& db, long no, int lines) {
    // The five leading values of every INSERT below. Each column list must therefore begin with
    // CO, Branch, Account, TxTp and GRVNo, in that order.
    const std::string key = "'01', '001', 'C100', 'STKGRV', '" + std::to_string(no) + "'";
    db.run("INSERT INTO STKGRVHead (CO, Branch, Account, TxTp, GRVNo, GRVDate, DocNo, DocDate, DocType, Docreference, "
           "DocTotalIncl, DocTotalExcl, DocTax, GrvTotalExcl, GrvTotalIncl, GrvTax, Creditorpost, TaxIndicator, OrderNo, "
           "WH, GRVStatus, CreateDate, CreateTime, CreateUser, InvTotal, InvTax, AP, DetailLines) VALUES (" + key +
           ", '2026/03/14', 'INV-" + std::to_string(no) + "', '2026/03/13', 'I', 'Supplier''s delivery', 1150, 1000, "
           "150, 1000, 1150, 150, 'Y', 'E', '0', 'MAIN', 'C', '2026/03/14', '09:00:00', 'CLERK', 1000, 150, 3, " +
           std::to_string(lines) + ")");
    // The header's amounts are the same with or without lines; only DetailLines tells the two
    // kinds apart.
    if (lines == 0) return;
    // Each line is 10 x 10 = 100 plus 15 tax, 115 in all. Ten lines add up to the header's 1000,
    // 150 and 1150, so a change to Lines calls for new header amounts.
    for (int l = 1; l <= lines; ++l)
        db.run("INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, LinkCode, Description1, "
               "StockType, Wh, RecvQty, RecvPrice, RecvTotal, RecvTax, RecvnetUnit, Recvnnet, TaxRate, Units, "
               "RecvTaxCode, RecvTotalIncl, InvQty, InvPrice, InvTotal, InvTax, LinkQty, DTODate, DTOTime, DTOUser, AP, "
               "GrvDate, TaxIndicator, Returnline, Serialtrack) VALUES (" + key + ", " + std::to_string(l) + ", 'ITEM" +
               std::to_string(l) + "', '', 'An item''s name', 'N', 'MAIN', 10, 10, 100, 15, 1, 100, 15, 1, 'S', 115, "
               "10, 10, 100, 15, 10, '2026/03/14', '09:00:00', 'CLERK', 3, '2026/03/14', 'E', 'N', 'N')");
    // From here to the supplier document a voucher gets the 8 child rows that the check counts: 2
    // claims, 1 rebate, 2 serial numbers, 1 charge, 1 discount and 1 supplier document.
    for (int c = 1; c <= 2; ++c)
        db.run("INSERT INTO STKGRVDClm (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, ClaimCode, ClaimDesc, "
               "Quantity, Price, NetPrice, Total, TaxAmount, TaxRate, VATCode, Units, LinkQty) VALUES (" + key + ", " +
               std::to_string(c) + ", 'ITEM" + std::to_string(c) + "', 'DMG', 'Damaged', 1, 10, 10, 10, 1.5, 15, 'S', 1, 1)");
    db.run("INSERT INTO STKGRVDReb (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, SequenceNo, RebateNo, "
           "RebateCode, Description, RebatePerc, Rebate, Quantity, RebateTotal, Costed) VALUES (" + key +
           ", 1, 'ITEM1', 1, 12, 'GROW', 'Growth', 2, 0.2, 10, 2, 'Y')");
    // The voucher number is part of the serial number, as in SN-100001-2, so no two vouchers share
    // one.
    for (int s = 1; s <= 2; ++s)
        db.run("INSERT INTO STKGRVDSer (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, Serialno, RecvDate, Period) "
               "VALUES (" + key + ", 1, 'ITEM1', 'SN-" + std::to_string(no) + "-" + std::to_string(s) +
               "', '2026/03/14', 3)");
    db.run("INSERT INTO STKGRVHChg (CO, Branch, Account, TxTp, GRVNo, ChgDesc, ChgType, ChgValue, ChgTotal, Costed, "
           "ChgVAT) VALUES (" + key + ", 'Delivery', 'V', 20, 20, 'Y', 3)");
    db.run("INSERT INTO STKGRVHDisc (CO, Branch, Account, TxTp, GRVNo, SeqNo, Description, DiscMethod, DiscType, "
           "DiscValue, Discount, Costed) VALUES (" + key + ", 1, 'Settlement', 'P', 'S', 2.5, 25, 'N')");
    db.run("INSERT INTO STKGRVHSupp (CO, Branch, Account, TxTp, GRVNo, Supplier, Name, DocNo, DocTotalIncl, "
           "DocTotalExcl, DocTax) VALUES (" + key + ", 'C100', 'Bench Supplier', 'INV-" + std::to_string(no) +
           "', 1150, 1000, 150)");
    // Not one of the 8 child rows: verifyGrv expects this table to stay empty at head office.
    db.run("INSERT INTO STKGRVDDISC (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode) VALUES (" + key +
           ", 2, 'ITEM2')");
}

void buildGrvDatabases(const fs::path& folder, long n) {
    fs::create_directories(folder);
    createDatabase(folder / "common.db", "common");
    createDatabase(folder / "head.db", "company");
    createDatabase(folder / "store.db", "company");
    {
        // The inner scope ends the use of this handle before the store is filled. A single
        // transaction spares the 100,000 headers a commit each.
        RawDb head(folder / "head.db");
        head.run("BEGIN");
        for (long i = 1; i <= HeadOfficeVouchers; ++i) addVoucher(head, i, 0);
        head.run("COMMIT");
    }
    RawDb store(folder / "store.db");
    store.script("INSERT INTO SysCompany (CO, COName) VALUES ('01', 'Bench Trading');"
                 "INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01', '001', 'Bench Store');");
    store.run("BEGIN");
    for (long i = 1; i <= n; ++i) {
        // The first store voucher is 100001, right after head office's last.
        const long no = HeadOfficeVouchers + i;
        addVoucher(store, no, Lines);
        // The queue row finds its voucher by DocNo, which has to equal the GRVNo written just
        // before; Status '0' marks it as pending.
        store.run("INSERT INTO SVRTrig (Status, CO, Branch, TxTp, Account, DocNo, CreateDate, CreateTime) VALUES "
                  "('0', '01', '001', 'STKGRV', 'C100', '" + std::to_string(no) + "', '2026/03/14', '09:00:00')");
    }
    store.run("COMMIT");
}

void verifyGrv(const fs::path& folder, long n, const std::string& who) {
    RawDb head(folder / "head.db"), store(folder / "store.db");
    const long long done = store.scalar("SELECT COUNT(*) FROM SVRTrig WHERE Status = '9'");
    const long long headers = head.scalar("SELECT COUNT(*) FROM STKGRVHead");
    const long long lines = head.scalar("SELECT COUNT(*) FROM STKGRVDetl");
    const long long children = head.scalar("SELECT (SELECT COUNT(*) FROM STKGRVDClm) + (SELECT COUNT(*) FROM STKGRVDReb)"
                                           " + (SELECT COUNT(*) FROM STKGRVDSer) + (SELECT COUNT(*) FROM STKGRVHChg)"
                                           " + (SELECT COUNT(*) FROM STKGRVHDisc) + (SELECT COUNT(*) FROM STKGRVHSupp)");
    const long long discounts = head.scalar("SELECT COUNT(*) FROM STKGRVDDISC");
    // For n = 1000 this means 1000 rows at Status '9', 101000 headers, 10000 lines, 8000 child
    // rows and no line discount.
    if (done != n || headers != HeadOfficeVouchers + n || lines != Lines * n || children != 8 * n || discounts != 0)
        fail(who + " voucher drain of " + std::to_string(n) + " left " + std::to_string(done) + " rows done, " +
             std::to_string(headers) + " headers, " + std::to_string(lines) + " lines, " + std::to_string(children) +
             " child rows and " + std::to_string(discounts) + " line discounts at head office");
}

// Built anew on each call, so the child process and the measuring process work from the same name,
// builder and check.
StoreUpload grvUpload() {
    StoreUpload upload;
    upload.name = "grv";
    upload.title = "Goods-received voucher upload (\"STKGRV\": " + std::to_string(Lines) +
                   " lines, 8 child rows, a line discount kept at the store) beside " +
                   std::to_string(HeadOfficeVouchers) + " vouchers at head office, the store pass against its "
                   "statements replayed";
    upload.noun = "GRVs";
    upload.build = buildGrvDatabases;
    upload.verify = verifyGrv;
    return upload;
}

}  // namespace

int runGrvChild(const std::string& who, const fs::path& folder, long n) {
    return runStoreUploadChild(grvUpload(), who, folder, n);
}

void measureGrv(const fs::path& scratch, std::ostream& out) { measureStoreUpload(grvUpload(), scratch, out); }

}  // namespace bench
