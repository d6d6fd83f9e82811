// SPDX-License-Identifier: MIT
// The picture window's view through its real widgets: scales, the live
// preview against Apply Filter, and the picture before the last change.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "core/analysis/picture_comparison.h"
#include "core/common/c_format.h"
#include "core/filter/filter_engine.h"
#include "core/picture/bitmap.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/picture_files.h"
#include "logic/app/control_ids.h"
#include "logic/app/vellum_dlg.h"
#include "logic/picture/picture_window.h"
#include "main_dialog_fixture.h"
#include "qt/widgets/design_window.h"
#include "qt/widgets/picture_window.h"
#include "qt/widgets/preview_runner.h"
#include "qt/widgets/qt_user_interface.h"
#include "qt/widgets/template_dialog.h"
#include "qt_test_app.h"
#include "support/dialog_probe.h"
#include "support/engine_probe.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

// Drives the picture window through its real Qt widgets on top of MainDialogFixture. SetUp loads a
// seeded noisy BMP and a five-coefficient filter through the scripted prompter. The tests then
// send keys, mouse and wheel events and compare grabbed client images with pixels read from the
// dialog's picture. Previews are computed off the window's thread, so tests wait for
// IsPreviewCurrent before grabbing. Everything snapshots pixels, engine planes and the undo
// position to prove the preview changes nothing, and the last tests cover PreviewRunner failures
// and the designer's preview against Use followed by Apply. The client area is fitted to kWidth x
// kHeight, so a 1:1 grab lines up with the picture.
constexpr int kWidth = 240;
constexpr int kHeight = 180;

// Seed 11 makes the same noise on every run. All 4 * kWidth bytes of each row are filled,
// including each pixel's fourth byte, and the result is returned as BMP file bytes.
FileBytes NoisyPictureBmp() {
    std::mt19937 random(11);
    Bitmap bitmap;
    bitmap.Create(kWidth, kHeight, 32, false);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < 4 * kWidth; ++x) {
            bitmap.GetRowTable()[y][x] = static_cast<std::uint8_t>(random());
        }
    }
    return EncodePicture(EncodeBmp, bitmap);
}

// Pixels are stored blue, green, red in 4 bytes each, so x selects byte 4x and the three bytes are
// reversed into qRgb.
QRgb PixelOf(const Bitmap& picture, int x, int y) {
    const std::uint8_t* pixel = picture.GetRowTable()[y] + 4 * x;
    return qRgb(pixel[2], pixel[1], pixel[0]);
}

// Every byte of the picture, the engine's planes and the undo position.
struct Everything {
    std::vector<std::uint8_t> pixels;
    std::vector<float> planes;
    int undoCurrent;
    int undoLast;

    // Only 4 * width bytes of each row are copied. Planes are copied only when an engine exists
    // and its planes are valid: three planes of width * height floats each.
    explicit Everything(const CVellumDlg& dialog)
        : undoCurrent(Probe(dialog).GetUndo().GetCurrent()),
          undoLast(Probe(dialog).GetUndo().GetLast()) {
        const Bitmap& picture = Probe(dialog).GetPicture();
        for (int y = 0; y < picture.GetHeight(); ++y) {
            const std::uint8_t* row = picture.GetRowTable()[y];
            pixels.insert(pixels.end(), row, row + 4 * picture.GetWidth());
        }
        const FilterEngine* engine = Probe(dialog).GetEngine();
        for (int p = 0; engine && Probe(*engine).ArePlanesValid() && p < 3; ++p) {
            planes.insert(planes.end(), engine->GetPlane(p),
                          engine->GetPlane(p) + picture.GetWidth() * picture.GetHeight());
        }
    }
    bool operator==(const Everything& other) const {
        // The planes are compared as raw bytes, 4 per float, so any changed bit counts. When both
        // sides have no planes, the sizes match and memcmp is skipped.
        return pixels == other.pixels && undoCurrent == other.undoCurrent &&
               undoLast == other.undoLast && planes.size() == other.planes.size() &&
               (planes.empty() ||
                std::memcmp(planes.data(), other.planes.data(), planes.size() * 4) == 0);
    }
};

