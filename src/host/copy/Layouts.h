#pragma once
// Wide tables as data. The stock master has 201 columns, the global master 200, the daily
// costs 192, the creditor master 113: a statement that names them by hand loses or shifts a
// column sooner or later. A layout lists a table's columns once, in the order its INSERT
// writes them, each with the kind it is read and written as; SELECT lists, INSERTs and
// upserts (host/writers/Upsert.h) are built from it, and a test holds every layout against schema/.
//
// A table that several statements write keeps one layout of all its columns; each statement
// that writes fewer of them, or in another order, chooses its columns from it by name
// (lay::without, lay::placedAfter) and names the columns it leaves out, so that a column the
// table gains is a decision for every statement and never dropped unseen.
#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/copy/ReplaceRows.h"

namespace host {

struct LayoutColumn {
    std::string_view name;
    ColumnKind kind = ColumnKind::Text;
};

// A table's columns in the order of its INSERT.
struct Layout {
    std::string_view table;
    std::span<const LayoutColumn> columns;
    // The table's columns this INSERT does not write, each by decision: with `columns` they
    // are every column of the table (RecID aside), which the schema test holds them to.
    std::span<const std::string_view> leftOut = {};

    std::size_t size() const { return columns.size(); }
    // The column of that name, letter case ignored; null when the layout has none.
    const LayoutColumn* find(std::string_view name) const;
};

// Shorthands for writing a layout: text, (i) whole number, (f) floating-point number.
namespace lay {
constexpr LayoutColumn T(std::string_view name) { return {name, ColumnKind::Text}; }
constexpr LayoutColumn I(std::string_view name) { return {name, ColumnKind::Integer}; }
constexpr LayoutColumn F(std::string_view name) { return {name, ColumnKind::Number}; }

// Column names compare as the database compares them: letter case ignored.
constexpr bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

template <std::size_t N>
constexpr std::size_t positionOf(const std::array<LayoutColumn, N>& columns, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (sameName(columns[i].name, name)) return i;
    // Evaluated while compiling (the layouts are constexpr), a misspelt name fails the build.
    throw std::logic_error("no such column in the layout");
}

// A table's columns but the named ones, in the table's order.
template <std::size_t N, std::size_t L>
constexpr std::array<LayoutColumn, N - L> without(const std::array<LayoutColumn, N>& table,
                                                  const std::string_view (&names)[L]) {
    std::array<bool, N> dropped{};
    for (std::string_view name : names) {
        std::size_t at = positionOf(table, name);
        if (dropped[at]) throw std::logic_error("a column left out twice");
        dropped[at] = true;
    }
    std::array<LayoutColumn, N - L> out{};
    std::size_t k = 0;
    for (std::size_t i = 0; i < N; ++i)
        if (!dropped[i]) out[k++] = table[i];
    return out;
}

// The same columns with the named ones moved to stand right after `after`, in the order given.
template <std::size_t N, std::size_t M>
constexpr std::array<LayoutColumn, N> placedAfter(const std::array<LayoutColumn, N>& columns, std::string_view after,
                                                 const std::string_view (&names)[M]) {
    std::array<bool, N> moved{};
    for (std::string_view name : names) {
        std::size_t at = positionOf(columns, name);
        if (moved[at] || sameName(name, after)) throw std::logic_error("a column moved twice or after itself");
        moved[at] = true;
    }
    (void)positionOf(columns, after);  // `after` must be a column as well
    std::array<LayoutColumn, N> out{};
    std::size_t k = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (moved[i]) continue;
        out[k++] = columns[i];
        if (sameName(columns[i].name, after))
            for (std::string_view name : names) out[k++] = columns[positionOf(columns, name)];
    }
    return out;
}
}  // namespace lay

// "[CO], [Branch], ..." in the layout's order.
std::string selectList(const Layout& layout);

// One replacement column per layout column, of its kind, read from the same-named column.
std::vector<ReplaceColumn> replaceColumns(const Layout& layout);

}  // namespace host
