#include "ServerFloor.h"

#include <sqlite3.h>

#include "app/RegisterHandlers.h"
#include "host/LoginCompany.h"
#include "host/SqlBatch.h"
#include "platform/os/Clock.h"

namespace bench {

namespace fs = std::filesystem;

std::unique_ptr<host::Server> connectedServer(const fs::path& folder, std::shared_ptr<QuietView> view) {
    fs::create_directories(folder / "prog" / "SQL");
    host::ServerSetup setup;
    setup.view = std::move(view);
    setup.seed = 1;
    setup.programFolder = (folder / "prog").string() + "/";
    setup.driveRoot = folder.string();
    auto S = std::make_unique<host::Server>(setup);
    S->ProgramUser = "ZODERO";
    S->MachineID = "BENCHPC";
    if (!S->gData.ConnectDB_VLX("SQLITE", folder.string(), "store.db", "", "")) fail("store: " + S->LastErrorText);
    if (!S->gData.ConnectDB_Remote("SQLITE", folder.string(), "head.db", "", ""))
        fail("head office: " + S->LastErrorText);
    return S;
}

std::unique_ptr<host::Server> loggedInServer(const fs::path& folder, std::shared_ptr<host::View> view,
                                             const http::HttpOptions& http) {
    fs::create_directories(folder / "prog" / "SQL");
    fs::create_directories(folder / "c");
    host::ServerSetup setup;
    setup.clock = std::make_shared<os::FixedClock>(os::LocalDateTime{2026, 3, 14, 10, 30, 0, 0});
    setup.view = std::move(view);
    setup.seed = 4242;
    setup.programFolder = (folder / "prog").string() + "/";
    setup.driveRoot = (folder / "c").string();
    setup.registerHandlers = app::registerAllHandlers;
    setup.http = http;
    auto S = std::make_unique<host::Server>(setup);
    S->MachineID = "BENCHPC";
    S->ProgramUser = "ZODERO";
    S->Config.CommonConnector = "SQLITE";
    S->Config.CommonHost = folder.string();
    S->Config.CommonDBName = "common.db";
    if (!S->cData.ConnectDB_Common()) fail("common database: " + S->LastErrorText);
    if (!S->gData.ConnectDB_VLX("SQLITE", folder.string(), "store.db", "", "")) fail("store: " + S->LastErrorText);
    if (!S->gData.ConnectDB_Remote("SQLITE", folder.string(), "head.db", "", "")) fail("head: " + S->LastErrorText);
    S->ServiceCO = "01";
    S->ServiceBranch = "001";
    if (!host::Login_Company(*S, "01", "001")) fail("login: " + S->LastErrorText);
    return S;
}

std::string translated(const std::string& sql) {
    return db::tsql::translateBatch(sql, [] { return std::string(); }).at(0).sql;
}

std::vector<db::tsql::Step> translatedBatch(std::vector<std::string> statements) {
    for (auto& s : statements) s += " ;";
    return db::tsql::translateBatch(host::batchText(statements), [] { return std::string(); });
}

void readAll(RawDb& db, const std::string& sql, const std::function<void(sqlite3_stmt*)>& onRow) {
    db.each(sql, [&](sqlite3_stmt* s) {
        for (int c = 0, n = sqlite3_column_count(s); c < n; ++c) sqlite3_column_text(s, c);
        if (onRow) onRow(s);
    });
}

void runSteps(RawDb& db, const std::vector<db::tsql::Step>& steps) {
    for (const auto& step : steps) {
        if (step.kind == db::tsql::Step::Kind::Sql) db.run(step.sql);
        else if (step.kind == db::tsql::Step::Kind::IfExists) runSteps(db, db.hasRow(step.sql) ? step.whenTrue : step.whenFalse);
        else fail("a procedure call in a benchmarked batch");
    }
}

}  // namespace bench