class PictureViewTest : public MainDialogFixture {
  protected:
    void SetUp() override {
        MainDialogFixture::SetUp();
        // The prompter answers in order: the picture for Load Picture, then the filter for Select
        // Filter. lopsided.txt holds five values, and that is the filter length checked later.
        m_prompter->answers = {m_dir.Write("noisy.bmp", NoisyPictureBmp()),
                               m_dir.Write("lopsided.txt", "0.1\n0.5\n0.2\n-0.3\n0.6\n")};
        Click(kIdLoadPicture);
        Click(kIdSelectFilter);
        FindWindow();
    }

    // Every load makes a new picture window.
    void FindWindow() {
        ASSERT_NE(Probe(m_dialog).GetPictureWnd(), nullptr);
        // The cast gives null, and the assertion fails, when the dialog's window is not a
        // PictureWindow.
        m_window = dynamic_cast<PictureWindow*>(Probe(m_dialog).GetPictureWnd()->GetWindow());
        ASSERT_NE(m_window, nullptr);
        FitClientToPicture();
    }

    // A client area the picture's size, whatever frame the platform adds.
    void FitClientToPicture() {
        const QSize client = m_window->ClientArea()->size();
        // The gap between the wanted and the actual client size is added to the outer size. For
        // example, a 230 x 170 client inside a 250 x 200 window makes the window 260 x 210.
        m_window->resize(m_window->size() + QSize(kWidth, kHeight) - client);
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        // Lets the resize and layout events run before the client size is checked.
        QCoreApplication::processEvents();
        ASSERT_EQ(m_window->ClientArea()->size(), QSize(kWidth, kHeight));
    }

