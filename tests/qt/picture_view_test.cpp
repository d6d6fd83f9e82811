// SPDX-License-Identifier: MIT
// The picture window's view through its real widgets: scales, the live
// preview against Apply Filter, and the picture before the last change.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>
#include <cstring>
#include <memory>
#include <random>

#include "core/filter/filter_engine.h"
#include "core/picture/bitmap.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/picture_files.h"
#include "logic/app/control_ids.h"
#include "logic/app/vellum_dlg.h"
#include "logic/picture/picture_window.h"
#include "main_dialog_fixture.h"
#include "qt/widgets/picture_window.h"
#include "qt/widgets/qt_user_interface.h"
#include "qt/widgets/template_dialog.h"
#include "qt_test_app.h"
#include "support/dialog_probe.h"
#include "support/engine_probe.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 180;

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
        m_prompter->answers = {m_dir.Write("noisy.bmp", NoisyPictureBmp()),
                               m_dir.Write("lopsided.txt", "0.1\n0.5\n0.2\n-0.3\n0.6\n")};
        Click(kIdLoadPicture);
        Click(kIdSelectFilter);
        ASSERT_NE(Probe(m_dialog).GetPictureWnd(), nullptr);
        m_window = dynamic_cast<PictureWindow*>(Probe(m_dialog).GetPictureWnd()->GetWindow());
        ASSERT_NE(m_window, nullptr);
        // A client area the picture's size, whatever frame the platform adds.
        const QSize client = m_window->ClientArea()->size();
        m_window->resize(m_window->size() + QSize(kWidth, kHeight) - client);
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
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
        m_window->findChild<QLabel*>("zoom-flash")->hide();
        return m_window->ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The client area's picture part at 1:1.
    QImage ShownPicture() { return Shown().copy(0, 0, kWidth, kHeight); }
    QImage PictureNow() {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                image.setPixel(x, y, PixelOf(Probe(m_dialog).GetPicture(), x, y));
        return image;
    }
    void WaitForPreview() {
        QTRY_VERIFY_WITH_TIMEOUT(m_window->IsPreviewCurrent(), 10000);
        QCoreApplication::processEvents();
    }

    TempDir m_dir;
    PictureWindow* m_window = nullptr;
};

TEST_F(PictureViewTest, KeysAndCtrlWheelZoomAboutTheMouseWithSharpPixelsAt2x) {
    CPicWnd* wnd = Probe(m_dialog).GetPictureWnd();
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
            const int px = (sx + x) / 2;
            const int py = (sy + y) / 2;
            ASSERT_EQ(shown.pixel(x, y), PixelOf(Probe(m_dialog).GetPicture(), px, py))
                << x << "," << y;
        }
    }

    Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(wnd->GetZoom(), ViewZoom{});
    EXPECT_EQ(ShownPicture(), PictureNow());
    Key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(wnd->GetZoom(), (ViewZoom{2, 1}));
    Key(Qt::Key_Minus, Qt::ControlModifier);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(wnd->GetZoom(), (ViewZoom{1, 2}));
    Key(Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(wnd->GetZoom(), ViewZoom{});

    // Ctrl+wheel at a point: the picture pixel under it stays there.
    const QPoint at(161, 73);
    for (int notches : {1, 1, 2, -1}) {
        const PictureView before = wnd->GetView();
        const int px = (before.scrollX + at.x()) * before.zoom.reduce / before.zoom.magnify;
        const int py = (before.scrollY + at.y()) * before.zoom.reduce / before.zoom.magnify;
        QWheelEvent wheel(at, m_window->ClientArea()->mapToGlobal(at), QPoint(),
                          QPoint(0, 120 * notches), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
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
    EXPECT_EQ(PictureNow(), preview);
    WaitForPreview();

    // While previewing, B shows the picture without the preview.
    KeyDown(Qt::Key_B);
    EXPECT_EQ(ShownPicture(), PictureNow());
    KeyUp(Qt::Key_B);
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
    EXPECT_EQ(ShownPicture(), loaded);
    KeyUp(Qt::Key_B);
    EXPECT_EQ(ShownPicture(), filtered);
    QTest::mousePress(m_window->ClientArea(), Qt::MiddleButton, {}, QPoint(5, 5));
    EXPECT_EQ(ShownPicture(), loaded);
    QTest::mouseRelease(m_window->ClientArea(), Qt::MiddleButton, {}, QPoint(5, 5));
    EXPECT_EQ(ShownPicture(), filtered);

    // Split: before on the left of the divider, now on its right; the
    // divider follows a drag.
    Key(Qt::Key_S);
    const int middle = kWidth / 2;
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
    EXPECT_EQ(m_window->size(), outer);
    QTest::mouseMove(m_window->ClientArea(), QPoint(3, 2));
    const QRgb pixel = PixelOf(Probe(m_dialog).GetPicture(), 3, 2);
    EXPECT_TRUE(status->text().startsWith(QString("x 3  y 2    R %1  G %2  B %3    Y ")
                                              .arg(qRed(pixel))
                                              .arg(qGreen(pixel))
                                              .arg(qBlue(pixel))))
        << status->text().toStdString();
    EXPECT_TRUE(status->text().endsWith("100%"));
    std::string value;
    ASSERT_TRUE(m_ui.Settings().QueryString("SOFTWARE\\Quorvex\\Vellum\\Picture Window",
                                            "PixelReadout", value));
    EXPECT_EQ(value, "1");
    // A new window reads it back.
    Click(kIdShowPicture);
    auto* again = dynamic_cast<PictureWindow*>(Probe(m_dialog).GetPictureWnd()->GetWindow());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->ViewAction("readout")->isChecked());
}

}  // namespace

}  // namespace vellum
