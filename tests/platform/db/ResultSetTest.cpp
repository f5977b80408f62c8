#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/db/Error.h"
#include "platform/db/ResultSet.h"

namespace {

struct Reading {
    db::Cell cell;
    const char* text;
    long long integer;
    double number;
};

}  // namespace

// Fields are read the way the suite's code reads them: NULL as "" or 0, decimals cut toward
// zero in an integer read.
TEST(Field, ReadsTextIntegerAndNumber) {
    const Reading readings[] = {
        {std::nullopt, "", 0, 0.0},
        {db::Cell(""), "", 0, 0.0},
        {db::Cell(" 42 "), " 42 ", 42, 42.0},
        {db::Cell("-7"), "-7", -7, -7.0},
        {db::Cell("12.9"), "12.9", 12, 12.9},
        {db::Cell("-12.9"), "-12.9", -12, -12.9},
        {db::Cell("1.0e-05"), "1.0e-05", 0, 0.00001},
        {db::Cell("9223372036854775807"), "9223372036854775807", 9223372036854775807LL, 9223372036854775807.0},
    };
    for (const Reading& r : readings) {
        db::Field f(&r.cell);
        EXPECT_EQ(f.asString(), r.text) << r.text;
        EXPECT_EQ(f.asInteger(), r.integer) << r.text;
        EXPECT_DOUBLE_EQ(f.asFloat(), r.number) << r.text;
    }
}

TEST(Field, TextsThatAreNoNumberOrTooLargeForAnIntegerAreErrors) {
    for (const char* text : {"12abc", "abc", "1,5"}) {
        db::Cell cell(text);
        EXPECT_THROW(db::Field(&cell).asInteger(), db::Error) << text;
        EXPECT_THROW(db::Field(&cell).asFloat(), db::Error) << text;
    }
    // Whole-number texts beyond the range, and numbers beyond it, fail the integer read only.
    for (const char* text : {"9223372036854775808", "1e30", "-1e30", "nan"}) {
        db::Cell cell(text);
        EXPECT_THROW(db::Field(&cell).asInteger(), db::Error) << text;
    }
}

// A value reads back byte for byte whether it stands in place, in bytes or a string of its own, and
// copies, moves and takes keep NULL, the empty text and every byte apart.
TEST(Cell, HoldsNullEmptyShortAndLongValuesAlike) {
    const std::string zeros("a\0b", 3);
    const std::optional<std::string> values[] = {std::nullopt,
                                                 std::string(),
                                                 zeros,
                                                 std::string(15, 'x'),
                                                 std::string(16, 'y'),
                                                 std::string(1023, 'w') + zeros,
                                                 std::string(1024, 'v'),
                                                 std::string(1 << 20, 'z') + zeros};
    for (const auto& value : values) {
        SCOPED_TRACE(value ? std::to_string(value->size()) + " bytes" : "NULL");
        const db::Cell cell = value ? db::Cell(*value) : db::Cell();
        EXPECT_EQ(cell.has_value(), value.has_value());
        EXPECT_EQ(cell.view(), value.value_or(""));
        EXPECT_EQ(cell.value_or("<null>"), value.value_or("<null>"));
        if (value) {
            EXPECT_EQ(cell->size(), value->size());
        }

        db::Cell copy = cell;
        EXPECT_EQ(copy, cell);
        db::Cell moved = std::move(copy);
        EXPECT_EQ(moved, cell);
        EXPECT_FALSE(copy.has_value());  // NOLINT: a moved-from cell is NULL
        db::Cell assigned("old value that is long enough to stand apart");
        assigned = moved;
        EXPECT_EQ(assigned, cell);
        EXPECT_EQ(assigned.take(), value.value_or(""));
        EXPECT_FALSE(assigned.has_value());
        EXPECT_EQ(db::Cell(std::string(value.value_or(""))), db::Cell(value.value_or("")));
    }
    EXPECT_NE(db::Cell(""), db::Cell());
    EXPECT_NE(db::Cell(std::string(16, 'y')), db::Cell(std::string(15, 'y')));
    EXPECT_EQ(db::Cell("1"), "1");
    EXPECT_EQ(db::Cell(), std::nullopt);
}