    // Keys reach the picture window's shortcuts while it is the active one.
    void Activate() {
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Activate();
        QTest::keyClick(m_window, key, modifiers);
    }
    void KeyDown(Qt::Key key) {
        Activate();
        QTest::keyPress(m_window, key);
    }
    void KeyUp(Qt::Key key) { QTest::keyRelease(m_window, key); }
    QImage Shown() {
        // The picture alone: without the zoom and the words in the corners.
        for (const char* name : {"zoom-flash", "view-label", "split-label"})
            m_window->findChild<QLabel*>(name)->hide();
        // The grab is converted to RGB32 so its pixels compare equal to the qRgb values from
        // PixelOf and PictureNow.
        return m_window->ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The client area's picture part at 1:1.
    QImage ShownPicture() { return Shown().copy(0, 0, kWidth, kHeight); }
    // Builds the expected 1:1 image from the dialog's current bitmap.
    QImage PictureNow() {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                image.setPixel(x, y, PixelOf(Probe(m_dialog).GetPicture(), x, y));
        return image;
    }
    void WaitForPreview() {
        // Polls for up to 10 seconds while processing events, so the result posted from the
        // preview thread can arrive.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->IsPreviewCurrent(), 10000);
        QCoreApplication::processEvents();
    }

    TempDir m_dir;
    PictureWindow* m_window = nullptr;
};

TEST_F(PictureViewTest, KeysAndCtrlWheelZoomAboutTheMouseWithSharpPixelsAt2x) {
    CPicWnd* wnd = Probe(m_dialog).GetPictureWnd();
    // Ctrl+Plus gives {2, 1}: magnify 2, reduce 1. The picture becomes 480 pixels wide in a
    // 240-pixel client, so the horizontal scroll range is 240.
    Key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(wnd->GetZoom(), (ViewZoom{2, 1}));
    EXPECT_EQ(m_window->Bar(ScrollBar::kHorizontal)->maximum(), kWidth);
    EXPECT_EQ(m_window->findChild<QLabel*>("zoom-flash")->text(), "200%");
    EXPECT_TRUE(m_window->findChild<QLabel*>("zoom-flash")->isVisible());

    // Sharp squares: every picture pixel is 2 x 2 screen pixels of its colour.
    const QImage shown = Shown();
    const int sx = wnd->GetScrollX();
    const int sy = wnd->GetScrollY();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // At 2x, screen column x shows picture column (scroll + x) / 2. For example, with no
            // scroll, screen columns 6 and 7 both show picture column 3.
            const int px = (sx + x) / 2;
            const int py = (sy + y) / 2;
            ASSERT_EQ(shown.pixel(x, y), PixelOf(Probe(m_dialog).GetPicture(), px, py))
                << x << "," << y;
        }
    }

    // Ctrl+0 returns to the default zoom, 1:1, where the grab equals the picture.
    Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(wnd->GetZoom(), ViewZoom{});
    EXPECT_EQ(ShownPicture(), PictureNow());
    Key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(wnd->GetZoom(), (ViewZoom{2, 1}));
    Key(Qt::Key_Minus, Qt::ControlModifier);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    // Two zoom-outs from 2x pass through 1:1 to half size, {1, 2}.
    EXPECT_EQ(wnd->GetZoom(), (ViewZoom{1, 2}));
    Key(Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(wnd->GetZoom(), ViewZoom{});

    // Ctrl+wheel at a point: the picture pixel under it stays there.
    const QPoint at(161, 73);
    for (int notches : {1, 1, 2, -1}) {
        const PictureView before = wnd->GetView();
        // The picture pixel under the point is (scroll + point) * reduce / magnify. At 1:1 with no
        // scroll, point x 161 is picture column 161.
        const int px = (before.scrollX + at.x()) * before.zoom.reduce / before.zoom.magnify;
        const int py = (before.scrollY + at.y()) * before.zoom.reduce / before.zoom.magnify;
        // One notch is 120 units of angle delta, and a positive delta zooms in. The notches +1,
        // +1, +2, -1 end at {4, 1}, as checked after the loop.
        QWheelEvent wheel(at, m_window->ClientArea()->mapToGlobal(at), QPoint(),
                          QPoint(0, 120 * notches), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers the event at once, so the view has changed by the time it returns.
        QCoreApplication::sendEvent(m_window->ClientArea(), &wheel);
        const PictureView after = wnd->GetView();
        EXPECT_EQ((after.scrollX + at.x()) * after.zoom.reduce / after.zoom.magnify, px);
        EXPECT_EQ((after.scrollY + at.y()) * after.zoom.reduce / after.zoom.magnify, py);
    }
    EXPECT_EQ(wnd->GetZoom(), (ViewZoom{4, 1}));
}

TEST_F(PictureViewTest, PreviewShowsWhatApplyMakesAndChangesNothing) {
    // An earlier Apply leaves filtered planes; the preview starts from them.
    Click(kIdApplyFilter);
    // These controls are set after the Apply. The snapshot is taken only afterwards, so only the
    // preview itself could change anything.
    QTest::mouseClick(m_main->Control(kIdYuv), Qt::LeftButton);
    QTest::mouseClick(m_main->Control(kIdVertical), Qt::LeftButton);
    QTest::mouseClick(m_main->Control(kIdEraseUnchecked), Qt::LeftButton);
    QTest::mouseClick(m_main->Control(kIdChannelV), Qt::LeftButton);
    const Everything before(m_dialog);

    Key(Qt::Key_P);
    ASSERT_TRUE(m_window->IsPreviewOn());
    WaitForPreview();
    const QImage preview = ShownPicture();
    EXPECT_NE(preview, PictureNow());
    // The preview differs from the picture, yet pixels, planes and undo position are all
    // unchanged.
    EXPECT_TRUE(Everything(m_dialog) == before) << "the preview changed something";

    // It follows the controls, and back.
    QTest::mouseClick(m_main->Control(kIdHorizontal), Qt::LeftButton);
    WaitForPreview();
    EXPECT_NE(ShownPicture(), preview);
    QTest::mouseClick(m_main->Control(kIdVertical), Qt::LeftButton);
    WaitForPreview();
    EXPECT_EQ(ShownPicture(), preview);

    // Apply gives exactly what was shown.
    Click(kIdApplyFilter);
    // The applied picture equals the grabbed preview pixel for pixel.
    EXPECT_EQ(PictureNow(), preview);
    // After Apply, the preview is recomputed on the new picture before B is tested.
    WaitForPreview();

    // While previewing, B shows the picture without the preview.
    KeyDown(Qt::Key_B);
    EXPECT_EQ(ShownPicture(), PictureNow());
    KeyUp(Qt::Key_B);
    // After B is released, the preview of the applied picture shows again, and it differs from the
    // picture.
    EXPECT_NE(ShownPicture(), PictureNow());
    Key(Qt::Key_P);
    EXPECT_EQ(ShownPicture(), PictureNow());
}

TEST_F(PictureViewTest, BeforeAndSplitShowThePreviousStateOfTheHistory) {
    const QImage loaded = PictureNow();
    Click(kIdApplyFilter);
    const QImage filtered = PictureNow();
    ASSERT_NE(loaded, filtered);
    EXPECT_EQ(ShownPicture(), filtered);

    KeyDown(Qt::Key_B);
    // Holding B shows the loaded state, the one before the Apply in the history.
    EXPECT_EQ(ShownPicture(), loaded);
    KeyUp(Qt::Key_B);
    EXPECT_EQ(ShownPicture(), filtered);
    // Holding the middle button does what holding B does.
    QTest::mousePress(m_window->ClientArea(), Qt::MiddleButton, {}, QPoint(5, 5));
    EXPECT_EQ(ShownPicture(), loaded);
    QTest::mouseRelease(m_window->ClientArea(), Qt::MiddleButton, {}, QPoint(5, 5));
    EXPECT_EQ(ShownPicture(), filtered);

    // Split: before on the left of the divider, now on its right; the
    // divider follows a drag.
    Key(Qt::Key_S);
    const int middle = kWidth / 2;
    // The drag moves the divider from the middle to x = 30. Columns 28 to 30 are left out of both
    // comparisons, so the divider's exact column and width do not matter.
    QTest::mousePress(m_window->ClientArea(), Qt::LeftButton, {}, QPoint(middle, 30));
    QTest::mouseMove(m_window->ClientArea(), QPoint(30, 30));
    QTest::mouseRelease(m_window->ClientArea(), Qt::LeftButton, {}, QPoint(30, 30));
    const QImage split = ShownPicture();
    EXPECT_EQ(split.copy(0, 0, 28, kHeight), loaded.copy(0, 0, 28, kHeight));
    EXPECT_EQ(split.copy(31, 0, kWidth - 31, kHeight), filtered.copy(31, 0, kWidth - 31, kHeight));

    // After Undo the state before is the one loaded... and there is none
    // before it: both sides show the picture.
    Key(Qt::Key_S);
    Click(kIdUndo);
    KeyDown(Qt::Key_B);
    EXPECT_EQ(ShownPicture(), loaded);
    KeyUp(Qt::Key_B);
}

TEST_F(PictureViewTest, PixelReadoutIsOffByDefaultAndKeptInTheSettings) {
    QLabel* status = m_window->StatusLine();
    EXPECT_FALSE(status->isVisible());
    const QSize outer = m_window->size();
    m_window->ViewAction("readout")->trigger();
    EXPECT_TRUE(status->isVisible());
    // Showing the status line leaves the window's outer size unchanged.
    EXPECT_EQ(m_window->size(), outer);
    QTest::mouseMove(m_window->ClientArea(), QPoint(3, 2));
    const QRgb pixel = PixelOf(Probe(m_dialog).GetPicture(), 3, 2);
    // The readout gives the coordinates, then the R, G and B of picture pixel (3, 2) at 1:1, then
    // a Y figure, and ends with the zoom percentage.
    EXPECT_TRUE(status->text().startsWith(QString("x 3  y 2    R %1  G %2  B %3    Y ")
                                              .arg(qRed(pixel))
                                              .arg(qGreen(pixel))
                                              .arg(qBlue(pixel))))
        << status->text().toStdString();
    EXPECT_TRUE(status->text().endsWith("100%"));
    std::string value;
    // The setting is stored as "1" and read back by the new window that Show Picture makes.
    ASSERT_TRUE(m_ui.Settings().QueryString("SOFTWARE\\Quorvex\\Vellum\\Picture Window",
                                            "PixelReadout", value));
    EXPECT_EQ(value, "1");
    // A new window reads it back.
    Click(kIdShowPicture);
    auto* again = dynamic_cast<PictureWindow*>(Probe(m_dialog).GetPictureWnd()->GetWindow());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->ViewAction("readout")->isChecked());
}

