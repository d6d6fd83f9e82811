// SPDX-License-Identifier: MIT
// The preview of a rectangle against a real Apply Filter on the same state.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/common/thread_pool.h"
#include "core/filter/filter_engine.h"
#include "core/filter/preview.h"
#include "support/engine_fixtures.h"
#include "support/engine_probe.h"

namespace vellum {

namespace {

// Each colour is the low byte of a 32-bit draw from a generator seeded with seed, so equal seeds
// give equal pictures.
Bitmap RandomPicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<Rgb> pixels(static_cast<std::size_t>(width) * height);
    for (Rgb& pixel : pixels) {
        pixel = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                 static_cast<std::uint8_t>(random())};
    }
    return MakePicture(width, height, pixels);
}

// Distinct, lopsided taps, so a window shifted by one sample shows.
std::vector<double> Taps(int count) {
    std::vector<double> taps;
    for (int t = 0; t < count; ++t) {
        // For count 4 the taps are 0.225, 0.234, 0.243 and 0.264. Count 0 gives no taps.
        taps.push_back(0.9 / count + 0.013 * t - 0.004 * (t % 3));
    }
    return taps;
}

// The weights are fixed at 0.3 and 0.85, so composing always mixes the original in with the
// filtered planes.
FilterSettings Settings(ColorMatrix matrix, bool horizontal, int taps, bool erase = false,
                        bool on0 = true, bool on1 = true, bool on2 = true) {
    FilterSettings settings;
    settings.matrix = matrix;
    settings.channelOn[0] = on0;
    settings.channelOn[1] = on1;
    settings.channelOn[2] = on2;
    settings.horizontal = horizontal;
    settings.eraseUnchecked = erase;
    settings.coefficients = Taps(taps);
    settings.originalWeight = 0.3f;
    settings.filteredWeight = 0.85f;
    return settings;
}

// What the dialog does on Apply Filter with these settings.
void Apply(FilterEngine& engine, const FilterSettings& s) {
    if (s.matrix == ColorMatrix::kRgb) {
        engine.SelectRGB(s.channelOn[0], s.channelOn[1], s.channelOn[2]);
    } else {
        engine.SelectYUV(s.channelOn[0], s.channelOn[1], s.channelOn[2]);
    }
    // ASSERT_TRUE may be used here because Apply returns void. A failure returns from Apply only,
    // and the test goes on.
    ASSERT_TRUE(engine.ApplyFIR(s.coefficients.data(), static_cast<int>(s.coefficients.size()),
                                s.horizontal, s.eraseUnchecked, s.originalWeight,
                                s.filteredWeight));
}

std::vector<std::uint8_t> Preview(const FilterEngine& engine, const FilterSettings& settings,
                                  const PixelRect& rect) {
    // 0xEE marks bytes the preview never wrote. The row stride passed is rect.width * 4, so rows
    // are packed tightly.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(rect.width) * rect.height * 4, 0xEE);
    // EXPECT_TRUE lets the caller still compare the bytes after a failure.
    EXPECT_TRUE(engine.PreviewFIR(settings, rect, out.data(), rect.width * 4));
    return out;
}

// Everything the preview must leave alone.
struct EngineState {
    std::vector<std::uint8_t> pixels;
    std::vector<float> planes[3];
    bool valid;
    ColorMatrix matrix;
    bool on[3];

    // The pixels are taken in row-table order, and the planes are copied only while they are
    // valid.
    EngineState(const FilterEngine& engine, const Bitmap& picture)
        : valid(Probe(engine).ArePlanesValid()), matrix(Probe(engine).GetMatrix()) {
        for (int y = 0; y < picture.GetHeight(); ++y) {
            const std::uint8_t* row = picture.GetRowTable()[y];
            pixels.insert(pixels.end(), row, row + 4 * picture.GetWidth());
        }
        const std::size_t samples =
            static_cast<std::size_t>(picture.GetWidth()) * picture.GetHeight();
        for (int p = 0; p < 3; ++p) {
            on[p] = Probe(engine).IsChannelOn(p);
            if (valid) {
                planes[p].assign(engine.GetPlane(p), engine.GetPlane(p) + samples);
            }
        }
    }
    bool operator==(const EngineState& other) const {
        // Pixels, validity, matrix and, per channel, the switch and the plane contents must all
        // agree.
        bool same = pixels == other.pixels && valid == other.valid && matrix == other.matrix;
        for (int p = 0; p < 3; ++p) {
            // Bit for bit: NaN and -0 must match too.
            same = same && on[p] == other.on[p] && planes[p].size() == other.planes[p].size() &&
                   (planes[p].empty() || std::memcmp(planes[p].data(), other.planes[p].data(),
                                                     planes[p].size() * sizeof(float)) == 0);
        }
        return same;
    }
};

struct PreviewCase {
    const char* what;
    int width, height;
    // An Apply before the preview leaves filtered planes (in its matrix).
    bool earlierApply;
    // Read only when earlierApply is set.
    FilterSettings earlier;
    FilterSettings settings;
    PixelRect rect;
};

