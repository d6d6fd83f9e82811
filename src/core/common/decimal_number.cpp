// SPDX-License-Identifier: MIT
#include "core/common/decimal_number.h"

#include <charconv>
#include <limits>
#include <string>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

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
    bool anyDigit = false;
    bool nonZeroDigit = false;
    while (p < end && IsDigit(*p)) {
        anyDigit = true;
        nonZeroDigit |= *p != '0';
        ++p;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && IsDigit(*p)) {
            anyDigit = true;
            nonZeroDigit |= *p != '0';
            ++p;
        }
    }
    if (!anyDigit) {
        return 0.0;
    }
    // An exponent counts only when at least one digit follows it.
    bool exponentNegative = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool signNegative = false;
        if (q < end && (*q == '+' || *q == '-')) {
            signNegative = *q == '-';
            ++q;
        }
        if (q < end && IsDigit(*q)) {
            exponentNegative = signNegative;
            while (q < end && IsDigit(*q)) {
                ++q;
            }
            p = q;
        }
    }

    double value = 0.0;
    const auto [stop, error] = std::from_chars(number, p, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Beyond the range of a double: infinity for a large value, zero for a
        // tiny one, as the C library's strtod gives them.
        value = (nonZeroDigit && !exponentNegative) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || stop != p) {
        value = 0.0;
    }
    return negative ? -value : value;
}
