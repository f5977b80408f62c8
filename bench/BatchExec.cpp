/*
 * Times the replacement of one price list's rows in two ways: as T-SQL lines through the server's
 * vlx_ExecSQL, and as statements translated beforehand and run straight on SQLite.
 * buildBatchDatabase has to come first, since both runs open its store.db. serverBatch and
 * floorBatch take their lines from batchLines, so both do the same work, and verifyBatch checks
 * what is left in the table. That check proves a run's work only if the old rows were there before
 * it: after one good batch, a second that did nothing would pass too.
 */
#include "BatchExec.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ServerFloor.h"
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "platform/db/TsqlTranslator.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// A price list row as the stock downloads write them: codes, two descriptions with quotes in
// them, numbers quoted as text, the creation stamp. About 450 characters per INSERT line.
const char* const PriceTable = R"(
CREATE TABLE BenchPrice (
  RecID        INTEGER PRIMARY KEY AUTOINCREMENT,
  CO           TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Branch       TEXT COLLATE TSQL NOT NULL DEFAULT '',
  PriceCode    TEXT COLLATE TSQL NOT NULL DEFAULT '',
  StockCode    TEXT COLLATE TSQL NOT NULL DEFAULT '',
  LinkCode     TEXT COLLATE TSQL DEFAULT '',
  Description1 TEXT COLLATE TSQL DEFAULT '',
  Description2 TEXT COLLATE TSQL DEFAULT '',
  UOM          TEXT COLLATE TSQL DEFAULT '',
  PackSize     NUMERIC DEFAULT 0,
  SellPrice1   NUMERIC DEFAULT 0,
  SellPrice2   NUMERIC DEFAULT 0,
  SellPrice3   NUMERIC DEFAULT 0,
  SellPrice4   NUMERIC DEFAULT 0,
  CostPrice    NUMERIC DEFAULT 0,
  VATCode      TEXT COLLATE TSQL DEFAULT '',
  StartDate    TEXT COLLATE TSQL DEFAULT '',
  EndDate      TEXT COLLATE TSQL DEFAULT '',
  Barcode      TEXT COLLATE TSQL DEFAULT '',
  SupplierCode TEXT COLLATE TSQL DEFAULT '',
  CreateDate   TEXT COLLATE TSQL DEFAULT '',
  CreateTime   TEXT COLLATE TSQL DEFAULT '',
  CreateUser   TEXT COLLATE TSQL DEFAULT '',
  CreateMacID  TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX BenchPrice_Key ON BenchPrice (CO, Branch, PriceCode, StockCode);
)";

// T-SQL and SQLite both accept names in brackets, so one condition serves the DELETE, which is
// translated, and the COUNT in verifyBatch, which is not.
const char* const Key = "[CO] = '01' AND [Branch] = '001' AND [PriceCode] = 'RETAIL'";

std::string deleteLine() { return std::string("DELETE FROM [dbo].[BenchPrice] WHERE ") + Key; }

// The text depends on i and generation alone, so every call for a row gives the same line. Row 1
// has the codes ST0000001 and L000001, the barcode 6000000007919 and the prices 11.37, 14.38,
// 17.39 and 20.40. Only Description2 carries the generation, which is how verifyBatch tells new
// rows from old.
std::string insertLine(long i, const std::string& generation) {
    char code[32], link[32], bar[32], money[4][32];
    std::snprintf(code, sizeof code, "ST%07ld", i);
    std::snprintf(link, sizeof link, "L%06ld", i);
    std::snprintf(bar, sizeof bar, "600%010ld", i * 7919 % 10000000000L);
    // The whole part starts again every 900 rows: row 9999 gets 10 + 99 and 369963 % 100, so its
    // first price is 109.63.
    for (int k = 0; k < 4; ++k) std::snprintf(money[k], sizeof money[k], "%ld.%02ld", 10 + i % 900 + k * 3, (i * 37 + k) % 100);
    using host::quoted;
    return "INSERT INTO [dbo].[BenchPrice] ([CO], [Branch], [PriceCode], [StockCode], [LinkCode], [Description1], "
           "[Description2], [UOM], [PackSize], [SellPrice1], [SellPrice2], [SellPrice3], [SellPrice4], [CostPrice], "
           "[VATCode], [StartDate], [EndDate], [Barcode], [SupplierCode], [CreateDate], [CreateTime], [CreateUser], "
           "[CreateMacID]) VALUES ('01', '001', 'RETAIL', " +
           quoted(code) + ", " + quoted(link) + ", " + quoted("Kid's 12'' bike 'Turbo' no. " + std::to_string(i)) +
           ", " + quoted("O'Neill outdoor range, " + generation + " price list") + ", 'EACH', " + quoted("1") + ", " +
           quoted(money[0]) + ", " + quoted(money[1]) + ", " + quoted(money[2]) + ", " + quoted(money[3]) + ", " +
           quoted("7.25") + ", 'S', '2026/03/14', '2026/12/31', " + quoted(bar) + ", 'SUP''001', '2026/03/14', " +
           "'10:30:00', 'Kelvaro', 'BENCHPC')";
}

