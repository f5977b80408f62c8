/*
 * Times three transfers between a head-office and a store database, each done by the server's own
 * routine and by a floor of plain SQLite statements. The codes alm (all members down), bum (all
 * members up) and von (one voucher order down) choose the transfer throughout, followed by a dash
 * and the side. The builder fills both databases with the same members under two table prefixes,
 * so one template serves every transfer. A member run first empties its target, which lets the
 * check count just what the run wrote. Measuring gives every run new copies and a child process,
 * and compares times and memory.
 */
#include "LoyaltyBench.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "ServerFloor.h"
#include "host/copy/Layouts.h"
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyAllMembers.h"
#include "loyalty/LoyaltyRecords.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// Matches the order's rows at head office as well as the OLD- rows at the store, which the
// replacement has to delete. The leading space lets it follow a table name directly.
const char* const OrderKey = " WHERE Account = 'VCHACC' AND OrderNo = '501'";

// The members of one side ("POSVIP" or "GSMVIP"): each with two categories, a card, two
// documents and two point transactions per document.
void addMembers(RawDb& db, const std::string& prefix, long members) {
    // Names such as O'Brien contain an apostrophe, so text values go through literal() before they
    // are joined into the SQL.
    auto q = [](const std::string& s) { return literal(s); };
    for (long m = 1; m <= members; ++m) {
        // Member 1 becomes VIPNo 100001; the plain number goes into the card, account and document
        // texts.
        std::string vip = std::to_string(100000 + m), n = std::to_string(m);
        db.run("INSERT INTO " + prefix + "Members (CO, VIPNo, SourceBranch, VIPCardNo, Name, Title, Address1, Address2, "
               "Address3, Address4, PostCode, CellNo, Telephone, EMail, DateJoined, BirthDate, IDNo, Gender, Status, "
               "VIPPackCode, VIPGradeCode, VendorCardNo, DEBAccount, DTODate, DTOTime, DTOUser, DTOMacID) VALUES ('01', " +
               vip + ", '001', " + q("CARD" + n) + ", " + q("Member O'Brien " + n) + ", 'Ms', " + q(n + " Long Street") +
               ", 'Gardens', 'Cape Town', 'WC', '8001', '0825550000', '0214440000', " + q("member" + n + "@example.com") +
               ", '2025/01/01', '1980/05/05', " + q("8005050000" + n) + ", 'F', 'A', 'STD', 'G1', '', " +
               q("DEB" + n) + ", '2026/03/01', '10:00:00', 'TILL1', 'POS-001')");
        for (int c = 1; c <= 2; ++c)
            db.run("INSERT INTO " + prefix + "MemCats (CO, VIPNo, VIPCatCode, DTODate, DTOTime, DTOUser, DTOMacID) VALUES "
                   "('01', " + vip + ", 'CAT" + std::to_string(c) + "', '2026/03/01', '10:00:00', 'TILL1', 'POS-001')");
        db.run("INSERT INTO " + prefix + "MemCards (CO, VIPNo, OldCardNo, NewCardNo, SourceBranch, DTODate, DTOTime, "
               "DTOUser, DTOMacID) VALUES ('01', " + vip + ", " + q("OLD" + n) + ", " + q("CARD" + n) +
               ", '001', '2026/03/01', '10:00:00', 'TILL1', 'POS-001')");
        // With these a member has 10 rows: itself, 2 categories, 1 card, 2 documents and 2 x 2
        // transactions. For 10,000 members that is 100,000 rows on each side.
        for (int d = 1; d <= 2; ++d) {
            // Quoted once here and shared by the document and its two transactions, so both point
            // to the same DocNo, for example INV7-2.
            std::string doc = q("INV" + n + "-" + std::to_string(d));
            db.run("INSERT INTO " + prefix + "Docs (CO, VIPNo, SourceBranch, TxTp, DocNo, TranDate, TotCostExcl, "
                   "TotCostIncl, DocTotalExcl, DocTotalIncl, Profit, GP, HouseExcl, HouseIncl, HouseCostExcl, "
                   "HouseCostIncl, HouseProfit, HouseGP, Points) VALUES ('01', " + vip + ", '001', 'POSINV', " + doc +
                   ", '2026/03/02', 80.5, 92.58, 100.25, 115.29, 19.75, 19.7, 0, 0, 0, 0, 0, 0, 12)");
            for (int t = 1; t <= 2; ++t)
                db.run("INSERT INTO " + prefix + "Txan (CO, VIPNo, TranDate, TxTp, Details, DocNo, Reference, DrCr, "
                       "Points, DTODate, DTOTime, DTOUser, DTOMacID, SourceBranch) VALUES ('01', " + vip +
                       ", '2026/03/02', 'POSINV', 'Purchase line " + std::to_string(t) + "', " + doc +
                       ", 'T1', 'C', " + std::to_string(t * 5) + ", '2026/03/02', '10:00:00', 'TILL1', 'POS-001', '001')");
        }
    }
}

