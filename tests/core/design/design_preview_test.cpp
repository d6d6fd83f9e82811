// SPDX-License-Identifier: MIT
// A design previewed straight from its taps against the same design written
// to a filter file, read back and applied: the same pixels, byte for byte.
#include <gtest/gtest.h>

#include <random>

#include "core/design/design_filter.h"
#include "core/design/filter_writer.h"
#include "core/filter/filter_engine.h"
#include "core/filter/filter_spec.h"
#include "core/filter/preview.h"
#include "support/engine_fixtures.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

// Seeds the generator with a fixed 5, so every call returns the same pixels and each case starts
// from identical input. Each channel keeps only the low 8 bits of a 32-bit draw.
Bitmap NoisyPicture(int width, int height) {
    std::mt19937 random(5);
    std::vector<Rgb> pixels(static_cast<std::size_t>(width) * height);
    for (Rgb& pixel : pixels) {
        pixel = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                 static_cast<std::uint8_t>(random())};
    }
    return MakePicture(width, height, pixels);
}

// The three flags in on switch the channels of whichever matrix is chosen. The two weights mix the
// original pixel with the filtered one, and a weight may be negative.
struct Case {
    const char* design;
    ColorMatrix matrix;
    bool on[3];
    bool horizontal;
    bool erase;
    float originalWeight;
    float filteredWeight;
};

TEST(DesignPreview, EqualsTheWrittenFilterApplied) {
    using enum ColorMatrix;
    const Case cases[] = {
        {"lowpass:taps=31,cutoff=0.03,window=hamming",
         kRgb,
         {true, true, true},
         true,
         false,
         0.0f,
         1.0f},
        {"highpass:taps=17,cutoff=0.21,window=kaiser,beta=7",
         kYuv,
         {true, false, true},
         false,
         true,
         0.25f,
         0.8f},
        {"equiripple:taps=45,bands=0/0.12/0.18/0.5,gains=1/0,weights=1/20",
         kYuv,
         {true, true, true},
         true,
         false,
         0.3f,
         -0.65f},
        {"kaiser-highpass:pass=0.3,stop=0.2,atten=70",
         kRgb,
         {false, true, true},
         false,
         false,
         0.0f,
         1.0f},
        {"unsharp:sigma=2,amount=1.5", kRgb, {true, true, false}, true, true, 0.5f, 1.5f},
        {"box:taps=9", kYuv, {false, false, true}, false, false, 1.0f, -1.0f},
    };
    // One directory serves every case. Each case rewrites design.txt before reading it back, so a
    // case never sees the file of the one before it.
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design);
        DesignParams params;
        DesignedFilter filter;
        std::string why;
        ASSERT_TRUE(ParseDesign(c.design, params, why)) << why;
        ASSERT_TRUE(DesignFilter(params, filter, why)) << why;

        // The odd sizes, 41 by 29, keep the filter's edges and the last row and column in play.
        Bitmap picture = NoisyPicture(41, 29);
        FilterEngine engine;
        engine.Attach(picture);
        FilterSettings settings;
        settings.matrix = c.matrix;
        std::copy(c.on, c.on + 3, settings.channelOn);
        settings.horizontal = c.horizontal;
        settings.eraseUnchecked = c.erase;
        settings.coefficients = filter.taps;
        settings.originalWeight = c.originalWeight;
        settings.filteredWeight = c.filteredWeight;
        const int w = picture.GetWidth();
        const int h = picture.GetHeight();
        // Four bytes per pixel with a row stride of w * 4, so 41 * 29 * 4 = 4756 bytes.
        std::vector<std::uint8_t> preview(static_cast<std::size_t>(w) * h * 4);
        // The preview must run before ApplyFIR. The applied result is later read from the attached
        // picture itself, so applying first would hand the preview already filtered pixels.
        ASSERT_TRUE(engine.PreviewFIR(settings, {0, 0, w, h}, preview.data(), w * 4));

        const std::string path = dir.File("design.txt");
        // This route sends the taps through text and back. The bytes can only match if the written
        // numbers read back as the same doubles.
        ASSERT_TRUE(WriteDesignedFilter(path, params, filter, why)) << why;
        FilterSpec spec;
        ASSERT_TRUE(spec.Read(path));
        // The file route picks its channels through the engine's select calls, where the preview
        // route took them from settings.
        if (c.matrix == kRgb) {
            engine.SelectRGB(c.on[0], c.on[1], c.on[2]);
        } else {
            engine.SelectYUV(c.on[0], c.on[1], c.on[2]);
        }
        ASSERT_TRUE(engine.ApplyFIR(spec.GetCoefficients(), spec.GetLength(), c.horizontal, c.erase,
                                    c.originalWeight, c.filteredWeight));
        std::vector<std::uint8_t> applied;
        // Copies only the first 4 * w bytes of each row, so any bytes past the width are left out
        // of the comparison.
        for (int y = 0; y < h; ++y) {
            applied.insert(applied.end(), picture.GetRowTable()[y],
                           picture.GetRowTable()[y] + 4 * w);
        }
        EXPECT_EQ(applied, preview);
    }
}

}  // namespace

}  // namespace vellum
