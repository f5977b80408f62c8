#include "BeesPushBench.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>

#include "support/FakeBees.h"

#include "BenchSupport.h"
#include "ServerFloor.h"
#include "StockDrain.h"
#include "bees/BeesAPI.h"
#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"

namespace bench {

namespace fs = std::filesystem;

namespace {


// What the payload itself costs at the push's peak: its tree, and its text twice (the text
// the relay keeps and the request body that carries it). The write-back afterwards holds a few
// copies of the text but no tree, about as much. What a push holds beyond that is what the
// benchmark watches grow or not.
constexpr int PayloadCopies = 2;

std::string n2(long i) { return std::to_string(i); }

// Items ITEM<i> of branch 001 in warehouses MAIN and BACK; every tenth a kit of the three
// items before it, one in two of the others with a link code of its own.
void seedItems(RawDb& db, long n, bool kits) {
    for (long i = 0; i < n; ++i) {
        const std::string code = "ITEM" + n2(i);
        const bool kit = kits && i % 10 == 9;
        db.run("INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, StockType, Status, IsEnabled, BeverageItem, "
               "Description1, ContainerID, PalletQuantity, LastCostExcl, AvgCostExcl, VATCode) VALUES ('01', '001', " +
               literal(code) + ", " + literal(kit || i % 2 ? "" : "L" + n2(i)) + ", " + literal(kit ? "K" : "S") +
               ", 'A', 'Y', 'Y', 'An item''s name', 'C" + n2(i % 3) + "', 80, 10, 11, 'S')");
        for (const char* wh : {"MAIN", "BACK"})
            db.run("INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, Wh, OnHand, SalesOrder, Laybye) VALUES "
                   "('01', '001', " + literal(code) + ", '', '" + wh + "', " + n2(100 + i % 50) + ".5, 3, 1)");
        if (kit)
            for (long c = i - 9; c < i - 6; ++c)
                db.run("INSERT INTO STKKitMaster (CO, Branch, StockCode, KitStockCode, KitQty, KitUnits, KitFixedCost) "
                       "VALUES ('01', '001', " + literal(code) + ", 'ITEM" + n2(c) + "', 2, 1, 'N')");
    }
}

void seedInventory(RawDb& db, long n) { seedItems(db, n, true); }
void seedAssortment(RawDb& db, long n) { seedItems(db, n, false); }

// One price list over every item, each price above its cost.
void seedPrices(RawDb& db, long n) {
    seedItems(db, n, false);
    for (long i = 0; i < n; ++i)
        db.run("INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode, Excl, Incl) VALUES ('01', '001', "
               "'ITEM" + n2(i) + "', " + literal(i % 2 ? "" : "L" + n2(i)) + ", 'L1', 12.5, 14.38)");
    db.run("INSERT INTO SysPrices (CO, PriceCode) VALUES ('01', 'L1')");
    for (int c = 0; c < 3; ++c)
        db.run("INSERT INTO STKUOMContainer (CO, ContainerID, UnitOfMeasurement) VALUES ('01', 'C" + n2(c) + "', 'ml')");
}

// Debtors D<i>, BEES debtors all, with every field the account object reads, a billing and a
// delivery address, a MAIN contact; every tenth one blocked with a reason.
void seedAccounts(RawDb& db, long n) {
    for (int k = 0; k < 5; ++k) {
        const std::string s = n2(k);
        db.run("INSERT INTO DEBRegion (CO, Region, Description) VALUES ('01', 'R" + s + "', 'Region " + s + "')");
        db.run("INSERT INTO DEBRoute (CO, Route, Description) VALUES ('01', 'RT" + s + "', 'Route " + s + "')");
        db.run("INSERT INTO DEBCategory1 (CO, Category1, Description) VALUES ('01', 'C" + s + "', 'Segment " + s + "')");
        db.run("INSERT INTO DEBCategory2 (CO, Category2, Description) VALUES ('01', 'S" + s + "', 'Sub " + s + "')");
        db.run("INSERT INTO DEBCityMst (CO, CityCode, CityName, PostalCode, ProvCode) VALUES ('01', 'CT" + s +
               "', 'City " + s + "', '200" + s + "', 'GP')");
    }
    db.run("INSERT INTO DEBProvinceMst (CO, ProvCode, Description) VALUES ('01', 'GP', 'Gauteng')");
    db.run("INSERT INTO SYSCodeMaster (CO, CodeType, Code, Description) VALUES ('01', 'DEBRSN', 'R9', 'Overdue')");
    for (long i = 0; i < n; ++i) {
        const std::string account = "D" + n2(i), k = n2(i % 5);
        db.run("INSERT INTO DEBMaster (CO, Branch, Account, Name, TradeName, CreateDate, CreateTime, LicenseNo, Channel, "
               "Email, Telephone, DefBranch, Region, Route, DeliveryScheduleId, HasEmptiesLoan, Interest, CustOrderNo, "
               "LicenseExpDate, LicenseDescription, LicenseType, Contact, PayMthd, TermFromValue, PickupAllowed, "
               "PriceCat, CostPlus, Category, Status, ReasonCode, Category2, VATNumber, BEESInd) VALUES ('01', '001', " +
               literal(account) + ", 'Tavern " + n2(i) + " Ltd', 'The Tavern''s " + n2(i) + "', '2025/01/02', "
               "'03:04:05', 'L-" + n2(i) + "', 'BAR', 'd" + n2(i) + "@example.com', '011 555 " + n2(i) + "', '001', "
               "'R" + k + "', 'RT" + k + "', 'S1', 'Y', 'N', 'Y', '2026/05/01', 'On-con', 'T1', 'Ann Van Der Berg', "
               "'Cheque', 30, 'Y', 'A', " + (i % 2 ? "12.5" : "0") + ", 'C" + k + "', " + (i % 10 == 9 ? "'C'" : "'O'") +
               ", 'R9', 'S" + k + "', 'VAT" + n2(i) + "', 'Y')");
        db.run("INSERT INTO DEBMstAddresses (CO, Branch, Account, BillingAddr, ShippingAddr, Address1, CityCode, "
               "Latitude, Longitude) VALUES ('01', '001', " + literal(account) + ", 'Y', 'N', '" + n2(i) +
               " Main Rd', 'CT" + k + "', '-26.2', '28.0'), ('01', '001', " + literal(account) + ", 'N', 'Y', '" +
               n2(i) + " Depot St', 'CT" + n2((i + 1) % 5) + "', '-26.3', '28.1')");
        db.run("INSERT INTO DEBContacts (CO, Branch, Account, Title, Name, Email, Cellphone) VALUES ('01', '001', " +
               literal(account) + ", 'MAIN', 'Rep " + k + "', 'rep" + k + "@example.com', '082 000 " + k + "')");
    }
}

// Debtors A<i> with a credit limit, terms from statement or invoice, and three open amounts of
// different ages for the balance-due procedure.
void seedCredits(RawDb& db, long n) {
    for (long i = 0; i < n; ++i) {
        const std::string account = literal(std::string("A").append(n2(i)));
        db.run("INSERT INTO DEBMaster (CO, Branch, Account, Status, TermFrom, TermFromValue, TermFromType, CreditLimit, "
               "TempCRLimit, TempCRLimitDate, Balance, BEESInd) VALUES ('01', '001', " + account + ", 'O', " +
               (i % 2 ? "'S'" : "'I'") + ", 30, 'D', 1000, " + (i % 3 ? "0" : "250") + ", '2026/12/31', " +
               n2(400 + i % 900) + ".25, 'Y')");
        db.run("INSERT INTO DEBBalanceDue (CO, Branch, Account, DocNo, AgeDays, Amount) VALUES ('01', '001', " + account +
               ", 'I1', 10, 100), ('01', '001', " + account + ", 'I2', 40, " + (i % 4 ? "0" : "50") + "), ('01', '001', " +
               account + ", 'I3', 70, 25.5)");
    }
}

struct Push {
    const char* name;   // for --run and the table
    const char* code;   // the trigger row's transaction type
    const char* title;  // the table's line
    const char* rows;   // what one row of N is
    std::vector<long> sizes;
    void (*seed)(RawDb&, long);
    bees::RelayOp operation;  // the one relay request the push makes
    const char* text1;        // the trigger row's Text1
    long ratioFrom = 0;       // the smallest N the ratio is a target at
};

const std::vector<Push>& pushes() {
    static const std::vector<Push> all = {
        {"inventory", "BEEINA", "BEEINA, one in ten a kit of 3", "items", {1000, 10000}, seedInventory,
         bees::RelayOp::CreateInventory, ""},
        {"accounts", "BEEACA", "BEEACA, 2 addresses, a contact", "debtors", {1000, 10000}, seedAccounts,
         bees::RelayOp::CreateAccount, ""},
        {"credits", "BEECRD", "BEECRD, one EXEC a debtor", "debtors", {1000, 10000}, seedCredits,
         bees::RelayOp::CreateCredits, ""},
        // 1,000 items only for the growth: a read of 1,000 short rows costs less than the two
        // requests' TLS, so the ratio is a target at 10,000.
        {"assortment", "BEEPIA", "BEEPIA", "items", {1000, 10000}, seedAssortment, bees::RelayOp::CreateProdAssortIncl,
         "", 10000},
        {"prices", "BEEPRA", "BEEPRA, one list", "items", {5000}, seedPrices, bees::RelayOp::CreatePrice,
         "PRICE_LIST"},
    };
    return all;
}

const Push& pushNamed(const std::string& name) {
    for (const Push& p : pushes())
        if (name == p.name) return p;
    fail("no BEES push named " + name);
}

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void buildPushDatabases(const fs::path& folder, const Push& push, long n) {
    fs::create_directories(folder);
    createDatabase(folder / "common.db", "common");
    createDatabase(folder / "head.db", "company");
    createDatabase(folder / "store.db", "company");
    RawDb db(folder / "store.db");
    db.run("BEGIN");
    push.seed(db, n);
    db.run("INSERT INTO SysCompany (CO, COName) VALUES ('01', 'Bench Trading')");
    db.run("INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01', '001', 'Bench Store')");
    db.run("INSERT INTO SVRTrig (Status, CO, Branch, TxTp, Text1, CreateDate, CreateTime) VALUES ('0', '01', '001', " +
           literal(push.code) + ", " + literal(push.text1) + ", '2026/03/14', '09:00:00')");
    db.run("COMMIT");
}

// The row's outcome, on either side: the floor replays the server's write-back too.
void verifyPush(const fs::path& folder, const Push& push, const std::string& who) {
    RawDb db(folder / "store.db");
    std::string status, message;
    db.each("SELECT Status, ReturnMsg FROM SVRTrig WHERE TxTp = " + literal(push.code), [&](sqlite3_stmt* s) {
        status = columnText(s, 0);
        message = columnText(s, 1);
    });
    if (status != "9" || message.rfind("Processed Successfully. Trace #Id:", 0) != 0)
        fail(who + " " + push.code + " ended \"" + status + "\" " + message.substr(0, 300));
}

struct ServerRun {
    Timing total, requests;
    long peakConnectedKiB = 0, peakStartKiB = 0, peakEndKiB = 0, payloadBytes = 0;
};

ServerRun serverPush(const fs::path& folder, const Push& push, const std::string& baseUrl, const std::string& caFile,
                     bool trace) {
    auto view = std::make_shared<QuietView>();
    http::HttpOptions https;
    https.caFile = caFile;
    // Every run's requests go to the same fake: trace ids of its own, from the clock.
    std::unique_ptr<host::Server> server = loggedInServer(folder, view, https, 0);
    host::Server& S = *server;
    S.SHSTK = S.SHDEB = S.SHCRD = "001";
    S.CompanyParams[3] = "L";
    host::ParamArray& sys = S.ModuleParams["SYS"];
    sys[199] = baseUrl;
    sys[200] = BeesClientId;
    sys[201] = BeesClientSecret;
    sys[202] = "ZA";
    std::shared_ptr<void> tracing;
    if (trace) tracing = traceServer(S, folder / "trace.bin");

    // A running server has made requests before: the first one of a process pays for setting
    // up the HTTPS library and paging its code in, which is no push's cost. One token, untimed.
    {
        bees::TBeesAPI warm(S);
        bees::applyCompanySettings(S, warm);
        if (!warm.GenerateToken()) fail("warm-up token: " + warm.LastErrorMessage());
    }
    ServerRun r;
    r.peakConnectedKiB = peakRssKiB();
    {
        // What holding the payload costs, made and released just before the push, so that the
        // push's peak beyond it is what the rows cost. The traced run has no payload yet.
        const std::string text = fileText(folder / "payload.json");
        if (!text.empty()) {
            std::vector<std::string> copies(PayloadCopies - 1, text);  // and text itself
            bees::Json tree = bees::Json::parse(text);
            r.payloadBytes = static_cast<long>(text.size());
        }
        r.peakStartKiB = peakRssKiB();
    }
    Stopwatch watch;
    host::Process_Local_Triggers(S);
    r.total = Timing::of(watch);
    r.peakEndKiB = peakRssKiB();
    tracing.reset();
    if (!view->error.empty()) fail(std::string(push.code) + ": " + view->error);

    // The same two requests alone: a token and the relay of the same payload.
    const std::string text = fileText(folder / "payload.json");
    if (!text.empty()) {
        bees::Json payload = bees::Json::parse(text);
        Stopwatch requests;
        bees::TBeesAPI api(S);
        bees::applyCompanySettings(S, api);
        if (!api.GenerateToken() || !api.Relay(push.operation, payload))
            fail("request replay: " + api.LastErrorMessage());
        r.requests = Timing::of(requests);
    }
    return r;
}

struct Figures {
    const Push* push = nullptr;
    long n = 0;
    Repeats runs{0};
    Timing requests;
    long payloadBytes = 0, beyondKiB = 0, floorBeyondKiB = 0, requestsMade = 0;
};

Figures measure(const fs::path& scratch, const Push& push, long n) {
    fs::path templ = scratch / ("bees-push-" + std::string(push.name) + "-" + n2(n));
    fs::path run = scratch / "bees-push-run";
    buildPushDatabases(templ, push, n);
    auto fresh = [&] {
        fs::remove_all(run);
        fs::create_directories(run);
        for (const auto& entry : fs::directory_iterator(templ)) fs::copy_file(entry.path(), run / entry.path().filename());
    };
    testsupport::FakeBees::Options o;
    o.clientId = BeesClientId;
    o.clientSecret = BeesClientSecret;
    o.folder = scratch / "bees-push-fake";
    fs::create_directories(o.folder);
    testsupport::FakeBees fake(o);
    // --run bees-push <push> <side> <folder> <n> [<base url> <CA file>]
    auto args = [&](const char* side) {
        std::vector<std::string> a = {"--run", "bees-push", push.name, side, run.string(), n2(n)};
        if (std::string(side) != "floor") a.insert(a.end(), {fake.baseUrl(), fake.caFile()});
        return a;
    };
    auto serverRun = [&](const char* side) {
        ServerRun r;
        childFigures(args(side), std::string("BEES push ") + push.name + " " + side + " of " + n2(n), r.total.cpu,
                     r.total.wall, r.requests.cpu, r.requests.wall, r.peakConnectedKiB, r.peakStartKiB, r.peakEndKiB,
                     r.payloadBytes);
        return r;
    };

    // The traced run: what the push sends and what it runs, once.
    fresh();
    serverRun("trace");
    verifyPush(run, push, "traced server");
    Figures f;
    f.push = &push;
    f.n = n;
    f.requestsMade = static_cast<long>(fake.requests().size()) - 1;  // less the warm-up token
    auto relays = fake.requestsTo(testsupport::BeesEndpoint::Relay);
    if (relays.size() != 1) fail(std::string(push.code) + " made " + n2(static_cast<long>(relays.size())) + " relay requests");
    std::ofstream(templ / "payload.json", std::ios::binary) << relays.front().payload;
    fs::rename(run / "trace.bin", templ / "trace.bin");

    f.runs = Repeats(n <= 1000 ? 7 : 5);
    f.runs.run([&](bool server) {
        fresh();
        if (server) {
            ServerRun r = serverRun("server");
            f.requests.keepBest(r.requests);
            f.payloadBytes = r.payloadBytes;
            f.beyondKiB = std::max(f.beyondKiB, r.peakEndKiB - r.peakStartKiB);
            return r.total;
        }
        Timing t;
        long statements = 0, start = 0, end = 0;
        childFigures(args("floor"), std::string("BEES push ") + push.name + " floor of " + n2(n), t.cpu, t.wall,
                     statements, start, end);
        f.floorBeyondKiB = std::max(f.floorBeyondKiB, end - start);
        return t;
    });
    if (!fake.violations().empty()) fail("fake BEES: " + fake.violations().front());
    fs::remove_all(templ);
    fs::remove_all(run);
    return f;
}

}  // namespace

int runBeesPushChild(const std::vector<std::string>& args) {
    // --run bees-push <push> <side> <folder> <n> [<base url> <CA file>]
    if (args.size() < 6) fail("bees-push needs a push, a side, a folder and a size");
    const Push& push = pushNamed(args[2]);
    const std::string& side = args[3];
    const fs::path folder = args[4];
    if (side == "prepare") {
        buildPushDatabases(folder, push, std::stol(args[5]));
        return 0;
    }
    if (side == "floor") {
        StockResult r = floorStockDrain(folder, folder / "trace.bin", true);
        verifyPush(folder, push, "floor");
        std::printf("%.6f %.6f %ld %ld %ld\n", r.time.cpu, r.time.wall, r.statements, r.peakStartKiB, r.peakEndKiB);
        return 0;
    }
    if (args.size() != 8) fail("a server run of bees-push needs the fake's address and CA file");
    ServerRun r = serverPush(folder, push, args[6], args[7], side == "trace");
    verifyPush(folder, push, "server");
    std::printf("%.6f %.6f %.6f %.6f %ld %ld %ld %ld\n", r.total.cpu, r.total.wall, r.requests.cpu, r.requests.wall,
                r.peakConnectedKiB, r.peakStartKiB, r.peakEndKiB, r.payloadBytes);
    return 0;
}

void measureBeesPushes(const fs::path& scratch, std::ostream& out) {
    std::vector<Figures> all;
    for (const Push& push : pushes())
        for (long n : push.sizes) {
            std::cerr << "pushing " << n << " " << push.rows << " with " << push.code << "..." << std::endl;
            all.push_back(measure(scratch, push, n));
        }
    out << "\nBEES bulk pushes: one trigger row through the store pass to the fake BEES server on loopback, against\n"
           "the statements that pass ran replayed on bare SQLite (CPU seconds, best of 7 at 1,000 rows, else of 5;\n"
           "a floor under 0.1 s more often, see runs)\n";
    out << "  push                               N  server s  requests s  floor s  ratio (<= 2)     spread  runs"
           "  rest/floor  wall ratio  us/row  payload KiB  peak beyond payload KiB\n";
    for (const Figures& f : all) {
        const Timing &server = f.runs.server(), &floor = f.runs.floor();
        const double ratio = f.runs.ratio();
        char line[400];
        std::snprintf(line, sizeof line, "  %-31s %6ld %9s %11s %8s %6s %6s %10s %5d %11s %11s %7s %12ld %24ld\n",
                      f.push->title, f.n, figure(server.cpu, 3).c_str(), figure(f.requests.cpu, 3).c_str(),
                      figure(floor.cpu, 3).c_str(), figure(ratio, 2).c_str(),
                      f.n < f.push->ratioFrom ? "-" : ratio <= 2 ? "met" : "MISSED", f.runs.spread().c_str(),
                      f.runs.count(), figure((server.cpu - f.requests.cpu) / floor.cpu, 2).c_str(),
                      figure(f.runs.wallRatio(), 2).c_str(), figure(1e6 * server.cpu / f.n, 1).c_str(),
                      f.payloadBytes / 1024, f.beyondKiB);
        out << line;
    }
    for (const Push& push : pushes()) {
        const Figures *small = nullptr, *large = nullptr;
        for (const Figures& f : all)
            if (f.push == &push) {
                if (!small) small = &f;
                large = &f;
            }
        if (!small) continue;
        if (small == large) {
            out << "  " << push.code << " over " << small->n << " " << push.rows << ": " << small->requestsMade
                << " requests (a token and one " << bees::relayOperation(push.operation).verb << ": 2) "
                << (small->requestsMade == 2 ? "met" : "MISSED") << "\n";
            continue;
        }
        const double growth = (large->runs.server().cpu / large->n) / (small->runs.server().cpu / small->n);
        // SQLite holds copies of the payload too, as it parses and writes the row's write-back;
        // the floor, which holds nothing else, shows how those (and its page cache) grow.
        const long grown = large->beyondKiB - small->beyondKiB;
        const long sqlite = large->floorBeyondKiB - small->floorBeyondKiB;
        const long own = grown - sqlite;
        auto kib = [](long v) { return (v >= 0 ? "+" : "") + std::to_string(v) + " KiB"; };
        out << "  " << push.code << " from " << small->n << " to " << large->n << " " << push.rows
            << ": per-row time x " << figure(growth, 2) << " (<= 1.5) " << (growth <= 1.5 ? "met" : "MISSED") << "\n"
            << "  " << push.code << " peak beyond the payload " << kib(grown) << ", bare SQLite's for the same statements " << kib(sqlite)
            << ": the push's own " << kib(own) << ", " << figure(1024.0 * own / (large->n - small->n), 0)
            << " bytes a row (flat: within 2 MiB) " << (own <= 2048 ? "met" : "MISSED") << "\n";
    }
    out << std::flush;
}

}  // namespace bench
