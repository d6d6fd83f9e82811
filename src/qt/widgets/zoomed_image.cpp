// SPDX-License-Identifier: MIT
#include "qt/widgets/zoomed_image.h"

#include <algorithm>

// Maps the block's picture rectangle to screen pixels. When magnifying, each coordinate and size
// is multiplied by zoom.magnify, so an area at (3,2) of 4 x 5 becomes (6,4) of 8 x 10 at magnify
// 2. When reducing, the left and top edges round up and the right and bottom edges round down.
// This keeps only the squares that lie wholly in the block. For example, with k=4 and x from 2 to
// 9 in a picture 20 wide, left=(2+3)/4=1 and right=10/4=2, so screen pixel 1 covers picture pixels
// 4 to 7.
QRect ScaledArea(const PixelBlock& block, ViewZoom zoom, QSize pictureSize) {
    const QRect& a = block.area;
    if (zoom.reduce == 1) {
        return QRect(a.left() * zoom.magnify, a.top() * zoom.magnify, a.width() * zoom.magnify,
                     a.height() * zoom.magnify);
    }
    const int k = zoom.reduce;
    // Whole squares only, except where the picture ends.
    const int left = (a.left() + k - 1) / k;
    const int top = (a.top() + k - 1) / k;
    // When the block reaches the picture's right or bottom edge, the end rounds up over the whole
    // picture instead, which keeps the cut last square. For a picture 10 wide with the area
    // running from 2 to 9, right=(10+3)/4=3, so screen pixel 2 covers picture pixels 8 and 9.
    const int right = a.right() + 1 >= pictureSize.width() ? (pictureSize.width() + k - 1) / k
                                                           : (a.right() + 1) / k;
    const int bottom = a.bottom() + 1 >= pictureSize.height() ? (pictureSize.height() + k - 1) / k
                                                              : (a.bottom() + 1) / k;
    // The clamp covers blocks narrower than one square. For x from 5 to 6 with k=4, left=2 and
    // right=7/4=1, which gives width 0 rather than a negative width.
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// An empty target returns an image of that empty size without reading the block.
QImage ScaledImage(const PixelBlock& block, ViewZoom zoom, QSize pictureSize, const QRect& target) {
    QImage image(target.size(), QImage::Format_RGB32);
    if (target.isEmpty()) {
        return image;
    }
    const QRect& a = block.area;
    if (zoom.reduce == 1) {
        const int m = zoom.magnify;
        for (int sy = 0; sy < target.height(); ++sy) {
            // Each screen row takes picture row floor(screen/m), less the block's top, to index
            // rows. For m=3, a target top of 7 and sy=0, that is picture row 2.
            const int py = (target.top() + sy) / m - a.top();
            const std::uint8_t* row = block.rows[py];
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(sy));
            for (int sx = 0; sx < target.width(); ++sx) {
                const std::uint8_t* pixel = row + 4 * ((target.left() + sx) / m - a.left());
                line[sx] = qRgb(pixel[2], pixel[1], pixel[0]);
            }
        }
        return image;
    }
    const int k = zoom.reduce;
    for (int sy = 0; sy < target.height(); ++sy) {
        // Each screen pixel averages the square that starts at k times its coordinate. The min
        // cuts the square at the picture's edge: with k=4, height 10 and screen row 2, y0=8 and
        // y1=10, so only two rows are summed.
        const int y0 = (target.top() + sy) * k;
        const int y1 = std::min(y0 + k, pictureSize.height());
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(sy));
        for (int sx = 0; sx < target.width(); ++sx) {
            const int x0 = (target.left() + sx) * k;
            const int x1 = std::min(x0 + k, pictureSize.width());
            unsigned sum[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                // This reads picture pixels straight through the block's row table, so the whole
                // square must lie inside block.area. ScaledArea keeps this true for any target
                // inside it.
                const std::uint8_t* pixel = block.rows[y - a.top()] + 4 * (x0 - a.left());
                for (int x = x0; x < x1; ++x, pixel += 4) {
                    sum[0] += pixel[0];
                    sum[1] += pixel[1];
                    sum[2] += pixel[2];
                }
            }
            // Adding half before dividing rounds to the nearest value. For count 6 and sum 15,
            // (15+3)/6=3 where the exact mean is 2.5. A count of 0, from a square wholly past the
            // edge, gives black rather than a division by zero.
            const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            const unsigned half = count / 2;
            line[sx] = count == 0 ? qRgb(0, 0, 0)
                                  : qRgb(static_cast<int>((sum[2] + half) / count),
                                         static_cast<int>((sum[1] + half) / count),
                                         static_cast<int>((sum[0] + half) / count));
        }
    }
    return image;
}