// verifyLoyalty finds these rows by OrderNo 501 and the V-501- start of the number, so neither can
// change here alone.
void addVoucherOrder(RawDb& db) {
    for (long v = 1; v <= VoucherOrderRows; ++v) {
        std::string n = std::to_string(v);
        db.run("INSERT INTO POSVouchers (CO, VoucherBranch, VoucherNo, VoucherType, DateCreated, VoucherExpDate, Amount, "
               "VAT, Status, Account, Name, Description, DTODate, DTOTime, DTOUser, DTOMacID, OrderNo, BufferPeriod) "
               "VALUES ('01', '000', " + literal("V-501-" + n) + ", 'GIFT', '2026/01/10', '2026/12/31', 250, 32.61, 'I', "
               "'VCHACC', 'Gift vouchers 2026', " + literal("Voucher no. " + n + " of O'Neill's order") +
               ", '2026/01/10', '09:00:00', 'ADMIN', 'HQ-PC', 501, 30)");
    }
}

LoyaltyRun serverRun(const std::string& which, const fs::path& folder) {
    auto view = std::make_shared<QuietView>();
    auto S = connectedServer(folder, view);
    LoyaltyRun r;
    // Started after the server is connected, so connecting is not timed, and read as soon as the
    // routine returns, before its result is looked at.
    Stopwatch watch;
    bool ok = false;
    if (which == "alm") {
        // A download is described in RemoteTrigger and an upload in LocalTrigger; the routines
        // take the transfer from there.
        S->RemoteTrigger.TxTp = "VIPALM";
        ok = loyalty::vipmemda_Download_AllMembers(*S);
    } else if (which == "bum") {
        S->LocalTrigger.TxTp = "VIPBUM";
        ok = loyalty::vipmemua_Upload_AllMembers(*S);
    } else {
        // Account and DocNo name the same order as OrderKey, which the floor uses, so both sides
        // move the same vouchers.
        S->RemoteTrigger.TxTp = "POSVON";
        S->RemoteTrigger.Account = "VCHACC";
        S->RemoteTrigger.DocNo = "501";
        ok = loyalty::posvon_Process_VoucherOrder(*S);
    }
    r.time = Timing::of(watch);
    r.peakKiB = peakRssKiB();
    // Both triggers' messages and the view's error are joined, because which of them holds the
    // reason depends on the transfer.
    if (!ok) fail(which + " server run failed: " + S->RemoteTrigger.ReturnMsg + S->LocalTrigger.ReturnMsg + view->error);
    return r;
}

