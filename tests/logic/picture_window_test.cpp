// SPDX-License-Identifier: MIT
// The picture window's scroll model, driven the way its scroll bars drive it.
#include "logic/picture/picture_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/picture/bitmap.h"
#include "logic/picture/zoom_steps.h"
#include "support/fake_ui.h"

namespace {

// The fixture holds a fake UI, the picture, the slot the window fills with itself, and the fake
// frame it opened in.
class PictureWindowTest : public ::testing::Test {
  protected:
    void Open(int width, int height) {
        m_picture.Create(width, height, 32, false);
        // The last vertical scroll code is static and outlives each window, so it is reset to
        // line-up before every open to keep one test's value out of the next.
        CPicWnd::s_lastVScrollCode = kScrollLineUp;
        // The window writes itself into m_slot and sets it back to null when the user closes it.
        CPicWnd::Open(m_ui, "/pictures/wide.png", m_picture, &m_slot);
        m_window = m_ui.OpenPictureWindow();
        ASSERT_NE(m_window, nullptr);
    }

    FakeUi m_ui;
    Bitmap m_picture;
    CPicWnd* m_slot = nullptr;
    FakeFrameWindow* m_window = nullptr;
};

}  // namespace

TEST_F(PictureWindowTest, OpensAtTenTenSizedToThePictureWithItsPathAsTitle) {
    Open(300, 200);
    EXPECT_EQ(m_window->Title(), "/pictures/wide.png");
    EXPECT_EQ(m_window->GetWindowRect().left, 10);
    EXPECT_EQ(m_window->GetWindowRect().top, 10);
    EXPECT_EQ(m_window->GetWindowRect().right, 323);
    EXPECT_EQ(m_window->GetWindowRect().bottom, 241);
    EXPECT_TRUE(m_window->visible);
    ASSERT_NE(m_slot, nullptr);
    // The ranges were attached before the window was shown.
    ASSERT_GE(m_window->log.size(), 3u);
    EXPECT_EQ(m_window->log[0], "range h 0..0 redraw");
    EXPECT_EQ(m_window->log[1], "range v 0..0 redraw");
    EXPECT_EQ(m_window->log[2], "show");
}

// The picture is smaller than the client, so every code, including a thumb track to 30, leaves
// both scrolls at 0.
TEST_F(PictureWindowTest, PictureSmallerThanTheClientNeverScrolls) {
    Open(50, 40);
    m_window->Resize(400, 300);
    for (int code : {kScrollLineDown, kScrollPageDown, kScrollBottom}) {
        m_window->ScrollH(code);
        m_window->ScrollV(code);
        m_window->ScrollV(kScrollEnd);
    }
    m_window->ScrollH(kScrollThumbTrack, 30);
    EXPECT_EQ(m_slot->GetScrollX(), 0);
    EXPECT_EQ(m_slot->GetScrollY(), 0);
}

// The range end is the picture width minus the client width: 1000 - 400 = 600. Ten line-downs and
// an end give 10. PageDown gives 11, Bottom 12 and PageUp 11.
TEST_F(PictureWindowTest, WidePictureScrollsOnePixelPerClickAndToTheThumb) {
    Open(1000, 100);
    m_window->Resize(400, 100);
    EXPECT_EQ(m_window->rangeMin[0], 0);
    EXPECT_EQ(m_window->rangeMax[0], 600);

    for (int i = 0; i < 10; ++i) {
        m_window->ScrollH(kScrollLineDown);
    }
    m_window->ScrollH(kScrollEnd);
    EXPECT_EQ(m_slot->GetScrollX(), 10);
    // Pages and the far end move one pixel too.
    m_window->ScrollH(kScrollPageDown);
    m_window->ScrollH(kScrollBottom);
    m_window->ScrollH(kScrollPageUp);
    EXPECT_EQ(m_slot->GetScrollX(), 11);

    m_window->ScrollH(kScrollThumbTrack, 600);
    EXPECT_EQ(m_slot->GetScrollX(), 600);
    EXPECT_EQ(m_window->pos[0], 600);
    m_window->ScrollH(kScrollLineDown);  // clamped at the end
    EXPECT_EQ(m_slot->GetScrollX(), 600);
    // A thumb position below the range clamps to 0.
    m_window->ScrollH(kScrollThumbPosition, -5);
    EXPECT_EQ(m_slot->GetScrollX(), 0);

    // The paint shows columns 600 to 999 when scrolled to the end.
    m_window->ScrollH(kScrollThumbTrack, 600);
    // The picture is drawn offset by minus the scroll position.
    m_window->RedrawNow();
    ASSERT_EQ(m_window->lastSurface.draws.size(), 1u);
    EXPECT_EQ(m_window->lastSurface.draws[0].x, -600);
    EXPECT_EQ(m_window->lastSurface.draws[0].y, 0);
}

