// SPDX-License-Identifier: MIT
// Apply Filter with integer taps k / 2^F, in RGB with the weights 0 and 1,
// must give the bytes of a truncating integer filter, as long as no partial
// sum needs more than a float's 24 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/design/design_filter.h"
#include "core/filter/filter_engine.h"
#include "support/engine_fixtures.h"

namespace vellum {

namespace {

// clamp(floor(sum k_t x[i + t - h] / 2^F), 0, 255) with h = n / 2 and the
// edge samples repeated, in plain integers.
std::vector<Rgb> IntegerModel(const std::vector<Rgb>& pixels, int width, int height,
                              const std::vector<std::int64_t>& k, int fraction, bool horizontal) {
    // h is the centre offset, so with an even count the centre lies right of the middle: with 4
    // taps, h is 2 and the taps read offsets -2 to +1.
    const int n = static_cast<int>(k.size());
    const int h = n / 2;
    std::vector<Rgb> out(pixels.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::int64_t sums[3] = {0, 0, 0};
            for (int t = 0; t < n; ++t) {
                int sx = x;
                int sy = y;
                (horizontal ? sx : sy) += t - h;
                // Clamping the coordinate repeats the edge sample: at x 0 with offset -2, sx is -2
                // and becomes 0.
                sx = sx < 0 ? 0 : (sx >= width ? width - 1 : sx);
                sy = sy < 0 ? 0 : (sy >= height ? height - 1 : sy);
                const Rgb& p = pixels[static_cast<std::size_t>(sy * width + sx)];
                sums[0] += k[t] * p.r;
                sums[1] += k[t] * p.g;
                sums[2] += k[t] * p.b;
            }
            std::uint8_t bytes[3];
            // Worked for F 2: a sum of 5 shifts to 1, and -5 gives -((5 + 3) >> 2), or -2, the
            // floor of -1.25, where plain integer division would give -1.
            for (int c = 0; c < 3; ++c) {
                // Floor division by 2^F, also for negative sums.
                std::int64_t value =
                    sums[c] >= 0 ? sums[c] >> fraction
                                 : -((-sums[c] + (std::int64_t{1} << fraction) - 1) >> fraction);
                // Clamping comes after the floor: a sum of -3 at F 0 gives 0, and 300 gives 255.
                value = value < 0 ? 0 : (value > 255 ? 255 : value);
                bytes[c] = static_cast<std::uint8_t>(value);
            }
            out[static_cast<std::size_t>(y * width + x)] = {bytes[0], bytes[1], bytes[2]};
        }
    }
    return out;
}

// what names the case in failure messages; each integer in k weighs k / 2^fraction.
struct BitTrueCase {
    const char* what;
    std::vector<std::int64_t> k;
    int fraction;
};

// Integer filters as hardware holds them, and quantized designs.
std::vector<BitTrueCase> Cases() {
    // The difference taps are padded to 4 so that h is 2: the output at i is x[i-1] - x[i-2],
    // clamped, so falling edges give 0. The last case's magnitudes sum to 63500, and 255 times
    // that is 16192500, just under 2^24, or 16777216.
    std::vector<BitTrueCase> cases = {
        {"3-tap binomial, F 2", {1, 2, 1}, 2},
        {"4 taps, even, F 3", {1, 3, 3, 1}, 3},
        {"2-tap difference, F 0", {-1, 1, 0, 0}, 0},
        {"sharpen with negative taps, F 4", {-3, -2, 26, -2, -3}, 4},
        {"even and lopsided, F 5", {-4, 9, 31, 2, -6, 0}, 5},
        {"gain above one, F 1", {1, 1, 1}, 1},
        {"nearly all 24 bits, F 14", {-2000, 11000, 36000, 11000, -2000, -1500}, 14},
    };
    // Each design is parsed and designed, and its quantized integer taps, with the design's
    // fraction, become one more case.
    const char* designs[] = {
        "lowpass:taps=31,cutoff=0.125,window=hamming,bits=10,fraction=8",
        "unsharp:sigma=1.2,amount=1.5,bits=12,fraction=10,rounding=floor",
        "highpass:taps=9,cutoff=0.3,bits=16,fraction=12,rounding=zero",
        "gaussian:sigma=2,bits=16,fraction=14",
        "box:taps=7,bits=8,fraction=6,keepsum=no",
    };
    for (const char* text : designs) {
        DesignParams params;
        DesignedFilter filter;
        std::string why;
        EXPECT_TRUE(ParseDesign(text, params, why)) << why;
        EXPECT_TRUE(DesignFilter(params, filter, why)) << text << ": " << why;
        cases.push_back({text, filter.quantized.integers, params.fixedPoint.fraction});
    }
    return cases;
}

TEST(BitTrue, ApplyEqualsTheTruncatingIntegerFilter) {
    const int width = 29;
    const int height = 17;
    // A fixed seed gives the same picture on every run, so a failure can be repeated.
    std::mt19937 random(26);
    std::vector<Rgb> pixels(width * height);
    for (Rgb& p : pixels) {
        p = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
             static_cast<std::uint8_t>(random())};
    }
    // Indices 3 and 4 lie side by side in the first row, so a row filter meets the full swing from
    // 255 to 0 within one window.
    pixels[3] = {255, 255, 255};  // the largest sums
    pixels[4] = {0, 0, 0};
    for (const BitTrueCase& c : Cases()) {
        std::int64_t magnitude = 0;
        std::vector<double> taps;
        // ldexp makes each tap exactly k / 2^F as a double: 26 at F 4 is 1.625.
        for (std::int64_t k : c.k) {
            magnitude += std::llabs(k);
            taps.push_back(std::ldexp(static_cast<double>(k), -c.fraction));
        }
        // This bound keeps every partial sum of the float filter, counted in steps of 2^-F, within
        // a float's 24-bit mantissa. The float sums are then exact, and truncating them equals the
        // integer floor; the comparison below holds only under this bound.
        ASSERT_LT(255 * magnitude, std::int64_t{1} << 24) << c.what;
        for (bool horizontal : {true, false}) {
            // The planes kept, and the runner's last Apply that keeps none.
            for (bool keepNoPlanes : {false, true}) {
                // Each pass gets a new picture, since the engine writes its result into the bitmap
                // it is attached to, and that bitmap is what gets compared.
                Bitmap picture = MakePicture(width, height, pixels);
                FilterEngine engine;
                engine.Attach(picture);
                engine.SelectRGB(1, 1, 1);
                if (keepNoPlanes) {
                    engine.KeepNoPlanesAfterNextApply();
                }
                ASSERT_TRUE(engine.ApplyFIR(taps.data(), static_cast<int>(taps.size()), horizontal,
                                            false, 0.0f, 1.0f));
                EXPECT_EQ(AllPixels(picture),
                          IntegerModel(pixels, width, height, c.k, c.fraction, horizontal))
                    << c.what << (horizontal ? ", rows" : ", columns")
                    << (keepNoPlanes ? ", no planes kept" : "");
            }
        }
    }
}

}  // namespace

}  // namespace vellum
