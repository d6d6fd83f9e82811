// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace vellum {

// What a filter design asks for. Frequencies are in cycles per sample, from 0
// to 0.5. A params is written and read as text, "type:name=value,...", the
// form the runner takes, the designer keeps in its settings and the filter
// file records in its comment lines.

enum class DesignType {
    kLowPass,
    kHighPass,
    kBandPass,
    kBandStop,
    kKaiserLowPass,
    kKaiserHighPass,
    kEquiripple,
    kBox,
    kGaussian,
    kUnsharp,
};

enum class WindowKind { kRect, kHann, kHamming, kBlackman, kKaiser };

// Every design has an odd number of taps, between these two.
inline constexpr int kMinDesignTaps = 3;
inline constexpr int kMaxDesignTaps = 1001;

struct DesignParams {
    DesignType type = DesignType::kLowPass;
    // Number of taps; 0 where the design derives it (Kaiser designs, and
    // Gaussian and unsharp when none is given).
    int taps = 0;

    // Window method.
    double cutoff = 0.0;  // low-pass, high-pass
    double low = 0.0;     // band-pass, band-stop
    double high = 0.0;
    WindowKind window = WindowKind::kHamming;
    double beta = 0.0;  // Kaiser window

    // Kaiser design from the band edges and the attenuation.
    double passEdge = 0.0;
    double stopEdge = 0.0;
    double attenuation = 0.0;  // dB

    // Equiripple: edges in pairs, one gain and one weight per band.
    std::vector<double> bands;
    std::vector<double> gains;
    std::vector<double> weights;

    // Pictures.
    double sigma = 0.0;
    double amount = 0.0;

    bool operator==(const DesignParams&) const = default;
};

// The name of a type or window as the text form spells it ("lowpass", "hann").
const char* DesignTypeName(DesignType type);
const char* WindowName(WindowKind window);
// A short description for people ("Low-pass (window method)").
const char* DesignTypeTitle(DesignType type);
// The window's name for people ("Rectangular", "Hann").
const char* WindowTitle(WindowKind window);

// Every type, in the order people are shown them, and every window.
const std::vector<DesignType>& DesignTypes();
const std::vector<WindowKind>& WindowKinds();
// The parameter names a type takes in the text form ("taps", "cutoff", ...),
// and whether it cannot do without one.
const std::vector<std::string>& DesignParameterNames(DesignType type);
bool DesignTakes(DesignType type, const std::string& name);
bool DesignNeeds(DesignType type, const std::string& name);

// A list value of the text form ("0/0.1/0.2/0.5") into its numbers; false
// when it is not numbers separated by "/".
bool ParseDesignList(const std::string& text, std::vector<double>& values);

// Reads the text form. Unknown types and names, a missing or malformed
// value, a name given twice, an even number of taps, or lists whose lengths
// do not match are refused with `why`; values out of range are left for the
// design to refuse.
bool ParseDesign(const std::string& text, DesignParams& params, std::string& why);
// The text form with only the names the type uses; numbers in their
// shortest form that reads back to the same double.
std::string FormatDesign(const DesignParams& params);
// A number as FormatDesign writes it ("0.2", "1e-05").
std::string ShortestNumber(double value);

}  // namespace vellum
