// SPDX-License-Identifier: MIT
#include "core/common/decimal_number.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The C locale's white-space set, tested without consulting the process locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

// The sign is read here and applied to the magnitude at the end, so std::from_chars, which accepts
// no leading '+', sees only the digits from `number` on.
double ParseDecimalPrefix(const char* begin, const char* end) {
    const char* p = begin;
    while (p < end && IsSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* number = p;
    // The decimal exponent of the first non-zero digit, so an out-of-range
    // value can be told to be huge or tiny: 0.0001e3 is tiny, 1000e-5 is not.
    bool nonZeroDigit = false;
    bool anyDigit = false;
    long long integerDigits = 0;
    // Leading zeros are not counted: "007" gives integerDigits 1.
    while (p < end && IsDigit(*p)) {
        anyDigit = true;
        if (nonZeroDigit || *p != '0') {
            nonZeroDigit = true;
            ++integerDigits;
        }
        ++p;
    }
    long long leadingFractionZeros = 0;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && IsDigit(*p)) {
            anyDigit = true;
            if (!nonZeroDigit && *p == '0') {
                ++leadingFractionZeros;
            } else {
                nonZeroDigit = true;
            }
            ++p;
        }
    }
    // Text such as "", "+" or "." has no digit and gives 0.
    if (!anyDigit) {
        return 0.0;
    }
    // For example, "1000" gives 4 - 1 = 3, and "0.0001" has 3 leading zeros and gives -(3 + 1) =
    // -4. With "e3" added, the latter becomes -1: tiny.
    long long leadExponent = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);
    // An exponent counts only when at least one digit follows it.
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool exponentNegative = false;
        if (q < end && (*q == '+' || *q == '-')) {
            exponentNegative = *q == '-';
            ++q;
        }
        // An "e" without digits is left out of the number: "1e+" is read as "1".
        if (q < end && IsDigit(*q)) {
            long long exponent = 0;
            while (q < end && IsDigit(*q)) {
                // The clamp keeps exponent * 10 from overflowing; any exponent that large is
                // already out of a double's range.
                exponent = std::min(exponent * 10 + (*q - '0'), 1000000000LL);
                ++q;
            }
            leadExponent += exponentNegative ? -exponent : exponent;
            p = q;
        }
    }

    double value = 0.0;
    const auto [stop, error] = std::from_chars(number, p, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Beyond the range of a double: infinity for a large value, zero for a
        // tiny one, as the C library's strtod gives them.
        value = (nonZeroDigit && leadExponent > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || stop != p) {
        value = 0.0;
    }
    return negative ? -value : value;
}

// Unlike ParseDecimalPrefix, no white space is skipped, and a trailing "e" without digits makes
// the whole text fail.
bool ParseDecimalWhole(const char* begin, const char* end, double& value) {
    const char* p = begin;
    if (p < end && (*p == '+' || *p == '-')) {
        ++p;
    }
    bool anyDigit = false;
    while (p < end && IsDigit(*p)) {
        anyDigit = true;
        ++p;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && IsDigit(*p)) {
            anyDigit = true;
            ++p;
        }
    }
    if (!anyDigit) {
        return false;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) {
            ++p;
        }
        if (p == end || !IsDigit(*p)) {
            return false;
        }
        while (p < end && IsDigit(*p)) {
            ++p;
        }
    }
    if (p != end) {
        return false;
    }
    // The syntax has already matched up to `end`, so the prefix reader consumes the whole text and
    // gives its value, including overflow to infinity.
    value = ParseDecimalPrefix(begin, end);
    return true;
}
