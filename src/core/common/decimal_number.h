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

// True when the whole of [begin, end) is one such number with no white space
// around it (optional sign, digits with an optional point, optional exponent
// with at least one digit); `value` then holds it as ParseDecimalPrefix reads it.
bool ParseDecimalWhole(const char* begin, const char* end, double& value);
