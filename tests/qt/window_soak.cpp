// SPDX-License-Identifier: MIT
// Long use of the desktop program's windows: with a picture and a filter
// loaded, opens and closes the picture window (Show Picture, then Hide
// Picture or its close box) and the frequency plot (the Display Filter box)
// many times through the main dialog's own controls, and prints the resident
// size at checkpoints. Exits with 1 when a window's cycles from the 100th to
// the last add more than the tolerance: that window leaks. Not a test: run by
// scripts/soak-windows.
//   vellum_window_soak [CYCLES] [TOLERANCE_MIB]      (default 1000 and 4)
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/picture/bitmap.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/picture_files.h"
#include "logic/app/control_ids.h"
#include "logic/app/vellum_dlg.h"
#include "logic/picture/picture_window.h"
#include "qt/widgets/picture_window.h"
#include "qt/widgets/qt_user_interface.h"
#include "qt/widgets/template_dialog.h"
#include "qt_test_app.h"
#include "support/dialog_probe.h"
#include "support/temp_dir.h"

using namespace vellum;

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

// A 640 x 480 picture of stripes and a gradient, so every row paints something.
FileBytes SoakPicture() {
    Bitmap bitmap;
    bitmap.Create(kPictureWidth, kPictureHeight, 32, false);
    for (int y = 0; y < kPictureHeight; ++y) {
        std::uint8_t* row = bitmap.GetRowTable()[y];
        for (int x = 0; x < kPictureWidth; ++x) {
            row[4 * x] = static_cast<std::uint8_t>(x);
            row[4 * x + 1] = static_cast<std::uint8_t>(y);
            row[4 * x + 2] = (x / 8 + y / 8) % 2 ? 220 : 40;
        }
    }
    return EncodePicture(EncodeBmp, bitmap);
}

// One field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 if missing.
long StatusKib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::atol(line.c_str() + field.size() + 1);
    }
    return 0;
}

double Mib(long kib) {
    return kib / 1024.0;
}

// Lets shown windows paint and closed ones finish their deferred deletion.
void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Counts the paint events of the two windows' client areas.
class PaintCounter : public QObject {
  public:
    int picture = 0;
    int plot = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (watched->objectName() == "picture-client")
                ++picture;
            else if (watched->objectName() == "plot-client")
                ++plot;
        }
        return false;
    }
};

// Runs `cycle` (which returns false when a window did not open or close)
// `cycles` times, printing the resident size at the checkpoints; returns the
// growth from the 100th cycle to the last in KiB, or nothing on a failed cycle.
std::optional<long> Soak(const char* name, int cycles, const std::function<bool(int)>& cycle,
                         const int& paints) {
    const std::vector<int> checkpoints{10, 100, cycles / 2, cycles};
    std::printf("%s, opened and closed %d times:\n", name, cycles);
    const auto start = std::chrono::steady_clock::now();
    const int paintsBefore = paints;
    long at100 = 0;
    long last = 0;
    for (int i = 1; i <= cycles; ++i) {
        if (!cycle(i)) {
            std::printf("  cycle %d: the window did not open or close\n", i);
            return std::nullopt;
        }
        if (std::find(checkpoints.begin(), checkpoints.end(), i) == checkpoints.end())
            continue;
        last = StatusKib("VmRSS");
        if (i == 100)
            at100 = last;
        std::printf("  %5d cycles: resident %6.1f MiB, peak %6.1f MiB\n", i, Mib(last),
                    Mib(StatusKib("VmHWM")));
        std::fflush(stdout);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("  %d paints of its client area, %.1f s\n", paints - paintsBefore, seconds);
    if (paints - paintsBefore < cycles) {
        std::printf("  fewer paints than cycles: the window did not paint each time\n");
        return std::nullopt;
    }
    return last - at100;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
    const double toleranceMib = argc > 2 ? std::atof(argv[2]) : 4.0;
    if (cycles <= 100 || toleranceMib < 0) {
        std::fprintf(stderr, "usage: vellum_window_soak [CYCLES > 100] [TOLERANCE_MIB]\n");
        return 2;
    }

    TempDir files;
    const std::string picture = files.Write("stripes.bmp", SoakPicture());
    const std::string filter = files.Write("lowpass.txt", std::string("0.1\n0.2\n0.4\n0.2\n0.1\n"));

    QtUserInterface ui(std::make_unique<MemorySettingsStore>());
    auto prompter = std::make_unique<ScriptedPrompter>();
    prompter->answers = {picture, filter};
    ui.SetPrompter(std::move(prompter));
    CVellumDlg dialog(ui);
    TemplateDialog& main = ui.BeginMainDialog(dialog);
    PaintCounter paints;
    app.installEventFilter(&paints);
    const auto click = [&main](int id) {
        QTest::mouseClick(main.Control(id), Qt::LeftButton);
        Settle();
    };
    Settle();
    click(kIdLoadPicture);  // opens the picture window
    click(kIdSelectFilter);
    click(kIdHidePicture);
    if (!Probe(dialog).IsPictureLoaded() || dialog.GetFilterSpec().GetLength() != 5) {
        std::fprintf(stderr, "the picture or the filter did not load\n");
        return 2;
    }

    // Closed by Hide Picture, and every other time by the window's close box.
    const std::optional<long> pictureGrowth = Soak(
        "picture window", cycles,
        [&](int i) {
            click(kIdShowPicture);
            CPicWnd* window = Probe(dialog).GetPictureWnd();
            if (!window)
                return false;
            if (i % 2 == 0) {
                click(kIdHidePicture);
            } else {
                static_cast<PictureWindow*>(window->GetWindow())->close();
                Settle();
            }
            return Probe(dialog).GetPictureWnd() == nullptr;
        },
        paints.picture);

    const std::optional<long> plotGrowth = Soak(
        "frequency plot", cycles,
        [&](int) {
            click(kIdDisplayFilter);
            if (!Probe(dialog).GetFrequencyWnd())
                return false;
            click(kIdDisplayFilter);
            return Probe(dialog).GetFrequencyWnd() == nullptr;
        },
        paints.plot);

    ui.EndMainDialog();
    app.removeEventFilter(&paints);

    bool ok = true;
    for (const auto& [name, growth] :
         {std::pair{"picture window", pictureGrowth}, std::pair{"frequency plot", plotGrowth}}) {
        if (!growth) {
            ok = false;
            continue;
        }
        const bool within = Mib(*growth) <= toleranceMib;
        std::printf("%s: %+.1f MiB from cycle 100 to %d (limit %.1f MiB): %s\n", name, Mib(*growth),
                    cycles, toleranceMib, within ? "ok" : "LEAK");
        ok = ok && within;
    }
    return ok ? 0 : 1;
}
