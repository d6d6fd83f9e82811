// SPDX-License-Identifier: MIT
// Filter designs: the text form --design takes, and one function a type.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/design/design_filter.h"
#include "core/design/design_params.h"
#include "python/module_parts.h"
#include "python/python_errors.h"

namespace py = pybind11;

namespace vellum::python {

namespace {

// The quantizer's keywords, each None where not given.
using Bits = std::optional<int>;
using Rounded = std::optional<std::string>;
using KeepSum = std::optional<bool>;

// The keywords by the rules of the design text's bits=, fraction=,
// rounding= and keepsum=: any of them turns fixed point on, and then bits
// and fraction are both needed.
FixedPointParams ReadFixedPoint(Bits bits, Bits fraction, const Rounded& rounding,
                                KeepSum keepSum) {
    FixedPointParams fixedPoint;
    // `optional`'s truth test asks only whether a value was given, so keepsum=False or bits=0
    // still counts as given and turns fixed point on.
    fixedPoint.enabled = bits || fraction || rounding || keepSum;
    if (!fixedPoint.enabled) {
        return fixedPoint;
    }
    // Once any keyword is given, both of these are needed: rounding="floor" alone raises here, and
    // so does bits=10 without fraction=.
    if (!bits || !fraction) {
        throw py::value_error("fixed point needs both bits= and fraction=");
    }
    fixedPoint.bits = *bits;
    fixedPoint.fraction = *fraction;
    // When rounding is None, fixedPoint.rounding keeps the value FixedPointParams starts with,
    // which the docstring gives as nearest; a given string that ParseRounding refuses raises.
    if (rounding && !ParseRounding(*rounding, fixedPoint.rounding)) {
        throw py::value_error("rounding expects nearest, floor or zero");
    }
    // keepsum=None means True, so the integers are stepped to the ideal sum unless keepsum=False
    // is passed.
    fixedPoint.keepSum = keepSum.value_or(true);
    return fixedPoint;
}

// The taps, after the warnings the design carries (a warning filter may
// make them errors).
py::array_t<double> Designed(const DesignParams& params) {
    DesignedFilter filter;
    std::string why;
    // DesignFilter reports failure through its return value and leaves the reason in why, which
    // becomes the ValueError text.
    if (!DesignFilter(params, filter, why)) {
        throw py::value_error(why);
    }
    // Warnings are issued only after a successful design and in the design's order; if one of them
    // raises, no array is returned.
    for (const std::string& warning : filter.warnings) {
        WarnAboutDesign(warning);
    }
    // No base object is passed, so the array gets its own copy of the taps and does not depend on
    // filter, which ends with this call.
    return py::array_t<double>(static_cast<py::ssize_t>(filter.taps.size()), filter.taps.data());
}

// params comes by value, so setting fixedPoint changes only this copy before the design runs.
py::array_t<double> Quantized(DesignParams params, Bits bits, Bits fraction,
                              const Rounded& rounding, KeepSum keepSum) {
    params.fixedPoint = ReadFixedPoint(bits, fraction, rounding, keepSum);
    return Designed(params);
}

// The text carries its own bits=, fraction=, rounding= and keepsum=, so this path skips Quantized
// and goes straight to Designed.
py::array_t<double> Design(const std::string& text) {
    DesignParams params;
    std::string why;
    if (!ParseDesign(text, params, why)) {
        throw py::value_error(why);
    }
    return Designed(params);
}

// The window and its beta, by the rules of the text form.
void SetWindow(DesignParams& params, const std::string& window, const std::optional<double>& beta) {
    const WindowKind kinds[] = {WindowKind::kRect, WindowKind::kHann, WindowKind::kHamming,
                                WindowKind::kBlackman, WindowKind::kKaiser};
    bool known = false;
    // Each of the five kinds' names is compared with the given string; only an exact match sets
    // params.window.
    for (WindowKind kind : kinds) {
        if (window == WindowName(kind)) {
            params.window = kind;
            known = true;
        }
    }
    if (!known) {
        throw py::value_error("window expects rect, hann, hamming, blackman or kaiser");
    }
    // beta is tied to the Kaiser window both ways: window="kaiser" without beta raises, and so
    // does window="hann" with beta=6.
    if (params.window == WindowKind::kKaiser && !beta) {
        throw py::value_error("window=kaiser needs beta=");
    }
    if (params.window != WindowKind::kKaiser && beta) {
        throw py::value_error("beta goes with window=kaiser only");
    }
    // Any window other than Kaiser always gets beta 0.0 here.
    params.beta = beta.value_or(0.0);
}

// Builds the part that the cutoff and band designs share: type, tap count and window; no range is
// checked here.
DesignParams Windowed(DesignType type, int taps, const std::string& window,
                      const std::optional<double>& beta) {
    DesignParams params;
    params.type = type;
    params.taps = taps;
    SetWindow(params, window, beta);
    return params;
}

DesignParams CutoffDesign(DesignType type, int taps, double cutoff, const std::string& window,
                          const std::optional<double>& beta) {
    DesignParams params = Windowed(type, taps, window, beta);
    params.cutoff = cutoff;
    return params;
}

DesignParams BandDesign(DesignType type, int taps, double low, double high,
                        const std::string& window, const std::optional<double>& beta) {
    DesignParams params = Windowed(type, taps, window, beta);
    params.low = low;
    params.high = high;
    return params;
}

// The Kaiser designs take no tap count and no window; by their docstrings, the design derives both
// taps and beta from the edges and the attenuation.
DesignParams KaiserDesign(DesignType type, double passEdge, double stopEdge, double attenuation) {
    DesignParams params;
    params.type = type;
    params.passEdge = passEdge;
    params.stopEdge = stopEdge;
    params.attenuation = attenuation;
    return params;
}

py::array_t<double> Equiripple(int taps, const std::vector<double>& bands,
                               const std::vector<double>& gains,
                               const std::optional<std::vector<double>>& weights, Bits bits,
                               Bits fraction, const Rounded& rounding, KeepSum keepSum) {
    DesignParams params;
    params.type = DesignType::kEquiripple;
    params.taps = taps;
    params.bands = bands;
    params.gains = gains;
    // With weights None, each band gets weight 1.0: gains [1, 0] gives weights [1.0, 1.0]. The
    // sizes of bands, gains and weights are not compared here.
    params.weights = weights.value_or(std::vector<double>(gains.size(), 1.0));
    return Quantized(params, bits, fraction, rounding, keepSum);
}

// taps: None where the design derives the count from sigma.
DesignParams PictureKernel(DesignType type, std::optional<int> taps, double sigma, double amount) {
    // Comparing an optional with 0 is false for None, so only an explicitly given 0 is refused;
    // None goes on to become 0 below.
    if (taps == 0) {
        // 0 stands for "derive" inside; given, it is an even count like any other.
        throw py::value_error(
            "taps must be odd, so the centre tap meets the sample itself (0 given)");
    }
    DesignParams params;
    params.type = type;
    // None maps to 0, the inner value that asks the design to derive the count from sigma.
    params.taps = taps.value_or(0);
    params.sigma = sigma;
    params.amount = amount;
    return params;
}

}  // namespace

void AddDesignFunctions(py::module_& module) {
    using namespace pybind11::literals;
    // The DesignWarning category is added to the module before any of the design functions is
    // defined.
    AddDesignWarning(module);
    module.def("design", &Design, "text"_a, Doc(R"(
Design a filter from the text form ``vellum-cli --design`` takes, such as
"lowpass:taps=31,cutoff=0.2,window=kaiser,beta=6", "gaussian:sigma=1.5" or,
made integers, "lowpass:taps=31,cutoff=0.125,bits=10,fraction=8".
Returns the taps as a float64 array, exactly those --design writes.

The warnings --design prints ("3 taps saturated at 10 bits") come as
vellum.DesignWarning through the warnings module.
Raises ValueError with the program's reason when the text does not parse
or the filter cannot be designed.)"));

    // Every design function ends with the quantizer's keywords.
    const py::arg_v bitsArg = "bits"_a = py::none();
    // These four arguments are shared by every definition below, so all design functions name and
    // default the quantizer keywords the same way.
    const py::arg_v fractionArg = "fraction"_a = py::none();
    const py::arg_v roundingArg = "rounding"_a = py::none();
    const py::arg_v keepSumArg = "keepsum"_a = py::none();
    const std::string windowNote = Doc(R"(
window: rect, hann, hamming, blackman or kaiser (kaiser needs beta).
)");
    const std::string fixedPointNote = Doc(R"(
bits, fraction, rounding, keepsum: make the taps integers k / 2^fraction of
    `bits` bits (2 to 32, two's complement; fraction 0 to 30), as the design
    text's bits=, fraction=, rounding= and keepsum= do. Giving any of them
    needs bits and fraction. rounding: "nearest" (None), "floor" or "zero";
    keepsum: True (None) steps the integers until they sum exactly to
    round(ideal sum x 2^fraction). The design's warnings ("3 taps saturated
    at 10 bits") come as vellum.DesignWarning; a design whose taps all round
    to 0 raises ValueError.)");
    // pybind11 copies a docstring, so one made here may end with the call.
    auto doc = [&](const char* text, bool windowed) {
        // Joins the function's own text, the window note for the windowed designs only, a newline,
        // and the fixed-point note; .c_str() is used within the same full expression as this
        // temporary string.
        return std::string(Doc(text)) + (windowed ? windowNote : "") + "\n" + fixedPointNote;
    };

    // The pairs that differ only in their type: low and high, pass and stop.
    for (const auto& [name, type, text] : {std::tuple{"design_lowpass", DesignType::kLowPass, R"(
Low-pass by the window method, gain exactly 1 at 0 (as "lowpass:").
taps: odd, 3 to 1001; cutoff: cycles per sample, between 0 and 0.5.
)"},
                                           std::tuple{"design_highpass", DesignType::kHighPass, R"(
High-pass by the window method, gain exactly 1 at 0.5 (as "highpass:").
taps: odd, 3 to 1001; cutoff: cycles per sample, between 0 and 0.5.
)"}}) {
        // The lambda captures type by value, so each of the two functions keeps its own design
        // type. window defaults to hamming and beta to None, and py::kw_only makes the quantizer
        // keywords name-only.
        module.def(
            name,
            [type](int taps, double cutoff, const std::string& window, std::optional<double> beta,
                   Bits bits, Bits fraction, const Rounded& rounding, KeepSum keepSum) {
                return Quantized(CutoffDesign(type, taps, cutoff, window, beta), bits, fraction,
                                 rounding, keepSum);
            },
            "taps"_a, "cutoff"_a, "window"_a = "hamming", "beta"_a = py::none(), py::kw_only(),
            bitsArg, fractionArg, roundingArg, keepSumArg, doc(text, true).c_str());
    }
    for (const auto& [name, type, text] : {std::tuple{"design_bandpass", DesignType::kBandPass, R"(
Band-pass by the window method, gain exactly 1 at the centre of the pass
band (as "bandpass:"). taps: odd, 3 to 1001; low < high, both between 0 and
0.5 cycles per sample.
)"},
                                           std::tuple{"design_bandstop", DesignType::kBandStop, R"(
Band-stop by the window method, gain exactly 1 at 0 (as "bandstop:").
taps: odd, 3 to 1001; low < high, both between 0 and 0.5 cycles per sample.
)"}}) {
        // This is the same pattern as the cutoff pair, with low and high in place of cutoff.
        module.def(
            name,
            [type](int taps, double low, double high, const std::string& window,
                   std::optional<double> beta, Bits bits, Bits fraction, const Rounded& rounding,
                   KeepSum keepSum) {
                return Quantized(BandDesign(type, taps, low, high, window, beta), bits, fraction,
                                 rounding, keepSum);
            },
            "taps"_a, "low"_a, "high"_a, "window"_a = "hamming", "beta"_a = py::none(),
            py::kw_only(), bitsArg, fractionArg, roundingArg, keepSumArg, doc(text, true).c_str());
    }
    for (const auto& [name, type, text] :
         {std::tuple{"design_kaiser_lowpass", DesignType::kKaiserLowPass, R"(
Low-pass from band edges and attenuation (as "kaiser-lowpass:"): Kaiser's
formulas give the taps (made odd) and beta, the cutoff lies halfway.
pass_edge < stop_edge, in cycles per sample; attenuation in dB, 8 to 300.
)"},
          std::tuple{"design_kaiser_highpass", DesignType::kKaiserHighPass, R"(
High-pass from band edges and attenuation (as "kaiser-highpass:"): the stop
edge lies below the pass edge; attenuation in dB, 8 to 300.
)"}}) {
        // The Kaiser pair has no window argument, so doc is given false and the window note is
        // left out.
        module.def(
            name,
            [type](double passEdge, double stopEdge, double attenuation, Bits bits, Bits fraction,
                   const Rounded& rounding, KeepSum keepSum) {
                return Quantized(KaiserDesign(type, passEdge, stopEdge, attenuation), bits,
                                 fraction, rounding, keepSum);
            },
            "pass_edge"_a, "stop_edge"_a, "attenuation"_a, py::kw_only(), bitsArg, fractionArg,
            roundingArg, keepSumArg, doc(text, false).c_str());
    }
    // Equiripple is bound directly; its weights default to None, which the function turns into all
    // ones.
    module.def("design_equiripple", &Equiripple, "taps"_a, "bands"_a, "gains"_a,
               "weights"_a = py::none(), py::kw_only(), bitsArg, fractionArg, roundingArg,
               keepSumArg,
               doc(R"(
Equiripple (Parks-McClellan) design (as "equiripple:").
taps: odd, 3 to 1001.
bands: band edges in pairs, rising from 0 to 0.5 cycles per sample, such as
    [0, 0.1, 0.2, 0.5].
gains: one gain a band; weights: one weight a band (None: all 1).
Raises ValueError when the exchange does not converge.
)",
                   false)
                   .c_str());
    module.def(
        "design_box",
        [](int taps, Bits bits, Bits fraction, const Rounded& rounding, KeepSum keepSum) {
            // The box design passes 0.0 for both sigma and amount. taps is a required int here, so
            // taps=0 reaches PictureKernel's error, not the derive case.
            return Quantized(PictureKernel(DesignType::kBox, taps, 0.0, 0.0), bits, fraction,
                             rounding, keepSum);
        },
        "taps"_a, py::kw_only(), bitsArg, fractionArg, roundingArg, keepSumArg,
        doc(R"(
Box filter (moving average) of `taps` equal taps summing to 1; taps odd, 3
to 1001 (as "box:").
)",
            false)
            .c_str());
    module.def(
        "design_gaussian",
        [](double sigma, std::optional<int> taps, Bits bits, Bits fraction, const Rounded& rounding,
           KeepSum keepSum) {
            // The Gaussian design passes amount 0.0, and taps may be None to let sigma set the
            // count.
            return Quantized(PictureKernel(DesignType::kGaussian, taps, sigma, 0.0), bits, fraction,
                             rounding, keepSum);
        },
        "sigma"_a, "taps"_a = py::none(), py::kw_only(), bitsArg, fractionArg, roundingArg,
        keepSumArg,
        doc(R"(
Gaussian blur of standard deviation `sigma` samples (as "gaussian:"), taps
summing to 1. taps: None for 2r + 1 with r = floor(4 sigma + 0.5), else odd,
3 to 1001.
)",
            false)
            .c_str());
    module.def(
        "design_unsharp",
        [](double sigma, double amount, std::optional<int> taps, Bits bits, Bits fraction,
           const Rounded& rounding, KeepSum keepSum) {
            // Unsharp is the only picture kernel that passes a nonzero amount through.
            return Quantized(PictureKernel(DesignType::kUnsharp, taps, sigma, amount), bits,
                             fraction, rounding, keepSum);
        },
        "sigma"_a, "amount"_a, "taps"_a = py::none(), py::kw_only(), bitsArg, fractionArg,
        roundingArg, keepSumArg,
        doc(R"(
Sharpening by unsharp mask (as "unsharp:"): the sample plus `amount` times
its difference from the Gaussian of `sigma`. taps as for design_gaussian.
)",
            false)
            .c_str());
}

}  // namespace vellum::python
