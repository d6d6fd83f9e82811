// SPDX-License-Identifier: MIT
// From a change of a designer parameter to what the user sees: the time until
// the new design's response reaches the user-interface thread (the plot's
// data), and until the preview of a 1920 x 1080 view of the 4000 x 3000
// picture is ready with the new taps; beside one whole Apply Filter of the
// picture with the same taps in the same run. Each iteration alternates
// between two values of a parameter, so every one is a real change. And how
// long a newer request waits behind a long design already running.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "apply_timing.h"
#include "bench_pictures.h"
#include "core/filter/filter_engine.h"
#include "core/filter/preview.h"
#include "logic/app/memory_settings_store.h"
#include "logic/app/user_interface.h"
#include "logic/design/design_worker.h"
#include "logic/design/designer_commands.h"

namespace vellum {

namespace {

constexpr PixelRect kView{1000, 900, 1920, 1080};

// The user-interface thread's queue: the worker posts, the benchmark runs.
class PostedCalls {
  public:
    void Post(std::function<void()> call) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_calls.push_back(std::move(call));
        }
        m_wake.notify_one();
    }
    void RunNext() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_calls.empty(); });
        std::function<void()> call = std::move(m_calls.front());
        m_calls.pop_front();
        lock.unlock();
        call();
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_calls;
};

// Nothing but the settings store: the designer reads and writes nothing else here.
class SettingsOnlyUi : public UserInterface {
  public:
    void ShowMessageBox(const std::string&) override {}
    std::optional<std::string> AskFileName(const FileDialogRequest&) override { return {}; }
    std::unique_ptr<DialogView> CreateModelessDialog(int, DialogHandler&) override {
        return nullptr;
    }
    int RunModalDialog(int, DialogHandler&) override { return 0; }
    FrameWindow& CreatePictureWindow(const std::string&, const WindowRect&,
                                     std::unique_ptr<PictureWindowEvents>) override {
        std::abort();
    }
    FrameWindow& CreatePlotWindow(const std::string&, const WindowRect&,
                                  std::unique_ptr<PlotWindowEvents>) override {
        std::abort();
    }
    bool ShowHelp(int) override { return false; }
    void CloseHelp() override {}
    void CopyDibToClipboard(const std::vector<std::uint8_t>&) override {}
    SettingsStore& Settings() override { return m_settings; }

  private:
    MemorySettingsStore m_settings;
};

// The main dialog's part: the taps the preview is to use.
class PreviewTaps : public DesignTarget {
  public:
    void SetDesignPreview(const DesignPreview* preview) override {
        taps = preview ? preview->taps : std::vector<double>();
    }
    void ShowPreviewOnPicture() override {}
    void SelectFilterFile(const std::string&) override {}
    std::vector<double> taps;
};

DesignParams Design(const char* text) {
    DesignParams params;
    std::string why;
    if (!ParseDesign(text, params, why)) {
        std::abort();
    }
    return params;
}

const char* const kDesigns[][2] = {
    {"lowpass:taps=31,cutoff=0.03,window=hamming", "lowpass:taps=31,cutoff=0.031,window=hamming"},
    {"equiripple:taps=201,bands=0/0.1/0.12/0.5,gains=1/0",
     "equiripple:taps=201,bands=0/0.101/0.12/0.5,gains=1/0"},
};

void BM_ParameterChangeToPlotAndPreview(benchmark::State& state) {
    const auto& pair = kDesigns[state.range(0)];
    const bool horizontal = state.range(1) != 0;
    static Bitmap picture = MakeBenchPicture(kBenchWidth, kBenchHeight, 9);
    SettingsOnlyUi ui;
    PostedCalls posted;
    PreviewTaps target;
    DesignerCommands commands(
        ui, &target, [&posted](std::function<void()> call) { posted.Post(std::move(call)); });
    commands.OnOpen();

    FilterSettings settings;
    settings.horizontal = horizontal;
    commands.Redesign(Design(pair[0]));
    posted.RunNext();
    settings.coefficients = target.taps;
    const double apply = BestApplySeconds(picture, settings);

    // A fresh engine, as after loading: the preview reads the picture.
    FilterEngine engine;
    engine.Attach(picture);
    std::vector<std::uint8_t> out(std::size_t{4} * kView.width * kView.height);
    double toPlot = 0;
    double toPreview = 0;
    int which = 1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        commands.Redesign(Design(pair[which]));
        posted.RunNext();  // the outcome: the plot's data and the preview's taps
        const auto plotted = std::chrono::steady_clock::now();
        settings.coefficients = target.taps;
        engine.PreviewFIR(settings, kView, out.data(), 4 * kView.width);
        const auto previewed = std::chrono::steady_clock::now();
        toPlot += Seconds(plotted - start);
        toPreview += Seconds(previewed - start);
        which = 1 - which;
        benchmark::ClobberMemory();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plot_ms"] = toPlot / n * 1e3;
    state.counters["preview_ms"] = toPreview / n * 1e3;
    state.counters["apply_ms"] = apply * 1e3;
    state.counters["preview_over_apply"] = toPreview / n / apply;
    state.SetLabel(pair[0]);
}
BENCHMARK(BM_ParameterChangeToPlotAndPreview)
    ->ArgNames({"design", "horizontal"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A 1001-tap equiripple design is running (20 ms into it) when a 31-tap
// low-pass is asked for: the time from that request to its outcome on the
// user-interface thread, beside the long design's own time.
void BM_NewerRequestBehindARunningDesign(benchmark::State& state) {
    const std::string slow = "equiripple:taps=1001,bands=0/0.2/0.205/0.5,gains=1/0";
    const auto alone = std::chrono::steady_clock::now();
    if (!MakeDesignOutcome(slow, 0).ok) {
        std::abort();
    }
    const double aloneSeconds = Seconds(std::chrono::steady_clock::now() - alone);
    PostedCalls posted;
    int shown = 0;
    DesignWorker worker(
        [&posted](std::function<void()> call) { posted.Post(std::move(call)); },
        [&shown](std::shared_ptr<const DesignOutcome> outcome) { shown = outcome->request; });
    int request = 0;
    double waited = 0;
    for (auto _ : state) {
        worker.Request(slow, ++request);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto start = std::chrono::steady_clock::now();
        worker.Request("lowpass:taps=31,cutoff=0.1", ++request);
        posted.RunNext();
        waited += Seconds(std::chrono::steady_clock::now() - start);
        if (shown != request) {
            std::abort();  // the long design must never be shown
        }
    }
    state.counters["wait_ms"] = waited / static_cast<double>(state.iterations()) * 1e3;
    state.counters["long_design_ms"] = aloneSeconds * 1e3;
}
BENCHMARK(BM_NewerRequestBehindARunningDesign)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace vellum
