/*
 * Times two promotion transfers, each through the server's handler and as a bare SQLite floor, and
 * checks the databases each one leaves behind. A build function seeds head.db and store.db once as
 * a template. Every run then works on fresh copies, because a transfer changes its target. The
 * contract comparison runs inside this process, while the upload starts a child per run and reads
 * its figures back from the child's printed line. The verify functions look for values that differ
 * from the seeded ones, so a transfer that did nothing stops the benchmark instead of scoring a
 * good time.
 */
#include "Promotions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ServerFloor.h"
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "platform/db/Query.h"
#include "platform/db/TsqlTranslator.h"
#include "stock/PromotionLayouts.h"
#include "stock/Promotions.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// A server with the store and head office of the folder open, its trigger of company 01,
// branch 001.
struct BenchServer {
    // Failing to open either database ends the run through fail, so a constructed object has both
    // connections open. Callers construct it before starting their stopwatch, which keeps
    // connecting out of the measured time.
    explicit BenchServer(const fs::path& folder) {
        fs::create_directories(folder / "prog" / "SQL");
        view = std::make_shared<QuietView>();
        host::ServerSetup setup;
        setup.view = view;
        setup.seed = 1;
        setup.programFolder = (folder / "prog").string() + "/";
        setup.driveRoot = folder.string();
        S = std::make_unique<host::Server>(setup);
        if (!S->gData.ConnectDB_VLX("SQLITE", folder.string(), "store.db", "", ""))
            fail("store database: " + S->LastErrorText);
        if (!S->gData.ConnectDB_Remote("SQLITE", folder.string(), "head.db", "", ""))
            fail("head-office database: " + S->LastErrorText);
        S->LoginCO = "01";
        S->LoginBranch = "001";
        // Both triggers get the same key and differ in TxTp alone, so one constructor serves both
        // directions: the contract download reports through RemoteTrigger, the file upload through
        // LocalTrigger.
        for (host::TriggerRecord* t : {&S->RemoteTrigger, &S->LocalTrigger}) {
            t->CO = "01";
            t->Branch = "001";
            t->StockCode = "BIG";
            t->DocNo = "BIG";
        }
        S->RemoteTrigger.TxTp = "STKXA1";
        S->LocalTrigger.TxTp = "STKXUP";
    }
    // Held here as well as handed to the server, so that the timing functions can put view->error
    // into their message when a handler returns false.
    std::shared_ptr<QuietView> view;
    std::unique_ptr<host::Server> S;
};

// The key in bracketed T-SQL style, for the statements that later pass through the translator. The
// plain SQLite reads in this file spell the same key without brackets.
const char* const Where = " WHERE [CO] = '01' AND [Branch] = '001' AND [CprNo] = 'BIG'";

// A line as a contract holds it: codes, descriptions with quotes, prices and costs with
// decimals, stamps.
std::string lineValues(long i, const std::string& origin) {
    // Zero padding to seven digits makes text order equal numeric order, so ORDER BY StockCode
    // returns the lines as they were inserted: ST0000002 comes before ST0000010.
    char code[32];
    std::snprintf(code, sizeof code, "ST%07ld", i);
    // The values are positional and must match lineColumns one for one: 10 here, 23 decimals from
    // the loop and 17 at the end, 50 in all. SQLite rejects the insert if the layout gains or
    // loses a column without a change here.
    std::string v = "'01', '001', 'BIG', '" + std::string(code) + "', 'L" + std::to_string(i % 3) + "', " +
                    literal(origin + " Kid's 12'' bike no. " + std::to_string(i)) + ", 1, 999, 'P', 5";
    // The whole part runs from 10 to 709 and the fraction from 10 to 99, so there are two decimals
    // each time. For i = 705 and k = 0 this gives 10 + 5 and 10 + 75, that is 15.85.
    for (int k = 0; k < 23; ++k) v += ", " + std::to_string(10 + i % 700) + "." + std::to_string(10 + (i + k) % 90);
    v += ", 3, 'S1', 'R', 6, 'S', '2026/03/01', 14, 100, 1.5, 2.25, 'N', 0.75, 'N', '2026/03/14', '10:30:00', "
         "'HQUSER', 'HQPC'";
    return v;
}

// Takes names and order from the layout that the handler's statements are also built from, which
// ties the seeded columns to the transferred ones.
std::string lineColumns() {
    std::string names;
    for (const host::LayoutColumn& c : stock::layouts::STKCprDet.columns)
        names += (names.empty() ? "" : ", ") + std::string(c.name);
    return names;
}

