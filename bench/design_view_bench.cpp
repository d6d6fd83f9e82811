// SPDX-License-Identifier: MIT
// The designer's work for one change of a parameter: design the filter,
// compute its response and paint the response plot (800 x 480, antialiased),
// each measured alone and all together, for short and long designs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "core/design/design_filter.h"
#include "core/design/filter_response.h"
#include "qt/widgets/response_view.h"

using namespace vellum;

namespace {

// The six entries match DenseRange(0, 5) in each registration below, so a new design needs those
// ranges widened too.
const char* const kDesigns[] = {
    "lowpass:taps=31,cutoff=0.125,window=hamming",
    "lowpass:taps=1001,cutoff=0.125,window=kaiser,beta=8",
    "kaiser-lowpass:pass=0.1,stop=0.15,atten=60",
    "equiripple:taps=101,bands=0/0.1/0.15/0.5,gains=1/0",
    "equiripple:taps=201,bands=0/0.2/0.22/0.5,gains=1/0",
    "gaussian:sigma=3",
};

// Aborts on any parse or design failure, so no benchmark ever times a design that did not succeed;
// the reason in `why` is discarded.
DesignedFilter Design(const char* text) {
    DesignParams params;
    std::string why;
    DesignedFilter filter;
    if (!ParseDesign(text, params, why) || !DesignFilter(params, filter, why)) {
        std::abort();
    }
    return filter;
}

void BM_Design(benchmark::State& state) {
    const char* text = kDesigns[state.range(0)];
    for (auto _ : state) {
        // Each iteration parses and designs from the text; DoNotOptimize keeps the returned filter
        // from being dropped.
        benchmark::DoNotOptimize(Design(text));
    }
    state.SetLabel(text);
}

void BM_Response(benchmark::State& state) {
    // The design is made once, outside the loop, so only ComputeFilterResponse is timed.
    const DesignedFilter filter = Design(kDesigns[state.range(0)]);
    const int points = ResponsePointsFor(static_cast<int>(filter.taps.size()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeFilterResponse(filter.taps, points));
    }
    state.SetLabel(kDesigns[state.range(0)]);
}

// One change as the window handles it: design, response, paint.
void BM_WholeChange(benchmark::State& state) {
    const char* text = kDesigns[state.range(0)];
    ResponseView view;
    view.resize(800, 480);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The text is parsed twice per iteration: here for the nominal bands that SetResponse
        // needs, and again inside Design.
        DesignParams params;
        std::string why;
        ParseDesign(text, params, why);
        const DesignedFilter filter = Design(text);
        view.SetResponse(ComputeFilterResponse(
                             filter.taps, ResponsePointsFor(static_cast<int>(filter.taps.size()))),
                         NominalBandsOf(params));
        // The painter lives only for this iteration, so its painting ends when it is destroyed,
        // before the next iteration begins.
        QPainter painter(&image);
        view.render(&painter);
    }
    state.SetLabel(text);
}

// Design, response and SetResponse all happen once before the loop, so only render is timed.
void BM_PaintOnly(benchmark::State& state) {
    const char* text = kDesigns[state.range(0)];
    ResponseView view;
    view.resize(800, 480);
    DesignParams params;
    std::string why;
    ParseDesign(text, params, why);
    const DesignedFilter filter = Design(text);
    view.SetResponse(
        ComputeFilterResponse(filter.taps, ResponsePointsFor(static_cast<int>(filter.taps.size()))),
        NominalBandsOf(params));
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        view.render(&painter);
    }
    state.SetLabel(text);
}

BENCHMARK(BM_Design)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Response)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintOnly)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeChange)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Chooses the offscreen platform only when none is set, so the benchmarks run without a
    // display while an explicit choice is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // The QApplication is created before any benchmark runs, since each ResponseView widget needs
    // it.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
