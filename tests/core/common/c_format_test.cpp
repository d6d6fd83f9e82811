// SPDX-License-Identifier: MIT
#include "core/common/c_format.h"

#include <clocale>

#include <gtest/gtest.h>

namespace vellum {

namespace {

TEST(FormatNumber, PrintsAPointUnderAnyLocale) {
    // Without de_DE.UTF-8 installed, setlocale returns null and the checks run under whatever
    // locale is already in place.
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(FormatNumber("%f", 1.0), "1.000000");
    EXPECT_EQ(FormatNumber("%.2f", -0.05f), "-0.05");
    EXPECT_EQ(FormatNumber("% 8.2g", 0.1), "     0.1");
    EXPECT_EQ(FormatInteger("%i", -3), "-3");
    // Only a switch that happened is undone, back to "C".
    if (german) {
        std::setlocale(LC_NUMERIC, "C");
    }
}

}  // namespace

}  // namespace vellum