std::vector<std::string> batchLines() {
    std::vector<std::string> lines;
    lines.reserve(BatchRows + 1);
    // The DELETE must stay first: after the INSERTs it would remove the new rows as well, since
    // they have the same key.
    lines.push_back(deleteLine());
    for (long i = 0; i < BatchRows; ++i) lines.push_back(insertLine(i, "new"));
    return lines;
}

}  // namespace

void buildBatchDatabase(const fs::path& folder) {
    fs::create_directories(folder);
    createDatabase(folder / "store.db", "company");
    RawDb db(folder / "store.db");
    db.script(PriceTable);
    // One transaction for all the inserts; otherwise SQLite would commit each of the 20000 on its
    // own.
    db.run("BEGIN");
    // The key's old rows, and the rows of another price list that the DELETE must leave.
    for (long i = 0; i < BatchRows; ++i) {
        std::string line = insertLine(i, "old");
        // insertLine writes T-SQL, so the line is translated before RawDb runs it. at(0) throws if
        // the translation gives no statement.
        db.run(db::tsql::translateBatch(line, [] { return std::string(); }).at(0).sql);
        std::string other = line;
        // The first 'RETAIL' in the line is the PriceCode value, and the 8 counts its two quotes.
        // Nothing else changes, so PriceCode alone keeps these rows out of the DELETE's reach.
        other.replace(other.find("'RETAIL'"), 8, "'PROMO'");
        db.run(db::tsql::translateBatch(other, [] { return std::string(); }).at(0).sql);
    }
    db.run("COMMIT");
}

Timing serverBatch(const fs::path& folder) {
    fs::create_directories(folder / "prog" / "SQL");
    auto view = std::make_shared<QuietView>();
    host::ServerSetup setup;
    setup.view = view;
    setup.seed = 1;
    setup.programFolder = (folder / "prog").string() + "/";
    setup.driveRoot = folder.string();
    host::Server S(setup);
    if (!S.gData.ConnectDB_VLX("SQLITE", folder.string(), "store.db", "", ""))
        fail("store database: " + S.LastErrorText);
    std::vector<std::string> lines = batchLines();

    // Connecting and composing the lines are done by now, so neither is timed.
    Stopwatch watch;
    host::sfg_AddSQL(S, lines[0], "NEW");
    for (std::size_t i = 1; i < lines.size(); ++i) host::sfg_AddSQL(S, lines[i]);
    bool ok = S.gData.vlx_ExecSQL(1);
    Timing t = Timing::of(watch);
    if (!ok) fail("server batch failed: " + view->error);
    return t;
}

Timing floorBatch(const fs::path& folder) {
    std::vector<std::string> lines = batchLines();
    for (auto& line : lines) line += " ;";
    // Translation happens before the watch starts, as does opening the database, so the floor
    // holds only the running of the statements.
    std::vector<db::tsql::Step> steps = db::tsql::translateBatch(host::batchText(lines), [] { return std::string(); });
    std::vector<std::string> statements;
    for (auto& step : steps) statements.push_back(std::move(step.sql));
    RawDb db(folder / "store.db");

    Stopwatch watch;
    // IMMEDIATE takes the write lock here instead of at the first write.
    db.run("BEGIN IMMEDIATE");
    for (const std::string& sql : statements) db.run(sql);
    db.run("COMMIT");
    return Timing::of(watch);
}

// A good batch leaves 10000 new rows and 20000 in all. Had the DELETE missed the old rows there
// would be 30000; had it taken the PROMO rows too, 10000. The descriptions are compared as well,
// so a row whose quotes were lost or doubled on the way does not count as new.
void verifyBatch(const fs::path& folder, const char* who) {
    RawDb db(folder / "store.db");
    long long fresh = db.scalar(std::string("SELECT COUNT(*) FROM BenchPrice WHERE ") + Key +
                                " AND Description2 = 'O''Neill outdoor range, new price list'"
                                " AND Description1 LIKE 'Kid''s 12'''' bike ''Turbo'' no. %'");
    long long all = db.scalar("SELECT COUNT(*) FROM BenchPrice");
    if (fresh != BatchRows || all != 2 * BatchRows)
        fail(std::string(who) + " batch left " + std::to_string(fresh) + " new rows of " + std::to_string(all));
}

}  // namespace bench
