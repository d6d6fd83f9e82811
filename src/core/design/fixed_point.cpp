// SPDX-License-Identifier: MIT
#include "core/design/fixed_point.h"

#include <cmath>
#include <cstdlib>

namespace vellum {

namespace {

// Mirrored taps that agree to this fraction of the largest tap count as
// equal: designs compute the two halves separately and may differ in the
// last bit.
constexpr double kSymmetryTolerance = 1e-12;

bool IsSymmetric(const std::vector<double>& taps) {
    double largest = 0.0;
    for (double tap : taps) {
        largest = std::fmax(largest, std::fabs(tap));
    }
    const std::size_t n = taps.size();
    for (std::size_t t = 0; t < n / 2; ++t) {
        if (!(std::fabs(taps[t] - taps[n - 1 - t]) <= kSymmetryTolerance * largest)) {
            return false;
        }
    }
    return true;
}

double RoundAs(double value, Rounding rounding) {
    switch (rounding) {
        case Rounding::kFloor:
            return std::floor(value);
        case Rounding::kZero:
            return std::trunc(value);
        case Rounding::kNearest:
            break;
    }
    return std::round(value);  // halves away from zero
}

// One place the sum may be stepped: a tap, or a mirrored pair moved together.
struct Unit {
    int first;
    int second;    // -1 for a lone tap
    int distance;  // |2t - (n - 1)|: twice the distance from the centre
};

struct Stepper {
    const std::vector<double>& scaled;  // ideal x 2^F
    std::vector<std::int64_t>& integers;
    std::int64_t low;
    std::int64_t high;

