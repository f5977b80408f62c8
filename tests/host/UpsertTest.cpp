#include <gtest/gtest.h>

#include <stdexcept>

#include "host/copy/Layouts.h"
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/Upsert.h"
#include "platform/db/Error.h"
#include "support/TestSupport.h"

using namespace host;
using namespace host::lay;
using testsupport::ServerFixture;

namespace {

// A small wide table: key of company and code, a kept-local cost, a status the store keeps
// unless head office archives the item, a stamp only an existing row gets, numbers of both kinds.
constexpr LayoutColumn ItemColumns[] = {T("CO"),   T("Code"),   T("Descr"), F("Cost"),
                                        T("Status"), I("Units"), F("Price")};
constexpr Layout Items{"Items", ItemColumns};

Upsert itemUpsert() {
    Upsert u(Items, {"CO", "Code"});
    u.keepLocal({"Cost"}).updateWhen("Status", [](const std::string& s) { return s == "D"; });
    u.append(col::fixed("Seen", "yes"), UpsertUse::UpdateOnly);
    return u;
}

const char* const ItemsTable =
    "CREATE TABLE Items (RecID INTEGER PRIMARY KEY AUTOINCREMENT, CO TEXT COLLATE TSQL, Code TEXT COLLATE TSQL,"
    " Descr TEXT COLLATE TSQL, Cost NUMERIC, Status TEXT COLLATE TSQL, Units INTEGER, Price NUMERIC,"
    " Seen TEXT COLLATE TSQL DEFAULT 'never')";

class UpsertBuilder : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto db : {f.headDb(), f.storeDb()}) testsupport::openRaw(db)->executeScript(ItemsTable);
        f.connect();
    }

    // Head office's rows, read as the handlers read them, upserted into the store in one batch.
    bool upsertAll(const Upsert& u) {
        db::Query rows;
        rows.open(f.S().gData.RemoteDB.get(), "SELECT * FROM Items ORDER BY RecID");
        sfg_ClearSQL(f.S());
        for (rows.first(); !rows.eof(); rows.next()) sfg_AddSQL(f.S(), u.sql(rows));
        return f.S().gData.vlx_ExecSQL(1);
    }

    std::string store(const std::string& sql) {
        std::string out;
        for (const auto& row : testsupport::select(f.storeDb(), sql).rows) {
            for (const auto& cell : row) out += (cell ? *cell : "NULL") + "|";
            out += "\n";
        }
        return out;
    }

    ServerFixture f;
};

}  // namespace

TEST_F(UpsertBuilder, AKeyDifferingInCaseAndTrailingBlanksUpdatesTheRowItNames) {
    testsupport::exec(f.headDb(), "INSERT INTO Items (CO, Code, Descr, Cost, Status, Units, Price) VALUES "
                                  "('01', 'ab-1', 'New name', 9.5, 'A', 12, 0.1)");
    testsupport::exec(f.storeDb(), "INSERT INTO Items (CO, Code, Descr, Cost, Status, Units, Price) VALUES "
                                   "('01 ', 'AB-1  ', 'Old name', 4.25, 'D', 6, 1)");
    ASSERT_TRUE(upsertAll(itemUpsert()));
    // One row: the name, units and price follow head office, the cost the store worked out
    // stays, and the archived status stays since head office does not archive the item.
    EXPECT_EQ(store("SELECT CO, Code, Descr, Cost, Status, Units, Price, Seen FROM Items"),
              "01 |AB-1  |New name|4.25|D|12|0.1|yes|\n");
}

TEST_F(UpsertBuilder, ANewRowTakesEveryColumnButTheUpdateOnlyOnes) {
    testsupport::exec(f.headDb(), "INSERT INTO Items (CO, Code, Descr, Cost, Status, Units, Price) VALUES "
                                  "('01', 'X', 'O''Neil', 1.0e-05, 'A', NULL, NULL), ('01', 'Y', NULL, 2, 'D', 3, 4)");
    ASSERT_TRUE(upsertAll(itemUpsert()));
    EXPECT_EQ(store("SELECT CO, Code, Descr, Cost, Status, Units, Price, Seen FROM Items ORDER BY Code"),
              "01|X|O'Neil|0.00001|A|0|0|never|\n01|Y||2|D|3|4|never|\n");
    // Run again: both rows exist now, and only an archiving status reaches the store.
    testsupport::exec(f.headDb(), "UPDATE Items SET Status = 'N', Cost = 7");
    ASSERT_TRUE(upsertAll(itemUpsert()));
    EXPECT_EQ(store("SELECT Code, Cost, Status, Seen FROM Items ORDER BY Code"), "X|0.00001|A|yes|\nY|2|D|yes|\n");
}