// A preview that fails on its thread (here no memory for its pixels, or an
// exception from the work) is reported to the window's thread, and the next
// request is served as before: the program goes on.
TEST(PreviewRunnerTest, AFailureIsReportedAndThePreviewThreadGoesOn) {
    // The engine works on an 8 x 6 picture with a three-coefficient kernel. The ready callback
    // counts results and the failure callback collects messages, both delivered on the receiver's
    // thread.
    QtAppGuard app;
    Bitmap picture;
    picture.Create(8, 6, 32, false);
    FilterEngine engine;
    engine.Attach(picture);
    FilterSettings settings;
    settings.coefficients = {0.25, 0.5, 0.25};
    QObject receiver;
    int ready = 0;
    std::vector<std::string> failures;
    PreviewRunner runner(
        receiver, [&](std::shared_ptr<PreviewPixels>) { ++ready; },
        [&](const std::string& why) { failures.push_back(why); });

    // 2^61 bytes of pixels, more than any address space; then more than a
    // vector may hold.
    runner.Request(engine, settings, {0, 0, 1 << 30, 1 << 29}, 1);
    // QTRY runs the event loop while polling, so the failure posted from the worker thread is
    // delivered.
    QTRY_VERIFY_WITH_TIMEOUT(failures.size() == 1, 10000);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "not enough memory");
    // 0x7fffffff by 0x7fffffff pixels is too many elements for a vector. Only a non-empty message
    // is required here, not its wording.
    runner.Request(engine, settings, {0, 0, 0x7fffffff, 0x7fffffff}, 2);
    QTRY_VERIFY_WITH_TIMEOUT(failures.size() == 2, 10000);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_FALSE(failures[1].empty());

    // After the two failures, a normal request is still served: exactly one result and no new
    // failure.
    runner.Request(engine, settings, {0, 0, 8, 6}, 3);
    QTRY_VERIFY_WITH_TIMEOUT(ready == 1, 10000);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(failures.size(), 2u);
}

