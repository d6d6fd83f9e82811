// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace vellum {

// The best linear-phase filter in the weighted minimax sense for bands with
// constant gains (Parks-McClellan, Remez exchange), odd number of taps.
struct EquirippleBand {
    double low;  // edges in cycles per sample, 0 to 0.5
    double high;
    double gain;
    double weight;
};

struct EquirippleResult {
    std::vector<double> taps;
    double deviation = 0.0;  // the weighted error's equal ripple, |delta|
    int iterations = 0;
    std::vector<double> extremals;  // frequencies of the final alternation
};

// Points of the dense grid per cosine term of the response, as usual.
inline constexpr int kEquirippleGridDensity = 16;
inline constexpr int kEquirippleMaxIterations = 100;

// Bands must be valid (rising edges, positive weights); `taps` odd. False
// with `why` when the exchange cannot start or does not converge, or when
// `cancel` is set (it is read once per iteration).
bool DesignEquiripple(int taps, const std::vector<EquirippleBand>& bands, EquirippleResult& result,
                      std::string& why, const std::atomic<bool>* cancel = nullptr);

}  // namespace vellum
