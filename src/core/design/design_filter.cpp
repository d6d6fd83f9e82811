// SPDX-License-Identifier: MIT
#include "core/design/design_filter.h"

#include <algorithm>
#include <cmath>

#include "core/common/c_format.h"
#include "core/design/equiripple.h"
#include "core/design/picture_kernels.h"
#include "core/design/tap_import.h"
#include "core/design/window_method.h"

namespace vellum {

namespace {

// Twice its square must stay a normal number for the Gaussian's exponents.
constexpr double kMinSigma = 1e-150;

std::string Number(double value) {
    return ShortestNumber(value);
}

// A frequency strictly between 0 and 0.5 cycles per sample.
bool CheckInside(const char* what, double frequency, std::string& why) {
    // NaN fails both comparisons and is rejected, as are the ends 0 and 0.5 themselves.
    if (frequency > 0.0 && frequency < 0.5) {
        return true;
    }
    why = std::string("The ") + what + " must lie between 0 and 0.5 cycles/sample (" +
          Number(frequency) + " given).";
    return false;
}

bool CheckTaps(int taps, std::string& why) {
    // Evenness is tested first, so an even count below the minimum gets the odd-count message.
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

bool CheckWindow(const DesignParams& params, std::string& why) {
    // The negated range test also rejects a NaN beta; beta is checked only for the Kaiser window.
    if (params.window == WindowKind::kKaiser && !(params.beta >= 0.0 && params.beta <= 100.0)) {
        why = "The Kaiser window's beta must lie between 0 and 100 (" + Number(params.beta) +
              " given).";
        return false;
    }
    return true;
}

// Makes the window for params.taps and passes it with the pass bands to WindowedSinc; the message
// reads a false return as there being no gain to scale at scaleFrequency.
bool Windowed(const DesignParams& params, const std::vector<PassBand>& bands, double scaleFrequency,
              std::vector<double>& taps, std::string& why) {
    const std::vector<double> window = MakeWindow(params.window, params.taps, params.beta);
    if (!WindowedSinc(params.taps, bands, window, scaleFrequency, taps)) {
        why = "The design has no gain to scale at " + Number(scaleFrequency) +
              " cycles/sample; try more taps or another window.";
        return false;
    }
    return true;
}

// Tap count and window are checked before any frequency, so a bad tap count is reported even when
// the cutoff is also wrong.
bool DesignWindowMethod(const DesignParams& params, DesignedFilter& filter, std::string& why) {
    if (!CheckTaps(params.taps, why) || !CheckWindow(params, why)) {
        return false;
    }
    switch (params.type) {
        // Low-pass keeps 0..cutoff and takes its gain at 0; high-pass keeps cutoff..0.5 and takes
        // its gain at 0.5, the frequency where each one passes.
        case DesignType::kLowPass:
            return CheckInside("cutoff", params.cutoff, why) &&
                   Windowed(params, {{0.0, params.cutoff}}, 0.0, filter.taps, why);
        case DesignType::kHighPass:
            return CheckInside("cutoff", params.cutoff, why) &&
                   Windowed(params, {{params.cutoff, 0.5}}, 0.5, filter.taps, why);
        default:
            break;
    }
    // Band-pass and band-stop fall through to here; both edges must lie inside 0..0.5 and be
    // strictly ordered.
    if (!CheckInside("low edge", params.low, why) || !CheckInside("high edge", params.high, why)) {
        return false;
    }
    if (!(params.low < params.high)) {
        why = "The low edge (" + Number(params.low) + ") must lie below the high edge (" +
              Number(params.high) + ").";
        return false;
    }
    // Band-pass scales at its centre: low 0.1 and high 0.3 scale at 0.2.
    if (params.type == DesignType::kBandPass) {
        return Windowed(params, {{params.low, params.high}}, 0.5 * (params.low + params.high),
                        filter.taps, why);
    }
    // Band-stop is built as two pass bands, 0..low and high..0.5, and scaled at 0, where the lower
    // one passes.
    return Windowed(params, {{0.0, params.low}, {params.high, 0.5}}, 0.0, filter.taps, why);
}

bool DesignKaiser(const DesignParams& params, DesignedFilter& filter, std::string& why) {
    const bool low = params.type == DesignType::kKaiserLowPass;
    if (!CheckInside("pass-band edge", params.passEdge, why) ||
        !CheckInside("stop-band edge", params.stopEdge, why)) {
        return false;
    }
    if (low ? !(params.passEdge < params.stopEdge) : !(params.stopEdge < params.passEdge)) {
        why = low ? "For a low-pass the pass-band edge must lie below the stop-band edge."
                  : "For a high-pass the stop-band edge must lie below the pass-band edge.";
        return false;
    }
    // The negated test rejects NaN as well as values outside 8..300 dB.
    if (!(params.attenuation >= 8.0 && params.attenuation <= 300.0)) {
        why = "The attenuation must lie between 8 and 300 dB (" + Number(params.attenuation) +
              " given).";
        return false;
    }
    const double width = std::fabs(params.stopEdge - params.passEdge);
    int taps = KaiserTaps(params.attenuation, width);
    // The centre tap needs an odd count, so an even estimate grows by one: 38 becomes 39.
    taps += taps % 2 == 0 ? 1 : 0;
    if (taps > kMaxDesignTaps) {
        why = "Kaiser's estimate needs " + std::to_string(taps) + " taps, more than " +
              std::to_string(kMaxDesignTaps) +
              "; widen the transition band or ask for less "
              "attenuation.";
        return false;
    }
    // Recasts the request as a plain window-method design and reuses that path, which checks the
    // tap count and beta again; pass 0.1 and stop 0.15 give a cutoff of 0.125.
    DesignParams windowed = params;
    windowed.type = low ? DesignType::kLowPass : DesignType::kHighPass;
    windowed.taps = taps;
    windowed.window = WindowKind::kKaiser;
    windowed.beta = KaiserBeta(params.attenuation);
    windowed.cutoff = 0.5 * (params.passEdge + params.stopEdge);
    if (!DesignWindowMethod(windowed, filter, why)) {
        return false;
    }
    filter.notes.push_back("Kaiser estimate: " + std::to_string(taps) + " taps, beta " +
                           FormatNumber("%.6g", windowed.beta) + ", cutoff " +
                           Number(windowed.cutoff));
    return true;
}

bool DesignRemez(const DesignParams& params, DesignedFilter& filter, std::string& why,
                 const std::atomic<bool>* cancel) {
    if (!CheckTaps(params.taps, why)) {
        return false;
    }
    // bands holds flat edge pairs, the low and high edge of each band, so the band count is half
    // its length; an odd length, or a gain or weight count that differs from it, is rejected.
    const std::size_t count = params.bands.size() / 2;
    if (count == 0 || params.bands.size() % 2 != 0 || params.gains.size() != count ||
        params.weights.size() != count) {
        why =
            "An equiripple design needs band edges in pairs and one gain and one weight per "
            "band.";
        return false;
    }
    // Starting below 0 lets the first edge be exactly 0; each later edge must be strictly above
    // the one before, so no two edges may be equal, not even the end of one band and the start of
    // the next. NaN fails both tests.
    double previous = -1.0;
    for (double edge : params.bands) {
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
        // Gains may be zero or negative, down to -1e6; a non-finite gain is rejected before its
        // size is compared.
        if (!std::isfinite(params.gains[b]) || std::fabs(params.gains[b]) > 1e6) {
            why = "A band's gain must be a number of at most 1e6 in size.";
            return false;
        }
        if (!(params.weights[b] > 0.0 && params.weights[b] <= 1e6)) {
            why = "A band's weight must be above 0 and at most 1e6.";
            return false;
        }
        bands.push_back(
            {params.bands[2 * b], params.bands[2 * b + 1], params.gains[b], params.weights[b]});
    }
    EquirippleResult result;
    // DesignEquiripple receives why and cancel directly, and its failure is returned as it stands.
    if (!DesignEquiripple(params.taps, bands, result, why, cancel)) {
        return false;
    }
    filter.taps = std::move(result.taps);
    filter.notes.push_back("Equiripple: weighted ripple " + FormatNumber("%.6g", result.deviation) +
                           ", converged in " + std::to_string(result.iterations) + " iterations");
    return true;
}

bool DesignPicture(const DesignParams& params, DesignedFilter& filter, std::string& why) {
    // A box needs only a valid tap count and skips the sigma checks below.
    if (params.type == DesignType::kBox) {
        if (!CheckTaps(params.taps, why)) {
            return false;
        }
        filter.taps = BoxKernel(params.taps);
        return true;
    }
    // The negated range test also rejects a NaN sigma; the kMinSigma bound below catches positive
    // values too small for the Gaussian.
    if (!(params.sigma > 0.0 && params.sigma <= 1000.0)) {
        why =
            "Sigma must lie above 0 and at most 1000 samples (" + Number(params.sigma) + " given).";
        return false;
    }
    if (params.sigma < kMinSigma) {
        why = "Sigma must be at least 1e-150 samples (" + Number(params.sigma) +
              " given); the Gaussian of a smaller one cannot be computed.";
        return false;
    }
    // Only unsharp uses amount; a NaN amount fails the negated test.
    if (params.type == DesignType::kUnsharp && !(std::fabs(params.amount) <= 1000.0)) {
        why = "The amount must lie between -1000 and 1000 (" + Number(params.amount) + " given).";
        return false;
    }
    int taps = params.taps;
    // A taps value of 0 asks for a count derived from sigma: a radius of 3 gives 7 taps, while a
    // radius of 0 gives a single tap and is refused with a hint.
    if (taps == 0) {
        taps = 2 * GaussianRadius(params.sigma) + 1;
        if (taps < kMinDesignTaps) {
            why = "A Gaussian of sigma " + Number(params.sigma) +
                  " has a single tap; a filter needs at least 3 (give taps=3 or a sigma of at "
                  "least 0.125).";
            return false;
        }
    }
    // Runs on given and derived counts alike, so a derived count above kMaxDesignTaps is refused
    // as well.
    if (!CheckTaps(taps, why)) {
        return false;
    }
    // Any type that reaches here other than Gaussian is unsharp, since box returned above.
    filter.taps = params.type == DesignType::kGaussian
                      ? GaussianKernel(params.sigma, taps)
                      : UnsharpKernel(params.sigma, params.amount, taps);
    return true;
}

// Keeps both sets of taps: the rounded ones replace taps and the unrounded ones move to idealTaps.
bool QuantizeDesign(const FixedPointParams& fixedPoint, DesignedFilter& filter, std::string& why) {
    QuantizedTaps quantized;
    if (!QuantizeTaps(filter.taps, fixedPoint, quantized, why)) {
        return false;
    }
    filter.isQuantized = true;
    // The ideal taps are moved out before taps is overwritten, and quantized is moved last because
    // taps and warnings are copied from it first.
    filter.idealTaps = std::move(filter.taps);
    filter.taps = quantized.taps;
    filter.warnings = quantized.warnings;
    filter.quantized = std::move(quantized);
    return true;
}

}  // namespace

bool DesignFilter(const DesignParams& params, DesignedFilter& filter, std::string& why,
                  const std::atomic<bool>* cancel) {
    // Everything is built in a local copy and moved into filter only on success, so a failure
    // leaves the caller's filter as it was.
    DesignedFilter made;
    bool ok = false;
    switch (params.type) {
        case DesignType::kLowPass:
        case DesignType::kHighPass:
        case DesignType::kBandPass:
        case DesignType::kBandStop:
            ok = DesignWindowMethod(params, made, why);
            break;
        case DesignType::kKaiserLowPass:
        case DesignType::kKaiserHighPass:
            ok = DesignKaiser(params, made, why);
            break;
        case DesignType::kEquiripple:
            ok = DesignRemez(params, made, why, cancel);
            break;
        case DesignType::kBox:
        case DesignType::kGaussian:
        case DesignType::kUnsharp:
            ok = DesignPicture(params, made, why);
            break;
        case DesignType::kTaps:
            ok = ImportTaps(params.tapFile, params.tapScaleBySum, params.tapFraction, made.taps,
                            why);
            break;
    }
    // Quantization runs after every kind of design, imported taps included, and only when the
    // design itself succeeded.
    if (ok && params.fixedPoint.enabled) {
        ok = QuantizeDesign(params.fixedPoint, made, why);
    }
    // The finiteness check comes last, so it covers quantized and imported taps as well as
    // designed ones.
    if (ok && !std::all_of(made.taps.begin(), made.taps.end(),
                           [](double tap) { return std::isfinite(tap); })) {
        why = "The design gave a coefficient that is not a finite number.";
        ok = false;
    }
    if (ok) {
        filter = std::move(made);
    }
    return ok;
}

NominalBands NominalBandsOf(const DesignParams& params) {
    NominalBands result;
    switch (params.type) {
        case DesignType::kLowPass:
            // Window-method bands meet at the cutoff, with gain 1 in the pass band and 0 in the
            // stop band.
            result.bands = {{0.0, params.cutoff, 1.0}, {params.cutoff, 0.5, 0.0}};
            result.cutoffs = {params.cutoff};
            break;
        case DesignType::kHighPass:
            result.bands = {{0.0, params.cutoff, 0.0}, {params.cutoff, 0.5, 1.0}};
            result.cutoffs = {params.cutoff};
            break;
        case DesignType::kBandPass:
        case DesignType::kBandStop: {
            // inner is the gain between the edges, 1 for band-pass and 0 for band-stop; the outer
            // bands get the other value.
            const double inner = params.type == DesignType::kBandPass ? 1.0 : 0.0;
            result.bands = {{0.0, params.low, 1.0 - inner},
                            {params.low, params.high, inner},
                            {params.high, 0.5, 1.0 - inner}};
            result.cutoffs = {params.low, params.high};
            break;
        }
        case DesignType::kKaiserLowPass:
            // Kaiser bands leave out the transition band between the two edges, and the cutoff is
            // its middle, as in the design.
            result.bands = {{0.0, params.passEdge, 1.0}, {params.stopEdge, 0.5, 0.0}};
            result.cutoffs = {0.5 * (params.passEdge + params.stopEdge)};
            break;
        case DesignType::kKaiserHighPass:
            result.bands = {{0.0, params.stopEdge, 0.0}, {params.passEdge, 0.5, 1.0}};
            result.cutoffs = {0.5 * (params.passEdge + params.stopEdge)};
            break;
        case DesignType::kEquiripple:
            // Takes the edges two at a time and stops when either pairs or gains run out: four
            // edges with one gain give one band. No cutoffs are given.
            for (std::size_t b = 0; b + 1 < params.bands.size() && b / 2 < params.gains.size();
                 b += 2) {
                result.bands.push_back({params.bands[b], params.bands[b + 1], params.gains[b / 2]});
            }
            break;
        case DesignType::kBox:
        case DesignType::kGaussian:
        case DesignType::kUnsharp:
        case DesignType::kTaps:
            break;
    }
    return result;
}

}  // namespace vellum
