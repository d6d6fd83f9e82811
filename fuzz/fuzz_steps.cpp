// SPDX-License-Identifier: MIT
// Runs a sequence of user actions chosen by the input on the main dialog,
// headless, over two tiny pictures of different sizes and a few filter and
// project files: load, reload, filter, median, swap, coring, mix, undo, redo,
// weights, switches, windows and saves in any order. Each input byte picks an
// action; the bytes after it give its arguments.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/picture/bitmap.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/signatures.h"
#include "core/picture/picture_files.h"
#include "logic/app/control_ids.h"
#include "logic/app/control_states.h"
#include "logic/app/vellum_dlg.h"
#include "logic/effects/coring_dlg.h"
#include "logic/effects/effects_dlg.h"
#include "logic/effects/median_dlg.h"
#include "support/dialog_probe.h"
#include "support/fake_ui.h"

using namespace vellum;

namespace fs = std::filesystem;

namespace {

// The files the actions choose from, written once.
struct Files {
    // folder is the temporary folder that all the paths live in. Each list mixes usable files with
    // ones that are broken, never written, or not files at all.
    fs::path folder;
    std::vector<std::string> pictures, filters, projects, saves;
};

// Fills a 32-bit picture with bytes seed + 37x + 91y, wrapping modulo 256, so neighbouring bytes
// differ (seed 1 at x 1, y 0 gives 38). The picture is then written as a BMP.
void WritePicture(const std::string& path, int width, int height, int seed) {
    Bitmap bitmap;
    bitmap.Create(width, height, 32, false);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.GetRowTable()[y];
        for (int x = 0; x < 4 * width; ++x) {
            row[x] = static_cast<std::uint8_t>(seed + x * 37 + y * 91);
        }
    }
    WritePictureFile(path, EncodeBmp, bitmap);
}

const Files& TheFiles() {
    // Built once per process, by the first input. Nothing removes the folder, so files saved by
    // one input, such as saved.vlp or out.png, are still there for the inputs after it.
    static const Files files = [] {
        Files f;
        // mkdtemp replaces the XXXXXX in place, hence a writable array rather than a string
        // literal.
        char pattern[] = "/tmp/vellum-fuzz-steps-XXXXXX";
        f.folder = mkdtemp(pattern);
        const auto text = [&](const std::string& name, const std::string& content) {
            const std::string path = (f.folder / name).string();
            std::ofstream(path, std::ios::binary) << content;
            return path;
        };
        // Two readable BMPs of different sizes, one file that starts with the BMP signature
        // followed by junk, and one path that is never written.
        f.pictures = {(f.folder / "a.bmp").string(), (f.folder / "b.bmp").string(),
                      text("broken.bmp", std::string(kBmpSignature) + " broken"),
                      (f.folder / "missing.png").string()};
        WritePicture(f.pictures[0], 4, 3, 1);
        WritePicture(f.pictures[1], 3, 5, 2);
        // A three-tap low pass, values beyond the double range such as 1e400, 70 taps behind 40
        // blank lines, and a two-line file, which is short of the three coefficients a valid
        // filter has.
        f.filters = {text("lowpass.txt", "0.25\n0.5\n0.25\n"),
                     text("huge.txt", "1e400\n-1e400\n1e308\n1e308\n"),
                     text(
                         "long.txt", std::string(40, '\n') +
                                         [] {
                                             std::string taps;
                                             for (int i = 0; i < 70; ++i) {
                                                 taps += (i % 2 ? "-0.0125\n" : "0.0375\n");
                                             }
                                             return taps;
                                         }()),
                     text("invalid.txt", "1\n2\n")};
        // Setting lines followed by taps, extreme and NaN weights, and saved.vlp, which exists
        // only once Save Project has written it.
        f.projects = {text("plain.vlp", ";CM=0\n;CR=0\n;DH=0\n;MO=0.5\n;MF=0.5\n1.0\n2.0\n1.0\n"),
                      text("weights.vlp", ";MF=1e308\n;MO=-1e308\n;CE=1\n"),
                      text("nan.vlp", ";MF=nan\n;MO=-0.37\n;CM=1\n"),
                      (f.folder / "saved.vlp").string()};
        // Four save targets told apart by their extension, plus the folder itself given as a path.
        f.saves = {(f.folder / "out.jpg").string(), (f.folder / "out.png").string(),
                   (f.folder / "out.tif").string(), (f.folder / "out.bmp").string(),
                   f.folder.string()};
        return f;
    }();
    return files;
}

// Hands out the input bytes in order, and past the end Byte gives 0, so an action whose arguments
// run off the end still gets values. Pick takes the byte modulo the list size, so byte 6 picks the
// third of four pictures.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    template <typename T>
    const T& Pick(const std::vector<T>& from) {
        return from[Byte() % from.size()];
    }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The 21 controls an action can click; a byte modulo 21 picks one of them.
const std::vector<int> kClicks = {
    kIdRgb,         kIdYuv,           kIdChannelR,       kIdChannelG,
    kIdChannelB,    kIdChannelY,      kIdChannelU,       kIdChannelV,
    kIdHorizontal,  kIdVertical,      kIdEraseUnchecked, kIdApplyFilter,
    kIdUndo,        kIdRedo,          kIdReloadPicture,  kIdShowPicture,
    kIdHidePicture, kIdDisplayFilter, kIdClearFilter,    kIdDefaultWeights,
    kIdToClipboard};

// The answer of the next file dialog, in place of any left unused.
void AnswerNext(FakeUi& ui, const std::string& path) {
    // Clearing first means an answer that the previous command never asked for cannot be taken by
    // this one.
    ui.fileAnswers.clear();
    ui.Answer(path);
}

