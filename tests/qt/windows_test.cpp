// SPDX-License-Identifier: MIT
// The picture window's scroll bars and painting, and the plot window's
// painting, probed in the rendered pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <memory>
#include <string>
#include <vector>

#include "core/picture/bitmap.h"
#include "core/response/frequency_response.h"
#include "logic/picture/picture_window.h"
#include "logic/response/lumen_data_window.h"
#include "qt/widgets/picture_window.h"
#include "qt/widgets/plot_window.h"
#include "qt/widgets/qt_user_interface.h"
#include "qt_test_app.h"

namespace {

// Reaches the style option of a scroll bar to find its parts on the screen.
struct ScrollBarAccess : QScrollBar {
    using QScrollBar::initStyleOption;
};

// Fills the style option through the protected initStyleOption, reached by the cast to
// ScrollBarAccess, which only adds a using declaration. It then asks the bar's own style where the
// part lies, so clicks land on the arrow, page area or thumb whatever the style's layout.
QPoint PartCentre(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    static_cast<ScrollBarAccess*>(bar)->initStyleOption(&option);
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

// A picture whose pixel (x, y) has blue x % 256 and green y % 256.
void FillRamp(Bitmap& bitmap, int width, int height) {
    // 32 bits per pixel, so each pixel takes 4 bytes of its row. Blue is x % 256 and green is y %
    // 256, so a grabbed pixel tells which picture column or row is shown.
    bitmap.Create(width, height, 32, false);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.GetRowTable()[y];
        for (int x = 0; x < width; ++x) {
            row[4 * x] = static_cast<std::uint8_t>(x);
            row[4 * x + 1] = static_cast<std::uint8_t>(y);
            row[4 * x + 2] = 77;
        }
    }
}

class PictureWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQtApp();
        // The picture is wider and taller than the 400 x 200 client area. That gives scroll ranges
        // of 1000 - 400 = 600 and 300 - 200 = 100, which the tests below check.
        FillRamp(m_bitmap, 1000, 300);
        m_wnd = CPicWnd::Open(m_ui, "/pictures/ramp.png", m_bitmap, &m_slot);
        ASSERT_NE(m_wnd, nullptr);
        m_window = dynamic_cast<PictureWindow*>(m_wnd->GetWindow());
        ASSERT_NE(m_window, nullptr);
        // A client area 400 wide and 200 high.
        const QSize client = m_window->ClientArea()->size();
        // Grows the outer size by the difference between the wanted and the current client size,
        // so the frame and bars keep their room.
        m_window->resize(m_window->size() + QSize(400, 200) - client);
        QCoreApplication::processEvents();
        // Every scroll maximum and pixel position in the tests depends on this exact client size.
        ASSERT_EQ(m_window->ClientArea()->size(), QSize(400, 200));
    }

    void TearDown() override {
        // Closing the window clears m_slot, as CloseBoxTellsTheOwner checks, so only a window
        // still open is destroyed here.
        if (m_slot)
            m_slot->DestroyWindow();
    }

    QtAppGuard m_app;
    QtUserInterface m_ui{std::make_unique<MemorySettingsStore>()};
    Bitmap m_bitmap;
    CPicWnd* m_slot = nullptr;
    CPicWnd* m_wnd = nullptr;
    PictureWindow* m_window = nullptr;
};

// The outer rectangle for 1000 x 300 starts at (10, 10), and the window's frame is placed there.
TEST_F(PictureWindowTest, OpensAtItsOuterRectangleTitledWithThePath) {
    EXPECT_EQ(m_window->windowTitle(), "/pictures/ramp.png");
    EXPECT_EQ(m_slot, m_wnd);
    const WindowRect expected = CPicWnd::OuterRectFor(1000, 300);
    EXPECT_EQ(expected.left, 10);
    EXPECT_EQ(m_window->frameGeometry().topLeft(), QPoint(10, 10));
}

TEST_F(PictureWindowTest, ArrowsMoveOnePixelThumbMovesToItsPosition) {
    QScrollBar* hbar = m_window->Bar(ScrollBar::kHorizontal);
    // 600 = 1000 picture columns - 400 client columns.
    EXPECT_EQ(hbar->maximum(), 600);
    const QPoint right = PartCentre(hbar, QStyle::SC_ScrollBarAddLine);
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(hbar, Qt::LeftButton, {}, right);
    EXPECT_EQ(m_wnd->GetScrollX(), 10);
    EXPECT_EQ(hbar->value(), 10);
    // A page request moves one pixel too.
    QTest::mouseClick(hbar, Qt::LeftButton, {}, PartCentre(hbar, QStyle::SC_ScrollBarAddPage));
    EXPECT_EQ(m_wnd->GetScrollX(), 11);

    // Dragging the thumb to the far end shows columns 600 to 999.
    const QPoint thumb = PartCentre(hbar, QStyle::SC_ScrollBarSlider);
    QTest::mousePress(hbar, Qt::LeftButton, {}, thumb);
    // Moving past the bar's end clamps the thumb at the maximum.
    QTest::mouseMove(hbar, QPoint(hbar->width() + 50, thumb.y()));
    QTest::mouseRelease(hbar, Qt::LeftButton, {}, QPoint(hbar->width() + 50, thumb.y()));
    EXPECT_EQ(m_wnd->GetScrollX(), 600);
    const QImage shown = m_window->ClientArea()->grab().toImage();
    // Client column 0 shows picture column 600, whose blue is 600 % 256 = 88. Column 399 shows
    // column 999, whose blue is 231.
    EXPECT_EQ(qBlue(shown.pixel(0, 0)), 600 % 256);
    EXPECT_EQ(qBlue(shown.pixel(399, 0)), 999 % 256);
}

