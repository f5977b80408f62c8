/*
 * Builds the SQL text that writes one row whether or not it is already there; running it is left
 * to the caller. The constructors and the chained setters decide how each column is used and where
 * its value comes from. Rendering then starts in values(), which makes one quoted text per column,
 * after which assignments() writes the UPDATE's part and build() the INSERT and the statement
 * around both. Rendering from a row also refreshes the cached column positions, so the const
 * methods that take a row change shared state and must not run on one upsert from two threads at
 * once.
 */
#include "host/writers/Upsert.h"

#include <algorithm>
#include <stdexcept>

#include "platform/db/Error.h"
#include "platform/os/Format.h"

namespace host {

namespace {
// Stands in for the source field of a fixed column, which has none. It lives at namespace scope so
// that the pointer handed to db::Field stays valid.
const db::Cell NoCell;

void bracket(std::string& out, const std::string& name) {
    out += '[';
    out += name;
    out += ']';
}
}  // namespace

Upsert::Upsert(const Layout& layout, std::initializer_list<std::string_view> key)
    : Upsert(std::string(layout.table), replaceColumns(layout), key) {}

// The columns have to be in place before the key is marked, because the key names are resolved
// through column(), which throws for an unknown one.
Upsert::Upsert(std::string table, std::vector<ReplaceColumn> columns, std::initializer_list<std::string_view> key)
    : table_(std::move(table)) {
    columns_.reserve(columns.size());
    for (ReplaceColumn& c : columns) columns_.push_back({std::move(c), UpsertUse::Both, {}});
    // Without a key the condition would be empty: the test would find any row at all and the
    // UPDATE would set every row of the table.
    if (key.size() == 0) throw std::logic_error("Upsert of " + table_ + " without a key");
    for (std::string_view name : key) column(name).use = UpsertUse::Key;
}

// The reference points into columns_, so it must not be kept across an append(), which can move
// the elements.
UpsertColumn& Upsert::column(std::string_view name) {
    for (UpsertColumn& c : columns_)
        if (os::equalsNoCase(c.column.name, name)) return c;
    throw std::logic_error("Upsert of " + table_ + ": no column " + std::string(name));
}

Upsert& Upsert::keepLocal(std::initializer_list<std::string_view> names) {
    // The former use is overwritten whatever it was. A key column must not be named here, as it
    // would drop out of the condition.
    for (std::string_view name : names) column(name).use = UpsertUse::InsertOnly;
    return *this;
}

Upsert& Upsert::updateOnly(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) column(name).use = UpsertUse::UpdateOnly;
    return *this;
}

Upsert& Upsert::updateJust(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) column(name);  // every name must exist
    // Earlier choices are overwritten. With the key CO and the columns A, B and C, naming B makes
    // B Both and turns A and C into InsertOnly, even if A was UpdateOnly before.
    for (UpsertColumn& c : columns_) {
        // A key named in the list is accepted but stays the key.
        if (c.use == UpsertUse::Key) continue;
        bool named = false;
        for (std::string_view name : names) named = named || os::equalsNoCase(c.column.name, name);
        c.use = named ? UpsertUse::Both : UpsertUse::InsertOnly;
    }
    return *this;
}

Upsert& Upsert::fix(std::string_view name, std::string value) {
    column(name).column.fixed = std::move(value);
    return *this;
}

Upsert& Upsert::fixAll(const std::string& value) {
    // Key columns are included and earlier fixed values replaced, so this has to come before the
    // fix() calls that differ from it.
    for (UpsertColumn& c : columns_) c.column.fixed = value;
    return *this;
}

Upsert& Upsert::updateWhen(std::string_view name, std::function<bool(const std::string&)> test) {
    column(name).updateIf = std::move(test);
    return *this;
}

Upsert& Upsert::append(ReplaceColumn c, UpsertUse use) {
    columns_.push_back({std::move(c), use, {}});
    seenColumns_.clear();  // the positions must be found again
    return *this;
}

void Upsert::locate() const {
    // A result read with SELECT * holds the columns in the layout's order, a few more between
    // them (RecID): each column is looked for from where the one before it was found. A result
    // column walked past is remembered, and looked at first, so that a column stands where a
    // search by name from the start finds it (the upsert's own names are distinct).
    index_.assign(columns_.size(), -1);
    std::vector<std::size_t> passed;  // in their order
    std::size_t next = 0;
    // For the columns A, B, C and the result A, RecID, C, B: A is found at 0; B walks past 1 and 2
    // and is found at 3; C is then taken from the remembered positions, at 2.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // A fixed column keeps -1, which values() never looks at.
        if (columns_[i].column.fixed) continue;
        const std::string& name = columns_[i].column.sourceName();
        auto earlier = std::find_if(passed.begin(), passed.end(),
                                    [&](std::size_t at) { return os::equalsNoCase(seenColumns_[at], name); });
        if (earlier != passed.end()) {
            index_[i] = static_cast<int>(*earlier);
            passed.erase(earlier);
            continue;
        }
        while (next < seenColumns_.size() && !os::equalsNoCase(seenColumns_[next], name)) passed.push_back(next++);
        // A name found nowhere has moved next to the end and keeps -1. The columns after it can
        // still be found among the passed ones, and values() reports the missing one.
        if (next < seenColumns_.size()) index_[i] = static_cast<int>(next++);
    }
}

