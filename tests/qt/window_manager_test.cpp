// SPDX-License-Identifier: MIT
// The outer sizes of the picture and plot windows under a real window
// manager, which frames a window only after it is shown. Run it through
// scripts/with-window-manager (ctest does); off screen there is no frame to
// measure and it skips.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <memory>

#include "core/picture/bitmap.h"
#include "logic/picture/picture_window.h"
#include "logic/response/lumen_data_window.h"
#include "qt/widgets/qt_user_interface.h"
#include "qt_test_app.h"

namespace {

class WindowManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQtApp();
        if (QGuiApplication::platformName() == "offscreen")
            GTEST_SKIP() << "needs a display with a window manager (scripts/with-window-manager)";
    }

    // Waits until the window manager has framed the window and the window
    // has been fitted into `outer`; false when no frame came.
    static bool WaitForFrame(QWidget& window, const QRect& outer) {
        const auto framed = [&] { return window.frameGeometry() != window.geometry(); };
        if (!QTest::qWaitFor(framed, 10000))
            return false;
        (void)QTest::qWaitFor([&] { return window.frameGeometry() == outer; }, 5000);
        return true;
    }

    QtAppGuard m_app;
    QtUserInterface m_ui{std::make_unique<MemorySettingsStore>()};
};

TEST_F(WindowManagerTest, PlotWindowIs350By250WithItsFrame) {
    CLumenDataWindow* slot = nullptr;
    ASSERT_NE(CLumenDataWindow::Open(m_ui, &slot), nullptr);
    QWidget* window = dynamic_cast<QWidget*>(slot->GetWindow());
    ASSERT_NE(window, nullptr);
    const QRect outer(50, 50, 350, 250);
    ASSERT_TRUE(WaitForFrame(*window, outer)) << "no window manager framed the window";
    EXPECT_EQ(window->frameGeometry(), outer);
    EXPECT_LT(window->width(), 350);  // the client area is what the frame leaves
    EXPECT_LT(window->height(), 250);
    slot->DestroyWindow();
}

TEST_F(WindowManagerTest, PictureWindowIsThePictureAndItsFrameAndBars) {
    Bitmap picture;
    picture.Create(300, 200, 32, false);
    CPicWnd* slot = nullptr;
    ASSERT_NE(CPicWnd::Open(m_ui, "/pictures/p.png", picture, &slot), nullptr);
    QWidget* window = dynamic_cast<QWidget*>(slot->GetWindow());
    ASSERT_NE(window, nullptr);
    const WindowRect rect = CPicWnd::OuterRectFor(300, 200);
    const QRect outer(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    EXPECT_EQ(outer, QRect(10, 10, 313, 231));
    ASSERT_TRUE(WaitForFrame(*window, outer)) << "no window manager framed the window";
    EXPECT_EQ(window->frameGeometry(), outer);
    slot->DestroyWindow();
}

}  // namespace
