// SPDX-License-Identifier: MIT
#include "core/design/quantization_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/common/c_format.h"

namespace vellum {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Magnitudes below this (-300 dB) count as this, so a null of the ideal
// response gives a large finite figure, not an infinity.
constexpr double kFloor = 1e-15;

double Db(double value) {
    // Values below 1e-15 are clamped before the log, so zero gives -300 dB, not minus infinity.
    return 20.0 * std::log10(std::fmax(value, kFloor));
}

std::string Decibels(double value) {
    // NaN stands for "no such band" and is shown as "-".
    return std::isnan(value) ? "-" : FormatNumber("%.3g", value) + " dB";
}

}  // namespace

QuantizationFigures FiguresOf(const DesignedFilter& filter, int fraction, const NominalBands& bands,
                              const FilterResponse& ideal, const FilterResponse& quantized) {
    QuantizationFigures figures;
    const QuantizedTaps& q = filter.quantized;
    figures.sum = q.sum;
    figures.saturated = q.saturated;
    for (std::size_t t = 0; t < q.integers.size(); ++t) {
        // The strict > keeps the earlier of equal magnitudes, so with -5 at tap 2 and 5 at tap 7,
        // tap 2 wins. If every integer is 0, the result stays 0 at index 0.
        if (std::llabs(q.integers[t]) > std::llabs(figures.largestTap)) {
            figures.largestTap = q.integers[t];
            figures.largestTapIndex = static_cast<int>(t);
        }
    }
    figures.sumIsUnity = q.sum == (std::int64_t{1} << fraction);

    // The -1 sentinels stay negative only when no grid frequency lies in a band of that kind. That
    // case becomes NaN below, since any measured deviation is at least 0.
    double pass = -1.0;
    double stop = -1.0;
    double overall = 0.0;
    // Only the common length is compared, and frequencies are read from the ideal response.
    const std::size_t count = std::min(ideal.magnitude.size(), quantized.magnitude.size());
    for (std::size_t i = 0; i < count; ++i) {
        const double f = ideal.frequency[i];
        const double difference = std::fabs(quantized.magnitude[i] - ideal.magnitude[i]);
        overall = std::fmax(overall, difference);
        // Band edges count as inside. A frequency in several bands counts in each.
        for (const NominalBand& band : bands.bands) {
            if (f < band.low || f > band.high) {
                continue;
            }
            // Pass bands compare in dB: 0.99 against 1.0 gives |(-0.087) - 0| = 0.087 dB.
            if (band.gain > 0.0) {
                pass =
                    std::fmax(pass, std::fabs(Db(quantized.magnitude[i]) - Db(ideal.magnitude[i])));
            } else {
                // Stop bands keep the absolute difference, turned to dB once at the end: a largest
                // difference of 1e-4 becomes -80 dB.
                stop = std::fmax(stop, difference);
            }
        }
    }
    figures.passDeviationDb = pass < 0.0 ? kNaN : pass;
    figures.stopDeviationDb = stop < 0.0 ? kNaN : Db(stop);
    figures.overallDb = Db(overall);
    return figures;
}

std::vector<std::string> FigureLines(const QuantizationFigures& figures, int fraction, int bits) {
    const std::string power = "2^" + std::to_string(fraction);
    std::vector<std::string> lines;
    lines.push_back("Integer sum " + std::to_string(figures.sum) +
                    (figures.sumIsUnity ? " = " + power + " exactly"
                                        : ", not " + power + " (" +
                                              std::to_string(std::int64_t{1} << fraction) + ")"));
    lines.push_back("Largest tap " + std::to_string(figures.largestTap) + " (tap " +
                    std::to_string(figures.largestTapIndex + 1) + ")");
    // Both NaN means the design had no bands, so one line with the whole-range figure replaces the
    // two band lines.
    if (std::isnan(figures.passDeviationDb) && std::isnan(figures.stopDeviationDb)) {
        lines.push_back("|quantized - ideal| at most " + Decibels(figures.overallDb));
    } else {
        lines.push_back("Pass band: at most " + Decibels(figures.passDeviationDb) +
                        " from the ideal");
        lines.push_back("Stop band: |quantized - ideal| at most " +
                        Decibels(figures.stopDeviationDb));
    }
    lines.push_back(figures.saturated == 0 ? "No tap saturated"
                                           : std::to_string(figures.saturated) +
                                                 (figures.saturated == 1 ? " tap" : " taps") +
                                                 " saturated at " + std::to_string(bits) + " bits");
    return lines;
}

}  // namespace vellum