void Upsert::values(const db::Query* row, std::vector<std::string>& quotedValues,
                    std::vector<std::string>& raw) const {
    // The list is empty before the first row and after append(), so it differs from any result
    // that has columns and the search runs.
    if (row && row->result().columns != seenColumns_) {
        seenColumns_ = row->result().columns;
        locate();
    }
    // Both vectors run parallel to columns_: entry i belongs to column i, whatever its use.
    quotedValues.resize(columns_.size());
    raw.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const UpsertColumn& c = columns_[i];
        if (c.column.fixed) {
            quotedValues[i] = replaceValue(c.column, db::Field(&NoCell));
            // Only a column with a test needs its unquoted text; for the others raw stays empty.
            if (c.updateIf) raw[i] = *c.column.fixed;
            continue;
        }
        if (!row) throw db::Error("Upsert of " + table_ + ": no row for column '" + c.column.name + "'");
        if (index_[i] < 0) throw db::Error("Field '" + c.column.sourceName() + "' not found");
        db::Field field = row->fieldAt(static_cast<std::size_t>(index_[i]));
        quotedValues[i] = replaceValue(c.column, field);
        if (c.updateIf) raw[i] = field.asString();
    }
}

std::string Upsert::assignments(const std::vector<std::string>& v, const std::vector<std::string>& raw,
                                std::string& where) const {
    std::string set;
    std::size_t size = 0;
    // The 6 covers what surrounds a name and its value: two brackets, the three characters of " =
    // " and a comma.
    for (std::size_t i = 0; i < columns_.size(); ++i) size += v[i].size() + columns_[i].column.name.size() + 6;
    set.reserve(size);
    const std::string* firstKey = nullptr;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const UpsertColumn& c = columns_[i];
        // The condition is appended to `where`, which must come in empty so that the first key
        // writes WHERE and the later ones AND.
        if (c.use == UpsertUse::Key) {
            where += where.empty() ? " WHERE " : "   AND ";
            bracket(where, c.column.name);
            where += " = ";
            where += v[i];
            if (!firstKey) firstKey = &c.column.name;
            continue;
        }
        if (c.use == UpsertUse::InsertOnly) continue;
        if (c.updateIf && !c.updateIf(raw[i])) continue;
        if (!set.empty()) set += ',';
        bracket(set, c.column.name);
        set += " = ";
        set += v[i];
    }
    // Nothing to set (every column key or kept): the row stays as it is. SQL Server has no
    // empty SET, and a key set to its own column changes nothing.
    if (set.empty()) {
        // firstKey is set only if some column is still a Key, which this fallback relies on.
        bracket(set, *firstKey);
        set += " = ";
        bracket(set, *firstKey);
    }
    return set;
}

std::string Upsert::build(const db::Query* row, bool withUpdate) const {
    std::vector<std::string> v, raw;
    values(row, v, raw);
    // Appended piece by piece: a 198-column row makes several hundred pieces per statement.
    std::size_t size = 0;
    for (const std::string& x : v) size += x.size() + 1;

    std::string names, inserted;
    names.reserve(columns_.size() * 16);
    inserted.reserve(size);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // Names and values are skipped together, so the two lists stay in step.
        if (columns_[i].use == UpsertUse::UpdateOnly) continue;
        if (!names.empty()) {
            names += ", ";
            inserted += ',';
        }
        bracket(names, columns_[i].column.name);
        inserted += v[i];
    }
    std::string insert;
    insert.reserve(names.size() + inserted.size() + table_.size() + 32);
    insert += "INSERT INTO ";
    insert += table_;
    insert += " ( ";
    insert += names;
    insert += " ) VALUES ( ";
    insert += inserted;
    insert += ')';
    if (!withUpdate) return insert;

    std::string where;
    const std::string set = assignments(v, raw, where);
    std::string sql;
    // The condition is counted twice because both the test and the UPDATE carry it; the table name
    // comes twice more beside the one already in the INSERT.
    sql.reserve(insert.size() + set.size() + 2 * where.size() + table_.size() * 2 + 80);
    sql += "IF EXISTS ( SELECT [RecID] FROM ";
    sql += table_;
    sql += " WITH (NOLOCK)";
    sql += where;
    sql += " ) UPDATE ";
    sql += table_;
    sql += " SET ";
    sql += set;
    sql += where;
    sql += " ELSE ";
    sql += insert;
    return sql;
}

std::string Upsert::sql(const db::Query& row) const { return build(&row, true); }
std::string Upsert::sql() const { return build(nullptr, true); }
std::string Upsert::insertSql(const db::Query& row) const { return build(&row, false); }
std::string Upsert::insertSql() const { return build(nullptr, false); }

std::string Upsert::updateSql(const db::Query& row, std::string_view where) const {
    std::vector<std::string> v, raw;
    values(&row, v, raw);
    std::string keyWhere;
    // The key condition is collected but not used, since the caller's `where` picks the row. That
    // text is appended as it stands, so it must bring its leading blank, and an empty one would
    // update the whole table.
    std::string sql = "UPDATE " + table_ + " SET " + assignments(v, raw, keyWhere);
    sql += where;
    return sql;
}

}  // namespace host