TEST(PreviewFIR, EqualsApplyOverTheRectangleAndChangesNothing) {
    using enum ColorMatrix;
    // Rectangles at corners, cut by the picture's edge, longer filters than the picture, erase on
    // and off, matrix changes after an Apply, and pictures wide enough to pass through the vector
    // code.
    const PreviewCase cases[] = {
        {"RGB rows, interior", 40, 30, false, {}, Settings(kRgb, true, 7), {9, 5, 17, 11}},
        {"RGB columns, interior", 40, 30, false, {}, Settings(kRgb, false, 7), {9, 5, 17, 11}},
        {"YUV rows, top-left corner", 40, 30, false, {}, Settings(kYuv, true, 9), {0, 0, 6, 7}},
        {"YUV columns, bottom-right corner",
         40,
         30,
         false,
         {},
         Settings(kYuv, false, 9),
         {31, 22, 9, 8}},
        {"even taps reach one sample less after",
         40,
         30,
         false,
         {},
         Settings(kRgb, true, 4),
         {36, 3, 4, 4}},
        {"filter longer than the rectangle and the picture",
         20,
         15,
         false,
         {},
         Settings(kRgb, false, 63),
         {2, 1, 3, 13}},
        {"rectangle reaching beyond the picture is cut",
         40,
         30,
         false,
         {},
         Settings(kRgb, true, 5),
         {-4, 25, 50, 10}},
        {"erase unchecked in kRgb, only red",
         40,
         30,
         false,
         {},
         Settings(kRgb, true, 7, true, true, false, false),
         {3, 3, 30, 20}},
        {"erase unchecked in kYuv, only Y",
         40,
         30,
         false,
         {},
         Settings(kYuv, false, 7, true, true, false, false),
         {3, 3, 30, 20}},
        {"unchecked channels kept without erase",
         40,
         30,
         false,
         {},
         Settings(kYuv, true, 7, false, false, true, false),
         {3, 3, 30, 20}},
        {"no filter: erase and compose only",
         40,
         30,
         false,
         {},
         Settings(kRgb, true, 0, true, false, true, true),
         {0, 0, 40, 30}},
        {"after an kRgb Apply, preview in YUV",
         40,
         30,
         true,
         Settings(kRgb, true, 5),
         Settings(kYuv, false, 7),
         {10, 0, 20, 30}},
        {"after a kYuv Apply, preview in RGB",
         40,
         30,
         true,
         Settings(kYuv, false, 5, true, true),
         Settings(kRgb, true, 7),
         {0, 10, 40, 9}},
        {"after an Apply, same matrix, erase",
         40,
         30,
         true,
         Settings(kYuv, true, 3),
         Settings(kYuv, true, 11, true, false, true, true),
         {13, 13, 1, 1}},
        {"wide columns through the vector bands",
         700,
         90,
         true,
         Settings(kRgb, true, 5),
         Settings(kRgb, false, 31),
         {1, 30, 650, 60}},
        {"long rows through the vector rows",
         700,
         90,
         false,
         {},
         Settings(kYuv, true, 31),
         {40, 0, 660, 90}},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap picture = RandomPicture(c.width, c.height, 7);
        FilterEngine engine;
        engine.Attach(picture);
        if (c.earlierApply) {
            Apply(engine, c.earlier);
        }
        // A snapshot taken after any earlier Apply, so it holds whatever state the preview meets.
        const EngineState before(engine, picture);
        // The preview must leave the engine and the picture exactly as they were.
        const std::vector<std::uint8_t> shown = Preview(engine, c.settings, c.rect);
        ASSERT_TRUE(EngineState(engine, picture) == before) << "the preview changed something";

        // The real Apply runs on the same engine, after the preview, so it starts from the same
        // state.
        Apply(engine, c.settings);
        const PixelRect cut = ClipToPicture(c.rect, c.width, c.height);
        // The preview's rows are as wide as the rectangle asked for.
        std::vector<std::uint8_t> applied(shown.size(), 0xEE);
        for (int j = 0; j < cut.height; ++j) {
            // Destination rows advance by the requested width, while the source starts at the
            // cut's left and top in the picture.
            std::memcpy(applied.data() + static_cast<std::size_t>(j) * c.rect.width * 4,
                        picture.GetRowTable()[cut.top + j] + 4 * cut.left, 4 * cut.width);
        }
        EXPECT_TRUE(shown == applied);
    }
}

// Previews with one and with three threads must produce identical bytes, in both directions.
TEST(PreviewFIR, SameBitsWhateverTheThreadCount) {
    Bitmap picture = RandomPicture(300, 200, 3);
    FilterEngine engine;
    engine.Attach(picture);
    const PixelRect rect{20, 10, 260, 180};
    for (bool horizontal : {true, false}) {
        const FilterSettings settings = Settings(ColorMatrix::kYuv, horizontal, 21);
        SetThreadCount(1);
        const std::vector<std::uint8_t> one = Preview(engine, settings, rect);
        SetThreadCount(3);
        const std::vector<std::uint8_t> three = Preview(engine, settings, rect);
        // The count is set back to 0 so that later tests do not run with three threads.
        SetThreadCount(0);
        EXPECT_TRUE(one == three) << horizontal;
    }
}

// A cancel flag that is already set makes PreviewFIR return false and change nothing, a detached
// engine refuses, and a rectangle outside the picture succeeds.
TEST(PreviewFIR, StopsWhenCancelledAndRefusesWithoutAPicture) {
    Bitmap picture = RandomPicture(50, 40, 5);
    FilterEngine engine;
    engine.Attach(picture);
    const EngineState before(engine, picture);
    std::vector<std::uint8_t> out(50 * 40 * 4);
    // The flag is set before the call, so cancellation is seen however early it is checked.
    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(engine.PreviewFIR(Settings(ColorMatrix::kRgb, true, 9), {0, 0, 50, 40}, out.data(),
                                   200, &cancel));
    EXPECT_TRUE(EngineState(engine, picture) == before);

    // This engine never had a picture attached.
    FilterEngine detached;
    EXPECT_FALSE(
        detached.PreviewFIR(Settings(ColorMatrix::kRgb, true, 9), {0, 0, 1, 1}, out.data(), 4));
    // Nothing to compute is done at once.
    EXPECT_TRUE(
        engine.PreviewFIR(Settings(ColorMatrix::kRgb, true, 9), {60, 0, 5, 5}, out.data(), 20));
}

}  // namespace

}  // namespace vellum