// Seeds one contract whose texts start with origin, which is how verifyContract later tells head
// office's rows from the store's old ones. A single transaction spares a commit for each of the
// 20,000 lines.
void seedContract(RawDb& db, const std::string& origin) {
    db.run("BEGIN");
    // Source 'H' and OnlineRange 'Y' are deliberately not the values expected after a download:
    // verifyContract looks for 'G' and 'N', so a header copied unchanged does not pass.
    db.run("INSERT INTO STKCprHdr (CO, Branch, CprNo, Description, Source, OnlineRange, PromoColour) VALUES "
           "('01', '001', 'BIG', " + literal(origin + " contract") + ", 'H', 'Y', 'RED')");
    const std::string head = "INSERT INTO STKCprDet (" + lineColumns() + ") VALUES (";
    for (long i = 0; i < ContractLines; ++i) db.run(head + lineValues(i, origin) + ")");
    for (int i = 0; i < 2; ++i) {
        db.run("INSERT INTO STKCprDeb (CO, Branch, CprNo, Account, Name) VALUES ('01', '001', 'BIG', 'D" +
               std::to_string(i) + "', " + literal(origin + " O'Brien") + ")");
        db.run("INSERT INTO STKCprVIPCats (CO, Branch, CPRNo, VIPCatCode, Description) VALUES ('01', '001', 'BIG', "
               "'V" + std::to_string(i) + "', " + literal(origin) + ")");
    }
    db.run("COMMIT");
}

// The statements the download sends, translated, built the way the handler builds them: the
// floor runs exactly these.
std::vector<std::string> contractStatements(const fs::path& folder) {
    // This server exists just to build the statement list and is gone when the function returns,
    // before floorContract opens its own handles on the same files.
    BenchServer b(folder);
    db::Connection& head = b.S->gData.RemoteDB.get();
    std::string where = Where;
    std::vector<host::ReplaceTable> tables = {stock::promo::contractHeader(where, ""),
                                              stock::promo::table(stock::layouts::STKCprDet, where, ""),
                                              stock::promo::table(stock::layouts::STKCprDeb, where, ""),
                                              stock::promo::table(stock::layouts::STKCprVIPCats,
                                                                  " WHERE [CO] = '01' AND [Branch] = '001' AND "
                                                                  "[CPRNo] = 'BIG'",
                                                                  "")};
    // The line order has to agree with the ORDER BY in floorContract's own read, so that both
    // describe the same work.
    tables[1].orderBy = "StockCode, LinkCode";
    // Source and target spell this table differently, so both names are set: reads use
    // sourceTable, while the replacing statements name table.
    tables[3].table = "STKCPRVIPCats";
    tables[3].sourceTable = "STKCprVIPCats";
    std::vector<std::string> lines;
    // The deletes for all four tables come before the first insert. With the seeded contract the
    // list holds 4 deletes and 1 + 20,000 + 2 + 2 = 20,005 inserts.
    for (const host::ReplaceTable& t : tables) lines.push_back(host::replaceDeleteSql(t) + " ;");
    for (const host::ReplaceTable& t : tables) {
        db::Query q;
        q.open(head, host::replaceReadSql(t));
        host::InsertBuilder insert(t);
        for (q.first(); !q.eof(); q.next()) {
            lines.push_back(insert.sql(q) + " ;");
            if (t.firstRowOnly) break;
        }
    }
    std::vector<std::string> statements;
    // The whole batch is translated in one call, and the resulting SQLite texts are moved out, not
    // copied, since the list is long and the steps are not needed again.
    for (auto& step : db::tsql::translateBatch(host::batchText(lines), [] { return std::string(); }))
        statements.push_back(std::move(step.sql));
    return statements;
}

}  // namespace

void buildContractDatabases(const fs::path& folder) {
    fs::create_directories(folder);
    createDatabase(folder / "head.db", "company");
    createDatabase(folder / "store.db", "company");
    RawDb head(folder / "head.db");
    seedContract(head, "head");
    RawDb store(folder / "store.db");
    seedContract(store, "store");
}

// The clock stops before the result is looked at, so composing a failure message is not timed. The
// databases are changed by the run, so a second call needs a fresh copy of the folder.
Timing serverContract(const fs::path& folder) {
    BenchServer b(folder);
    Stopwatch watch;
    bool ok = stock::stkxa_Process(*b.S);
    Timing t = Timing::of(watch);
    if (!ok) fail("server contract failed: " + b.view->error + b.S->RemoteTrigger.ReturnMsg);
    return t;
}

