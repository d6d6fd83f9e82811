// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vellum {

// Taps as hardware holds them: signed integers of `bits` bits (two's
// complement), the integer k standing for k / 2^fraction, so unity gain is
// 2^fraction.

enum class Rounding { kNearest, kFloor, kZero };

inline constexpr int kMinFixedBits = 2;
inline constexpr int kMaxFixedBits = 32;
inline constexpr int kMaxFixedFraction = 30;

struct FixedPointParams {
    bool enabled = false;
    int bits = 16;
    int fraction = 8;
    Rounding rounding = Rounding::kNearest;
    // Steps the integers, after rounding, until they sum exactly to
    // round(ideal sum x 2^fraction).
    bool keepSum = true;

    bool operator==(const FixedPointParams&) const = default;
};

// "nearest", "floor", "zero": the design text's spelling.
const char* RoundingName(Rounding rounding);
bool ParseRounding(const std::string& text, Rounding& rounding);

struct QuantizedTaps {
    std::vector<std::int64_t> integers;
    std::vector<double> taps;  // integers[t] / 2^fraction, exact
    std::int64_t sum = 0;      // of the integers
    std::int64_t target = 0;   // round(ideal sum x 2^fraction)
    int saturated = 0;         // taps clamped to the B-bit range
    bool symmetric = false;    // rounded and stepped in mirrored pairs
    // For people: saturation, a sum that could not be kept, a symmetry that
    // had to give way to the sum. Empty when all went as asked.
    std::vector<std::string> warnings;
};

// Rounds the ideal taps to integers as `params` says, keeps the sum when
// asked and saturates to the B-bit range. False with `why` when the
// parameters are out of range or every tap rounds to 0.
//
// Keeping the sum takes |target - sum| unit steps, each in the needed
// direction on the tap whose rounding error (ideal x 2^F - k) is largest in
// that direction; a symmetric filter takes them in mirrored pairs (two units
// at once) and only its lone centre tap takes a single unit, once, when the
// difference is odd. Equal errors go to the tap (or pair) nearest the centre,
// then to the lower index. Every comparison is between doubles formed by the
// same exact operations, so the integers are the same on every run and
// platform.
bool QuantizeTaps(const std::vector<double>& ideal, const FixedPointParams& params,
                  QuantizedTaps& result, std::string& why);

}  // namespace vellum