// After each action, checks that the history's current position does not pass its last and its
// last does not pass its capacity, and that a loaded picture has 32 bits per pixel.
void CheckState(const CVellumDlg& dialog, int step) {
    const UndoHistory& undo = Probe(dialog).GetUndo();
    if (undo.GetCurrent() > undo.GetLast() || undo.GetLast() > undo.GetCapacity()) {
        std::abort();
    }
    if (Probe(dialog).IsPictureLoaded() && Probe(dialog).GetPicture().GetBitsPerPixel() != 32) {
        std::abort();
    }
    (void)step;
}

}  // namespace

// A fresh dialog is made for each input, so inputs share only the files on disk. At most 40
// actions run, and fewer when the bytes end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Files& files = TheFiles();
    Input in(data, size);
    FakeUi ui;
    ui.cancelUnanswered = true;
    ControlStates view(kMainTemplate);
    CVellumDlg dialog(ui);
    dialog.OnInitDialog(view);
    for (int step = 0; step < 40 && !in.Empty(); ++step) {
        // The byte modulo 16 picks the action. Values 2 and 3 both click, so clicks are twice as
        // likely as any other action, and 15 applies the filter.
        switch (in.Byte() % 16) {
            case 0:
                AnswerNext(ui, in.Pick(files.pictures));
                dialog.OnCommand(kIdLoadPicture);
                break;
            case 1:
                AnswerNext(ui, in.Pick(files.filters));
                dialog.OnCommand(kIdSelectFilter);
                break;
            case 2:
            case 3:
                view.Click(in.Pick(kClicks), dialog);
                break;
            case 4:
                AnswerNext(ui, in.Pick(files.pictures));
                dialog.OnCommand(kIdLoadAndMix);
                break;
            case 5: {
                dialog.OnCommand(kIdEffects);
                CEffectsDlg& effects = dialog.GetEffectsDlg();
                effects.OnCommand(kIdMedianFilter);
                CMedianDlg& median = effects.GetMedianDlg();
                // The byte modulo 20 minus 2 gives -2 to 17, so negative positions reach the
                // dialog too.
                median.GetView()->SetTrackPos(kIdMedianTrack, in.Byte() % 20 - 2);
                median.OnHScroll(kIdMedianTrack);
                median.OnCommand(kIdOk);
                break;
            }
            case 6: {
                static const std::vector<int> choices = {0, kIdSwapRB, kIdSwapRG, kIdSwapGB};
                const int choice = in.Pick(choices);
                // Cleared so a script left unused earlier cannot run for this dialog, and
                // registered before the command because the swap dialog opens during it. Choice 0
                // presses OK alone, and a disabled button is never clicked.
                ui.modalScripts.clear();
                ui.OnModal(kSwapTemplate, [choice](FakeDialog& swap) {
                    if (choice != 0 && swap.IsEnabled(choice)) {
                        swap.Click(choice);
                    }
                    swap.Click(kIdOk);
                });
                dialog.OnCommand(kIdEffects);
                dialog.GetEffectsDlg().OnCommand(kIdSwapBands);
                break;
            }
            case 7: {
                dialog.OnCommand(kIdEffects);
                CEffectsDlg& effects = dialog.GetEffectsDlg();
                effects.OnCommand(kIdCoring);
                CCoringDlg& coring = effects.GetCoringDlg();
                // Each coring track gets a full byte, 0 to 255.
                for (int id : {kIdCoringTrackRY, kIdCoringTrackGU, kIdCoringTrackBV}) {
                    coring.GetView()->SetTrackPos(id, in.Byte());
                    coring.OnVScroll(id);
                }
                coring.OnCommand(kIdOk);
                break;
            }
            case 8: {
                const int id = in.Byte() % 2 ? kIdOriginalTrack : kIdFilteredTrack;
                // The byte, read as signed and doubled, gives even values from -256 to 254; 0xFF
                // becomes -2.
                view.SetTrackPos(id, static_cast<std::int8_t>(in.Byte()) * 2);
                dialog.OnHScroll(id);
                break;
            }
            case 9:
                AnswerNext(ui, in.Pick(files.saves));
                dialog.OnCommand(kIdSavePicture);
                break;
            case 10:
                // Either saved.vlp or the folder path itself, which is a folder and not a file.
                AnswerNext(ui, in.Byte() % 2 ? files.projects.back() : files.folder.string());
                dialog.OnCommand(kIdSaveProject);
                break;
            case 11:
                AnswerNext(ui, in.Pick(files.projects));
                dialog.OnCommand(kIdLoadProject);
                break;
            case 12:
                // Runs only when a picture window is open. One thumb byte drives both scrolls and
                // the size, so thumb 100 resizes to 0 by 26.
                if (FakeFrameWindow* window = ui.OpenPictureWindow()) {
                    const int code = in.Byte() % 9;
                    const int thumb = in.Byte();
                    window->ScrollH(code, thumb);
                    window->ScrollV(code, thumb);
                    window->Resize(thumb % 50, thumb % 37);
                    window->Update();
                }
                break;
            case 13:
                dialog.OnCommand(kIdUndo);
                break;
            case 14:
                dialog.OnCommand(kIdRedo);
                break;
            default:
                dialog.OnCommand(kIdApplyFilter);
                break;
        }
        CheckState(dialog, step);
    }
    // Quitting at the end runs the dialog's closing path on whatever state the actions left.
    dialog.OnCommand(kIdQuit);
    return 0;
}