TEST(Upsert, StatementShapes) {
    Upsert u(Items, {"CO", "Code"});
    u.fix("CO", "01").fix("Code", "K'1").fix("Descr", "d").fix("Cost", "1").fix("Status", "A");
    u.fix("Units", "2").fix("Price", "3").updateJust({"Descr"});
    EXPECT_EQ(u.sql(),
              "IF EXISTS ( SELECT [RecID] FROM Items WITH (NOLOCK) WHERE [CO] = '01'   AND [Code] = 'K''1' ) "
              "UPDATE Items SET [Descr] = 'd' WHERE [CO] = '01'   AND [Code] = 'K''1' "
              "ELSE INSERT INTO Items ( [CO], [Code], [Descr], [Cost], [Status], [Units], [Price] ) "
              "VALUES ( '01','K''1','d','1','A','2','3')");
    // Every column key or kept: an existing row is left as it is.
    u.keepLocal({"Descr"});
    EXPECT_NE(u.sql().find("UPDATE Items SET [CO] = [CO] WHERE"), std::string::npos) << u.sql();
    EXPECT_EQ(u.insertSql().rfind("INSERT INTO Items ( [CO], ", 0), 0u);
}

TEST(Upsert, MistakesInTheDefinitionOrTheRowAreRefused) {
    EXPECT_THROW(Upsert(Items, {}), std::logic_error);
    EXPECT_THROW(Upsert(Items, {"CO", "Cde"}), std::logic_error);
    Upsert u(Items, {"CO", "Code"});
    EXPECT_THROW(u.keepLocal({"Costs"}), std::logic_error);
    EXPECT_THROW(u.updateJust({"Descr", "Nope"}), std::logic_error);
    EXPECT_THROW(u.sql(), db::Error);  // no row for the columns that are not fixed

    db::Query narrow;
    auto raw = testsupport::openRaw(":memory:");
    narrow.open(*raw, "SELECT '01' AS CO, 'A' AS Code, 'x' AS Descr, 'not a number' AS Cost, '' AS Status,"
                      " 1 AS Units, 2 AS Price");
    EXPECT_THROW(u.sql(narrow), db::Error);  // a cost that is no number
    narrow.open(*raw, "SELECT '01' AS CO, 'A' AS Code");
    EXPECT_THROW(u.sql(narrow), db::Error);  // the row lacks columns
}

TEST(Upsert, EachColumnIsReadFromTheFirstRowColumnOfItsNameWhateverTheOrder) {
    // One upsert over rows of several shapes in turn, as a handler meets them: its columns are
    // found afresh for each shape.
    const struct {
        const char* select;
        const char* values;
    } cases[] = {
        {"SELECT 7 AS RecID, '01' AS CO, 'A' AS Code, 'd' AS Descr, 1.5 AS Cost, 'S' AS Status, 2 AS Units, 3 AS Price",
         "'01','A','d','1.5','S','2','3'"},
        {"SELECT 3 AS price, 2 AS units, 'x' AS Extra, 'S' AS status, 1.5 AS cost, 'd' AS descr, 'A' AS code, '01' AS co",
         "'01','A','d','1.5','S','2','3'"},
        {"SELECT '01' AS CO, 'A' AS Code, 'first' AS Descr, 1.5 AS Cost, 'second' AS DESCR, 'S' AS Status, 2 AS Units,"
         " 3 AS Price",
         "'01','A','first','1.5','S','2','3'"},
        {"SELECT 'first' AS descr, '01' AS CO, 'A' AS Code, 'second' AS Descr, 1.5 AS Cost, 'S' AS Status, 2 AS Units,"
         " 3 AS Price",
         "'01','A','first','1.5','S','2','3'"},
    };
    Upsert u(Items, {"CO", "Code"});
    auto raw = testsupport::openRaw(":memory:");
    for (const auto& c : cases) {
        db::Query row;
        row.open(*raw, c.select);
        EXPECT_EQ(u.insertSql(row), std::string("INSERT INTO Items ( [CO], [Code], [Descr], [Cost], [Status], [Units], "
                                                "[Price] ) VALUES ( ") + c.values + ")")
            << c.select;
    }
}
