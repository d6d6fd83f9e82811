// SPDX-License-Identifier: MIT
// Opens the desktop program's windows on a made-up picture and filter and
// saves a picture of each: the main dialog, the picture window, the plot,
// the effect dialogs and the filter designer. Run by scripts/screenshots under a virtual display.
//   vellum_screenshot_tour OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/picture/bitmap.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/picture_files.h"
#include "logic/app/control_ids.h"
#include "logic/app/vellum_dlg.h"
#include "qt/widgets/design_window.h"
#include "qt/widgets/picture_window.h"
#include "qt/widgets/plot_window.h"
#include "qt/widgets/qt_user_interface.h"
#include "qt/widgets/template_dialog.h"
#include "qt_test_app.h"
#include "support/temp_dir.h"

using namespace vellum;

namespace {

// A small landscape: sky, sun, hills and a striped fence with fine detail.
FileBytes ScenePicture() {
    // Builds a 360 x 240 bitmap of 32 bits per pixel; each row holds four bytes per pixel, and
    // only the first three are written below.
    constexpr int kWidth = 360;
    constexpr int kHeight = 240;
    Bitmap bitmap;
    bitmap.Create(kWidth, kHeight, 32, false);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = bitmap.GetRowTable()[y];
        for (int x = 0; x < kWidth; ++x) {
            // Sky gradient first: at y = 0 the colour is (90, 140, 230), at y = 120 it is (130,
            // 170, 230). The tests that follow overwrite it in order, so the fence wins over the
            // hill and the hill over the sun.
            double r = 90 + 80.0 * y / kHeight, g = 140 + 60.0 * y / kHeight, b = 230;
            // Sun: a disc of radius 28 around (280, 60).
            if (std::hypot(x - 280.0, y - 60.0) < 28)
                r = 250, g = 215, b = 90;
            // Hills: every pixel below a sine line that swings 18 pixels around y = 150, with one
            // period every 2π·40, about 251 pixels.
            if (y > 150 + 18 * std::sin(x / 40.0))
                r = 70, g = 150, b = 80;
            // Fence: rows 191 to 224, where x / 6 is a multiple of 3, so x 0..5 and 18..23 are
            // pale and x 6..17 keep the hill. This is the fine detail a filter shows.
            if (y > 190 && y < 225 && (x / 6) % 3 == 0)
                r = 235, g = 235, b = 225;
            // Bytes go in blue, green, red order, as the session test also reads them (byte 0 is
            // blue).
            row[4 * x] = static_cast<std::uint8_t>(b);
            row[4 * x + 1] = static_cast<std::uint8_t>(g);
            row[4 * x + 2] = static_cast<std::uint8_t>(r);
        }
    }
    // Returned as BMP file bytes, so TempDir can write a file that the Load Picture command opens.
    return EncodePicture(EncodeBmp, bitmap);
}

// A 15-tap windowed-sinc low-pass with its cut at a quarter of the sampling rate.
std::string LowPassFilter() {
    // A leading ';' line followed by one coefficient per line, the same layout as the filter files
    // in the session test.
    std::string text = "; low-pass, 15 taps\n";
    for (int i = -7; i <= 7; ++i) {
        // Ideal low-pass response; i = 0 takes the limit 0.5. Examples: i = ±1 gives 1/π ≈ 0.3183,
        // and every even i other than 0 gives 0.
        const double sinc = i == 0 ? 0.5 : std::sin(M_PI * 0.5 * i) / (M_PI * i);
        // Window weight: 1 at i = 0, falling to 0.54 + 0.46·cos(7π/8) ≈ 0.115 at i = ±7.
        const double window = 0.54 + 0.46 * std::cos(M_PI * i / 8.0);
        char line[32];
        // Each value lies within ±1, so "%.8f\n" takes at most 12 characters, well inside the
        // 32-byte buffer.
        std::snprintf(line, sizeof line, "%.8f\n", sinc * window);
        text += line;
    }
    return text;
}

// Five rounds of event processing with a 60 ms wait each, about 300 ms in all, so that layouts,
// paints and queued calls have run before a window is grabbed.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(60);
    }
}

// A null widget is skipped. Otherwise the widget's own rendering is saved under the folder, and
// the name is printed on stdout, one per line.
void Save(QWidget* widget, const QString& folder, const char* name) {
    if (!widget)
        return;
    widget->grab().save(QDir(folder).filePath(name));
    std::printf("%s\n", name);
}

// A real mouse click on the numbered control, so the dialog's handler sees the same notification a
// user's click gives.
void Click(TemplateDialog* dialog, int id) {
    QTest::mouseClick(dialog->Control(id), Qt::LeftButton);
}

}  // namespace