// The whole membership: the same reads and, per member, the same statements in one
// transaction. Each page's statements are built and translated while the clock stands (a
// heap holding every member's statements at once would slow the floor's own allocations),
// and only the statements are timed.
LoyaltyRun floorMembers(bool upload, const fs::path& folder) {
    const std::string table = upload ? "POSVIPMembers" : "GSMVIPMembers";
    const std::string prefix = upload ? "POSVIP" : "GSMVIP";
    struct Member {
        std::vector<std::string> reads;
        std::vector<db::tsql::Step> writes;
    };
    auto view = std::make_shared<QuietView>();
    auto S = connectedServer(folder, view);
    // Statements are built from pages read through the server's own connection, while the timed
    // reads go through the separate handle `source` on the same file.
    db::Connection& builderSource = upload ? S->gData.Vorlane.get() : S->gData.RemoteDB.get();
    RawDb source(folder / (upload ? "store.db" : "head.db"));
    RawDb target(folder / (upload ? "head.db" : "store.db"));
    target.run("PRAGMA synchronous=FULL");
    std::string count = translated("SELECT COUNT(*) AS Members FROM " + table + " WITH (NOLOCK)");

    LoyaltyRun r;
    // Starts at zero because `timed` adds up many short stretches instead of measuring one long
    // one.
    r.time = {0, 0};
    auto timed = [&](const std::function<void()>& work) {
        Stopwatch watch;
        work();
        r.time.cpu += watch.cpuSeconds();
        r.time.wall += watch.seconds();
    };
    timed([&] { source.scalar(count); });
    db::Query page;
    // The place where the next page begins: VIPNo and RecID of the last row seen. They mean
    // nothing for the first page, which is why `first` is passed along with them.
    long long lastVIP = 0, lastRec = 0;
    for (bool first = true;; first = false) {
        std::string sql = loyalty::allMembersPageSql(table, first, lastVIP, lastRec);
        std::string pageSql = translated(sql);
        page.open(builderSource, sql);
        // Declared inside the loop, so the statements of one page are freed before those of the
        // next are built.
        std::vector<Member> members;
        for (page.first(); !page.eof(); page.next()) {
            // Updated on every row, so after the loop the pair belongs to the page's last row.
            // Leaving it unchanged would ask for the same page again.
            lastVIP = page.field("VIPNo").asInteger();
            lastRec = page.field("RecID").asInteger();
            Member m;
            std::string where = " WHERE VIPNo = '" + std::to_string(lastVIP) + "'";
            for (const char* child : {"MemCats", "MemCards", "Docs", "Txan"})
                m.reads.push_back(translated("SELECT * FROM " + prefix + child + " WITH (NOLOCK) " + where));
            std::vector<std::string> statements;
            std::string error;
            // Works on the row where `page` now stands, so it has to be called before the query
            // moves on.
            if (!loyalty::allMembersStatements(*S, upload, page, statements, error)) fail(error);
            m.writes = translatedBatch(statements);
            members.push_back(std::move(m));
        }
        timed([&] {
            // Repeats, now on the clock, the page read that was used above to build the
            // statements.
            readAll(source, pageSql);
            for (const Member& m : members) {
                for (const std::string& read : m.reads) readAll(source, read);
                // One transaction per member, as many commits as members; a single one for the
                // page would make the floor cheaper than the work it stands for.
                target.run("BEGIN IMMEDIATE");
                runSteps(target, m.writes);
                target.run("COMMIT");
            }
        });
        // Tested after the timed part, so the last read, which finds no more members, is still
        // counted before the loop ends.
        if (members.empty()) break;
    }
    r.peakKiB = peakRssKiB();
    return r;
}

// The voucher order: the same count, page reads, delete and INSERTs in one transaction.
LoyaltyRun floorVoucherOrder(const fs::path& folder) {
    // Describes the replacement as table, key and columns, with the column list taken from the
    // voucher record's layout, and leaves the timed work to floorReplacement.
    host::ReplaceTable table;
    table.table = "POSVouchers";
    table.where = OrderKey;
    table.columns = host::replaceColumns(loyalty::records::Voucher);
    LoyaltyRun r;
    r.time = floorReplacement(folder, table, host::Direction::Download);
    r.peakKiB = peakRssKiB();
    return r;
}

}  // namespace

