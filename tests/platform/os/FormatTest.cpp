#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/os/Format.h"
#include "support/TestSupport.h"

namespace {

void expectFixedNotation() {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {12.5, "12.5"},
        {-12.5, "-12.5"},
        {0.1 + 0.2, "0.3"},                                  // 15 digits hide the binary noise
        {1.0 / 3.0, "0.333333333333333"},
        {1234567.891, "1234567.891"},
        {123456789012345678.0, "123456789012346000"},       // no more than 15 significant digits
        {1e20, "100000000000000000000"},                     // never an exponent
        {1e-7, "0.0000001"},
        {-2.5e-10, "-0.00000000025"},
        {999999999999999.9, "1000000000000000"},            // rounding carries into a new digit
    };
    for (const Case& c : cases) EXPECT_EQ(os::formatNumber(c.value), c.text) << c.text;
    // No text stands for these: "0" would store a wrong figure as if it were right.
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
        EXPECT_THROW(os::formatNumber(v), os::NonFiniteNumber) << v;
}

}  // namespace

TEST(Format, NumbersInFixedNotationWithAtMostFifteenDigits) { expectFixedNotation(); }

// The window toolkit switches the C library to the user's locale; a German one writes "12,5".
// The locale is compiled into a temporary folder (localedef, from Debian's "locales"), so the
// machine's own set of locales does not matter.
TEST(Format, NumbersKeepTheirPointUnderACommaLocale) {
    testsupport::TempDir dir;
    const std::string name = "de_DE.UTF-8";
    std::string command = "localedef -i de_DE -f UTF-8 '" + (dir.path() / name).string() + "' >/dev/null 2>&1";
    [[maybe_unused]] int rc = std::system(command.c_str());
    ::setenv("LOCPATH", dir.str().c_str(), 1);
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const char* switched = std::setlocale(LC_NUMERIC, name.c_str());
    if (!switched) {
        ::unsetenv("LOCPATH");
        GTEST_SKIP() << "no German locale: localedef or the locale sources (package locales) are missing";
    }
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    expectFixedNotation();
    std::setlocale(LC_NUMERIC, before.c_str());
    ::unsetenv("LOCPATH");
}