Timing floorContract(const fs::path& folder) {
    // Built before the stopwatch starts, so the floor's time covers reading the rows and running
    // finished statements, but not building or translating them.
    std::vector<std::string> statements = contractStatements(folder);
    RawDb head(folder / "head.db");
    RawDb store(folder / "store.db");
    std::string where = std::string(Where);
    const char* reads[] = {"STKCprHdr", "STKCprDet", "STKCprDeb", "STKCprVIPCats"};

    // Timed from here: the four reads, then the replacement. The texts in rows are not used for
    // the inserts, whose values are already inside the statements; they are collected so that the
    // floor pays for fetching and holding them.
    Stopwatch watch;
    // Head office's rows read whole, every column as text, as the server reads them.
    std::vector<std::vector<std::string>> rows;
    for (const char* table : reads) {
        std::string sql = std::string("SELECT * FROM ") + table + " WHERE CO = '01' AND Branch = '001' AND CprNo = 'BIG'";
        if (std::string(table) == "STKCprDet") sql += " ORDER BY StockCode, LinkCode";
        head.each(sql, [&](sqlite3_stmt* stmt) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) row.push_back(columnText(stmt, c));
            rows.push_back(std::move(row));
        });
    }
    // Takes the store's write lock at the start and puts all deletes and inserts into one
    // transaction. The commit lies inside the timed part, so its disk work counts too.
    store.run("BEGIN IMMEDIATE");
    for (const std::string& sql : statements) store.run(sql);
    store.run("COMMIT");
    return Timing::of(watch);
}

void verifyContract(const fs::path& folder, const char* who) {
    RawDb db(folder / "store.db");
    // Counts lines by the 'head ' prefix and then all lines. Comparing both with ContractLines
    // catches missing new lines as well as old store lines left beside them.
    long long lines = db.scalar("SELECT COUNT(*) FROM STKCprDet WHERE CprNo = 'BIG' AND Description1 LIKE 'head %'");
    long long all = db.scalar("SELECT COUNT(*) FROM STKCprDet");
    long long header = db.scalar("SELECT COUNT(*) FROM STKCprHdr WHERE Source = 'G' AND OnlineRange = 'N' AND "
                                 "Description = 'head contract'");
    // Two debtors and two categories make the 4 expected below. The debtor's name contains a
    // quote, so this also checks that quoting survived the transfer.
    long long others = db.scalar("SELECT COUNT(*) FROM STKCprDeb WHERE Name = 'head O''Brien'") +
                       db.scalar("SELECT COUNT(*) FROM STKCprVIPCats WHERE Description = 'head'");
    if (lines != ContractLines || all != ContractLines || header != 1 || others != 4)
        fail(std::string(who) + " contract left " + std::to_string(lines) + " new lines of " + std::to_string(all));
}

// --- the promotion file ---------------------------------------------------------------------

namespace {

// Fills PromoFileBytes with a repeatable pseudo-random sequence: the same salt gives the same
// bytes, so verifyUpload can rebuild the expected file instead of keeping a copy. The salt 's'
// (115) starts x at 12460.
std::string promoFile(char salt) {
    std::string bytes(PromoFileBytes, '\0');
    unsigned x = 12345u + static_cast<unsigned char>(salt);
    for (char& c : bytes) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on each run. The
        // byte is taken from bit 16 upwards because the lowest bits of such a generator repeat
        // after very short cycles.
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

void seedHeader(RawDb& db, const std::string& origin, const std::string& file) {
    db.run("INSERT INTO STKCprHdr (CO, Branch, CprNo, Description, Source, PromoColour) VALUES ('01', '001', 'BIG', " +
           literal(origin + " contract") + ", 'S', 'BLUE')");
    sqlite3_stmt* stmt = nullptr;
    std::string sql = "UPDATE STKCprHdr SET PromoImage = ?1 WHERE CprNo = 'BIG'";
    sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &stmt, nullptr);
    // SQLITE_STATIC makes SQLite use the caller's buffer without copying it, so file must stay
    // alive until the step below is done. A temporary passed as the argument does, as it lives
    // until this call ends.
    sqlite3_bind_blob64(stmt, 1, file.data(), file.size(), SQLITE_STATIC);
    if (sqlite3_step(stmt) != SQLITE_DONE) fail(std::string("seeding the file: ") + sqlite3_errmsg(db.handle()));
    sqlite3_finalize(stmt);
}

}  // namespace