int main(int argc, char** argv) {
    // QApplication is made from argc and argv before the argument check; it strips the Qt options
    // it recognises, so the count tested below is what remains.
    QApplication app(argc, argv);
    // Closing a window, such as the modal Swap dialog, must not ask the application to quit while
    // later steps still need it.
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vellum_screenshot_tour OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    // The temporary folder holds the generated picture and filter files for the whole run.
    TempDir files;
    const std::string picture = files.Write("landscape.bmp", ScenePicture());
    const std::string filter = files.Write("lowpass.txt", LowPassFilter());

    QtUserInterface ui(std::make_unique<MemorySettingsStore>());
    auto prompter = std::make_unique<ScriptedPrompter>();
    // The prompter's queue answers the first two file dialogs in order: Load Picture gets the
    // picture, then Select Filter gets the filter.
    prompter->answers = {picture, filter};
    ui.SetPrompter(std::move(prompter));
    // The logic dialog is the handler; BeginMainDialog builds its window from the template, shows
    // it, and returns it.
    CVellumDlg dialog(ui);
    TemplateDialog& main = ui.BeginMainDialog(dialog);
    main.move(440, 40);
    Settle();

    // Loads the picture and filter, switches to YUV (which enables Y, U and V, all checked at
    // start), unticks U and V, opens the plot, and applies the filter.
    Click(&main, kIdLoadPicture);
    Click(&main, kIdSelectFilter);
    Click(&main, kIdYuv);
    Click(&main, kIdChannelU);
    Click(&main, kIdChannelV);
    Click(&main, kIdDisplayFilter);
    Click(&main, kIdApplyFilter);
    Settle();
    Save(&main, folder, "main-dialog.png");
    // The picture and plot windows are found among the visible top-level windows by their type.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (auto* pictureWindow = qobject_cast<PictureWindow*>(window)) {
            Save(window, folder, "picture-window.png");
            // The picture as loaded on the left, the live preview of the
            // filter on the right, at 2 x.
            Click(&main, kIdUndo);
            // The filter was undone just before, so the left half shows the loaded picture. The
            // zoom centres near the fence, at (200, 190).
            pictureWindow->Zoom(ZoomCommand::kIn, QPoint(200, 190));
            pictureWindow->SetPreview(true);
            pictureWindow->SetSplit(true);
            Settle();
            // Waits up to 200 × 20 ms = 4 s for the preview to finish, and carries on either way.
            for (int i = 0; i < 200 && !pictureWindow->IsPreviewCurrent(); ++i)
                QTest::qWait(20);
            // Hides the zoom indicator so it does not appear in the saved picture.
            pictureWindow->findChild<QLabel*>("zoom-flash")->hide();
            Settle();
            Save(window, folder, "split-preview.png");
            // Undoes the preview, split and zoom in reverse order; Redo then puts the filtered
            // picture back.
            pictureWindow->SetSplit(false);
            pictureWindow->SetPreview(false);
            pictureWindow->Zoom(ZoomCommand::kActual, QPoint(0, 0));
            Click(&main, kIdRedo);
        }
        if (qobject_cast<PlotWindow*>(window))
            Save(window, folder, "frequency-plot.png");
    }

    // The Effects hub opens first; its buttons open the Median and Coring dialogs, which are then
    // found by template number.
    Click(&main, kIdEffects);
    TemplateDialog* effects = ui.FindDialog(kEffectsTemplate);
    Click(effects, kIdMedianFilter);
    Click(effects, kIdCoring);
    TemplateDialog* median = ui.FindDialog(kMedianTemplate);
    TemplateDialog* coring = ui.FindDialog(kCoringTemplate);
    effects->move(440, 420);
    median->move(700, 420);
    coring->move(700, 540);
    // SetTrackPos notifies nobody (see the template dialog tests), so the scroll handler is called
    // directly to make the dialog react to the new position.
    median->SetTrackPos(kIdMedianTrack, 2);
    dialog.GetEffectsDlg().GetMedianDlg().OnHScroll(kIdMedianTrack);
    // The coring track is vertical, so its change goes through OnVScroll, not OnHScroll.
    coring->SetTrackPos(kIdCoringTrackRY, 215);
    dialog.GetEffectsDlg().GetCoringDlg().OnVScroll(kIdCoringTrackRY);
    Settle();
    Save(effects, folder, "effects-dialog.png");
    Save(median, folder, "median-dialog.png");
    Save(coring, folder, "coring-dialog.png");

    // The Swap dialog runs modally: take its picture from inside its loop.
    QTimer::singleShot(300, [&] {
        // Runs 300 ms later inside the Swap dialog's modal loop, which was started by the click
        // below.
        TemplateDialog* swap = ui.FindDialog(kSwapTemplate);
        if (!swap)
            return;
        swap->move(440, 560);
        Click(swap, kIdSwapRB);
        Settle();
        Save(swap, folder, "swap-dialog.png");
        QScreen* screen = QGuiApplication::primaryScreen();
        // grabWindow(0) takes the whole screen, so this picture shows every open window together.
        screen->grabWindow(0).save(QDir(folder).filePath("desktop.png"));
        std::printf("desktop.png\n");
        // Cancel ends the modal run, which lets the click that started it return.
        Click(swap, kIdCancel);
    });
    // Blocks until the timer above cancels the Swap dialog.
    Click(effects, kIdSwapBands);

    ui.OpenDesigner();
    DesignWindow* designer = ui.Designer();
    DesignParams params;
    std::string why;
    // Fills params from the design text; why receives any complaint. The result is not checked.
    ParseDesign("kaiser-lowpass:pass=0.1,stop=0.15,atten=60", params, why);
    designer->SetDesign(params);
    designer->SetStacked(false);  // wide enough here for the plots beside the parameters
    designer->resize(1000, 620);
    designer->move(10, 10);
    // The designer is resized and moved first, so the wide layout has settled before the grab.
    Settle();
    Save(designer, folder, "designer.png");

    // Coarse integer taps: the quantized response over the ideal one, dashed.
    ParseDesign("lowpass:taps=31,cutoff=0.125,window=hamming,bits=8,fraction=7", params, why);
    designer->SetDesign(params);
    // The designer's own Settle runs before the event rounds, so the picture shows the new design.
    designer->Settle();
    Settle();
    Save(designer, folder, "designer-fixed-point.png");

    // Ends the main dialog before the stack-owned objects above it are destroyed.
    ui.EndMainDialog();
    return 0;
}
