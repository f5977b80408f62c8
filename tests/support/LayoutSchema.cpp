#include "support/LayoutSchema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/SqliteConnection.h"
#include "platform/os/Format.h"
#include "support/TestSupport.h"

namespace testsupport {

std::string affinityOf(const std::string& declaredType) {
    std::string t = os::upper(declaredType);
    auto has = [&](const char* word) { return t.find(word) != std::string::npos; };
    if (has("INT")) return "INTEGER";
    if (has("CHAR") || has("CLOB") || has("TEXT")) return "TEXT";
    if (t.empty() || has("BLOB")) return "BLOB";
    if (has("REAL") || has("FLOA") || has("DOUB")) return "REAL";
    return "NUMERIC";
}

void expectLayoutInSchema(const std::filesystem::path& database, const host::Layout& layout) {
    auto connection = openRaw(database);
    std::string table(layout.table);
    for (const host::LayoutColumn& c : layout.columns) {
        std::string name(c.name);
        const char* type = nullptr;
        const char* collation = nullptr;
        int notNull = 0, primaryKey = 0, autoIncrement = 0;
        if (sqlite3_table_column_metadata(connection->handle(), "main", table.c_str(), name.c_str(), &type,
                                          &collation, &notNull, &primaryKey, &autoIncrement) != SQLITE_OK) {
            ADD_FAILURE() << table << "." << name << " is not in schema/";
            continue;
        }
        std::string a = affinityOf(type ? type : "");
        switch (c.kind) {
            case host::ColumnKind::Text:
                EXPECT_EQ(a, "TEXT") << table << "." << name;
                // Keys and look-ups compare as SQL Server does only under the server's collation.
                EXPECT_STREQ(collation, "TSQL") << table << "." << name;
                break;
            case host::ColumnKind::Integer: EXPECT_EQ(a, "INTEGER") << table << "." << name; break;
            case host::ColumnKind::Number:
                EXPECT_TRUE(a == "NUMERIC" || a == "REAL") << table << "." << name << " is " << a;
                break;
            case host::ColumnKind::Flag:
                EXPECT_TRUE(a == "INTEGER" || a == "NUMERIC") << table << "." << name << " is " << a;
                break;
        }
    }
}

namespace {

// The table's columns in the database, its identity column aside: the database numbers the
// rows, no statement writes RecID.
std::vector<std::string> tableColumns(db::SqliteConnection& connection, const std::string& table) {
    std::vector<std::string> out;
    sqlite3_stmt* statement = nullptr;
    std::string sql = "SELECT name, pk FROM pragma_table_info('" + table + "')";
    if (sqlite3_prepare_v2(connection.handle(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(connection.handle());
        return out;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (sqlite3_column_int(statement, 1) != 0 && os::equalsNoCase(name, "RecID")) continue;
        out.push_back(name);
    }
    sqlite3_finalize(statement);
    return out;
}

bool named(std::span<const std::string_view> names, std::string_view name) {
    for (std::string_view n : names)
        if (os::equalsNoCase(n, name)) return true;
    return false;
}

// Every column of the table is written or left out by name, and only one of the two.
void expectEveryColumnDecided(const std::filesystem::path& database, const host::Layout& layout) {
    auto connection = openRaw(database);
    const std::string table(layout.table);
    const std::vector<std::string> columns = tableColumns(*connection, table);
    ASSERT_FALSE(columns.empty()) << table << " is not in schema/";
    for (const std::string& column : columns) {
        const bool written = layout.find(column) != nullptr, leftOut = named(layout.leftOut, column);
        EXPECT_TRUE(written || leftOut) << table << "." << column << " is neither written nor named as left out";
        EXPECT_FALSE(written && leftOut) << table << "." << column << " is written and named as left out";
    }
    for (std::string_view name : layout.leftOut) {
        bool inTable = false;
        for (const std::string& column : columns) inTable = inTable || os::equalsNoCase(column, name);
        EXPECT_TRUE(inTable) << table << "." << name << " is left out but not a column of the table";
    }
}

}  // namespace

void expectLayoutsInSchema(std::span<const host::Layout* const> layouts) {
    TempDir dir;
    auto db = dir.path() / "company.db";
    createDatabase(db, "company");
    for (const host::Layout* layout : layouts) {
        // Two statements may write one table; the count of columns tells them apart.
        SCOPED_TRACE(std::string(layout->table) + ", " + std::to_string(layout->size()) + " columns written");
        expectLayoutInSchema(db, *layout);
        expectEveryColumnDecided(db, *layout);
        std::set<std::string> names;
        for (const auto& c : layout->columns) EXPECT_TRUE(names.insert(os::upper(c.name)).second) << c.name;
    }
}

}  // namespace testsupport
