// SPDX-License-Identifier: MIT
#include "core/design/design_filter.h"

#include <cmath>

#include "core/common/c_format.h"
#include "core/design/equiripple.h"
#include "core/design/picture_kernels.h"
#include "core/design/window_method.h"

namespace {

std::string Number(double value) {
    return ShortestNumber(value);
}

// A frequency strictly between 0 and 0.5 cycles per sample.
bool CheckInside(const char* what, double frequency, std::string& why) {
    if (frequency > 0.0 && frequency < 0.5) {
        return true;
    }
    why = std::string("The ") + what + " must lie between 0 and 0.5 cycles/sample (" +
          Number(frequency) + " given).";
    return false;
}

bool CheckTaps(int taps, std::string& why) {
    if (taps % 2 == 0) {
        why = "A design needs an odd number of taps, so its centre tap meets the sample itself (" +
              std::to_string(taps) + " given).";
        return false;
    }
    if (taps < kMinDesignTaps) {
        why = "A filter needs at least " + std::to_string(kMinDesignTaps) + " taps (" +
              std::to_string(taps) + " given).";
        return false;
    }
    if (taps > kMaxDesignTaps) {
        why = "A design has at most " + std::to_string(kMaxDesignTaps) + " taps (" +
              std::to_string(taps) + " asked for).";
        return false;
    }
    return true;
}

bool CheckWindow(const DesignSpec& spec, std::string& why) {
    if (spec.window == WindowKind::kKaiser && !(spec.beta >= 0.0 && spec.beta <= 100.0)) {
        why = "The Kaiser window's beta must lie between 0 and 100 (" + Number(spec.beta) +
              " given).";
        return false;
    }
    return true;
}

bool Windowed(const DesignSpec& spec, const std::vector<PassBand>& bands, double scaleFrequency,
              std::vector<double>& taps, std::string& why) {
    const std::vector<double> window = MakeWindow(spec.window, spec.taps, spec.beta);
    if (!WindowedSinc(spec.taps, bands, window, scaleFrequency, taps)) {
        why = "The design has no gain to scale at " + Number(scaleFrequency) +
              " cycles/sample; try more taps or another window.";
        return false;
    }
    return true;
}

bool DesignWindowMethod(const DesignSpec& spec, DesignedFilter& filter, std::string& why) {
    if (!CheckTaps(spec.taps, why) || !CheckWindow(spec, why)) {
        return false;
    }
    switch (spec.type) {
        case DesignType::kLowPass:
            return CheckInside("cutoff", spec.cutoff, why) &&
                   Windowed(spec, {{0.0, spec.cutoff}}, 0.0, filter.taps, why);
        case DesignType::kHighPass:
            return CheckInside("cutoff", spec.cutoff, why) &&
                   Windowed(spec, {{spec.cutoff, 0.5}}, 0.5, filter.taps, why);
        default:
            break;
    }
    if (!CheckInside("low edge", spec.low, why) || !CheckInside("high edge", spec.high, why)) {
        return false;
    }
    if (!(spec.low < spec.high)) {
        why = "The low edge (" + Number(spec.low) + ") must lie below the high edge (" +
              Number(spec.high) + ").";
        return false;
    }
    if (spec.type == DesignType::kBandPass) {
        return Windowed(spec, {{spec.low, spec.high}}, 0.5 * (spec.low + spec.high), filter.taps,
                        why);
    }
    return Windowed(spec, {{0.0, spec.low}, {spec.high, 0.5}}, 0.0, filter.taps, why);
}

bool DesignKaiser(const DesignSpec& spec, DesignedFilter& filter, std::string& why) {
    const bool low = spec.type == DesignType::kKaiserLowPass;
    if (!CheckInside("pass-band edge", spec.passEdge, why) ||
        !CheckInside("stop-band edge", spec.stopEdge, why)) {
        return false;
    }
    if (low ? !(spec.passEdge < spec.stopEdge) : !(spec.stopEdge < spec.passEdge)) {
        why = low ? "For a low-pass the pass-band edge must lie below the stop-band edge."
                  : "For a high-pass the stop-band edge must lie below the pass-band edge.";
        return false;
    }
    if (!(spec.attenuation >= 8.0 && spec.attenuation <= 300.0)) {
        why = "The attenuation must lie between 8 and 300 dB (" + Number(spec.attenuation) +
              " given).";
        return false;
    }
    const double width = std::fabs(spec.stopEdge - spec.passEdge);
    int taps = KaiserTaps(spec.attenuation, width);
    taps += taps % 2 == 0 ? 1 : 0;
    if (taps > kMaxDesignTaps) {
        why = "Kaiser's estimate needs " + std::to_string(taps) + " taps, more than " +
              std::to_string(kMaxDesignTaps) +
              "; widen the transition band or ask for less "
              "attenuation.";
        return false;
    }
    DesignSpec windowed = spec;
    windowed.type = low ? DesignType::kLowPass : DesignType::kHighPass;
    windowed.taps = taps;
    windowed.window = WindowKind::kKaiser;
    windowed.beta = KaiserBeta(spec.attenuation);
    windowed.cutoff = 0.5 * (spec.passEdge + spec.stopEdge);
    if (!DesignWindowMethod(windowed, filter, why)) {
        return false;
    }
    filter.notes.push_back("Kaiser estimate: " + std::to_string(taps) + " taps, beta " +
                           FormatNumber("%.6g", windowed.beta) + ", cutoff " +
                           Number(windowed.cutoff));
    return true;
}

bool DesignRemez(const DesignSpec& spec, DesignedFilter& filter, std::string& why) {
    if (!CheckTaps(spec.taps, why)) {
        return false;
    }
    const std::size_t count = spec.bands.size() / 2;
    if (count == 0 || spec.bands.size() % 2 != 0 || spec.gains.size() != count ||
        spec.weights.size() != count) {
        why =
            "An equiripple design needs band edges in pairs and one gain and one weight per "
            "band.";
        return false;
    }
    double previous = -1.0;
    for (double edge : spec.bands) {
        if (!(edge >= 0.0 && edge <= 0.5) || !(edge > previous)) {
            why =
                "The band edges must rise from 0 to 0.5 cycles/sample, each above the one "
                "before.";
            return false;
        }
        previous = edge;
    }
    std::vector<EquirippleBand> bands;
    for (std::size_t b = 0; b < count; ++b) {
        if (!std::isfinite(spec.gains[b]) || std::fabs(spec.gains[b]) > 1e6) {
            why = "A band's gain must be a number of at most 1e6 in size.";
            return false;
        }
        if (!(spec.weights[b] > 0.0 && spec.weights[b] <= 1e6)) {
            why = "A band's weight must be above 0 and at most 1e6.";
            return false;
        }
        bands.push_back({spec.bands[2 * b], spec.bands[2 * b + 1], spec.gains[b], spec.weights[b]});
    }
    EquirippleResult result;
    if (!DesignEquiripple(spec.taps, bands, result, why)) {
        return false;
    }
    filter.taps = std::move(result.taps);
    filter.notes.push_back("Equiripple: weighted ripple " + FormatNumber("%.6g", result.deviation) +
                           ", converged in " + std::to_string(result.iterations) + " iterations");
    return true;
}

bool DesignPicture(const DesignSpec& spec, DesignedFilter& filter, std::string& why) {
    if (spec.type == DesignType::kBox) {
        if (!CheckTaps(spec.taps, why)) {
            return false;
        }
        filter.taps = BoxKernel(spec.taps);
        return true;
    }
    if (!(spec.sigma > 0.0 && spec.sigma <= 1000.0)) {
        why = "Sigma must lie above 0 and at most 1000 samples (" + Number(spec.sigma) + " given).";
        return false;
    }
    if (spec.type == DesignType::kUnsharp && !(std::fabs(spec.amount) <= 1000.0)) {
        why = "The amount must lie between -1000 and 1000 (" + Number(spec.amount) + " given).";
        return false;
    }
    int taps = spec.taps;
    if (taps == 0) {
        taps = 2 * GaussianRadius(spec.sigma) + 1;
        if (taps < kMinDesignTaps) {
            why = "A Gaussian of sigma " + Number(spec.sigma) +
                  " has a single tap; a filter needs at least 3 (give taps=3 or a sigma of at "
                  "least 0.125).";
            return false;
        }
    }
    if (!CheckTaps(taps, why)) {
        return false;
    }
    filter.taps = spec.type == DesignType::kGaussian ? GaussianKernel(spec.sigma, taps)
                                                     : UnsharpKernel(spec.sigma, spec.amount, taps);
    return true;
}

}  // namespace