// The figures name the red channel's PSNR and SSIM as the core computes them.
QString RedFigures(const PictureComparison& comparison) {
    // Channel 0 is red, and the figures use 2 and 4 decimals.
    const ChannelComparison& red = comparison.channel[0];
    return QString("R  PSNR %1 dB  SSIM %2")
        .arg(QString::fromStdString(FormatNumber("%.2f", red.psnr)),
             QString::fromStdString(FormatNumber("%.4f", red.ssim)));
}

TEST_F(PictureViewTest, MeasureAndDifferenceAfterApplyAndWhilePreviewing) {
    // The rows are copied before Apply changes the picture. The copy is the reference for both the
    // figures and the difference image.
    Bitmap loaded;
    loaded.Create(kWidth, kHeight, 32, false);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(loaded.GetRowTable()[y], m_dialog.GetPicture().GetRowTable()[y], 4 * kWidth);

    // Nothing before the picture as loaded.
    m_window->ViewAction("measure")->trigger();
    EXPECT_TRUE(m_window->StatusLine()->isVisible());
    EXPECT_EQ(m_window->FiguresLine()->text(),
              "No earlier state of this picture to measure against");

    Click(kIdApplyFilter);
    m_window->ViewAction("measure")->trigger();
    // The figures are computed asynchronously, so the test polls until the prefix appears.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->FiguresLine()->text().startsWith("Picture against"), 10000);
    PictureComparison expected;
    // ComparePictures gives the same figures for the filtered picture against the loaded copy.
    ASSERT_TRUE(ComparePictures(m_dialog.GetPicture(), loaded, expected));
    EXPECT_TRUE(m_window->FiguresLine()->text().contains(RedFigures(expected)))
        << m_window->FiguresLine()->text().toStdString();

    // D shows |after - before| x 8 of each channel, cut to 255 (the whole
    // client area again without the readout).
    m_window->SetReadout(false);
    Key(Qt::Key_D);
    const QImage difference = ShownPicture();
    // Every 7th row and every 5th column is sampled.
    for (int y = 0; y < kHeight; y += 7) {
        for (int x = 0; x < kWidth; x += 5) {
            const QRgb now = PixelOf(m_dialog.GetPicture(), x, y);
            const QRgb was = PixelOf(loaded, x, y);
            // For example, channel values 100 and 90 give 8 * 10 = 80, while 100 and 60 give 320,
            // cut to 255.
            const auto amplified = [](int a, int b) { return std::min(255, 8 * std::abs(a - b)); };
            ASSERT_EQ(difference.pixel(x, y),
                      qRgb(amplified(qRed(now), qRed(was)), amplified(qGreen(now), qGreen(was)),
                           amplified(qBlue(now), qBlue(was))))
                << x << "," << y;
        }
    }
    Key(Qt::Key_D);
    EXPECT_EQ(ShownPicture(), PictureNow());

    // While previewing: the whole picture's preview against the picture.
    Click(kIdUndo);
    Key(Qt::Key_P);
    WaitForPreview();
    m_window->ViewAction("measure")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->FiguresLine()->text().startsWith("Preview against"), 10000);
    EXPECT_TRUE(m_window->FiguresLine()->text().contains(RedFigures(expected)))
        << m_window->FiguresLine()->text().toStdString();
}