    bool CanMove(const Unit& unit, int direction) const {
        auto fits = [&](int t) {
            const std::int64_t next = integers[t] + direction;
            return next >= low && next <= high;
        };
        return fits(unit.first) && (unit.second < 0 || fits(unit.second));
    }
    // How far the unit's taps lie below their ideal, in the step's direction.
    double Error(const Unit& unit, int direction) const {
        return direction * (scaled[unit.first] - static_cast<double>(integers[unit.first]));
    }
    // The movable unit with the largest error; equal errors go to the one
    // nearest the centre, then to the lower index. Null when none can move.
    const Unit* Best(const std::vector<Unit>& units, int direction) const {
        const Unit* best = nullptr;
        double bestError = 0.0;
        for (const Unit& unit : units) {
            if (!CanMove(unit, direction)) {
                continue;
            }
            const double error = Error(unit, direction);
            if (!best || error > bestError ||
                (error == bestError &&
                 (unit.distance < best->distance ||
                  (unit.distance == best->distance && unit.first < best->first)))) {
                best = &unit;
                bestError = error;
            }
        }
        return best;
    }
    void Move(const Unit& unit, int direction) {
        integers[unit.first] += direction;
        if (unit.second >= 0) {
            integers[unit.second] += direction;
        }
    }
};

std::string Plural(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

const char* RoundingName(Rounding rounding) {
    switch (rounding) {
        case Rounding::kFloor:
            return "floor";
        case Rounding::kZero:
            return "zero";
        case Rounding::kNearest:
            break;
    }
    return "nearest";
}

bool ParseRounding(const std::string& text, Rounding& rounding) {
    for (Rounding candidate : {Rounding::kNearest, Rounding::kFloor, Rounding::kZero}) {
        if (text == RoundingName(candidate)) {
            rounding = candidate;
            return true;
        }
    }
    return false;
}

bool QuantizeTaps(const std::vector<double>& ideal, const FixedPointParams& params,
                  QuantizedTaps& result, std::string& why) {
    if (params.bits < kMinFixedBits || params.bits > kMaxFixedBits) {
        why = "Fixed point needs " + std::to_string(kMinFixedBits) + " to " +
              std::to_string(kMaxFixedBits) + " bits (" + std::to_string(params.bits) + " given).";
        return false;
    }
    if (params.fraction < 0 || params.fraction > kMaxFixedFraction) {
        why = "Fixed point takes 0 to " + std::to_string(kMaxFixedFraction) + " fraction bits (" +
              std::to_string(params.fraction) + " given).";
        return false;
    }
    const int n = static_cast<int>(ideal.size());
    double idealSum = 0.0;
    for (double tap : ideal) {
        if (!std::isfinite(tap)) {
            why = "A tap that is not a finite number cannot be made an integer.";
            return false;
        }
        idealSum += tap;
    }
    QuantizedTaps made;
    made.symmetric = n > 1 && IsSymmetric(ideal);
    const std::int64_t low = -(std::int64_t{1} << (params.bits - 1));
    const std::int64_t high = (std::int64_t{1} << (params.bits - 1)) - 1;

    // Mirrored taps are rounded from their mean, so they round alike.
    std::vector<double> scaled(ideal.size());
    for (int t = 0; t < n; ++t) {
        const double value = made.symmetric ? 0.5 * (ideal[t] + ideal[n - 1 - t]) : ideal[t];
        scaled[t] = std::ldexp(value, params.fraction);
    }
    made.integers.resize(ideal.size());
    bool anyNonZero = false;
    for (int t = 0; t < n; ++t) {
        const double rounded = RoundAs(scaled[t], params.rounding);
        std::int64_t k = 0;
        if (rounded > static_cast<double>(high)) {
            k = high;
            ++made.saturated;
        } else if (rounded < static_cast<double>(low)) {
            k = low;
            ++made.saturated;
        } else {
            k = static_cast<std::int64_t>(rounded);
        }
        made.integers[t] = k;
        anyNonZero = anyNonZero || k != 0;
    }
    if (!anyNonZero) {
        why = "Every tap rounds to 0 with " +
              Plural(params.fraction, "fraction bit", "fraction bits") +
              "; give more fraction bits.";
        return false;
    }

    // The ideal sum is at most n x 2^(B-1) x (a tap's size) in range here,
    // since every tap is finite; clamp it before it becomes an integer.
    const double scaledSum = std::round(std::ldexp(idealSum, params.fraction));
    const double limit = static_cast<double>(n) * 4294967296.0;
    made.target = static_cast<std::int64_t>(std::fmax(-limit, std::fmin(limit, scaledSum)));
    auto sumOf = [&made] {
        std::int64_t sum = 0;
        for (std::int64_t k : made.integers) {
            sum += k;
        }
        return sum;
    };

    if (params.keepSum) {
        std::vector<Unit> pairs;
        std::vector<Unit> singles;
        for (int t = 0; t < n; ++t) {
            const int distance = std::abs(2 * t - (n - 1));
            singles.push_back({t, -1, distance});
            if (made.symmetric && t < n - 1 - t) {
                pairs.push_back({t, n - 1 - t, distance});
            }
        }
        std::vector<Unit> centre;
        if (made.symmetric && n % 2 == 1) {
            centre.push_back({n / 2, -1, 0});
        }
        Stepper stepper{scaled, made.integers, low, high};
        std::int64_t difference = made.target - sumOf();
        // Without saturation no rounding leaves the sum more than n away, so
        // a larger difference means saturated taps, which stepping the others
        // cannot make good.
        bool kept = std::llabs(difference) <= n;
        int loneStep = -1;
        while (kept && difference != 0) {
            const int direction = difference > 0 ? 1 : -1;
            const Unit* unit = nullptr;
            if (made.symmetric) {
                if (std::llabs(difference) % 2 == 1) {
                    unit = stepper.Best(centre, direction);
                }
                if (!unit && std::llabs(difference) >= 2) {
                    unit = stepper.Best(pairs, direction);
                }
                if (!unit) {
                    unit = stepper.Best(centre, direction);
                }
                if (!unit) {
                    // An even filter's odd step: one tap alone.
                    unit = stepper.Best(singles, direction);
                    if (unit) {
                        loneStep = unit->first;
                    }
                }
            } else {
                unit = stepper.Best(singles, direction);
            }
            if (!unit) {
                kept = false;
                break;
            }
            stepper.Move(*unit, direction);
            difference -= direction * (unit->second >= 0 ? 2 : 1);
        }
        if (loneStep >= 0) {
            made.warnings.push_back("the sum needed a step that mirrored pairs cannot take; tap " +
                                    std::to_string(loneStep + 1) +
                                    " took it alone, so the taps are not exactly symmetric");
        }
        if (!kept) {
            made.warnings.push_back("the sum could not be kept: the integers sum to " +
                                    std::to_string(sumOf()) + ", not " +
                                    std::to_string(made.target));
        }
    }
    made.sum = sumOf();
    if (made.saturated > 0) {
        made.warnings.insert(made.warnings.begin(), Plural(made.saturated, "tap", "taps") +
                                                        " saturated at " +
                                                        std::to_string(params.bits) + " bits");
    }
    made.taps.resize(ideal.size());
    for (int t = 0; t < n; ++t) {
        made.taps[t] = std::ldexp(static_cast<double>(made.integers[t]), -params.fraction);
    }
    result = std::move(made);
    return true;
}

}  // namespace vellum