void buildUploadDatabases(const fs::path& folder) {
    fs::create_directories(folder);
    createDatabase(folder / "head.db", "company");
    createDatabase(folder / "store.db", "company");
    RawDb head(folder / "head.db");
    // Head office starts with a short, different file, so the upload has to replace an existing
    // row and cannot pass on what was there before.
    seedHeader(head, "head", "an older file");
    RawDb store(folder / "store.db");
    seedHeader(store, "store", promoFile('s'));
}

UploadResult serverUpload(const fs::path& folder) {
    BenchServer b(folder);
    UploadResult r;
    // Taken once the server is connected, so that subtracting it from the peak leaves the growth
    // during the upload. The peak is a high-water mark of the process, which is why this belongs
    // in a fresh child.
    r.rssBeforeKiB = currentRssKiB();
    Stopwatch watch;
    bool ok = stock::stkpdf_Process(*b.S);
    r.time = Timing::of(watch);
    r.peakAfterKiB = peakRssKiB();
    if (!ok) fail("server upload failed: " + b.view->error + b.S->LocalTrigger.ReturnMsg);
    return r;
}

UploadResult floorUpload(const fs::path& folder) {
    RawDb store(folder / "store.db");
    RawDb head(folder / "head.db");
    UploadResult r;
    r.rssBeforeKiB = currentRssKiB();
    Stopwatch watch;
    // The header's texts, and the file straight from the store's row into head office's.
    std::vector<std::string> header;
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(store.handle(), "SELECT * FROM STKCprHdr WHERE CO = '01' AND Branch = '001' AND CprNo = 'BIG'",
                       -1, &read, nullptr);
    if (sqlite3_step(read) != SQLITE_ROW) fail("floor: no header");
    int fileColumn = -1;
    for (int c = 0; c < sqlite3_column_count(read); ++c) {
        // The file is found by name and kept out of header, so it is not turned into text. The
        // other columns are read as text in table order.
        if (std::string(sqlite3_column_name(read, c)) == "PromoImage") fileColumn = c;
        else header.push_back(columnText(read, c));
    }
    // The pointer belongs to the read statement and stays valid until that is stepped, reset or
    // finalized. That is why read is finalized after the write, and why the bytes can be bound
    // below without a copy in between.
    const void* bytes = sqlite3_column_blob(read, fileColumn);
    sqlite3_uint64 size = static_cast<sqlite3_uint64>(sqlite3_column_bytes(read, fileColumn));
    head.run("BEGIN IMMEDIATE");
    head.run("DELETE FROM STKCprHdr WHERE CO = '01' AND Branch = '001' AND CprNo = 'BIG'");
    // Index 4 counts the columns of the SELECT * without PromoImage, so a change to the table's
    // column order changes which text lands in Description. The fixed 'G' and 'BLUE' are what
    // verifyUpload expects.
    head.run("INSERT INTO STKCprHdr (CO, Branch, CprNo, Description, Source, OnlineRange, PromoColour) VALUES ('01', "
             "'001', 'BIG', " + literal(header.at(4)) + ", 'G', 'N', 'BLUE')");
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(head.handle(),
                       "UPDATE STKCprHdr SET PromoImage = ?1 WHERE CO = '01' AND Branch = '001' AND CprNo = 'BIG'", -1,
                       &write, nullptr);
    sqlite3_bind_blob64(write, 1, bytes, size, SQLITE_STATIC);
    if (sqlite3_step(write) != SQLITE_DONE) fail(std::string("floor: ") + sqlite3_errmsg(head.handle()));
    sqlite3_finalize(write);
    head.run("COMMIT");
    sqlite3_finalize(read);
    r.time = Timing::of(watch);
    r.peakAfterKiB = peakRssKiB();
    return r;
}

void verifyUpload(const fs::path& folder, const char* who) {
    RawDb head(folder / "head.db");
    std::string expected = promoFile('s');
    // Starts false, so a missing row fails. The size is compared first, which means an empty file,
    // whose data pointer may be null, never reaches the string constructor.
    bool same = false;
    head.each("SELECT PromoImage, Source, PromoColour FROM STKCprHdr WHERE CprNo = 'BIG'", [&](sqlite3_stmt* stmt) {
        const char* data = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        std::size_t size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0));
        same = size == expected.size() && std::string(data, size) == expected && columnText(stmt, 1) == "G" &&
               columnText(stmt, 2) == "BLUE";
    });
    if (!same || head.scalar("SELECT COUNT(*) FROM STKCprHdr") != 1)
        fail(std::string(who) + " upload did not leave the store's file at head office");
}

// --- the table ------------------------------------------------------------------------------

