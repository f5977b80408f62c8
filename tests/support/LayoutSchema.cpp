/*
 * Checks statement layouts against the tables schema/ builds by asking a live SQLite database
 * about them. For a list of layouts, one company database is built in a temporary folder and each
 * layout is checked in both directions: its columns are looked up in the table, then the table's
 * columns are looked up in the layout. Mismatches become gtest failures rather than exceptions, so
 * one run can show several of them across the layouts.
 */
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
#include "support/TableRows.h"
#include "support/TestSupport.h"

namespace testsupport {

std::string affinityOf(const std::string& declaredType) {
    std::string t = os::upper(declaredType);
    auto has = [&](const char* word) { return t.find(word) != std::string::npos; };
    // The order decides, because the first match wins: "POINT TEXT" holds both words and gives
    // INTEGER. "VARCHAR(20)" gives TEXT, while "DECIMAL(18,4)" and "BIT" match no word and fall
    // through to NUMERIC.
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
        // The call fails for a missing table as well as for a missing column. The type and
        // collation texts belong to SQLite and last only until a later call into it, so both are
        // used up before the loop goes round.
        if (sqlite3_table_column_metadata(connection->handle(), "main", table.c_str(), name.c_str(), &type,
                                          &collation, &notNull, &primaryKey, &autoIncrement) != SQLITE_OK) {
            ADD_FAILURE() << table << "." << name << " is not in schema/";
            continue;
        }
        // A column declared without a type gives null here, which becomes BLOB and so fails the
        // check of each kind below.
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

bool named(std::span<const std::string_view> names, std::string_view name) {
    for (std::string_view n : names)
        if (os::equalsNoCase(n, name)) return true;
    return false;
}

// Every column of the table is written or left out by name, and only one of the two.
void expectEveryColumnDecided(const std::filesystem::path& database, const host::Layout& layout) {
    const std::string table(layout.table);
    // The database numbers the rows: no statement writes RecID, so the readers leave it out.
    std::vector<std::string> columns;
    for (const auto& [name, type] : columnsOf(database, table)) columns.push_back(name);
    // A table that does not exist gives an empty list, not an error. The assertion returns from
    // this function only, so the caller still goes on to the next layout.
    ASSERT_FALSE(columns.empty()) << table << " is not in schema/";
    for (const std::string& column : columns) {
        const bool written = layout.find(column) != nullptr, leftOut = named(layout.leftOut, column);
        EXPECT_TRUE(written || leftOut) << table << "." << column << " is neither written nor named as left out";
        EXPECT_FALSE(written && leftOut) << table << "." << column << " is written and named as left out";
    }
    const std::vector<std::string_view> inTable(columns.begin(), columns.end());
    for (std::string_view name : layout.leftOut)
        EXPECT_TRUE(named(inTable, name)) << table << "." << name << " is left out but not a column of the table";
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
        // Upper case makes "Name" and "NAME" the same entry, as they are one column to SQL.
        for (const auto& c : layout->columns) EXPECT_TRUE(names.insert(os::upper(c.name)).second) << c.name;
    }
}

}  // namespace testsupport
