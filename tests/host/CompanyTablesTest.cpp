#include <gtest/gtest.h>

#include <string>

#include "host/copy/CompanyTables.h"
#include "support/LayoutSchema.h"

// Each shared table's layout lists every column of the table, with its kind.
TEST(CompanyTables, EachListsEveryColumnOfItsTableWithItsKind) {
    testsupport::expectLayoutsInSchema(host::tables::all());
}

namespace {

using host::lay::T;

constexpr auto Table = std::to_array<host::LayoutColumn>({T("A"), T("B"), T("C"), T("D"), T("E")});

template <std::size_t N>
std::string names(const std::array<host::LayoutColumn, N>& columns) {
    std::string out;
    for (const host::LayoutColumn& c : columns) out += std::string(c.name) + " ";
    return out;
}

constexpr std::string_view LeftOut[] = {"d", "B"};
constexpr std::string_view Moved[] = {"E", "a"};
constexpr std::string_view Last[] = {"A"};

}  // namespace

// A statement's choice keeps the table's order but what it moves, whatever the letter case
// of the names; a name the table lacks does not compile (positionOf throws while compiling).
TEST(CompanyTables, AChoiceByNameKeepsTheTablesOrderButWhatItMoves) {
    EXPECT_EQ(names(host::lay::without(Table, LeftOut)), "A C E ");
    EXPECT_EQ(names(host::lay::placedAfter(Table, "b", Moved)), "B E A C D ");
    EXPECT_EQ(names(host::lay::placedAfter(Table, "E", Last)), "B C D E A ");
    static_assert(host::lay::without(Table, LeftOut).size() == 3);
}