void buildLoyaltyDatabases(const fs::path& folder, long members) {
    fs::create_directories(folder);
    createDatabase(folder / "head.db", "company");
    createDatabase(folder / "store.db", "company");
    RawDb head(folder / "head.db");
    head.run("BEGIN");
    // Head office gets the GSMVIP tables and the store the POSVIP ones, with equal contents, so
    // either can be the source.
    addMembers(head, "GSMVIP", members);
    addVoucherOrder(head);
    head.run("COMMIT");
    RawDb store(folder / "store.db");
    store.run("BEGIN");
    addMembers(store, "POSVIP", members);
    // One hundred older vouchers under the same account and order. A download that only added rows
    // would leave them behind, and verifyLoyalty would notice.
    for (long v = 1; v <= 100; ++v)
        store.run("INSERT INTO POSVouchers (Account, OrderNo, VoucherNo, Status) VALUES ('VCHACC', 501, 'OLD-" +
                  std::to_string(v) + "', 'I')");
    store.run("COMMIT");
}

LoyaltyRun runLoyalty(const std::string& who, const fs::path& folder, long members) {
    // "alm-server" splits into "alm" and, after the dash, "server". The length is tested first
    // because substr(4) throws on a shorter text.
    std::string which = who.substr(0, 3);
    bool server = who.size() > 4 && who.substr(4) == "server";
    // Each run copies one way: the other way's target starts empty, as a first transfer does.
    {
        // Both handles close at the end of this scope, before the transfer opens the files itself.
        // This clearing is not timed, and a voucher run skips it because it replaces rows that are
        // meant to be there.
        RawDb head(folder / "head.db"), store(folder / "store.db");
        if (which == "alm") store.script("DELETE FROM POSVIPMembers; DELETE FROM POSVIPMemCats; DELETE FROM POSVIPMemCards;"
                                         "DELETE FROM POSVIPDocs; DELETE FROM POSVIPTxan;");
        if (which == "bum") head.script("DELETE FROM GSMVIPMembers; DELETE FROM GSMVIPMemCats; DELETE FROM GSMVIPMemCards;"
                                        "DELETE FROM GSMVIPDocs; DELETE FROM GSMVIPTxan;");
    }
    if (server) return serverRun(which, folder);
    if (which == "von") return floorVoucherOrder(folder);
    // True means upload, so only "bum" goes from store to head office.
    return floorMembers(which == "bum", folder);
}

void verifyLoyalty(const std::string& who, const fs::path& folder, long members) {
    std::string which = who.substr(0, 3);
    if (which == "von") {
        RawDb store(folder / "store.db");
        long long n = store.scalar("SELECT COUNT(*) FROM POSVouchers WHERE OrderNo = 501 AND VoucherNo LIKE 'V-501-%'");
        long long old = store.scalar("SELECT COUNT(*) FROM POSVouchers WHERE VoucherNo LIKE 'OLD-%'");
        // Both conditions are needed: the full order must have arrived and the older vouchers must
        // be gone.
        if (n != VoucherOrderRows || old != 0) fail(who + " left " + std::to_string(n) + " vouchers of the order");
        return;
    }
    // The target is the side runLoyalty emptied, so rows found there were written by the run.
    RawDb target(folder / (which == "bum" ? "head.db" : "store.db"));
    std::string prefix = which == "bum" ? "GSMVIP" : "POSVIP";
    // Rows per member as addMembers writes them. Txan is 2 documents x 2 transactions = 4, so
    // 1,000 members must leave 4,000 rows.
    const std::pair<const char*, long> expected[] = {
        {"Members", 1}, {"MemCats", 2}, {"MemCards", 1}, {"Docs", 2}, {"Txan", 4}};
    for (const auto& [table, per] : expected) {
        long long n = target.scalar("SELECT COUNT(*) FROM " + prefix + table);
        if (n != per * members) fail(who + ": " + prefix + table + " holds " + std::to_string(n));
    }
}

