// SPDX-License-Identifier: MIT
#include "cli/argument_parsing.h"

#include <cctype>

#include "core/common/decimal_number.h"
#include "logic/app/control_ids.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Only ASCII digits are accepted, so signs, spaces and points are refused, while leading zeros are
// kept ("007" gives 7). The nine-digit limit keeps parsed below 10^9, so the sum cannot overflow
// before the range check.
bool ParseInteger(const std::string& text, int minimum, int maximum, int& value) {
    if (text.empty() || text.size() > 9) {
        return false;
    }
    long long parsed = 0;
    for (char c : text) {
        if (!IsDigit(c)) {
            return false;
        }
        parsed = parsed * 10 + (c - '0');
    }
    if (parsed < minimum || parsed > maximum) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

bool ParseWeight(const std::string& text, float& value) {
    double parsed = 0.0;
    if (!ParseDecimalWhole(text.data(), text.data() + text.size(), parsed)) {
        return false;
    }
    value = static_cast<float>(parsed);
    return true;
}

// All six flags are cleared first, so a refused text can leave some set by letters read before the
// bad one; a repeated letter just sets its flag again.
bool ParseChannels(const std::string& text, int checked[6]) {
    for (int i = 0; i < 6; ++i) {
        checked[i] = 0;
    }
    // A lone "-" clears every channel, while an empty text is refused.
    if (text == "-") {
        return true;
    }
    if (text.empty()) {
        return false;
    }
    static const char kLetters[] = "RGBYUV";
    for (char c : text) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        bool known = false;
        for (int i = 0; i < 6; ++i) {
            if (kLetters[i] == upper) {
                checked[i] = 1;
                known = true;
            }
        }
        if (!known) {
            return false;
        }
    }
    return true;
}

// Matching is exact and case-sensitive; radioId is left untouched when the text is refused.
bool ParseSwapPair(const std::string& text, int& radioId) {
    if (text == "rb") {
        radioId = kIdSwapRB;
    } else if (text == "rg") {
        radioId = kIdSwapRG;
    } else if (text == "gb") {
        radioId = kIdSwapGB;
    } else if (text == "none") {
        radioId = 0;
    } else {
        return false;
    }
    return true;
}

// Each of the first two parts must end at a comma and the third must reach the end: "10,20,30"
// passes, while "10,20" and "10,20,30,40" fail on the comma test.
bool ParseThresholds(const std::string& text, int thresholds[3]) {
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = text.find(',', start);
        const bool last = i == 2;
        if (last != (comma == std::string::npos)) {
            return false;
        }
        const std::string part = text.substr(start, last ? std::string::npos : comma - start);
        if (!ParseInteger(part, 0, 255, thresholds[i])) {
            return false;
        }
        start = comma + 1;
    }
    return true;
}