TEST_F(PictureViewTest, TheWindowSaysWhatItShows) {
    // A hidden label reads as empty, so "" means nothing is shown.
    auto label = [this](const char* name) {
        QLabel* shown = m_window->findChild<QLabel*>(name);
        return shown->isVisible() ? shown->text() : QString();
    };
    EXPECT_EQ(label("view-label"), "");  // the picture itself
    Key(Qt::Key_P);
    EXPECT_EQ(label("view-label"), "Preview: filter lopsided.txt");
    KeyDown(Qt::Key_B);
    EXPECT_EQ(label("view-label"), "Before");
    KeyUp(Qt::Key_B);
    Key(Qt::Key_S);
    // In split view the left label says Before and the right one names what it shows: the preview
    // source, or After once the preview is off.
    EXPECT_EQ(label("view-label"), "Before");
    EXPECT_EQ(label("split-label"), "Preview: filter lopsided.txt");
    Key(Qt::Key_P);
    EXPECT_EQ(label("split-label"), "After");
    Key(Qt::Key_S);
    EXPECT_EQ(label("view-label"), "");
    EXPECT_EQ(label("split-label"), "");
    // Small, in the bottom left corner.
    Key(Qt::Key_P);
    // The label is narrower than the client and sits within 10 pixels of the left and bottom
    // edges.
    const QRect place = m_window->findChild<QLabel*>("view-label")->geometry();
    EXPECT_LT(place.width(), kWidth);
    EXPECT_LE(place.left(), 10);
    EXPECT_GE(place.bottom(), kHeight - 10);
}

class DesignPreviewTest : public PictureViewTest {
  protected:
    // A design string that fails to parse is reported with its reason, and the test still goes on
    // with the default parameters.
    DesignWindow& OpenDesigner(const char* design) {
        m_ui.OpenDesigner();
        DesignWindow& designer = *m_ui.Designer();
        DesignParams params;
        std::string why;
        EXPECT_TRUE(ParseDesign(design, params, why)) << why;
        designer.SetDesign(params);
        designer.Settle();
        return designer;
    }
    // The names are sorted, so two listings compare equal whatever order the directory gives.
    std::vector<std::string> FilesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DesignPreviewTest, AParameterChangedShowsOnThePictureWithNoFileWritten) {
    // The listing before the designer opens shows later that no file was written.
    const std::vector<std::string> files = FilesInFolder();
    ASSERT_FALSE(m_window->IsPreviewOn());
    // Opening the designer turns the preview on: the design shows, not the loaded filter.
    DesignWindow& designer = OpenDesigner("lowpass:taps=31,cutoff=0.125,window=hamming");
    EXPECT_TRUE(m_window->IsPreviewOn());
    WaitForPreview();
    const QImage wide = ShownPicture();
    EXPECT_NE(wide, PictureNow());
    EXPECT_EQ(m_window->ViewLabelText(), "Preview: designer, Low-pass 31 taps");

    // Lowering the cutoff from 0.125 to 0.03 must change the shown preview.
    qobject_cast<QDoubleSpinBox*>(designer.Control("cutoff"))->setValue(0.03);
    designer.Settle();
    WaitForPreview();
    const QImage narrow = ShownPicture();
    EXPECT_NE(narrow, wide);
    EXPECT_EQ(FilesInFolder(), files);
    // The loaded filter still has its five coefficients, both in the spec and in the main dialog's
    // length label.
    EXPECT_EQ(m_dialog.GetFilterSpec().GetLength(), 5);  // lopsided.txt, untouched
    EXPECT_EQ(qobject_cast<QLabel*>(m_main->Control(kIdFilterLength))->text(), "5");

    // Switched off, then closed: the loaded filter again.
    qobject_cast<QCheckBox*>(designer.Control("preview-on-picture"))->setChecked(false);
    WaitForPreview();
    EXPECT_EQ(m_window->ViewLabelText(), "Preview: filter lopsided.txt");
    const QImage loaded = ShownPicture();
    qobject_cast<QCheckBox*>(designer.Control("preview-on-picture"))->setChecked(true);
    WaitForPreview();
    EXPECT_EQ(ShownPicture(), narrow);
    designer.close();
    WaitForPreview();
    EXPECT_EQ(ShownPicture(), loaded);
    EXPECT_TRUE(m_window->IsPreviewOn());  // as the user last set it
}