int runPromotionChild(const std::string& who, const fs::path& folder) {
    // Any name other than the server's runs the floor. The figures are taken inside these calls,
    // so the two 32 MiB strings that the check below builds do not raise the reported peak.
    UploadResult r = who == "promo-upload-server" ? serverUpload(folder) : floorUpload(folder);
    verifyUpload(folder, who.c_str());
    // uploadChild reads these four figures back in this order: CPU seconds, wall seconds, KiB
    // before, peak KiB. Change both places together.
    std::printf("%.6f %.6f %ld %ld\n", r.time.cpu, r.time.wall, r.rssBeforeKiB, r.peakAfterKiB);
    return 0;
}

namespace {

UploadResult uploadChild(const std::string& who, const fs::path& folder) {
    UploadResult r;
    childFigures(runArgs(who, folder, 0), who, r.time.cpu, r.time.wall, r.rssBeforeKiB, r.peakAfterKiB);
    return r;
}

std::string fixed2(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

}  // namespace

void measurePromotions(const fs::path& scratch) {
    fs::path templ = scratch / "contract";
    fs::path run = scratch / "contract-run";
    buildContractDatabases(templ);
    Repeats contract(5);
    // Repeats decides which side runs and passes it in as isServer. Deleting and copying the
    // folder happens here, outside the stopwatch in the timing functions, and each result is
    // checked before its time is returned.
    contract.run([&](bool isServer) {
        fs::remove_all(run);
        fs::create_directories(run);
        for (const char* file : {"head.db", "store.db"}) fs::copy_file(templ / file, run / file);
        Timing t = isServer ? serverContract(run) : floorContract(run);
        verifyContract(run, isServer ? "server" : "floor");
        return t;
    });
    fs::remove_all(templ);

    templ = scratch / "upload";
    buildUploadDatabases(templ);
    Repeats upload(5);
    long serverGrowth = 0, floorGrowth = 0;
    upload.run([&](bool isServer) {
        fs::remove_all(run);
        fs::create_directories(run);
        for (const char* file : {"head.db", "store.db"}) fs::copy_file(templ / file, run / file);
        UploadResult r = uploadChild(isServer ? "promo-upload-server" : "promo-upload-floor", run);
        long& growth = isServer ? serverGrowth : floorGrowth;
        // Keeps the largest growth of all runs of a side, so the memory verdict rests on the worst
        // run, unlike a best time.
        growth = std::max(growth, r.peakAfterKiB - r.rssBeforeKiB);
        return r.time;
    });
    fs::remove_all(templ);
    fs::remove_all(run);

    const Timing &server = contract.server(), &floor = contract.floor();
    const Timing &upServer = upload.server(), &upFloor = upload.floor();
    double contractRatio = contract.ratio();
    double uploadRatio = upload.ratio();
    double fileMiB = PromoFileBytes / 1048576.0;
    std::printf("\nPromotions\n");
    std::printf("  contract of %ld lines through STKXA %.1f ms, the same reads and statements on the C API %.1f ms: "
                "ratio %s  (<= 1.50) %s, spread %s of %d runs, wall ratio %s\n",
                ContractLines, server.cpu * 1000, floor.cpu * 1000, fixed2(contractRatio).c_str(),
                contractRatio <= 1.5 ? "met" : "MISSED", contract.spread().c_str(), contract.count(),
                fixed2(contract.wallRatio()).c_str());
    std::printf("  promotion file of %.0f MiB uploaded %.1f ms, a bare read, bind and copy %.1f ms: ratio %s  (<= 1.50) "
                "%s, spread %s of %d runs, wall ratio %s\n",
                fileMiB, upServer.cpu * 1000, upFloor.cpu * 1000, fixed2(uploadRatio).c_str(),
                uploadRatio <= 1.5 ? "met" : "MISSED", upload.spread().c_str(), upload.count(),
                fixed2(upload.wallRatio()).c_str());
    // Growth is in KiB, so dividing by 1024 gives MiB. With the 32 MiB file the limit is 96 MiB: a
    // growth of 40,960 KiB prints as 40.0 MiB, 1.25 x the file, and is met.
    std::printf("  peak resident memory above the connected process: server %.1f MiB (%.2f x the file, < 3) %s, "
                "floor %.1f MiB\n",
                serverGrowth / 1024.0, serverGrowth / 1024.0 / fileMiB, serverGrowth / 1024.0 < 3 * fileMiB ? "met" : "MISSED",
                floorGrowth / 1024.0);
    std::fflush(stdout);
}

}  // namespace bench
