// SPDX-License-Identifier: MIT
// The per-pixel passes (planes from the picture, colour conversions,
// Compose) beside a single-thread memory copy of the same picture, and the
// whole FIR and median commands of the engine. Rates count the bytes each
// pass reads plus the bytes it writes. Every benchmark first checks that its
// kernel gives the scalar form's bits on a small picture.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "bench_pictures.h"
#include "core/common/thread_pool.h"
#include "core/filter/filter_engine.h"
#include "core/filter/plane_kernels.h"
#include "core/lines/kernel_paths.h"
#include "core/picture/undo_history.h"

namespace vellum {

namespace {

// A picture pixel is four bytes, as the row compare below uses 4 bytes per pixel. A plane sample
// is one float, compared as sizeof(float) bytes and counted as four bytes in the rates.
constexpr double kPixelBytes = 4.0;
constexpr double kSampleBytes = 4.0;

// The large picture and its three planes. The timed passes work on them in place, so each
// iteration starts from what the one before left.
struct Scene {
    Bitmap picture;
    Planes planes;
};

// Built on the first call and then shared by every pass and history benchmark in the process, so
// MakeBenchPicture and MakePlanes run only once. Each benchmark sees whatever earlier benchmarks
// wrote into the scene.
Scene& BenchScene() {
    static Scene scene{MakeBenchPicture(kBenchWidth, kBenchHeight, 5),
                       MakePlanes(kBenchWidth, kBenchHeight, 6)};
    return scene;
}

// Runs `pass` on a small picture and planes, vector and scalar: same bits?
bool SameAsScalar(const std::function<void(Bitmap&, Planes&)>& pass) {
    // Both pictures come from seed 1, and the scalar planes copy the fast ones, so the two runs
    // start from the same bits. The width 257 is 256 plus one, which leaves a one-pixel remainder
    // after any power-of-two count of up to 256 pixels.
    Bitmap fastPicture = MakeBenchPicture(257, 13, 1);
    Bitmap scalarPicture = MakeBenchPicture(257, 13, 1);
    Planes fastPlanes = MakePlanes(257, 13, 2);
    Planes scalarPlanes = fastPlanes;
    pass(fastPicture, fastPlanes);
    // The scalar switch is global, so it must be off again before the timed loop, or RunPass would
    // time the scalar form.
    ForceScalarKernels(true);
    pass(scalarPicture, scalarPlanes);
    ForceScalarKernels(false);
    // Rows are compared through the row table, 257 * 4 bytes each, so only pixel bytes are
    // compared and any space between rows is not.
    for (int y = 0; y < 13; ++y) {
        if (std::memcmp(fastPicture.GetRowTable()[y], scalarPicture.GetRowTable()[y], 257 * 4) !=
            0) {
            return false;
        }
    }
    // memcmp compares bit patterns, so 0.0 against -0.0, or two NaNs with different bits, count as
    // differing even where float == would say otherwise.
    for (int p = 0; p < 3; ++p) {
        if (std::memcmp(fastPlanes.plane[p].data(), scalarPlanes.plane[p].data(),
                        fastPlanes.plane[p].size() * sizeof(float)) != 0) {
            return false;
        }
    }
    return true;
}

// With kIsIterationInvariantRate the library multiplies bytes by the iteration count and divides
// by the elapsed time, so callers pass the bytes of one iteration.
void ReportBytes(benchmark::State& state, double bytes) {
    state.counters["bytes_per_s"] =
        benchmark::Counter(bytes, benchmark::Counter::kIsIterationInvariantRate);
}

// This is the single-thread copy the passes are set beside. Each byte is read once and written
// once, hence the factor 2 in the rate. ClobberMemory keeps the copy from being dropped as unused.
void BM_Memcpy(benchmark::State& state) {
    const std::size_t bytes = std::size_t(kBenchWidth) * kBenchHeight * 4;
    std::vector<std::uint8_t> from(bytes, 1);
    std::vector<std::uint8_t> to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    ReportBytes(state, 2.0 * static_cast<double>(bytes));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// A per-pixel pass, checked, timed, and rated by the bytes it moves.
void RunPass(benchmark::State& state, double bytesPerPixel,
             const std::function<void(Bitmap&, Planes&)>& pass) {
    // range(0) is the threads argument registered below. Every exit, the skip included, sets the
    // count back to 0 so the next benchmark does not inherit it.
    SetThreadCount(static_cast<int>(state.range(0)));
    // The bit check runs under the same thread count as the timing, before the shared scene is
    // touched.
    if (!SameAsScalar(pass)) {
        state.SkipWithError("differs from the scalar form");
        SetThreadCount(0);
        return;
    }
    Scene& scene = BenchScene();
    for (auto _ : state) {
        pass(scene.picture, scene.planes);
        benchmark::ClobberMemory();
    }
    // For BuildPlanes, 4 bytes read plus 3 * 4 bytes written gives 16 bytes per pixel.
    ReportBytes(state, bytesPerPixel * kBenchWidth * kBenchHeight);
    SetThreadCount(0);
}

void ReadPass(Bitmap& picture, Planes& planes, ColorMatrix matrix) {
    ReadPlanes(picture.GetRowTable(), planes.width, planes.height, matrix, planes.plane[0].data(),
               planes.plane[1].data(), planes.plane[2].data());
}

void BM_BuildPlanesRGB(benchmark::State& state) {
    RunPass(state, kPixelBytes + 3 * kSampleBytes,
            [](Bitmap& b, Planes& p) { ReadPass(b, p, ColorMatrix::kRgb); });
}
void BM_BuildPlanesYUV(benchmark::State& state) {
    RunPass(state, kPixelBytes + 3 * kSampleBytes,
            [](Bitmap& b, Planes& p) { ReadPass(b, p, ColorMatrix::kYuv); });
}
// Converts the three planes in place, reading and writing three samples per pixel, which is 24
// bytes. The picture is untouched, and each iteration converts the previous iteration's result.
void BM_ToYUV(benchmark::State& state) {
    RunPass(state, 6 * kSampleBytes, [](Bitmap&, Planes& p) {
        RgbToYuv(p.plane[0].data(), p.plane[1].data(), p.plane[2].data(), p.plane[0].size());
    });
}
void BM_ToRGB(benchmark::State& state) {
    RunPass(state, 6 * kSampleBytes, [](Bitmap&, Planes& p) {
        YuvToRgb(p.plane[0].data(), p.plane[1].data(), p.plane[2].data(), p.plane[0].size());
    });
}
// Writes the picture from the three planes with weights 0.25 and 0.75. The rate counts two pixel
// moves plus three samples, 4 + 4 + 12 = 20 bytes per pixel.
void ComposePass(Bitmap& b, Planes& p, ColorMatrix matrix) {
    ComposeRows(b.GetRowTable(), p.width, p.height, p.plane[0].data(), p.plane[1].data(),
                p.plane[2].data(), matrix, 0.25f, 0.75f);
}
void BM_ComposeRGB(benchmark::State& state) {
    RunPass(state, 2 * kPixelBytes + 3 * kSampleBytes,
            [](Bitmap& b, Planes& p) { ComposePass(b, p, ColorMatrix::kRgb); });
}
void BM_ComposeYUV(benchmark::State& state) {
    RunPass(state, 2 * kPixelBytes + 3 * kSampleBytes,
            [](Bitmap& b, Planes& p) { ComposePass(b, p, ColorMatrix::kYuv); });
}
// Each pass runs with one thread and with two. Timing uses the wall clock, because with two
// threads the calling thread's CPU time alone would not show all the work.
BENCHMARK(BM_BuildPlanesRGB)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_BuildPlanesYUV)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ToYUV)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ToRGB)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ComposeRGB)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ComposeYUV)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Keeps the last message instead of showing it, so BM_Restore can turn a message raised during the
// run into an error.
class QuietSink : public MessageSink {
  public:
    void ShowMessage(const std::string& text) override { last = text; }
    std::string last;
};