void measureLoyalty(const fs::path& scratch, std::ostream& out) {
    struct Row {
        std::string which;
        long members;
        Repeats runs;
        long serverPeakKiB = 0;
    };
    std::vector<Row> rows;
    for (long members : {1000L, 10000L}) {
        fs::path templ = scratch / ("loyalty-" + std::to_string(members));
        buildLoyaltyDatabases(templ, members);
        fs::path run = scratch / "loyalty-run";
        for (const char* which : {"alm", "bum", "von"}) {
            // The voucher order has the same size in both templates, so it is measured once, with
            // the larger one.
            if (std::string(which) == "von" && members != 10000) continue;
            Row row{which, members, Repeats(3)};
            row.runs.run([&](bool server) {
                std::string who = std::string(which) + (server ? "-server" : "-floor");
                // Runs delete and write rows, so every one starts from new copies of the template.
                fs::remove_all(run);
                fs::create_directories(run);
                for (const char* db : {"head.db", "store.db"}) fs::copy_file(templ / db, run / db);
                // The "loyalty-" prefix is for the child's command only; runLoyalty expects the
                // name to begin with the three-letter code.
                LoyaltyRun r = childRun("loyalty-" + who, run.string(), members);
                // Keeps the highest of the server's peaks, as a single run could happen to stay
                // lower.
                if (server) row.serverPeakKiB = std::max(row.serverPeakKiB, r.peakKiB);
                return r.time;
            });
            rows.push_back(row);
        }
        fs::remove_all(templ);
        fs::remove_all(run);
    }
    out << "\nLoyalty transfers: each member with 2 categories, 1 card, 2 documents and 4 point transactions;"
           " one transaction per member\n";
    out << "  transfer                 members   server s   floor s  ratio  (<= 1.5)     spread  runs  wall ratio"
           "  server peak RSS MiB\n";
    long almSmall = 0, almLarge = 0, bumSmall = 0, bumLarge = 0;
    for (const Row& r : rows) {
        double ratio = r.runs.ratio();
        std::string name = r.which == "alm" ? "VIPALM (download all)" : r.which == "bum" ? "VIPBUM (upload all)"
                                                                                       : "POSVON (20,000 vouchers)";
        char line[256];
        std::string members = r.which == "von" ? "-" : std::to_string(r.members);
        std::snprintf(line, sizeof line, "  %-24s %7s %10s %9s %6s %9s %10s %5d %11s %20s\n", name.c_str(),
                      members.c_str(), figure(r.runs.server().cpu, 2).c_str(), figure(r.runs.floor().cpu, 2).c_str(),
                      figure(ratio, 2).c_str(), ratio <= 1.5 ? "met" : "MISSED", r.runs.spread().c_str(),
                      r.runs.count(), figure(r.runs.wallRatio(), 2).c_str(), figure(r.serverPeakKiB / 1024.0, 1).c_str());
        out << line;
        // The conditional picks the variable that is assigned, so each size's peak lands in its
        // own one. Any size other than 1000 counts as the large one.
        if (r.which == "alm") (r.members == 1000 ? almSmall : almLarge) = r.serverPeakKiB;
        if (r.which == "bum") (r.members == 1000 ? bumSmall : bumLarge) = r.serverPeakKiB;
    }
    // A rise from 40960 to 42496 KiB is 1536 / 1024 = 1.5 MiB and within the limit. Both transfers
    // must stay within 2 MiB for "met", and a fall counts as within it.
    double almGrowth = (almLarge - almSmall) / 1024.0, bumGrowth = (bumLarge - bumSmall) / 1024.0;
    out << "  peak RSS from 1,000 to 10,000 members: VIPALM " << (almGrowth >= 0 ? "+" : "") << figure(almGrowth, 1)
        << " MiB, VIPBUM " << (bumGrowth >= 0 ? "+" : "") << figure(bumGrowth, 1) << " MiB  (flat: within 2 MiB) "
        << (almGrowth <= 2.0 && bumGrowth <= 2.0 ? "met" : "MISSED") << "\n";
}

}  // namespace bench
