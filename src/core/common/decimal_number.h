// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// Reads the longest decimal number at the start of [begin, end): leading white
// space, an optional sign, digits with an optional decimal point, and an
// optional exponent ("E" or "e", optional sign, digits). Text without such a
// prefix gives 0. "inf", "nan" and hexadecimal forms are not numbers here.
// The result is correctly rounded, does not depend on the process locale, and
// overflows to an infinity and underflows to zero as the value says.
double ParseDecimalPrefix(const char* begin, const char* end);