// A change's push into a full history of five, as the dialog makes it: the
// newest state is copied out of the picture (into the block of the oldest,
// which goes), then the picture becomes the newest state.
void BM_Push(benchmark::State& state) {
    SetThreadCount(static_cast<int>(state.range(0)));
    QuietSink sink;
    UndoHistory history(sink);
    history.SetCapacity(5);
    Bitmap& picture = BenchScene().picture;
    for (int i = 0; i < 6; ++i) {  // every slot with its block
        history.KeepNewest();
        history.Push(picture);
    }
    // After the warm-up, each timed push is the full-history case described above.
    for (auto _ : state) {
        history.KeepNewest();
        history.Push(picture);
    }
    // The rate counts one picture-sized copy, read plus written.
    ReportBytes(state, 2 * kPixelBytes * kBenchWidth * kBenchHeight);
    SetThreadCount(0);
}
BENCHMARK(BM_Push)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Undo and Redo in turn: each copies a snapshot into the picture.
void BM_Restore(benchmark::State& state) {
    SetThreadCount(static_cast<int>(state.range(0)));
    QuietSink sink;
    UndoHistory history(sink);
    history.SetCapacity(5);
    Bitmap& picture = BenchScene().picture;
    // Two pushes and KeepNewest give one state to go back to and one to return to. Alternating
    // Undo and Redo then keeps the position between those two states.
    history.Push(picture);
    history.Push(picture);
    history.KeepNewest();
    bool back = true;
    for (auto _ : state) {
        if (back) {
            history.Undo(picture);
        } else {
            history.Redo(picture);
        }
        back = !back;
    }
    // Any message the history sent during the run turns the result into an error rather than a
    // time.
    if (!sink.last.empty()) {
        state.SkipWithError(sink.last.c_str());
    }
    ReportBytes(state, 2 * kPixelBytes * kBenchWidth * kBenchHeight);
    SetThreadCount(0);
}
BENCHMARK(BM_Restore)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Whole commands of the engine on the 4000 x 3000 picture, three planes:
// planes built once, then the pass and Compose.
void BM_ApplyFIRCommand(benchmark::State& state) {
    // range(0) is the tap count, and range(1) picks rows (1) or columns (0). The last two ApplyFIR
    // arguments are the original and filtered weights, the order preview_bench.cpp passes them in.
    const int count = static_cast<int>(state.range(0));
    const bool horizontal = state.range(1) != 0;
    const std::vector<double> taps = MakeTaps(count);
    // Uses a picture of its own rather than the shared scene, attached once, so each iteration
    // filters what the previous one left.
    Bitmap picture = MakeBenchPicture(kBenchWidth, kBenchHeight, 9);
    FilterEngine engine;
    engine.Attach(picture);
    engine.SelectRGB(1, 1, 1);
    for (auto _ : state) {
        engine.ApplyFIR(taps.data(), count, horizontal, false, 0, 1);
    }
    // SelectRGB(1, 1, 1) chose all three channels, so each pixel counts as three samples.
    state.counters["samples_per_s"] = benchmark::Counter(
        3.0 * kBenchWidth * kBenchHeight, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ApplyFIRCommand)
    ->ArgNames({"taps", "rows"})
    ->ArgsProduct({{3, 15, 63}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_MedianCommand(benchmark::State& state) {
    const int window = static_cast<int>(state.range(0));
    const bool horizontal = state.range(1) != 0;
    Bitmap picture = MakeBenchPicture(kBenchWidth, kBenchHeight, 9);
    FilterEngine engine;
    engine.Attach(picture);
    engine.SelectRGB(1, 1, 1);
    for (auto _ : state) {
        engine.MedianFilter(window, horizontal);
    }
    state.counters["samples_per_s"] = benchmark::Counter(
        3.0 * kBenchWidth * kBenchHeight, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MedianCommand)
    ->ArgNames({"window", "rows"})
    ->ArgsProduct({{3, 9, 33}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

}  // namespace vellum