// originalPos and filteredPos are positions for the two main-dialog sliders, kIdOriginalTrack and
// kIdFilteredTrack.
struct QtPreviewCase {
    const char* design;
    int matrix;      // kIdRgb or kIdYuv
    int channelOff;  // a channel box clicked off, or 0
    int direction;   // kIdHorizontal or kIdVertical
    bool erase;
    int originalPos;
    int filteredPos;
};

TEST_F(DesignPreviewTest, PreviewEqualsUseThenApplyByteForByte) {
    const QtPreviewCase cases[] = {
        {"lowpass:taps=31,cutoff=0.03,window=hamming", kIdRgb, 0, kIdHorizontal, false, 0, 20},
        {"equiripple:taps=41,bands=0/0.1/0.2/0.5,gains=1/0", kIdYuv, kIdChannelU, kIdVertical, true,
         3, 25},
        {"unsharp:sigma=1.5,amount=2", kIdRgb, kIdChannelB, kIdVertical, false, 8, -14},
    };
    for (const QtPreviewCase& c : cases) {
        SCOPED_TRACE(c.design);
        // Each case loads noisy.bmp again, so every case starts from the same picture and a new
        // window.
        m_prompter->answers.push_back(m_dir.File("noisy.bmp"));
        Click(kIdLoadPicture);
        FindWindow();
        Click(c.matrix);
        if (c.channelOff)
            Click(c.channelOff);
        Click(c.direction);
        if (c.erase)
            Click(kIdEraseUnchecked);
        qobject_cast<QSlider*>(m_main->Control(kIdOriginalTrack))->setValue(c.originalPos);
        qobject_cast<QSlider*>(m_main->Control(kIdFilteredTrack))->setValue(c.filteredPos);

        DesignWindow& designer = OpenDesigner(c.design);
        m_window->SetPreview(true);
        WaitForPreview();
        const QImage preview = ShownPicture();

        // The first letter of the design keeps the file names apart: designl, designe and designu.
        const std::string file = m_dir.File(std::string("design") + c.design[0] + ".txt");
        m_prompter->answers.push_back(file);
        // Use takes the file name from the prompter and makes it the default filter. With the
        // preview off, Apply must then give the preview byte for byte, and no message may have
        // been shown.
        designer.Use();
        EXPECT_EQ(Probe(m_dialog).GetDefaultFilterFileName(), file);
        designer.close();
        m_window->SetPreview(false);
        Click(kIdApplyFilter);
        EXPECT_EQ(PictureNow(), preview);
        EXPECT_TRUE(m_prompter->messages.empty());

        // Clicking the same boxes again toggles them back, so the next case starts from the same
        // control state.
        if (c.erase)
            Click(kIdEraseUnchecked);
        if (c.channelOff)
            Click(c.channelOff);
    }
}

}  // namespace

}  // namespace vellum