bool DesignFilter(const DesignSpec& spec, DesignedFilter& filter, std::string& why) {
    DesignedFilter made;
    bool ok = false;
    switch (spec.type) {
        case DesignType::kLowPass:
        case DesignType::kHighPass:
        case DesignType::kBandPass:
        case DesignType::kBandStop:
            ok = DesignWindowMethod(spec, made, why);
            break;
        case DesignType::kKaiserLowPass:
        case DesignType::kKaiserHighPass:
            ok = DesignKaiser(spec, made, why);
            break;
        case DesignType::kEquiripple:
            ok = DesignRemez(spec, made, why);
            break;
        case DesignType::kBox:
        case DesignType::kGaussian:
        case DesignType::kUnsharp:
            ok = DesignPicture(spec, made, why);
            break;
    }
    if (ok) {
        filter = std::move(made);
    }
    return ok;
}

NominalBands NominalBandsOf(const DesignSpec& spec) {
    NominalBands result;
    switch (spec.type) {
        case DesignType::kLowPass:
            result.bands = {{0.0, spec.cutoff, 1.0}, {spec.cutoff, 0.5, 0.0}};
            result.cutoffs = {spec.cutoff};
            break;
        case DesignType::kHighPass:
            result.bands = {{0.0, spec.cutoff, 0.0}, {spec.cutoff, 0.5, 1.0}};
            result.cutoffs = {spec.cutoff};
            break;
        case DesignType::kBandPass:
        case DesignType::kBandStop: {
            const double inner = spec.type == DesignType::kBandPass ? 1.0 : 0.0;
            result.bands = {{0.0, spec.low, 1.0 - inner},
                            {spec.low, spec.high, inner},
                            {spec.high, 0.5, 1.0 - inner}};
            result.cutoffs = {spec.low, spec.high};
            break;
        }
        case DesignType::kKaiserLowPass:
            result.bands = {{0.0, spec.passEdge, 1.0}, {spec.stopEdge, 0.5, 0.0}};
            result.cutoffs = {0.5 * (spec.passEdge + spec.stopEdge)};
            break;
        case DesignType::kKaiserHighPass:
            result.bands = {{0.0, spec.stopEdge, 0.0}, {spec.passEdge, 0.5, 1.0}};
            result.cutoffs = {0.5 * (spec.passEdge + spec.stopEdge)};
            break;
        case DesignType::kEquiripple:
            for (std::size_t b = 0; b + 1 < spec.bands.size() && b / 2 < spec.gains.size();
                 b += 2) {
                result.bands.push_back({spec.bands[b], spec.bands[b + 1], spec.gains[b / 2]});
            }
            break;
        case DesignType::kBox:
        case DesignType::kGaussian:
        case DesignType::kUnsharp:
            break;
    }
    return result;
}
