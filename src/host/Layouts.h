#pragma once
// Wide tables as data. The stock master has 198 columns, the global master 200, the daily
// costs 192, the creditor master 113: a statement that names them by hand loses or shifts a
// column sooner or later. A layout lists a table's columns once, in the order its INSERT
// writes them, each with the kind it is read and written as; SELECT lists, INSERTs and
// upserts (host/Upsert.h) are built from it, and a test holds every layout against schema/.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/ReplaceRows.h"

namespace host {

struct LayoutColumn {
    std::string_view name;
    ColumnKind kind = ColumnKind::Text;
};

// A table's columns in the order of its INSERT.
struct Layout {
    std::string_view table;
    std::span<const LayoutColumn> columns;

    std::size_t size() const { return columns.size(); }
    // The column of that name, letter case ignored; null when the layout has none.
    const LayoutColumn* find(std::string_view name) const;
};

// Shorthands for writing a layout: text, (i) whole number, (f) floating-point number.
namespace lay {
constexpr LayoutColumn T(std::string_view name) { return {name, ColumnKind::Text}; }
constexpr LayoutColumn I(std::string_view name) { return {name, ColumnKind::Integer}; }
constexpr LayoutColumn F(std::string_view name) { return {name, ColumnKind::Number}; }

// One layout's columns followed by more: a table that another statement writes wider.
template <std::size_t N, std::size_t M>
constexpr std::array<LayoutColumn, N + M> joined(const LayoutColumn (&first)[N], const LayoutColumn (&more)[M]) {
    std::array<LayoutColumn, N + M> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = first[i];
    for (std::size_t i = 0; i < M; ++i) out[N + i] = more[i];
    return out;
}
}  // namespace lay

// "[CO], [Branch], ..." in the layout's order.
std::string selectList(const Layout& layout);

// One replacement column per layout column, of its kind, read from the same-named column.
std::vector<ReplaceColumn> replaceColumns(const Layout& layout);

}  // namespace host
