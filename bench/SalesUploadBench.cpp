#include "SalesUploadBench.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "StockDrain.h"
#include "app/RegisterHandlers.h"
#include "host/LoginCompany.h"
#include "host/Server.h"
#include "host/SysTOLMControl.h"
#include "platform/os/Clock.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

constexpr long HeadOfficeDocuments = 100000;

class SalesView : public host::View {
public:
    void appendLog(const std::string& line) override {
        if (line.find("NO Local Triggers to Process") != std::string::npos) drained = true;
        if (line.rfind("!", 0) == 0 && firstError.empty() && !drained) firstError = line;
    }
    void showSystemError(const host::SystemErrorReport& report) override {
        if (firstError.empty()) firstError = report.xErrorNo + report.xMessage;
    }
    void showMessage(const std::string&) override {}
    bool drained = false;
    std::string firstError;
};

void addDocument(RawDb& db, const std::string& docNo, int lines, int serials) {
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
        for (long i = 0; i < HeadOfficeDocuments; ++i) addDocument(head, "H" + std::to_string(i), 0, 0);
        head.run("COMMIT");
    }
    RawDb store(folder / "store.db");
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
        store.run("INSERT INTO SVRTrig (Status, CO, Branch, TxTp, Account, DocNo, CreateDate, CreateTime) VALUES "
                  "('0', '01', '001', 'POSASL', 'D100', " + literal(docNo) + ", '2026/03/14', '09:00:00')");
    }
    store.run("COMMIT");
}

StockResult serverSales(const fs::path& folder, long n, bool trace) {
    fs::create_directories(folder / "prog" / "SQL");
    fs::create_directories(folder / "c");
    auto view = std::make_shared<SalesView>();
    host::ServerSetup setup;
    setup.clock = std::make_shared<os::FixedClock>(os::LocalDateTime{2026, 3, 14, 10, 30, 0, 0});
    setup.view = view;
    setup.seed = 4242;
    setup.programFolder = (folder / "prog").string() + "/";
    setup.driveRoot = (folder / "c").string();
    setup.registerHandlers = app::registerAllHandlers;
    host::Server S(setup);
    S.MachineID = "BENCHPC";
    S.ProgramUser = "ZODERO";
    S.Config.CommonConnector = "SQLITE";
    S.Config.CommonHost = folder.string();
    S.Config.CommonDBName = "common.db";
    if (!S.cData.ConnectDB_Common()) fail("common database: " + S.LastErrorText);
    if (!S.gData.ConnectDB_VLX("SQLITE", folder.string(), "store.db", "", "")) fail("store: " + S.LastErrorText);
    if (!S.gData.ConnectDB_Remote("SQLITE", folder.string(), "head.db", "", "")) fail("head: " + S.LastErrorText);
    S.ServiceCO = "01";
    S.ServiceBranch = "001";
    if (!host::Login_Company(S, "01", "001")) fail("login: " + S.LastErrorText);
    std::shared_ptr<void> tracing;
    if (trace) tracing = traceServer(S, folder / "trace.bin");

    StockResult r;
    r.peakStartKiB = peakRssKiB();
    Stopwatch watch;
    long cycles = 0;
    while (!view->drained) {
        host::Process_Local_Triggers(S);
        if (!view->firstError.empty()) fail("sales drain: " + view->firstError);
        if (++cycles > n / 200 + 3) fail("sales drain does not end");
    }
    r.time = Timing::of(watch);
    r.peakEndKiB = peakRssKiB();
    return r;
}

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

StockResult child(const std::string& who, const fs::path& folder, long n) {
    std::string exe = fs::read_symlink("/proc/self/exe").string();
    std::string command = "'" + exe + "' --run " + who + " '" + folder.string() + "' " + std::to_string(n);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) fail("cannot start " + command);
    StockResult r;
    int got = std::fscanf(pipe, "%lf %lf %ld %ld %ld", &r.time.cpu, &r.time.wall, &r.statements, &r.peakStartKiB,
                          &r.peakEndKiB);
    int status = ::pclose(pipe);
    if (got != 5 || status != 0) fail(who + " of " + std::to_string(n) + " failed");
    return r;
}


}  // namespace

int runSalesChild(const std::string& who, const fs::path& folder, long n) {
    StockResult r = who == "sales-floor" ? floorStockDrain(folder, folder / "trace.bin")
                                         : serverSales(folder, n, who == "sales-trace");
    verifySales(folder, n, who);
    std::printf("%.6f %.6f %ld %ld %ld\n", r.time.cpu, r.time.wall, r.statements, r.peakStartKiB, r.peakEndKiB);
    return 0;
}

void measureSales(const fs::path& scratch, std::ostream& out) {
    struct Row {
        long n;
        StockResult server, floor;
    };
    std::vector<Row> rows;
    for (long n : {1000L, 10000L}) {
        fs::path templ = scratch / ("sales-" + std::to_string(n)), run = scratch / "sales-run",
                 trace = scratch / "sales-trace.bin";
        buildSalesDatabases(templ, n);
        auto fresh = [&] {
            fs::remove_all(run);
            fs::create_directories(run);
            for (const char* db : {"common.db", "head.db", "store.db"}) fs::copy_file(templ / db, run / db);
        };
        fresh();
        child("sales-trace", run, n);
        fs::rename(run / "trace.bin", trace);
        Row row{n, {}, {}};
        for (int i = 0; i < 2; ++i)
            for (int side = 0; side < 2; ++side) {
                bool server = (side == 0) == (i % 2 == 0);
                fresh();
                if (!server) fs::copy_file(trace, run / "trace.bin");
                StockResult r = child(server ? "sales-server" : "sales-floor", run, n);
                StockResult& best = server ? row.server : row.floor;
                best.time.keepBest(r.time);
                best.peakEndKiB = std::max(best.peakEndKiB, r.peakEndKiB);
            }
        rows.push_back(row);
        fs::remove_all(templ);
        fs::remove_all(run);
        fs::remove(trace);
    }
    out << "\nSales document upload (\"POSASL\": 5 lines, 2 serials, ordinary debtor) beside "
        << HeadOfficeDocuments << " documents at head office, the store pass against its statements replayed\n";
    out << "  documents   server s   floor s  ratio  (<= 1.5)  wall ratio  server ms/doc  server peak RSS MiB\n";
    for (const Row& r : rows) {
        double ratio = r.server.time.cpu / r.floor.time.cpu;
        char line[256];
        std::snprintf(line, sizeof line, "  %9ld %10s %9s %6s %9s %11s %14s %20s\n", r.n,
                      figure(r.server.time.cpu, 2).c_str(), figure(r.floor.time.cpu, 2).c_str(),
                      figure(ratio, 2).c_str(), ratio <= 1.5 ? "met" : "MISSED",
                      figure(r.server.time.wall / r.floor.time.wall, 2).c_str(),
                      figure(1000.0 * r.server.time.cpu / r.n, 3).c_str(),
                      figure(r.server.peakEndKiB / 1024.0, 1).c_str());
        out << line;
    }
}

}  // namespace bench
