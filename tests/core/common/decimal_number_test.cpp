// SPDX-License-Identifier: MIT
#include "core/common/decimal_number.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace vellum {

namespace {

// Passes the range up to, but not including, the terminating NUL, so each case ends where its
// characters end.
double Parse(const char* text) {
    return ParseDecimalPrefix(text, text + std::strlen(text));
}

// The cases are compared with EXPECT_EQ, so each expected double must match to the last bit; "0.1"
// has to give the same double as the literal 0.1.
struct Case {
    const char* text;
    double expected;
};

TEST(ParseDecimalPrefix, ReadsTheLongestDecimalPrefix) {
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"0.25\n", 0.25},   {"  -.5e1\r\n", -5.0},
        {"+3", 3.0},        {"0.25 low pass", 0.25},
        {"abc\n", 0.0},     {"", 0.0},
        {"1e", 1.0},        {"1e+", 1.0},
        {"2.5E-001", 0.25}, {"2.500000E-01", 0.25},
        {"1e400", inf},     {"-1e400", -inf},
        {"1e-400", 0.0},    {"inf", 0.0},
        {"nan", 0.0},       {"0x10", 0.0},
        {".", 0.0},         {"-", 0.0},
        {"12,5", 12.0},     {"\t7.", 7.0},
        {"0.1", 0.1},       {"1.7976931348623157e308", 1.7976931348623157e308},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.text), c.expected) << '"' << c.text << '"';
    }
    // 0.0 and -0.0 compare equal, so the sign of a negative number that underflows is checked
    // separately.
    EXPECT_TRUE(std::signbit(Parse("-1e-400")));

    // Out of range: the size of the number decides, not the exponent's sign.
    const std::string tiny = "0." + std::string(400, '0') + "1e5";
    // tiny is 10^-401 times 10^5, or 10^-396, below the smallest double; huge is 10^400 times
    // 10^-10, or 10^390, above the largest.
    const std::string huge = "1" + std::string(400, '0') + "e-10";
    EXPECT_EQ(Parse(tiny.c_str()), 0.0);
    EXPECT_EQ(Parse(huge.c_str()), inf);
}

TEST(ParseDecimalPrefix, StopsAtTheGivenEndAndIgnoresNulBytes) {
    const char text[] = {'1', '.', '5', '\0', '9'};
    // text + 2 ends after "1.", giving 1.0; the full five bytes give 1.5, because the parse stops
    // at the NUL.
    EXPECT_EQ(ParseDecimalPrefix(text, text + 2), 1.0);
    EXPECT_EQ(ParseDecimalPrefix(text, text + sizeof text), 1.5);
}

TEST(ParseDecimalPrefix, DoesNotDependOnTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(Parse("0.75"), 0.75);
    // Only the 0 before the comma is read, so a parser following the German decimal mark would
    // give 0.75 here instead.
    EXPECT_EQ(Parse("0,75"), 0.0);
    if (previous) {
        std::setlocale(LC_NUMERIC, "C");
    }
}

}  // namespace

}  // namespace vellum