// At a width of 1100 the range end is 1000 - 1100 = -100, so the scroll resets to 0 and the window
// is invalidated. At 700 the range end is 300, and a position of 600 clamps to 300.
TEST_F(PictureWindowTest, WideningTheWindowPastThePictureResetsTheView) {
    Open(1000, 100);
    m_window->Resize(400, 100);
    m_window->ScrollH(kScrollThumbTrack, 250);
    m_window->Resize(1100, 100);
    EXPECT_EQ(m_slot->GetScrollX(), 0);
    EXPECT_EQ(m_window->rangeMax[0], -100);
    EXPECT_EQ(m_window->log.back(), "invalidate");

    // Narrowing below the position clamps it to the new range.
    m_window->Resize(400, 100);
    m_window->ScrollH(kScrollThumbTrack, 600);
    m_window->Resize(700, 100);
    EXPECT_EQ(m_slot->GetScrollX(), 300);
}

// A vertical line or page code moves only when an end code follows it, by one pixel however often
// it repeated. Bottom moves no further, and an end after an end does nothing.
TEST_F(PictureWindowTest, VerticalArrowMovesOnePixelWhenReleasedHoweverLongHeld) {
    Open(100, 1000);
    m_window->Resize(100, 400);
    for (int i = 0; i < 25; ++i) {
        m_window->ScrollV(kScrollLineDown);  // auto-repeat while held
    }
    EXPECT_EQ(m_slot->GetScrollY(), 0);
    m_window->ScrollV(kScrollEnd);
    EXPECT_EQ(m_slot->GetScrollY(), 1);
    // A second end-scroll follows an end-scroll and does not move.
    m_window->ScrollV(kScrollEnd);
    EXPECT_EQ(m_slot->GetScrollY(), 1);

    m_window->ScrollV(kScrollPageDown);
    m_window->ScrollV(kScrollEnd);
    m_window->ScrollV(kScrollBottom);
    m_window->ScrollV(kScrollEnd);
    EXPECT_EQ(m_slot->GetScrollY(), 1);

    m_window->ScrollV(kScrollThumbTrack, 500);
    EXPECT_EQ(m_slot->GetScrollY(), 500);
    // A thumb to 900 clamps to 1000 - 400 = 600.
    m_window->ScrollV(kScrollThumbPosition, 900);
    EXPECT_EQ(m_slot->GetScrollY(), 600);
    m_window->ScrollV(kScrollLineUp);
    m_window->ScrollV(kScrollEnd);
    EXPECT_EQ(m_slot->GetScrollY(), 599);
    // The static code records the last vertical code seen, which is why the fixture resets it.
    EXPECT_EQ(CPicWnd::s_lastVScrollCode, kScrollEnd);
}

TEST_F(PictureWindowTest, ClosingByTheUserClearsTheOwnersPointer) {
    Open(20, 20);
    m_window->CloseByUser();
    EXPECT_EQ(m_slot, nullptr);
    EXPECT_TRUE(m_window->destroyed);
    EXPECT_EQ(m_window->PictureEvents(), nullptr);  // the window deleted its object
}

// Seventeen zoom-ins from 1/16 reach 3200%, where the last one stays. Zoom-out stays at 1/16. To
// fit 1000 x 800 into 400 x 300 takes a reduce of 3. To fit 100 x 50 into 450 x 300, 4.5 and 6
// give a magnify of 4. 1000 / 3 = 333.3 rounds up to 334.
TEST(ZoomSteps, RunFromOneSixteenthToThirtyTwoThroughTwo) {
    std::vector<std::string> up;
    ViewZoom zoom{1, 16};
    up.push_back(ZoomText(zoom));
    for (int i = 0; i < 17; ++i) {
        zoom = ZoomIn(zoom);
        up.push_back(ZoomText(zoom));
    }
    const std::vector<std::string> expected = {
        "6.25%", "8.33%", "12.5%", "16.7%", "25%",   "33.3%", "50%",   "100%",  "200%",
        "300%",  "400%",  "600%",  "800%",  "1200%", "1600%", "2400%", "3200%", "3200%"};
    EXPECT_EQ(up, expected);
    EXPECT_EQ(ZoomOut(ViewZoom{}), (ViewZoom{1, 2}));
    EXPECT_EQ(ZoomOut(ViewZoom{1, 16}), (ViewZoom{1, 16}));
    EXPECT_EQ(ZoomToFit(1000, 800, 400, 300), (ViewZoom{1, 3}));
    EXPECT_EQ(ZoomToFit(100, 50, 450, 300), (ViewZoom{4, 1}));
    // A partial block still takes a screen pixel; huge scales are capped.
    EXPECT_EQ(ScaledLength(1000, ViewZoom{1, 3}), 334);
    EXPECT_EQ(ScaledLength(65535, ViewZoom{32, 1}), 65535 * 32);
}