TEST_F(PictureWindowTest, VerticalArrowMovesOnePixelWhenReleased) {
    QScrollBar* vbar = m_window->Bar(ScrollBar::kVertical);
    EXPECT_EQ(vbar->maximum(), 100);
    const QPoint down = PartCentre(vbar, QStyle::SC_ScrollBarAddLine);
    // The vertical arrow does not move on press, only when the button is released.
    QTest::mousePress(vbar, Qt::LeftButton, {}, down);
    EXPECT_EQ(m_wnd->GetScrollY(), 0);
    QTest::mouseRelease(vbar, Qt::LeftButton, {}, down);
    EXPECT_EQ(m_wnd->GetScrollY(), 1);
    EXPECT_EQ(vbar->value(), 1);
    // Page requests do not move the view vertically.
    QTest::mouseClick(vbar, Qt::LeftButton, {}, PartCentre(vbar, QStyle::SC_ScrollBarAddPage));
    EXPECT_EQ(m_wnd->GetScrollY(), 1);
    const QImage shown = m_window->ClientArea()->grab().toImage();
    // Client row 0 now shows picture row 1, so its green is 1.
    EXPECT_EQ(qGreen(shown.pixel(5, 0)), 1);
}

TEST_F(PictureWindowTest, WheelScrollsAndWideningResetsTheView) {
    QWidget* client = m_window->ClientArea();
    // One notch down is a delta of -120. It moves the view 48 rows.
    QWheelEvent wheel(QPointF(50, 50), client->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(client, &wheel);
    EXPECT_EQ(m_wnd->GetScrollY(), 48);

    // Even a jump to the maximum moves one pixel.
    m_window->Bar(ScrollBar::kHorizontal)->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(m_wnd->GetScrollX(), 1);  // the far end is one pixel away, too
    // At this width the whole 1000-pixel width fits, and the horizontal offset returns to 0.
    m_window->resize(1200, m_window->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_wnd->GetScrollX(), 0);
    const QImage shown = client->grab().toImage();
    EXPECT_EQ(qBlue(shown.pixel(0, 0)), 0);
    // Beyond the picture the window background shows.
    EXPECT_EQ(shown.pixel(1100, 10), client->palette().window().color().rgb());
}

// Chooses an entry of the scroll bar's own context menu, opened at `at`.
void ChooseFromBarMenu(QScrollBar* bar, QPoint at, const QString& entry) {
    // The scroll bar's context menu runs its own modal loop inside sendEvent. The zero-delay
    // timer, queued first, fires inside that loop. It picks the entry and presses Return, or
    // closes the menu so that sendEvent returns and `chosen` stays false.
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                chosen = true;
                return;
            }
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QCoreApplication::sendEvent(bar, &event);
    EXPECT_TRUE(chosen) << entry.toStdString();
}

