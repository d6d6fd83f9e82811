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
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/picture/bitmap.h"
#include "core/picture/codecs/signatures.h"
#include "core/response/plot_painting.h"
#include "logic/app/control_ids.h"
#include "logic/app/control_states.h"
#include "logic/app/user_interface.h"
#include "logic/app/vellum_dlg.h"
#include "logic/effects/coring_dlg.h"
#include "logic/effects/effects_dlg.h"
#include "logic/effects/median_dlg.h"

namespace fs = std::filesystem;

namespace {

class MemorySettings : public SettingsStore {
  public:
    bool KeyExists(const std::string& key) override { return m_keys.count(key) != 0; }
    bool CreateKey(const std::string& key, const std::string&) override {
        m_keys[key];
        return true;
    }
    bool QueryString(const std::string& key, const std::string& name, std::string& value) override {
        const auto k = m_keys.find(key);
        if (k == m_keys.end() || k->second.count(name) == 0) {
            return false;
        }
        value = k->second[name];
        return true;
    }
    bool SetString(const std::string& key, const std::string& name,
                   const std::string& text) override {
        m_keys[key][name] = text;
        return true;
    }

  private:
    std::map<std::string, std::map<std::string, std::string>> m_keys;
};

// Reads every pixel a paint hands over, so a stale bitmap shows.
class TouchingSurface : public PictureSurface {
  public:
    void DrawBitmap(const Bitmap& bitmap, int, int) override {
        unsigned sum = 0;
        for (int y = 0; y < bitmap.GetHeight(); ++y) {
            const std::uint8_t* row = bitmap.GetRowTable()[y];
            for (std::size_t x = 0; x < bitmap.GetStride(); ++x) {
                sum += row[x];
            }
        }
        volatile unsigned sink = sum;
        (void)sink;
    }
};

class NullCanvas : public PlotCanvas {
  public:
    void DrawSegment(int, int, int, int) override {}
    void SelectFont(int, int, const std::string&) override {}
    void RestoreFont() override {}
    void TextOut(int, int, const std::string&) override {}
};

class MemoryWindow : public FrameWindow {
  public:
    MemoryWindow(WindowRect rect, std::unique_ptr<PictureWindowEvents> picture,
                 std::unique_ptr<PlotWindowEvents> plot)
        : m_rect(rect), m_picture(std::move(picture)), m_plot(std::move(plot)) {}

    void SetScrollRange(ScrollBar, int, int, bool) override {}
    void SetScrollPos(ScrollBar, int, bool) override {}
    void Invalidate(bool) override {}
    void Update() override { Paint(); }
    void RedrawNow() override { Paint(); }
    void Show() override {
        if (m_picture) {
            m_picture->OnSize(m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
        }
        Paint();
    }
    WindowRect GetWindowRect() const override { return m_rect; }
    void Destroy() override {
        if (m_picture) {
            auto events = std::move(m_picture);
            events->OnDestroy();
        }
        if (m_plot) {
            auto events = std::move(m_plot);
            events->OnDestroy();
        }
    }

    // The user's side of the picture window.
    void Scroll(int code, int thumb) {
        if (m_picture) {
            m_picture->OnHScroll(code, thumb);
            m_picture->OnVScroll(code, thumb);
            m_picture->OnSize(thumb % 50, thumb % 37);
            Paint();
        }
    }

  private:
    void Paint() {
        if (m_picture) {
            TouchingSurface surface;
            m_picture->OnPaint(surface);
        }
        if (m_plot) {
            NullCanvas canvas;
            m_plot->OnPaint(canvas);
        }
    }

    WindowRect m_rect;
    std::unique_ptr<PictureWindowEvents> m_picture;
    std::unique_ptr<PlotWindowEvents> m_plot;
};

class MemoryUi : public UserInterface {
  public:
    void ShowMessageBox(const std::string&) override {}
    std::optional<std::string> AskFileName(const FileDialogRequest&) override {
        std::optional<std::string> answer = std::move(fileAnswer);
        fileAnswer.reset();
        return answer;
    }
    std::unique_ptr<DialogView> CreateModelessDialog(int templateId,
                                                     DialogHandler& handler) override {
        auto view = std::make_unique<ControlStates>(templateId);
        handler.OnInitDialog(*view);
        return view;
    }
    int RunModalDialog(int templateId, DialogHandler& handler) override {
        ControlStates view(templateId);
        handler.OnInitDialog(view);
        if (templateId == kSwapTemplate && swapChoice != 0) {
            view.Click(swapChoice, handler);
        }
        handler.OnCommand(kIdOk);
        return kIdOk;
    }
    FrameWindow& CreatePictureWindow(const std::string&, const WindowRect& outer,
                                     std::unique_ptr<PictureWindowEvents> events) override {
        windows.push_back(std::make_unique<MemoryWindow>(outer, std::move(events), nullptr));
        return *windows.back();
    }
    FrameWindow& CreatePlotWindow(const std::string&, const WindowRect& outer,
                                  std::unique_ptr<PlotWindowEvents> events) override {
        windows.push_back(std::make_unique<MemoryWindow>(outer, nullptr, std::move(events)));
        return *windows.back();
    }
    bool ShowHelp(int) override { return false; }
    void CloseHelp() override {}
    void CopyDibToClipboard(const std::vector<std::uint8_t>&) override {}
    SettingsStore& Settings() override { return settings; }

