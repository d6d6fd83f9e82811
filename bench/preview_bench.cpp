// SPDX-License-Identifier: MIT
// A fresh preview of a 1920 x 1080 view on the 4000 x 3000 picture with a
// 63-tap filter, beside a whole Apply Filter of the picture in the same run.
// The counter apply_ratio is the preview's time over the Apply's (the view
// holds 0.17 of the picture's pixels).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "apply_timing.h"
#include "bench_pictures.h"
#include "core/common/thread_pool.h"
#include "core/filter/filter_engine.h"
#include "core/filter/preview.h"

namespace vellum {

namespace {

constexpr int kTaps = 63;
constexpr PixelRect kView{1000, 900, 1920, 1080};

FilterSettings BenchSettings(bool horizontal) {
    FilterSettings settings;
    settings.matrix = ColorMatrix::kYuv;
    settings.horizontal = horizontal;
    settings.coefficients = MakeTaps(kTaps);
    settings.originalWeight = 0.25f;
    settings.filteredWeight = 0.75f;
    return settings;
}

// The answer before the time: on a fresh copy of the picture, the preview's
// pixels of the view are those a whole Apply Filter leaves there.
bool PreviewEqualsApply(const FilterSettings& s) {
    Bitmap picture = MakeBenchPicture(kBenchWidth, kBenchHeight, 9);
    FilterEngine engine;
    engine.Attach(picture);
    const std::size_t rowBytes = std::size_t{4} * kView.width;
    std::vector<std::uint8_t> shown(rowBytes * kView.height);
    if (!engine.PreviewFIR(s, kView, shown.data(), static_cast<std::ptrdiff_t>(rowBytes))) {
        return false;
    }
    engine.SelectYUV(1, 1, 1);
    if (!engine.ApplyFIR(s.coefficients.data(), kTaps, s.horizontal, false, s.originalWeight,
                         s.filteredWeight)) {
        return false;
    }
    for (int j = 0; j < kView.height; ++j) {
        const std::uint8_t* applied = picture.GetRowTable()[kView.top + j] + 4 * kView.left;
        if (!std::equal(applied, applied + rowBytes, shown.data() + j * rowBytes)) {
            return false;
        }
    }
    return true;
}

void BM_PreviewOfAView(benchmark::State& state) {
    const bool horizontal = state.range(0) != 0;
    const FilterSettings settings = BenchSettings(horizontal);
    if (!PreviewEqualsApply(settings)) {
        state.SkipWithError("the preview differs from Apply Filter");
        return;
    }
    SetThreadCount(static_cast<int>(state.range(1)));
    static Bitmap picture = MakeBenchPicture(kBenchWidth, kBenchHeight, 9);
    const double apply = BestApplySeconds(picture, settings);
    // A fresh engine, as after loading: the preview reads the picture.
    FilterEngine engine;
    engine.Attach(picture);
    std::vector<std::uint8_t> out(std::size_t{4} * kView.width * kView.height);
    double previews = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine.PreviewFIR(settings, kView, out.data(), 4 * kView.width);
        previews += Seconds(std::chrono::steady_clock::now() - start);
        benchmark::ClobberMemory();
    }
    state.counters["apply_ms"] = apply * 1e3;
    state.counters["apply_ratio"] = previews / static_cast<double>(state.iterations()) / apply;
    SetThreadCount(0);
}
BENCHMARK(BM_PreviewOfAView)
    ->ArgNames({"horizontal", "threads"})
    ->Args({1, 2})
    ->Args({0, 2})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

}  // namespace vellum
