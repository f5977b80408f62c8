#include <gtest/gtest.h>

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
