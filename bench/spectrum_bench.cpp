// SPDX-License-Identifier: MIT
// The spectrum of one 4000 x 3000 plane along rows and along columns, beside
// its peer in the same run: one 15-tap FIR pass over the same plane, with
// the same threads. bench/spectrum-vs-scipy sets both beside SciPy's Welch.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_pictures.h"
#include "core/analysis/welch_spectrum.h"
#include "core/common/thread_pool.h"
#include "core/filter/fir_pass.h"
#include "core/lines/line_buffers.h"

namespace vellum {

namespace {

constexpr int kPeerTaps = 15;

const Planes& BenchPlanes() {
    static const Planes planes = MakePlanes(kBenchWidth, kBenchHeight, 2024);
    return planes;
}

void CountSamples(benchmark::State& state) {
    state.counters["samples_per_s"] =
        benchmark::Counter(static_cast<double>(kBenchWidth) * kBenchHeight,
                           benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PlaneSpectrum(benchmark::State& state) {
    const bool horizontal = state.range(0) != 0;
    SetThreadCount(static_cast<int>(state.range(1)));
    const Planes& planes = BenchPlanes();
    PowerSpectrum spectrum;
    for (auto _ : state) {
        if (!PlaneSpectrum(planes.plane[0].data(), planes.width, planes.height, horizontal,
                           spectrum)) {
            state.SkipWithError("no memory for the spectrum");
            break;
        }
        benchmark::DoNotOptimize(spectrum.power.data());
    }
    CountSamples(state);
    SetThreadCount(0);
}
BENCHMARK(BM_PlaneSpectrum)
    ->ArgNames({"rows", "threads"})
    ->ArgsProduct({{1, 0}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peer: what Apply Filter does to one plane with a 15-tap filter.
void BM_FirPassOfPlane(benchmark::State& state) {
    const bool horizontal = state.range(0) != 0;
    SetThreadCount(static_cast<int>(state.range(1)));
    PlaneSamples plane = BenchPlanes().plane[0];
    const std::vector<double> taps = MakeTaps(kPeerTaps);
    LineBuffers buffers;
    buffers.Allocate(horizontal ? kBenchWidth : kBenchHeight, kPeerTaps / 2);
    for (auto _ : state) {
        if (horizontal) {
            FilterRows(plane.data(), kBenchWidth, 0, kBenchHeight, taps.data(), kPeerTaps, buffers);
        } else {
            FilterColumns(plane.data(), kBenchWidth, kBenchHeight, 0, kBenchWidth, taps.data(),
                          kPeerTaps, buffers);
        }
        benchmark::ClobberMemory();
    }
    CountSamples(state);
    SetThreadCount(0);
}
BENCHMARK(BM_FirPassOfPlane)
    ->ArgNames({"rows", "threads"})
    ->ArgsProduct({{1, 0}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

}  // namespace vellum
