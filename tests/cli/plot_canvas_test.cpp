// SPDX-License-Identifier: MIT
// The QPainter canvas the runner's --plot (and the desktop plot window)
// draws through.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "qt/gui/qpainter_plot_canvas.h"

namespace vellum {

namespace {

class PlotCanvasTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // argc and argv are static because a QGuiApplication keeps referring to them for as long
        // as it lives; font metrics and text drawing need an application object to exist.
        static int argc = 1;
        static char name[] = "plot_canvas_test";
        static char* argv[] = {name, nullptr};
        // An application already made in this process is reused, since only one may exist at a
        // time.
        if (QGuiApplication::instance() == nullptr) {
            s_application = new QGuiApplication(argc, argv);
        }
    }

    // Format_RGB32 pixels carry an alpha byte above red, green and blue, so only the low 24 bits
    // decide black.
    static bool IsBlack(const QImage& image, int x, int y) {
        return (image.pixel(x, y) & 0xFFFFFF) == 0;
    }

    // Never deleted: the application stays up until the process ends.
    static QGuiApplication* s_application;
};

QGuiApplication* PlotCanvasTest::s_application = nullptr;

}  // namespace

TEST_F(PlotCanvasTest, SegmentsPaintBothEndPointsWithAOnePixelPen) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter and canvas live in this inner block so painting is finished when they are
        // destroyed, before any pixel is read below.
        QPainter painter(&image);
        QPainterPlotCanvas canvas(painter);
        canvas.DrawSegment(3, 5, 12, 5);
        canvas.DrawSegment(15, 15, 15, 15);  // a segment of no length is a point
    }
    // Both end points, 3 and 12, must be painted, and the checks below show nothing spreads
    // sideways or into the rows above and below.
    for (int x = 3; x <= 12; ++x) {
        EXPECT_TRUE(IsBlack(image, x, 5)) << x;
    }
    EXPECT_FALSE(IsBlack(image, 2, 5));
    EXPECT_FALSE(IsBlack(image, 13, 5));
    EXPECT_FALSE(IsBlack(image, 7, 4));
    EXPECT_FALSE(IsBlack(image, 7, 6));
    EXPECT_TRUE(IsBlack(image, 15, 15));
}

TEST_F(PlotCanvasTest, TextIsBlackOnAnOpaqueWhiteCellAtItsTopLeftCorner) {
    // A black background makes the opaque white cell stand out from everything outside it.
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        QPainterPlotCanvas canvas(painter);
        canvas.SelectFont(16, 7, "Times New Roman");
        // The leading spaces still lie inside the white cell, so its top-left pixel is white even
        // though no glyph is drawn there.
        canvas.TextOut(10, 10, "   -0.25");
        canvas.RestoreFont();
    }
    // The cell starts at (10, 10): white there, black just outside.
    EXPECT_FALSE(IsBlack(image, 10, 10));
    EXPECT_TRUE(IsBlack(image, 9, 10));
    EXPECT_TRUE(IsBlack(image, 10, 9));
    int blackInside = 0;
    // Sixteen rows, the cell height asked for at SelectFont, by sixty columns from the cell's left
    // edge.
    for (int y = 10; y < 26; ++y) {
        for (int x = 10; x < 70; ++x) {
            blackInside += IsBlack(image, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(blackInside, 10);  // the digits
}

TEST_F(PlotCanvasTest, FontsComeCloseToTheCellHeightAndWidthAskedFor) {
    // For each height and width pair, the font's ascent plus descent must land within one pixel of
    // the height and its average character width within one of the width.
    for (const auto& [height, width] : {std::pair{8, 7}, std::pair{5, 4}, std::pair{20, 9}}) {
        const QFont font = QPainterPlotCanvas::MakeFont(height, width, "Times New Roman");
        const QFontMetrics metrics(font);
        EXPECT_NEAR(metrics.ascent() + metrics.descent(), height, 1) << height;
        EXPECT_NEAR(metrics.averageCharWidth(), width, 1) << width;
    }
}

}  // namespace vellum
