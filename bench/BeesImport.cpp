/*
 * Compares the server's import of BEES orders with the same reads and writes made directly on
 * SQLite. measureBeesImport builds a template folder for each number of orders, copies it afresh
 * for every run and starts each side in a child process, with the fake BEES server in the parent.
 * serverImport times the whole import and then its requests alone, so that the parent can subtract
 * them and set the rest against floorImport's time. Both sides depend on the same made-up account,
 * items, order numbers and date, which buildBeesDatabases writes into the databases and
 * orders.json.
 */
#include "BeesImport.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchSupport.h"
#include "app/RegisterHandlers.h"
#include "bees/BeesAPI.h"
#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "platform/os/Clock.h"
#include "support/FakeBees.h"

namespace bench {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// The server's clock is fixed at this moment. floorImport writes the same date and time as text in
// its stamp and its SYSAP dates, so a change here has to be made there too.
const os::LocalDateTime BenchNow{2026, 3, 14, 10, 30, 0, 0};

// The item and order names tie the seeded stock rows, the orders' JSON and the floor's statements
// together; all of them must come from these two functions.
std::string item(int i) { return "ITEM" + std::to_string(i); }
std::string orderNumber(long i) { return "B-" + std::to_string(i); }

// Stands in for the server's screen and keeps what serverImport needs to judge the run. A later
// [BEEODG] line replaces an earlier one, so outcome is the last reported, while firstError keeps
// the first error, as later ones may only follow from it.
class ImportView : public host::View {
public:
    void appendLog(const std::string& line) override {
        if (line.find("[BEEODG] - ") != std::string::npos) outcome = line;
    }
    void showSystemError(const host::SystemErrorReport& report) override {
        if (firstError.empty()) firstError = report.xErrorNo + report.xMessage;
    }
    void showMessage(const std::string&) override {}
    std::string outcome, firstError;
};

// One INSERT of every column of a table with the values given and '' or 0 elsewhere, as the
// record writers write them.
std::string fullInsert(RawDb& db, const std::string& table, const std::map<std::string, std::string>& values) {
    std::string names, list;
    db.each("PRAGMA table_info(" + table + ")", [&](sqlite3_stmt* s) {
        std::string name = columnText(s, 1), type = columnText(s, 2);
        if (name == "RecID") return;
        auto it = values.find(name);
        names += (names.empty() ? "" : ", ") + name;
        list += std::string(list.empty() ? "" : ", ") +
                (it != values.end() ? literal(it->second) : type == "TEXT" ? "''" : "'0'");
    });
    return "INSERT INTO " + table + " (" + names + ") VALUES (" + list + ")";
}

// Works on a copy, so the caller's order stays as it was. Of 7 values it gives the fourth
// smallest, of 4 the mean of the middle two. The list must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

// Seeds what an order needs to be accepted and written: the account, its billing and shipping
// address, the items with their stock, and the two number counters. The counters start at 0, so
// the first order draws document number 1.
void buildBeesDatabases(const fs::path& folder, long orders) {
    fs::create_directories(folder);
    createDatabase(folder / "common.db", "common");
    createDatabase(folder / "store.db", "company");
    RawDb db(folder / "store.db");
    db.run("BEGIN");
    db.run("INSERT INTO DEBMaster (CO, Branch, Account, Name, VATIndicator, TermFromValue, VATNumber) "
           "VALUES ('01', '001', 'ACC1', 'Bench Retailer', 'I', 30, '4000')");
    db.run("INSERT INTO DEBMstAddresses (CO, Branch, Account, BillingAddr, ShippingAddr, Address1) VALUES "
           "('01', '001', 'ACC1', 'Y', 'N', 'Bill St'), ('01', '001', 'ACC1', 'N', 'Y', 'Ship St')");
    for (int i = 1; i <= BeesLinesPerOrder; ++i) {
        db.run("INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Description1, Units, DefaultWH, "
               "SellDecimal, VATCode, LastCostExcl) VALUES ('01', '001', 'S', '" + item(i) + "', '', 'Item " +
               std::to_string(i) + "', 1, 'MAIN', 2, 'S', 10)");
        // Stock far above what the orders take: 1000 orders of 2 need only 2000 of each item.
        db.run("INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, Wh, OnHand) VALUES ('01', '001', '" +
               item(i) + "', '', 'MAIN', 1000000)");
    }
    db.run("INSERT INTO SYSNumbers (CO, Branch, Module, TxType, LastNumber) VALUES "
           "('01', '001', 'DEB', 'DEBSOR', 0), ('01', '001', 'DEB', 'DEBDID', 0)");
    db.run("COMMIT");

    Json list = Json::array();
    for (long o = 1; o <= orders; ++o) {
        Json items = Json::array();
        // The amounts agree with each other: 2 at 11.5 make 23, which is 20 plus 3 tax, and five
        // such lines make the summary's 100, 15 and 115. A change to BeesLinesPerOrder or to a
        // price has to be carried into the summary below.
        for (int i = 1; i <= BeesLinesPerOrder; ++i)
            items.push_back({{"sku", item(i)}, {"vendorItemId", item(i)}, {"key", "k" + std::to_string(i)},
                             {"name", "Item"}, {"quantity", 2},
                             {"summaryItem", {{"price", 11.5}, {"subtotal", 20}, {"total", 23},
                                              {"taxes", Json::array({{{"id", "VAT"}, {"value", 3}}})}}}});
        list.push_back({{"orderNumber", orderNumber(o)},
                        {"beesAccountId", "BEES-ACC1"},
                        {"channel", "B2B"},
                        {"audit", {{"createAt", "2026-03-14T08:00:00Z"}, {"updateAt", "2026-03-14T08:01:00Z"}}},
                        {"vendor", {{"accountId", "ACC1"}}},
                        {"items", items},
                        {"summary", {{"subtotal", 100}, {"total", 115}, {"taxes", Json::array({{{"value", 15}}})}}}});
    }
    // Writes the bare list; serverImport wraps it in {"orders": ...} to get the form of a reply.
    // The temporary stream closes the file at the end of the statement.
    std::ofstream(folder / "orders.json") << list.dump();
}

// Runs once on a fresh copy of the databases: a second import there would start from the first
// one's orders and numbers. The steps are set-up, an untimed warm-up, a memory baseline, the timed
// import and the timed replay of its requests.
ImportResult serverImport(const fs::path& folder, long orders, const std::string& baseUrl, const std::string& caFile) {
    fs::create_directories(folder / "prog" / "SQL");
    fs::create_directories(folder / "c");
    auto view = std::make_shared<ImportView>();
    host::ServerSetup setup;
    // With the clock fixed, the rows get the same date and time in every run, the ones floorImport
    // writes.
    setup.clock = std::make_shared<os::FixedClock>(BenchNow);
    setup.view = view;
    setup.seed = 77;
    setup.programFolder = (folder / "prog").string() + "/";
    setup.driveRoot = (folder / "c").string();
    setup.registerHandlers = app::registerAllHandlers;
    setup.http.caFile = caFile;
    host::Server S(setup);
    S.MachineID = "BENCHPC";
    S.ProgramVersion = "1.00.00";
    S.ProgramUser = "ZODERO";
    S.Config.CommonConnector = "SQLITE";
    S.Config.CommonHost = folder.string();
    S.Config.CommonDBName = "common.db";
    if (!S.cData.ConnectDB_Common()) fail("common database: " + S.LastErrorText);
    if (!S.gData.ConnectDB_VLX("SQLITE", folder.string(), "store.db", "", "")) fail("store: " + S.LastErrorText);
    S.ServiceCO = S.LoginCO = "01";
    S.ServiceBranch = S.LoginBranch = "001";
    S.SHSTK = S.SHDEB = S.SHCRD = "001";
    S.VlxHost = "storehost";
    S.VlxDBase = "storedb";
    S.CompanyParams[3] = "L";
    S.CompanyParams[62] = "RETAIL";
    S.BranchParams[1] = "MAIN";
    // The address, credentials and country for the BEES clients. They must be set before the
    // warm-up, because the clients below get their settings only through applyCompanySettings,
    // from S.
    host::ParamArray& sys = S.ModuleParams["SYS"];
    sys[199] = baseUrl;
    sys[200] = BeesClientId;
    sys[201] = BeesClientSecret;
    sys[202] = "ZA";
    {
        RawDb db(folder / "store.db");
        // The waiting trigger that makes the store pass import the orders. It is added here and
        // not in the template, so the floor's copy of the database does not have it.
        db.run("INSERT INTO SVRTrig (Status, CO, Branch, TxTp) VALUES ('0', '01', '001', 'BEEODG')");
    }
    // A running server set up its HTTPS library long before: the first request of a process
    // pays for that and for paging its code in, which is no import's cost. One token, untimed.
    {
        bees::TBeesAPI warm(S);
        bees::applyCompanySettings(S, warm);
        if (!warm.GenerateToken()) fail("warm-up token: " + warm.LastErrorMessage());
    }

    // What the reply itself costs: its text as the client, the row and the parser hold it,
    // and its parsed tree. The import's peak beyond this is what the orders cost.
    ImportResult r;
    {
        std::ifstream in(folder / "orders.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Three copies of the reply, besides text, stay alive together with the parsed tree until
        // the peak is read below.
        std::string reply = "{\"orders\":" + text + "}", response = reply, row = reply;
        Json parsed = Json::parse(reply);
        r.replyBytes = static_cast<long>(reply.size());
        // Must be read inside this block, while the copies and the tree still exist. The peak is a
        // high-water mark for the whole process and does not drop when they are freed, so the
        // import shows up only as far as it goes beyond it.
        r.peakStartKiB = peakRssKiB();
    }
    Stopwatch watch;
    host::Process_Local_Triggers(S);
    r.total = Timing::of(watch);
    // Read before the replay below, whose own memory must not be put down to the import.
    r.peakEndKiB = peakRssKiB();
    // Also catches a pass that found no trigger: outcome is then empty and the text is not found.
    if (view->outcome.find("Processed Successfully") == std::string::npos)
        fail("server import: " + view->outcome + " " + view->firstError);

    // The same requests alone: a token and the read, then a token and a notice per order.
    Stopwatch requests;
    // For 250 orders the replay sends 502 requests: a token and the read, then a token and a
    // notice for each order. A new client is made for each order and its creation is timed, so
    // that cost is taken off the import as well.
    bees::TBeesAPI read(S);
    bees::applyCompanySettings(S, read);
    if (!read.GenerateToken() || !read.GetOrders(nullptr)) fail("request replay: " + read.LastErrorMessage());
    for (long o = 1; o <= orders; ++o) {
        bees::TBeesAPI api(S);
        bees::applyCompanySettings(S, api);
        Json notice = Json::array({{{"order", {{"status", "REPLAY"}, {"orderNumber", orderNumber(o)}}}}});
        if (!api.GenerateToken() || !api.Relay(bees::RelayOp::UpdateOrders, notice))
            fail("request replay: " + api.LastErrorMessage());
    }
    r.requests = Timing::of(requests);
    return r;
}

// Must run on a fresh copy too, because the numbers it draws and the open quantities it sums build
// on the rows already there. Query results are mostly thrown away; the reads are made for their
// cost.
Timing floorImport(const fs::path& folder, long orders) {
    RawDb db(folder / "store.db");
    const std::string stamp = "[DTODate] = '2026/03/14', [DTOTime] = '10:30:00', [DTOUser] = 'ZODERO', "
                              "[DTOMacID] = 'BENCHPC'";
    // Draws the next number in a transaction of its own, so it is committed before the order's
    // batch starts and would stay used if that batch failed. The UPDATE comes first, so the SELECT
    // returns the raised value: from a counter at 0 the first draw gives 1.
    auto draw = [&](const char* txTp) {
        db.run("BEGIN");
        db.run(std::string("UPDATE SYSNumbers SET LastNumber = LastNumber + 1 WHERE CO = '01' AND Branch = '001' "
                           "AND Module = 'DEB' AND TxType = '") + txTp + "'");
        long long n = db.scalar(std::string("SELECT LastNumber FROM SYSNumbers WHERE CO = '01' AND Branch = '001' "
                                            "AND Module = 'DEB' AND TxType = '") + txTp + "'");
        db.run("COMMIT");
        return std::to_string(n);
    };
    // Runs a read and ignores its rows.
    auto rows = [&](const std::string& sql) { db.each(sql, [](sqlite3_stmt*) {}); };
    Stopwatch watch;
    for (long o = 1; o <= orders; ++o) {
        const std::string number = orderNumber(o);
        rows("SELECT * FROM DEBMaster WHERE CO = '01' AND Branch = '001' AND Account = 'ACC1'");
        rows("SELECT * FROM DEBMstAddresses WHERE CO = '01' AND Branch = '001' AND Account = 'ACC1' AND BillingAddr = 'Y'");
        rows("SELECT * FROM DEBMstAddresses WHERE CO = '01' AND Branch = '001' AND Account = 'ACC1' AND ShippingAddr = 'Y'");
        // Looks for an order that already has this BEES number. Here the answer is not used, as
        // every order in the list has a number of its own.
        rows("SELECT * FROM ORDHeader WHERE CO = '01' AND Branch = '001' AND Account = 'ACC1' AND TxTp = 'DEBSOR' "
             "AND (DocOriginRef = " + literal(number) + " OR DocNo = '')");
        const std::string docNo = draw("DEBSOR");
        // Collects the order's writes while its reads and number draws go on, so that they can all
        // run in one transaction at the end.
        std::vector<std::string> batch;
        for (int i = 1; i <= BeesLinesPerOrder; ++i) {
            const std::string code = item(i);
            rows("SELECT * FROM STKMaster WHERE CO = '01' AND Branch = '001' AND StockCode = '" + code +
                 "' AND LinkCode = ''");
            rows("SELECT SUM(Onhand), SUM(PurOrder), SUM(SalesOrder), SUM(Dispatch), SUM(Laybye), SUM(Consignment), "
                 "SUM(InTransit) FROM STKBalance WHERE CO = '01' AND Branch = '001' AND StockCode = '" + code +
                 "' AND Wh = 'MAIN'");
            rows("SELECT AP FROM SYSAP WHERE CO = '01' AND FromDate <= '2026/03/14' AND ToDate >= '2026/03/14'");
            // Each line gets its own dispatch number: the first order takes 1 to 5, the second 6
            // to 10.
            const std::string dispatch = draw("DEBDID");
            batch.push_back(fullInsert(db, "ORDDetails",
                                       {{"CO", "01"}, {"Branch", "001"}, {"TxTp", "DEBSOR"}, {"DocNo", docNo},
                                        {"Account", "ACC1"}, {"LineNo", std::to_string(i)}, {"StockCode", code},
                                        {"Quantity", "2"}, {"Units", "1"}, {"Wh", "MAIN"}, {"SourceBranch", "001"},
                                        {"DispatchID", dispatch}, {"Text4", "k" + std::to_string(i)}}));
            // Adds up what is still to be delivered of this item on orders with a status below 8,
            // counting no line as invoiced beyond its quantity. With no such order the query
            // returns no row and open stays 0.
            long long open = 0;
            db.each("SELECT (SUM(T0.Quantity - CASE WHEN T0.QtyInvoice > T0.Quantity THEN T0.Quantity ELSE "
                    "T0.QtyInvoice END) * T0.Units) FROM ORDDetails T0 INNER JOIN ORDHeader T1 ON T1.CO = T0.CO AND "
                    "T1.Branch = T0.Branch AND T1.TxTp = T0.TxTp AND T1.DocNo = T0.DocNo AND T1.Status < '8' "
                    "INNER JOIN STKMaster T2 ON T2.CO = T0.CO AND T2.Branch = T0.SourceBranch AND T2.StockCode = "
                    "T0.StockCode AND T2.LinkCode = T0.LinkCode WHERE T0.CO = '01' AND T0.Branch = '001' AND "
                    "T0.TxTp = 'DEBSOR' AND T0.StockCode = '" + code + "' AND T0.Wh = 'MAIN' GROUP BY T0.StockCode, "
                    "T0.LinkCode, T0.Units, T2.QtyDecimal",
                    [&](sqlite3_stmt* s) { open += sqlite3_column_int64(s, 0); });
            // The + 2 is this order's own quantity, which the sum above cannot see because its
            // line is still waiting in batch. For the third order the sum is 4 and SalesOrder
            // becomes 6. It has to match the Quantity given to ORDDetails above.
            batch.push_back("UPDATE STKBalance SET [SalesOrder] = '" + std::to_string(open + 2) + "', " + stamp +
                            " WHERE CO = '01' AND Branch = '001' AND StockCode = '" + code + "' AND Wh = 'MAIN'");
            batch.push_back(fullInsert(db, "SVRTrig", {{"Status", "0"}, {"CO", "01"}, {"Branch", "001"},
                                                       {"TxTp", "BEEINA"}, {"StockCode", code}, {"Description1", "S"}}));
        }
        // The sums for later orders join ORDDetails to this header, so without it, or with a
        // status of 8 or more, this order's lines would not be counted.
        batch.push_back(fullInsert(db, "ORDHeader", {{"CO", "01"}, {"Branch", "001"}, {"TxTp", "DEBSOR"},
                                                     {"DocNo", docNo}, {"Account", "ACC1"}, {"Status", "0"},
                                                     {"DocOriginRef", number}, {"Reference", number}}));
        batch.push_back("UPDATE DEBMaster SET [BEESAccountId] = 'BEES-ACC1' WHERE CO = '01' AND Branch = '001' AND "
                        "Account = 'ACC1'");
        // One transaction per order: either all of its rows are stored or none.
        db.run("BEGIN");
        for (const std::string& sql : batch) db.run(sql);
        db.run("COMMIT");
        rows("SELECT * FROM DEBMstAddresses WHERE CO = '01' AND Branch = '001' AND Account = 'ACC1' AND BillingAddr = 'Y'");
    }
    return Timing::of(watch);
}

// For 250 orders it expects 250 headers, 1250 lines, 1250 triggers and a SalesOrder of 500 on
// ITEM1. That last figure shows that the open quantity grew from order to order instead of being
// overwritten with 2. The other items' stock is not checked.
void verifyImport(const fs::path& folder, long orders, const std::string& who) {
    RawDb db(folder / "store.db");
    long long headers = db.scalar("SELECT COUNT(*) FROM ORDHeader WHERE TxTp = 'DEBSOR'");
    long long lines = db.scalar("SELECT COUNT(*) FROM ORDDetails WHERE TxTp = 'DEBSOR'");
    long long triggers = db.scalar("SELECT COUNT(*) FROM SVRTrig WHERE TxTp = 'BEEINA'");
    long long open = db.scalar("SELECT SalesOrder FROM STKBalance WHERE StockCode = 'ITEM1'");
    if (headers != orders || lines != orders * BeesLinesPerOrder || triggers != orders * BeesLinesPerOrder ||
        open != orders * 2)
        fail(who + " import left " + std::to_string(headers) + " orders, " + std::to_string(lines) + " lines, " +
             std::to_string(triggers) + " triggers, sales order " + std::to_string(open));
}

void measureBeesImport(const fs::path& scratch, std::ostream& out) {
    // Collected here and written at the end, so that out gets the whole table or, if a run fails,
    // nothing.
    std::ostringstream table;
    table << "BEES order import, 5 lines per order, fake BEES on loopback (CPU seconds, best of each side)\n"
          << "orders  import  requests  rest    floor   rest/floor  median     spread  runs  reply KiB  "
             "peak beyond the reply KiB\n";
    for (long n : {250L, 1000L}) {
        std::cerr << "importing " << n << " BEES orders..." << std::endl;
        // templ is built once per size and only copied from; run is the folder the children work
        // in and change.
        const fs::path templ = scratch / ("bees-" + std::to_string(n)), run = scratch / "bees-run";
        buildBeesDatabases(templ, n);
        const Json orders = Json::parse(std::ifstream(templ / "orders.json"));
        // Deletes the last run's folder before copying, so each child starts with both counters at
        // 0, no orders and no leftover files.
        auto fresh = [&] {
            fs::remove_all(run);
            fs::create_directories(run);
            for (const char* file : {"common.db", "store.db", "orders.json"}) fs::copy_file(templ / file, run / file);
        };
        // The import's, its requests' and the floor's best are each taken on its own, so that a
        // slow spell over one run reaches no other figure; the rest is the best import less the
        // best requests. The repeats set the import less its requests against the floor, by the
        // rules of every other ratio (sides alternating, more while the ratio still moves);
        // rests[i] and floors[i] are repeat i's two runs, whose ratio gives the spread and the
        // median.
        Timing import, requests;
        std::vector<double> rests, floors;
        long reply = 0, beyond = 0;
        // At least 7 repeats for the small import and 3 for the large one, which takes longer.
        Repeats runs(n <= 250 ? 7 : 3);
        // Called with true for the server's side and false for the floor's. Both return a Timing,
        // and the server's is the import less its requests, so the two are compared on the same
        // work.
        runs.run([&](bool server) {
            fresh();
            if (!server) {
                Timing t;
                childFigures(runArgs("bees-floor", run, n), "bees floor import of " + std::to_string(n), t.cpu, t.wall);
                floors.push_back(t.cpu);
                return t;
            }
            testsupport::FakeBees::Options o;
            o.clientId = BeesClientId;
            o.clientSecret = BeesClientSecret;
            // Each server run needs a new fake: serverImport uses a fixed seed, so its trace ids
            // would come again, and a fake that had seen them would take the requests for repeats.
            testsupport::FakeBees fake(o);
            for (const auto& order : orders) fake.addOrder(order);
            ImportResult r;
            // The variables are filled in the order in which the child prints its figures, so the
            // two lists must be changed together.
            childFigures({"--run", "bees-server", run.string(), std::to_string(n), fake.baseUrl(), fake.caFile()},
                         "bees server import of " + std::to_string(n), r.total.cpu, r.total.wall, r.requests.cpu,
                         r.requests.wall, r.peakStartKiB, r.peakEndKiB, r.replyBytes);
            if (!fake.violations().empty()) fail("fake BEES: " + fake.violations().front());
            import.keepBest(r.total);
            requests.keepBest(r.requests);
            reply = r.replyBytes / 1024;
            // Keeps the largest growth of any run, where the times keep the best: a peak of 60000
            // KiB before the import and 72000 after it gives 12000.
            beyond = std::max(beyond, std::max(0L, r.peakEndKiB - r.peakStartKiB));
            const Timing rest{r.total.cpu - r.requests.cpu, r.total.wall - r.requests.wall};
            rests.push_back(rest.cpu);
            return rest;
        });
        fs::remove_all(run);
        fs::remove_all(templ);
        std::vector<double> ratios;
        // Needs a floor run for every server run, in the same order, which holds as long as each
        // repeat runs both sides.
        for (std::size_t i = 0; i < rests.size(); ++i) ratios.push_back(rests[i] / floors[i]);
        // Can differ from the rest of any single run: imports of 2.0 and 2.1 s with requests of
        // 0.8 and 0.7 s have rests of 1.2 and 1.4, but 2.0 - 0.7 = 1.3 is printed.
        const double rest = import.cpu - requests.cpu;
        char line[200];
        std::snprintf(line, sizeof line, "%6ld  %6.3f  %8.3f  %6.3f  %6.3f  %10.2f  %6.2f %10s  %4d  %9ld  %25ld\n", n,
                      import.cpu, requests.cpu, rest, runs.floor().cpu, rest / runs.floor().cpu, median(ratios),
                      runs.spread().c_str(), runs.count(), reply, beyond);
        table << line;
    }
    out << table.str() << std::flush;
}

}  // namespace bench
