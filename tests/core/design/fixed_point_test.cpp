// SPDX-License-Identifier: MIT
#include "core/design/fixed_point.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/design/design_filter.h"
#include "core/design/design_params.h"
#include "core/design/filter_writer.h"
#include "core/design/quantization_figures.h"
#include "core/filter/filter_spec.h"

namespace vellum {

namespace {

// Builds the parameters with the leading flag set to true, then the total bits, the fraction bits,
// the rounding (nearest by default) and whether the integer sum is kept (yes by default).
FixedPointParams Fixed(int bits, int fraction, Rounding rounding = Rounding::kNearest,
                       bool keepSum = true) {
    return {true, bits, fraction, rounding, keepSum};
}

// integers and warnings are expected exactly, warnings word for word and in order.
struct QuantizeCase {
    const char* what;
    std::vector<double> ideal;
    FixedPointParams params;
    std::vector<std::int64_t> integers;
    std::vector<std::string> warnings;
};

TEST(Quantizer, RoundsKeepsTheSumAndTheSymmetryAndSaturates) {
    // Every case is small enough to check by hand. For the box, 256 / 7 = 36.57 rounds to 37 per
    // tap, a sum of 259 against 2^8 = 256, so three steps down must be placed.
    const QuantizeCase cases[] = {
        // 7 x 37 = 259: the centre takes the odd step, then the pair nearest
        // the centre wins the tie among equal errors.
        {"box, sum kept",
         std::vector<double>(7, 1.0 / 7.0),
         Fixed(10, 8),
         {37, 37, 36, 36, 36, 37, 37},
         {}},
        {"box, sum not kept",
         std::vector<double>(7, 1.0 / 7.0),
         Fixed(10, 8, Rounding::kNearest, false),
         {37, 37, 37, 37, 37, 37, 37},
         {}},
        // 2.4 3.2 2.4 floor to 7 of 8: the odd step is the centre's.
        {"floor, odd step", {0.3, 0.4, 0.3}, Fixed(8, 3, Rounding::kFloor), {2, 4, 2}, {}},
        // -1.2 6.4 -1.2: toward zero and to nearest agree; floor steps the pair.
        {"zero, negative taps", {-0.3, 1.6, -0.3}, Fixed(8, 2, Rounding::kZero), {-1, 6, -1}, {}},
        {"floor, pair step", {-0.3, 1.6, -0.3}, Fixed(8, 2, Rounding::kFloor), {-1, 6, -1}, {}},
        // 0.8 5.6 3.6 -> 1 6 4 = 11 of 10: the centre lies furthest above.
        {"not symmetric, largest error", {0.1, 0.7, 0.45}, Fixed(8, 3), {1, 5, 4}, {}},
        // Even and symmetric, 3 wanted: the odd unit goes to one tap alone
        // (the outer two tie; the lower index wins).
        {"even, odd step alone",
         {0.2, 0.55, 0.55, 0.2},
         Fixed(8, 1),
         {1, 1, 1, 0},
         {"the sum needed a step that mirrored pairs cannot take; tap 1 took it alone, so the "
          "taps are not exactly symmetric"}},
        // 4 12 4 at 4 bits: the centre saturates at 7 and the sum of 20 is out of reach.
        {"saturated",
         {1.0, 3.0, 1.0},
         Fixed(4, 2),
         {4, 7, 4},
         {"1 tap saturated at 4 bits",
          "the sum could not be kept: the integers sum to 15, not 20"}},
        {"saturated both ways",
         {-9.0, 1.0, 9.0},
         Fixed(3, 0, Rounding::kNearest, false),
         {-4, 1, 3},
         {"2 taps saturated at 3 bits"}},
        // A high-pass sums to 0 and stays there.
        {"sum zero", {-0.25, 0.5, -0.25}, Fixed(6, 3), {-2, 4, -2}, {}},
        {"32 bits, 30 fraction bits",
         {0.25, 0.5, 0.25},
         Fixed(32, 30),
         {268435456, 536870912, 268435456},
         {}},
    };
    // Each result is checked several ways. The integers and warnings must match. Each tap must
    // equal its integer times 2^-fraction exactly. The reported sum must equal the sum of the
    // expected integers.
    for (const QuantizeCase& c : cases) {
        QuantizedTaps result;
        std::string why;
        ASSERT_TRUE(QuantizeTaps(c.ideal, c.params, result, why)) << c.what << ": " << why;
        EXPECT_EQ(result.integers, c.integers) << c.what;
        EXPECT_EQ(result.warnings, c.warnings) << c.what;
        std::int64_t sum = 0;
        for (std::size_t t = 0; t < c.integers.size(); ++t) {
            sum += c.integers[t];
            // ldexp scales by a power of two, which is exact for these integers, so EXPECT_EQ on
            // doubles is sound here.
            EXPECT_EQ(result.taps[t],
                      std::ldexp(static_cast<double>(c.integers[t]), -c.params.fraction));
        }
        EXPECT_EQ(result.sum, sum) << c.what;
    }
}

// Refusals return false and give the exact message.
TEST(Quantizer, RefusesWhatCannotBeMade) {
    struct Refusal {
        std::vector<double> ideal;
        FixedPointParams params;
        std::string why;
    };
    // With 1 fraction bit the taps scale to 0.2, 0.4 and 0.2, and all round to 0. The limits
    // checked here are 2 to 32 total bits and 0 to 30 fraction bits.
    const Refusal cases[] = {
        {{0.1, 0.2, 0.1},
         Fixed(8, 1),
         "Every tap rounds to 0 with 1 fraction bit; give more fraction bits."},
        {{0.1, 0.2, 0.1}, Fixed(1, 8), "Fixed point needs 2 to 32 bits (1 given)."},
        {{0.1, 0.2, 0.1}, Fixed(33, 8), "Fixed point needs 2 to 32 bits (33 given)."},
        {{0.1, 0.2, 0.1}, Fixed(16, 31), "Fixed point takes 0 to 30 fraction bits (31 given)."},
        {{0.1, INFINITY, 0.1},
         Fixed(16, 8),
         "A tap that is not a finite number cannot be made an integer."},
    };
    for (const Refusal& c : cases) {
        QuantizedTaps result;
        std::string why;
        EXPECT_FALSE(QuantizeTaps(c.ideal, c.params, result, why));
        EXPECT_EQ(why, c.why);
    }
}

// Designs of every kind keep their sum and their symmetry, and the integers
// of one are pinned, so a change of platform or order of operations shows.
TEST(Quantizer, DesignsKeepSumAndSymmetryTheSameEverywhere) {
    // The fixed point keys ride in the design text itself, with rounding and keepsum spelled out
    // only where they differ from the defaults.
    const char* designs[] = {
        "lowpass:taps=31,cutoff=0.125,window=hamming,bits=10,fraction=8",
        "highpass:taps=21,cutoff=0.3,window=blackman,bits=12,fraction=10,rounding=floor",
        "bandpass:taps=41,low=0.1,high=0.2,bits=16,fraction=14,rounding=zero",
        "kaiser-lowpass:pass=0.1,stop=0.15,atten=60,bits=18,fraction=16",
        "equiripple:taps=25,bands=0/0.1/0.2/0.5,gains=1/0,bits=12,fraction=11",
        "gaussian:sigma=1.5,bits=8,fraction=7",
        "unsharp:sigma=1,amount=2,bits=10,fraction=6,rounding=floor",
    };
    for (const char* text : designs) {
        DesignParams params;
        DesignedFilter first;
        DesignedFilter second;
        std::string why;
        ASSERT_TRUE(ParseDesign(text, params, why)) << why;
        ASSERT_TRUE(DesignFilter(params, first, why)) << text << ": " << why;
        // Designing the same parameters a second time must give identical integers, so the
        // quantizer depends only on its input.
        ASSERT_TRUE(DesignFilter(params, second, why));
        EXPECT_EQ(first.quantized.integers, second.quantized.integers) << text;
        const QuantizedTaps& q = first.quantized;
        // Every design here must reach its target sum with no warnings, which means no odd step
        // had to break the symmetry.
        EXPECT_EQ(q.sum, q.target) << text;
        EXPECT_TRUE(q.symmetric) << text;
        for (std::size_t t = 0; t < q.integers.size(); ++t) {
            EXPECT_EQ(q.integers[t], q.integers[q.integers.size() - 1 - t]) << text << " tap " << t;
        }
        EXPECT_TRUE(first.warnings.empty()) << text;
        // The unrounded taps are kept beside the quantized ones, one for one, so responses before
        // and after rounding can be compared.
        EXPECT_EQ(first.idealTaps.size(), first.taps.size());
    }
    DesignParams params;
    DesignedFilter filter;
    std::string why;
    ASSERT_TRUE(ParseDesign("lowpass:taps=15,cutoff=0.2,bits=10,fraction=8", params, why));
    ASSERT_TRUE(DesignFilter(params, filter, why));
    // These integers sum to 2 - 9 - 10 + 20 + 74 = 77 per side, 154 for both sides, plus the
    // centre 102 = 256 = 2^8.
    const std::vector<std::int64_t> pinned = {0,  2,  0,   -9, -10, 20, 74, 102,
                                              74, 20, -10, -9, 0,   2,  0};
    EXPECT_EQ(filter.quantized.integers, pinned);
}

TEST(Quantizer, FilterFileHoldsTheExactTapsAndTheIntegers) {
    DesignParams params;
    DesignedFilter filter;
    std::string why;
    ASSERT_TRUE(ParseDesign("box:taps=7,bits=10,fraction=8", params, why));
    ASSERT_TRUE(DesignFilter(params, filter, why));
    // The design line must spell out rounding=nearest and keepsum=yes, which the input text left
    // to their defaults.
    const std::string text = FormatFilterFile(filter.taps, DesignComments(params, filter));
    EXPECT_NE(text.find("; design box:taps=7,bits=10,fraction=8,rounding=nearest,keepsum=yes\n"),
              std::string::npos)
        << text;
    // 37 + 37 + 36 + 36 + 36 + 37 + 37 = 256, the same integers the box case in the rounding test
    // produced.
    EXPECT_NE(text.find("; fixed point: 10 bits, 8 fraction bits, rounding nearest, sum kept; "
                        "each tap is integer / 2^8\n; integers: 37 37 36 36 36 37 37\n; integer "
                        "sum 256 = 2^8\n"),
              std::string::npos)
        << text;
    FilterSpec spec;
    ASSERT_TRUE(spec.ReadMemory(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                "box.txt"));
    ASSERT_EQ(spec.GetLength(), 7);
    for (int t = 0; t < 7; ++t) {
        // Exact equality: the written taps, each integer / 2^8, read back as the very doubles the
        // design holds.
        EXPECT_EQ(spec.GetCoefficients()[t], filter.taps[t]);
    }
    // The taps sum to 256 / 2^8 = 1, and the spec must report a gain of exactly 1.0.
    EXPECT_EQ(spec.GetGain(), 1.0);
}

// Uses EXPECT rather than ASSERT because the helper returns a value, and gtest's ASSERT macros
// need a function returning void. Both responses use the same point count, so FiguresOf compares
// ideal and quantized taps frequency by frequency. params is filled in for the caller.
QuantizationFigures Figures(const std::string& text, DesignParams& params) {
    DesignedFilter filter;
    std::string why;
    EXPECT_TRUE(ParseDesign(text, params, why)) << why;
    EXPECT_TRUE(DesignFilter(params, filter, why)) << why;
    const int points = ResponsePointsFor(static_cast<int>(filter.taps.size()));
    return FiguresOf(filter, params.fixedPoint.fraction, NominalBandsOf(params),
                     ComputeFilterResponse(filter.idealTaps, points),
                     ComputeFilterResponse(filter.taps, points));
}

TEST(Quantizer, FiguresSayWhatRoundingCost) {
    DesignParams params;
    const QuantizationFigures fine =
        Figures("lowpass:taps=15,cutoff=0.2,bits=16,fraction=14", params);
    const QuantizationFigures coarse =
        Figures("lowpass:taps=15,cutoff=0.2,bits=10,fraction=8", params);
    EXPECT_EQ(FigureLines(coarse, 8, 10),
              (std::vector<std::string>{"Integer sum 256 = 2^8 exactly", "Largest tap 102 (tap 8)",
                                        FigureLines(coarse, 8, 10)[2],
                                        FigureLines(coarse, 8, 10)[3], "No tap saturated"}));
    // Six more bits: the deviations shrink by far more than 20 dB.
    EXPECT_GT(coarse.passDeviationDb, 0.0);
    // The fine design's pass deviation must be under a tenth of the coarse one's, and its stop
    // deviation more than 20 dB lower.
    EXPECT_LT(fine.passDeviationDb * 10.0, coarse.passDeviationDb);
    EXPECT_LT(fine.stopDeviationDb + 20.0, coarse.stopDeviationDb);
    EXPECT_LT(coarse.stopDeviationDb, -20.0);

    // With only 2 fraction bits and the sum not kept, the figures give four lines, not five. Only
    // the prefixes of the first and third are checked.
    const QuantizationFigures blur =
        Figures("gaussian:sigma=1,bits=4,fraction=2,keepsum=no", params);
    const std::vector<std::string> lines = FigureLines(blur, 2, 4);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("Integer sum ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("|quantized - ideal| at most ", 0), 0u) << lines[2];
}

}  // namespace

}  // namespace vellum