TEST_F(PictureWindowTest, EveryWayToScrollMovesThePictureWithTheBar) {
    struct Bar {
        ScrollBar which;
        // Index 0 is "Scroll here", 1 and 2 are the ends, 3 and 4 the pages, 5 and 6 the single
        // lines.
        const char* names[7];  // scroll here, two ends, two pages, two lines
        Qt::Key keys[6];
    };
    const Bar bars[] = {
        {ScrollBar::kHorizontal,
         {"Scroll here", "Left edge", "Right edge", "Page left", "Page right", "Scroll left",
          "Scroll right"},
         {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Right,
          Qt::Key_Left}},
        {ScrollBar::kVertical,
         {"Scroll here", "Top", "Bottom", "Page up", "Page down", "Scroll up", "Scroll down"},
         {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_Up}},
    };
    for (const Bar& b : bars) {
        QScrollBar* bar = m_window->Bar(b.which);
        const bool vertical = b.which == ScrollBar::kVertical;
        const auto scroll = [&] { return vertical ? m_wnd->GetScrollY() : m_wnd->GetScrollX(); };
        // The picture's first shown pixel tells where the view is.
        const auto shownFirst = [&] {
            const QRgb pixel = m_window->ClientArea()->grab().toImage().pixel(0, 0);
            return vertical ? qGreen(pixel) : qBlue(pixel);
        };
        // After each way of scrolling, the bar's value, its slider position and the painted
        // picture must all agree with the window's offset.
        const auto expectTogether = [&](const std::string& how) {
            EXPECT_EQ(bar->value(), scroll()) << how;
            EXPECT_EQ(bar->sliderPosition(), scroll()) << how;
            EXPECT_EQ(shownFirst(), scroll() % 256) << how;
        };

        // "Scroll here" three quarters along the bar.
        const QPoint here = vertical ? QPoint(bar->width() / 2, bar->height() * 3 / 4)
                                     : QPoint(bar->width() * 3 / 4, bar->height() / 2);
        ChooseFromBarMenu(bar, here, b.names[0]);
        // A point three quarters along the bar must land past half the range: above 300
        // horizontally and above 50 vertically.
        EXPECT_GT(scroll(), bar->maximum() / 2);
        expectTogether(b.names[0]);
        for (int i = 1; i < 7; ++i) {
            ChooseFromBarMenu(bar, here, b.names[i]);
            expectTogether(b.names[i]);
        }
        // The keys go to the bar itself, and each must leave the bar and the view in step.
        for (const Qt::Key key : b.keys) {
            QTest::keyClick(bar, key);
            expectTogether("key " + std::to_string(key));
        }
        QWheelEvent wheel(QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // A wheel turn over the bar scrolls through the bar, and the view must follow it.
        QCoreApplication::sendEvent(bar, &wheel);
        expectTogether("wheel on the bar");
    }
}

TEST_F(PictureWindowTest, CloseBoxTellsTheOwner) {
    m_window->close();
    // Closing clears the owner's slot at once. The deferred deletion is then flushed, so the
    // window is gone before TearDown, which skips DestroyWindow because the slot is null.
    EXPECT_EQ(m_slot, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool IsBlack(const QImage& image, int x, int y) {
    // Only exact black counts. Antialiased or coloured pixels do not.
    return image.pixel(x, y) == qRgb(0, 0, 0);
}

TEST(PlotWindowTest, PaintsAxesTicksAndCurvesAtTheComputedPixels) {
    EnsureQtApp();
    QtUserInterface ui(std::make_unique<MemorySettingsStore>());
    CLumenDataWindow* slot = nullptr;
    CLumenDataWindow* plot = CLumenDataWindow::Open(ui, &slot);
    ASSERT_NE(plot, nullptr);
    auto* window = dynamic_cast<PlotWindow*>(plot->GetWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Lumen Data - Filter Frequency");
    // The plot window sits at (50, 50), 350 x 250 including its frame. It offers no close button.
    EXPECT_EQ(window->frameGeometry(), QRect(50, 50, 350, 250));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);

    // The empty filter, as the dialog's update hands it over.
    ResponseBuffers buffers;
    // The cleared buffers stand for the empty filter. SetPlotCurves copies them into the window's
    // plot data before rendering.
    ClearResponse(buffers);
    SetPlotCurves(buffers, plot->GetData());
    // Render paints into an image, so no window manager or display is needed.
    const QImage image = window->Render();

    // The magnitude axis runs down column 43 from row 13 to row 92. The phase axis below it runs
    // from row 118 to row 197.
    for (int y = 13; y <= 92; ++y)
        EXPECT_TRUE(IsBlack(image, 43, y)) << y;  // magnitude axis
    for (int y = 118; y <= 197; ++y)
        EXPECT_TRUE(IsBlack(image, 43, y)) << y;  // phase axis
    // Each tick row has its tick at column 41, left of the axis, and its grid line reaches column
    // 300.
    for (const int y : {13, 26, 39, 52, 65, 78, 92, 118, 131, 144, 157, 170, 183, 197}) {
        EXPECT_TRUE(IsBlack(image, 41, y)) << "tick " << y;
        EXPECT_TRUE(IsBlack(image, 300, y)) << "grid " << y;
    }
    // Grid columns lie 33 pixels apart, from 76 to 307, in both areas.
    for (const int x : {76, 109, 142, 175, 208, 241, 274, 307}) {
        EXPECT_TRUE(IsBlack(image, x, 60)) << "grid column " << x;
        EXPECT_TRUE(IsBlack(image, x, 140)) << "grid column " << x;
    }
    EXPECT_TRUE(IsBlack(image, 60, 52));    // the flat magnitude curve
    EXPECT_TRUE(IsBlack(image, 60, 157));   // the phase baseline
    EXPECT_FALSE(IsBlack(image, 60, 100));  // between the areas
    EXPECT_FALSE(IsBlack(image, 330, 60));  // right of the plot

    // Closing it anyway still clears the owner's slot.
    window->close();  // where a window manager offers a close anyway
    EXPECT_EQ(slot, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
