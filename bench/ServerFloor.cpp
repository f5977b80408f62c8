/*
 * Supplies what the benchmarks share: servers connected to the benchmark databases, and the means
 * to replay a server's SQL on a raw SQLite handle. The server's own builders and translator
 * produce the replayed statements, so the floor runs the same SQL text without the server's
 * overhead. floorReplacement joins the two: it collects the statements through a connected server,
 * lets that server go, and then times them alone.
 */
#include "ServerFloor.h"

#include <sqlite3.h>

#include <optional>

#include "app/RegisterHandlers.h"
#include "host/copy/ChunkedTransfer.h"
#include "host/copy/PagedRead.h"
#include "host/login/LoginCompany.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Clock.h"

namespace bench {

namespace fs = std::filesystem;

// The lighter of the two servers: store and head office are connected, but there is no common
// database, fixed clock, handler registration or login. The caller owns the result.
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

// The order matters: the three databases are connected and the service company and branch set
// before Login_Company runs. A failure at any step ends in fail with the server's last error text.
std::unique_ptr<host::Server> loggedInServer(const fs::path& folder, std::shared_ptr<host::View> view,
                                             const http::HttpOptions& http, std::uint64_t seed) {
    fs::create_directories(folder / "prog" / "SQL");
    fs::create_directories(folder / "c");
    host::ServerSetup setup;
    setup.clock = std::make_shared<os::FixedClock>(os::LocalDateTime{2026, 3, 14, 10, 30, 0, 0});
    setup.view = std::move(view);
    setup.seed = seed;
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

// Meant for a single statement, as it returns the first step's SQL and ignores further ones. at(0)
// throws if the translation yields no step.
std::string translated(const std::string& sql) {
    return db::tsql::translateBatch(sql, [] { return std::string(); }).at(0).sql;
}

// Takes the list by value because it appends a terminator to each statement before batchText joins
// them.
std::vector<db::tsql::Step> translatedBatch(std::vector<std::string> statements) {
    for (auto& s : statements) s += " ;";
    return db::tsql::translateBatch(host::batchText(statements), [] { return std::string(); });
}

// Asks for every column as text, even where nobody uses it, so the values are really fetched and
// converted; stepping alone would leave much of a row's reading cost out.
void readAll(RawDb& db, const std::string& sql, const std::function<void(sqlite3_stmt*)>& onRow) {
    db.each(sql, [&](sqlite3_stmt* s) {
        for (int c = 0, n = sqlite3_column_count(s); c < n; ++c) sqlite3_column_text(s, c);
        if (onRow) onRow(s);
    });
}

// An IfExists condition is tested when its turn comes, so it sees the changes of the steps before
// it. The chosen branch may hold further conditions, hence the recursion.
void runSteps(RawDb& db, const std::vector<db::tsql::Step>& steps) {
    for (const auto& step : steps) {
        if (step.kind == db::tsql::Step::Kind::Sql) db.run(step.sql);
        else if (step.kind == db::tsql::Step::Kind::IfExists) runSteps(db, db.hasRow(step.sql) ? step.whenTrue : step.whenFalse);
        else fail("a procedure call in a benchmarked batch");
    }
}

// Replays the replacement of one table's rows in two phases. The first, untimed, reads the source
// and prepares the SQL; the second runs it. The first phase changes no rows, so the timed one
// starts from the same data.
Timing floorReplacement(const fs::path& folder, const host::ReplaceTable& table, host::Direction direction) {
    const bool upload = direction == host::Direction::Upload;
    std::vector<std::string> inserts, pages;
    {
        auto view = std::make_shared<QuietView>();
        auto S = connectedServer(folder, view);
        db::Connection& source = upload ? S->gData.Vorlane.get() : S->gData.RemoteDB.get();
        // The transfer's reads: the key's RecIDs, ten pages' worth a read, then each page by them.
        db::Query keys, page;
        std::optional<long long> after;
        host::InsertBuilder insert(table);
        while (true) {
            std::string keySql = host::PagedRead::keySql(table.sourceName(), table.where, 10000, after);
            keys.open(source, keySql);
            pages.push_back(translated(keySql));
            // An empty key read still stays in pages, since a transfer makes it too: exactly
            // 10,000 rows give a full first read and an empty second one, while 9,999 stop after
            // the first.
            if (keys.recordCount() == 0) break;
            std::vector<long long> ids;
            for (keys.first(); !keys.eof(); keys.next()) ids.push_back(keys.fieldAt(0).asInteger());
            after = ids.back();
            // Cuts the ids into slices of 1,000, the last one possibly shorter; 2,500 ids give
            // slices of 1,000, 1,000 and 500.
            for (std::size_t at = 0; at < ids.size(); at += 1000) {
                std::vector<long long> slice(ids.begin() + at, ids.begin() + std::min(ids.size(), at + 1000));
                std::string sql = host::PagedRead::rowSql(table.sourceName(), "*", slice);
                page.open(source, sql);
                pages.push_back(translated(sql));
                for (page.first(); !page.eof(); page.next()) inserts.push_back(translated(insert.sql(page)));
            }
            if (ids.size() < 10000) break;
        }
    }
    RawDb store(folder / "store.db");
    RawDb head(folder / "head.db");
    RawDb& from = upload ? store : head;
    RawDb& to = upload ? head : store;
    Stopwatch watch;
    from.scalar(translated("SELECT COUNT(*) AS RowCnt FROM " + table.sourceName() + " WITH (NOLOCK) " + table.where));
    // The delete and the inserts share one transaction on the target, so the old rows are not gone
    // before the new ones are in.
    to.run("BEGIN IMMEDIATE");
    to.run(translated(host::replaceDeleteSql(table)));
    std::size_t sent = 0;
    for (const std::string& page : pages) {
        readAll(from, page);
        // Every slice has its own read in pages, so there are enough rounds to send all inserts at
        // 1,000 a round: 2,500 rows give one key read and three row reads, four rounds in total.
        for (std::size_t i = 0; i < 1000 && sent < inserts.size(); ++i) to.run(inserts[sent++]);
    }
    to.run("COMMIT");
    return Timing::of(watch);
}

}  // namespace bench
