#include "ServerFloor.h"

#include <sqlite3.h>

#include "host/SqlBatch.h"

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
