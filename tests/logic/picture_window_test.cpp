// SPDX-License-Identifier: MIT
// The picture window's scroll model, driven the way its scroll bars drive it.
#include "logic/picture/picture_window.h"

#include <gtest/gtest.h>

#include "core/picture/bitmap.h"
#include "fake_ui.h"

namespace {

class PictureWindowTest : public ::testing::Test {
  protected:
    void Open(int width, int height) {
        m_picture.Create(width, height, 32, false);
        CPicWnd::s_lastVScrollCode = kScrollLineUp;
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
    EXPECT_EQ(m_window->title, "/pictures/wide.png");
    EXPECT_EQ(m_window->outer.left, 10);
    EXPECT_EQ(m_window->outer.top, 10);
    EXPECT_EQ(m_window->outer.right, 323);
    EXPECT_EQ(m_window->outer.bottom, 241);
    EXPECT_TRUE(m_window->visible);
    ASSERT_NE(m_slot, nullptr);
    // The ranges were attached before the window was shown.
    ASSERT_GE(m_window->log.size(), 3u);
    EXPECT_EQ(m_window->log[0], "range h 0..0 redraw");
    EXPECT_EQ(m_window->log[1], "range v 0..0 redraw");
    EXPECT_EQ(m_window->log[2], "show");
}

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
    m_window->ScrollH(kScrollThumbPosition, -5);
    EXPECT_EQ(m_slot->GetScrollX(), 0);

    // The paint shows columns 600 to 999 when scrolled to the end.
    m_window->ScrollH(kScrollThumbTrack, 600);
    m_window->RedrawNow();
    ASSERT_EQ(m_window->lastSurface.draws.size(), 1u);
    EXPECT_EQ(m_window->lastSurface.draws[0].x, -600);
    EXPECT_EQ(m_window->lastSurface.draws[0].y, 0);
}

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
    m_window->ScrollV(kScrollThumbPosition, 900);
    EXPECT_EQ(m_slot->GetScrollY(), 600);
    m_window->ScrollV(kScrollLineUp);
    m_window->ScrollV(kScrollEnd);
    EXPECT_EQ(m_slot->GetScrollY(), 599);
    EXPECT_EQ(CPicWnd::s_lastVScrollCode, kScrollEnd);
}

TEST_F(PictureWindowTest, ClosingByTheUserClearsTheOwnersPointer) {
    Open(20, 20);
    m_window->CloseByUser();
    EXPECT_EQ(m_slot, nullptr);
    EXPECT_TRUE(m_window->destroyed);
    EXPECT_EQ(m_window->pictureEvents, nullptr);  // the window deleted its object
}