// The steps pass through 1, 2, 3, 2, 1, 1/2, 1 and 2. The ranges are the scaled size minus the
// client: at 2 x, 2000 - 400 = 1600 and 1600 - 300 = 1300; at 1/2, 500 - 400 and 400 - 300 both
// give 100.
TEST_F(PictureWindowTest, ZoomKeepsThePointUnderTheMouseAndScalesTheScrollModel) {
    Open(1000, 800);
    m_window->Resize(400, 300);
    m_window->ScrollH(kScrollThumbTrack, 100);
    m_window->ScrollV(kScrollThumbTrack, 50);
    struct Step {
        ZoomCommand command;
        int anchorX, anchorY;
        int rangeX, rangeY;  // of the scroll bars afterwards
    };
    const Step steps[] = {
        {ZoomCommand::kIn, 123, 77, 1600, 1300},  {ZoomCommand::kIn, 399, 1, 2600, 2100},
        {ZoomCommand::kOut, 10, 290, 1600, 1300}, {ZoomCommand::kOut, 200, 150, 600, 500},
        {ZoomCommand::kOut, 0, 0, 100, 100},      {ZoomCommand::kIn, 250, 111, 600, 500},
        {ZoomCommand::kIn, 333, 222, 1600, 1300},
    };
    for (const Step& step : steps) {
        const PictureView before = m_slot->GetView();
        // Maps a screen anchor to a picture column by integer division, as the view does.
        auto pictureX = [](const PictureView& view, int anchor) {
            return (view.scrollX + anchor) * view.zoom.reduce / view.zoom.magnify;
        };
        auto pictureY = [](const PictureView& view, int anchor) {
            return (view.scrollY + anchor) * view.zoom.reduce / view.zoom.magnify;
        };
        m_slot->OnZoom(step.command, step.anchorX, step.anchorY);
        const PictureView after = m_slot->GetView();
        EXPECT_EQ(m_window->rangeMax[0], step.rangeX);
        EXPECT_EQ(m_window->rangeMax[1], step.rangeY);
        EXPECT_EQ(m_window->pos[0], after.scrollX);
        EXPECT_EQ(m_window->pos[1], after.scrollY);
        // The same picture pixel stays under the mouse, or one of the block
        // of pixels that a screen pixel shows below 1:1; unless the view
        // stops at an end of its range.
        const bool free = after.scrollX > 0 && after.scrollX < step.rangeX && after.scrollY > 0 &&
                          after.scrollY < step.rangeY;
        // A view pinned at an end of its range cannot keep the anchor still, so that step is
        // skipped.
        if (!free) {
            continue;
        }
        // At a reduce of 2, one screen pixel covers two picture pixels, so the anchor may move by
        // 1.
        const int block = std::max(before.zoom.reduce, after.zoom.reduce) - 1;
        EXPECT_NEAR(pictureX(after, step.anchorX), pictureX(before, step.anchorX), block);
        EXPECT_NEAR(pictureY(after, step.anchorY), pictureY(before, step.anchorY), block);
    }

    // At 2 x an arrow still moves one screen pixel and the paint follows.
    ASSERT_EQ(m_slot->GetZoom(), (ViewZoom{2, 1}));
    // The steps end at 2 x, the last zoom-in.
    const int x = m_slot->GetScrollX();
    m_window->ScrollH(kScrollLineDown);
    EXPECT_EQ(m_slot->GetScrollX(), x + 1);
    m_window->RedrawNow();
    ASSERT_EQ(m_window->lastSurface.draws.size(), 1u);
    EXPECT_EQ(m_window->lastSurface.draws[0].x, -(x + 1));

    // Back to 1:1, and the fit.
    m_slot->OnZoom(ZoomCommand::kActual, 0, 0);
    // Back at 1:1 the range end returns to 600. Fit picks 1/3 and scrolls to the origin.
    EXPECT_EQ(m_window->rangeMax[0], 600);
    m_slot->OnZoom(ZoomCommand::kFit, 0, 0);
    EXPECT_EQ(m_slot->GetZoom(), (ViewZoom{1, 3}));
    EXPECT_EQ(m_slot->GetScrollX(), 0);
    EXPECT_EQ(m_slot->GetScrollY(), 0);
}
