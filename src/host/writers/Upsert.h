#pragma once
// Update-or-insert of one row as one statement:
//   IF EXISTS ( SELECT [RecID] FROM T WITH (NOLOCK) WHERE <key> ) UPDATE T SET ... WHERE <key>
//   ELSE INSERT INTO T ( ... ) VALUES ( ... )
// built from column definitions of the same kinds and quoting as a replacement (host/copy/ReplaceRows.h).
// The key compares under the database's own rules, so on SQL Server (and under the embedded
// collation) a key that differs only in letter case or trailing blanks finds the row.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host/copy/Layouts.h"
#include "host/copy/ReplaceRows.h"
#include "platform/db/Query.h"

namespace host {

// What an upsert does with one column.
enum class UpsertUse {
    Key,         // names the row: written by the INSERT, compared by the test and the UPDATE
    Both,        // written by the INSERT and set by the UPDATE
    InsertOnly,  // kept local: a new row takes it, a row already there keeps its own value
    UpdateOnly,  // set on a row already there; a new row gets the table's default
};

struct UpsertColumn {
    ReplaceColumn column;
    UpsertUse use = UpsertUse::Both;
    // When set, the UPDATE sets the column only when the value as read (before quoting) passes;
    // otherwise the row keeps its own. The INSERT always writes it.
    std::function<bool(const std::string&)> updateIf;
};

class Upsert {
public:
    // Every column of the layout in its order: the named ones the key, the others Both.
    Upsert(const Layout& layout, std::initializer_list<std::string_view> key);
    Upsert(std::string table, std::vector<ReplaceColumn> columns, std::initializer_list<std::string_view> key);

    // Each of these throws std::logic_error for a name the upsert does not have, so that a
    // misspelt column cannot quietly overwrite what the store keeps.
    Upsert& keepLocal(std::initializer_list<std::string_view> names);
    Upsert& updateOnly(std::initializer_list<std::string_view> names);
    // The UPDATE sets these alone; every other column that is not the key is kept local.
    Upsert& updateJust(std::initializer_list<std::string_view> names);
    // The handler's own value instead of the row's (the trigger's company, a new stamp).
    Upsert& fix(std::string_view name, std::string value);
    // Every column that value: a row of constants, whose columns are then fixed by name where
    // they differ.
    Upsert& fixAll(const std::string& value);
    Upsert& updateWhen(std::string_view name, std::function<bool(const std::string&)> test);
    // A column beyond the layout, written after the others.
    Upsert& append(ReplaceColumn column, UpsertUse use = UpsertUse::Both);

    // The statement for the current record of the row; fixed columns need no row, and the
    // row-less forms need every column fixed. Throws db::Error for a column the row lacks
    // or a value that is not of its kind, before anything is built.
    std::string sql(const db::Query& row) const;
    std::string sql() const;
    // The INSERT alone (every column but the update-only ones), for rows known to be new.
    std::string insertSql(const db::Query& row) const;
    std::string insertSql() const;
    // The UPDATE alone, of a row found by other means than the key (its RecID): the columns
    // the update sets, under `where` (" WHERE [RecID] = '12'").
    std::string updateSql(const db::Query& row, std::string_view where) const;

    const std::string& table() const { return table_; }
    const std::vector<UpsertColumn>& columns() const { return columns_; }

private:
    UpsertColumn& column(std::string_view name);
    // Finds where each column stands in seenColumns_ (index_).
    void locate() const;
    // The quoted value of every column, and the read text of the conditional ones.
    void values(const db::Query* row, std::vector<std::string>& quotedValues, std::vector<std::string>& raw) const;
    std::string build(const db::Query* row, bool withUpdate) const;
    // The SET list of the update; the key condition goes into `where`.
    std::string assignments(const std::vector<std::string>& quotedValues, const std::vector<std::string>& raw,
                            std::string& where) const;

    std::string table_;
    std::vector<UpsertColumn> columns_;
    // Where each column stands in the last result set seen, found once per result layout:
    // a 198-column row looked up by name per value would cost more than the statement, and an
    // upsert is built afresh for every trigger, so the finding itself must be cheap too.
    mutable std::vector<std::string> seenColumns_;
    mutable std::vector<int> index_;
};

}  // namespace host