    std::optional<std::string> fileAnswer;
    int swapChoice = 0;
    MemorySettings settings;
    std::vector<std::unique_ptr<MemoryWindow>> windows;
};

// The files the actions choose from, written once.
struct Files {
    fs::path folder;
    std::vector<std::string> pictures, filters, projects, saves;
};

void WritePicture(const std::string& path, int width, int height, int seed) {
    Bitmap bitmap;
    bitmap.Create(width, height, 32, false);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.GetRowTable()[y];
        for (int x = 0; x < 4 * width; ++x) {
            row[x] = static_cast<std::uint8_t>(seed + x * 37 + y * 91);
        }
    }
    bitmap.SaveAsBmp(path);
}

const Files& TheFiles() {
    static const Files files = [] {
        Files f;
        char pattern[] = "/tmp/vellum-fuzz-steps-XXXXXX";
        f.folder = mkdtemp(pattern);
        const auto text = [&](const std::string& name, const std::string& content) {
            const std::string path = (f.folder / name).string();
            std::ofstream(path, std::ios::binary) << content;
            return path;
        };
        f.pictures = {(f.folder / "a.bmp").string(), (f.folder / "b.bmp").string(),
                      text("broken.bmp", std::string(kBmpSignature) + " broken"),
                      (f.folder / "missing.png").string()};
        WritePicture(f.pictures[0], 4, 3, 1);
        WritePicture(f.pictures[1], 3, 5, 2);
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
        f.projects = {text("plain.vlp", ";CM=0\n;CR=0\n;DH=0\n;MO=0.5\n;MF=0.5\n1.0\n2.0\n1.0\n"),
                      text("weights.vlp", ";MF=1e308\n;MO=-1e308\n;CE=1\n"),
                      text("nan.vlp", ";MF=nan\n;MO=-0.37\n;CM=1\n"),
                      (f.folder / "saved.vlp").string()};
        f.saves = {(f.folder / "out.jpg").string(), (f.folder / "out.png").string(),
                   (f.folder / "out.tif").string(), (f.folder / "out.bmp").string(),
                   f.folder.string()};
        return f;
    }();
    return files;
}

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

const std::vector<int> kClicks = {
    kIdRgb,         kIdYuv,           kIdChannelR,       kIdChannelG,
    kIdChannelB,    kIdChannelY,      kIdChannelU,       kIdChannelV,
    kIdHorizontal,  kIdVertical,      kIdEraseUnchecked, kIdApplyFilter,
    kIdUndo,        kIdRedo,          kIdReloadPicture,  kIdShowPicture,
    kIdHidePicture, kIdDisplayFilter, kIdClearFilter,    kIdDefaultWeights,
    kIdToClipboard};

void CheckState(const CVellumDlg& dialog, int step) {
    const UndoHistory& undo = dialog.GetUndo();
    if (undo.GetCurrent() > undo.GetLast() || undo.GetLast() > undo.GetCapacity()) {
        std::abort();
    }
    if (dialog.IsPictureLoaded() && dialog.GetPicture().GetBitsPerPixel() != 32) {
        std::abort();
    }
    (void)step;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Files& files = TheFiles();
    Input in(data, size);
    MemoryUi ui;
    ControlStates view(kMainTemplate);
    CVellumDlg dialog(ui);
    dialog.OnInitDialog(view);
    for (int step = 0; step < 40 && !in.Empty(); ++step) {
        switch (in.Byte() % 16) {
            case 0:
                ui.fileAnswer = in.Pick(files.pictures);
                dialog.OnCommand(kIdLoadPicture);
                break;
            case 1:
                ui.fileAnswer = in.Pick(files.filters);
                dialog.OnCommand(kIdSelectFilter);
                break;
            case 2:
            case 3:
                view.Click(in.Pick(kClicks), dialog);
                break;
            case 4:
                ui.fileAnswer = in.Pick(files.pictures);
                dialog.OnCommand(kIdLoadAndMix);
                break;
            case 5: {
                dialog.OnCommand(kIdEffects);
                CEffectsDlg& effects = dialog.GetEffectsDlg();
                effects.OnCommand(kIdMedianFilter);
                CMedianDlg& median = effects.GetMedianDlg();
                median.GetView()->SetTrackPos(kIdMedianTrack, in.Byte() % 20 - 2);
                median.OnHScroll(kIdMedianTrack);
                median.OnCommand(kIdOk);
                break;
            }
            case 6: {
                static const std::vector<int> choices = {0, kIdSwapRB, kIdSwapRG, kIdSwapGB};
                ui.swapChoice = in.Pick(choices);
                dialog.OnCommand(kIdEffects);
                dialog.GetEffectsDlg().OnCommand(kIdSwapBands);
                break;
            }
            case 7: {
                dialog.OnCommand(kIdEffects);
                CEffectsDlg& effects = dialog.GetEffectsDlg();
                effects.OnCommand(kIdCoring);
                CCoringDlg& coring = effects.GetCoringDlg();
                for (int id : {kIdCoringTrackRY, kIdCoringTrackGU, kIdCoringTrackBV}) {
                    coring.GetView()->SetTrackPos(id, in.Byte());
                    coring.OnVScroll(id);
                }
                coring.OnCommand(kIdOk);
                break;
            }
            case 8: {
                const int id = in.Byte() % 2 ? kIdOriginalTrack : kIdFilteredTrack;
                view.SetTrackPos(id, static_cast<std::int8_t>(in.Byte()) * 2);
                dialog.OnHScroll(id);
                break;
            }
            case 9:
                ui.fileAnswer = in.Pick(files.saves);
                dialog.OnCommand(kIdSavePicture);
                break;
            case 10:
                ui.fileAnswer = in.Byte() % 2 ? files.projects.back() : files.folder.string();
                dialog.OnCommand(kIdSaveProject);
                break;
            case 11:
                ui.fileAnswer = in.Pick(files.projects);
                dialog.OnCommand(kIdLoadProject);
                break;
            case 12:
                if (!ui.windows.empty()) {
                    ui.windows.back()->Scroll(in.Byte() % 9, in.Byte());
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
    dialog.OnCommand(kIdQuit);
    return 0;
}
