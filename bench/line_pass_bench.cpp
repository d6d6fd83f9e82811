// SPDX-License-Identifier: MIT
// The FIR and median line passes over three 4000 x 3000 planes, with 1 and
// 2 threads, the exchange-sort median they replace, and the arithmetic
// ceiling of one core. Every benchmark first checks that its kernel gives
// the scalar form's bits on a part of the picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "bench_pictures.h"
#include "ceiling_simd.h"
#include "core/common/thread_pool.h"
#include "core/effects/median.h"
#include "core/filter/fir_pass.h"
#include "core/lines/kernel_paths.h"

namespace vellum {

namespace {

const Planes& BenchPlanes() {
    static const Planes planes = MakePlanes(kBenchWidth, kBenchHeight, 2024);
    return planes;
}

// Runs the pass over every line of a plane of width x height.
template <typename Pass>
void RunPlane(float* plane, int width, int height, bool horizontal, int half, std::size_t scratch,
              Pass&& pass) {
    LineBuffers buffers;
    buffers.Allocate(horizontal ? width : height, half, scratch);
    pass(plane, width, height, horizontal ? height : width, buffers);
}

void FirPlane(float* plane, int width, int height, bool horizontal,
              const std::vector<double>& taps) {
    const int count = static_cast<int>(taps.size());
    RunPlane(plane, width, height, horizontal, count / 2, 0,
             [&](float* p, int w, int h, int lines, LineBuffers& buffers) {
                 if (horizontal) {
                     FilterRows(p, w, 0, lines, taps.data(), count, buffers);
                 } else {
                     FilterColumns(p, w, h, 0, lines, taps.data(), count, buffers);
                 }
             });
}

void MedianPlane(float* plane, int width, int height, bool horizontal, int window) {
    RunPlane(plane, width, height, horizontal, window / 2, 2 * static_cast<std::size_t>(window),
             [&](float* p, int w, int h, int lines, LineBuffers& buffers) {
                 if (horizontal) {
                     MedianRows(p, w, 0, lines, window, buffers);
                 } else {
                     MedianColumns(p, w, h, 0, lines, window, buffers);
                 }
             });
}

// The pass on a strip of the picture, fast and scalar: the same bits?
template <typename Pass>
bool SameAsScalar(bool horizontal, Pass&& pass) {
    const int width = horizontal ? kBenchWidth : 333;
    const int height = horizontal ? 37 : kBenchHeight;
    Planes strip = MakePlanes(width, height, 7);
    PlaneSamples fast = strip.plane[0];
    PlaneSamples scalar = strip.plane[0];
    pass(fast.data(), width, height);
    ForceScalarKernels(true);
    pass(scalar.data(), width, height);
    ForceScalarKernels(false);
    return fast == scalar;
}

void BM_Fir(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool horizontal = state.range(1) != 0;
    SetThreadCount(static_cast<int>(state.range(2)));
    const std::vector<double> taps = MakeTaps(count);
    if (!SameAsScalar(horizontal,
                      [&](float* p, int w, int h) { FirPlane(p, w, h, horizontal, taps); })) {
        state.SkipWithError("differs from the scalar form");
        return;
    }
    Planes planes = BenchPlanes();
    for (auto _ : state) {
        for (auto& plane : planes.plane) {
            FirPlane(plane.data(), planes.width, planes.height, horizontal, taps);
        }
        benchmark::ClobberMemory();
    }
    const double samples = 3.0 * planes.width * planes.height;
    state.counters["samples_per_s"] =
        benchmark::Counter(samples, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["tap_samples_per_s"] =
        benchmark::Counter(samples * count, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(VectorKernelsEnabled() ? ActiveInstructionSet() : "scalar");
    SetThreadCount(0);
}
BENCHMARK(BM_Fir)
    ->ArgNames({"taps", "rows", "threads"})
    ->ArgsProduct({{3, 15, 63}, {1, 0}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// How far two threads can go on this machine: the column pass on 1 thread,
// on 2 threads, and as two 1-thread passes at once over two copies of the
// planes, which share nothing but the machine. The three run in turns, in a
// changing order, so that all meet the machine in the same state; each
// counter is the median of the iterations' speed ratios against 1 thread.
void BM_FirThreadScaling(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<double> taps = MakeTaps(count);
    Planes planes = BenchPlanes();
    Planes copies = BenchPlanes();
    auto pass = [&](Planes& set) {
        for (auto& plane : set.plane) {
            FirPlane(plane.data(), set.width, set.height, false, taps);
        }
    };
    enum Way { kOneThread, kTwoThreads, kTwoPassesApart, kWays };
    auto seconds = [&](int way) {
        const auto start = std::chrono::steady_clock::now();
        SetThreadCount(way == kTwoThreads ? 2 : 1);
        if (way == kTwoPassesApart) {
            std::thread other([&] { pass(copies); });
            pass(planes);
            other.join();
        } else {
            pass(planes);
        }
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> split;
    std::vector<double> apart;
    for (auto _ : state) {
        double time[kWays];
        const int shift = static_cast<int>(split.size() % kWays);
        for (int i = 0; i < kWays; ++i) {
            const int way = (i + shift) % kWays;
            time[way] = seconds(way);
        }
        split.push_back(time[kOneThread] / time[kTwoThreads]);
        // The two passes at once do the work of two.
        apart.push_back(2 * time[kOneThread] / time[kTwoPassesApart]);
    }
    SetThreadCount(0);
    state.counters["two_threads"] = Median(split);
    state.counters["two_passes_apart"] = Median(apart);
}
BENCHMARK(BM_FirThreadScaling)
    ->ArgName("taps")
    ->Arg(15)
    ->Arg(63)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Median(benchmark::State& state) {
    const int window = static_cast<int>(state.range(0));
    const bool horizontal = state.range(1) != 0;
    SetThreadCount(static_cast<int>(state.range(2)));
    if (!SameAsScalar(horizontal,
                      [&](float* p, int w, int h) { MedianPlane(p, w, h, horizontal, window); })) {
        state.SkipWithError("differs from the scalar form");
        return;
    }
    Planes planes = BenchPlanes();
    for (auto _ : state) {
        for (auto& plane : planes.plane) {
            MedianPlane(plane.data(), planes.width, planes.height, horizontal, window);
        }
        benchmark::ClobberMemory();
    }
    state.counters["samples_per_s"] = benchmark::Counter(
        3.0 * planes.width * planes.height, benchmark::Counter::kIsIterationInvariantRate);
    SetThreadCount(0);
}
BENCHMARK(BM_Median)
    ->ArgNames({"window", "rows", "threads"})
    ->ArgsProduct({{3, 9, 33}, {1, 0}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The median as first written: every window copied and exchange-sorted, one
// line at a time. Run on a slice of the picture (every 40th line) and given
// as samples a second, so it compares with the passes above.
void BM_ExchangeSortMedian(benchmark::State& state) {
    const int window = static_cast<int>(state.range(0));
    const bool horizontal = state.range(1) != 0;
    const Planes& planes = BenchPlanes();
    const int length = horizontal ? planes.width : planes.height;
    const int lines = horizontal ? planes.height : planes.width;
    const int half = window / 2;
    std::vector<float> extended(static_cast<std::size_t>(length + 2 * half));
    std::vector<float> out(static_cast<std::size_t>(length));
    std::vector<float> scratch(static_cast<std::size_t>(window));
    std::size_t samples = 0;
    for (auto _ : state) {
        samples = 0;
        for (const auto& plane : planes.plane) {
            for (int line = 0; line < lines; line += 40) {
                const float* start =
                    horizontal ? plane.data() + static_cast<std::size_t>(line) * planes.width
                               : plane.data() + line;
                ExtendLine(start, horizontal ? 1 : planes.width, length, half, extended.data());
                for (int i = 0; i < length; ++i) {
                    out[i] = MedianOf(extended.data() + i, window, scratch.data());
                }
                benchmark::DoNotOptimize(out.data());
                samples += static_cast<std::size_t>(length);
            }
        }
    }
    state.counters["samples_per_s"] = benchmark::Counter(
        static_cast<double>(samples), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExchangeSortMedian)
    ->ArgNames({"window", "rows"})
    ->ArgsProduct({{3, 9, 33}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// range(0) 0: floats widened at every tap, as the arithmetic is written;
// 1: doubles widened once beforehand, as the FIR pass does it.
void BM_Ceiling(benchmark::State& state) {
    const int count = 63;
    const bool widened = state.range(0) != 0;
    std::vector<float> samples(count + 256);
    std::vector<double> wide(count + 256);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(i % 251);
        wide[i] = samples[i];
    }
    const std::vector<double> taps = MakeTaps(count);
    float out[256];
    std::size_t done = 0;
    for (auto _ : state) {
        done =
            CeilingTapSamples(samples.data(), wide.data(), widened, taps.data(), count, 20000, out);
        benchmark::DoNotOptimize(out);
    }
    state.counters["tap_samples_per_s"] = benchmark::Counter(
        static_cast<double>(done), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Ceiling)
    ->ArgName("widened")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

}  // namespace vellum
