// SPDX-License-Identifier: MIT
#include "core/analysis/picture_comparison.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "core/common/thread_pool.h"

namespace vellum {

namespace {

// With kSsimRadius at 5 this gives an 11-tap window. HasSsim and the edge limits in Block and
// SsimRowSum all depend on this width.
constexpr int kTaps = 2 * kSsimRadius + 1;
constexpr double kSigma = 1.5;
constexpr double kPeak = 255.0;
// kC1 = 2.55² = 6.5025 and kC2 = 7.65² = 58.5225. They keep the SSIM quotient finite when both
// means or both variances are zero. For two flat black windows it reads (C1·C2)/(C1·C2) = 1.
constexpr double kC1 = (0.01 * kPeak) * (0.01 * kPeak);
constexpr double kC2 = (0.03 * kPeak) * (0.03 * kPeak);
// Rows handed to a thread at a time.
constexpr int kRowsPerBlock = 8;
// The byte of each channel in a pixel: red, green, blue.
constexpr int kChannelByte[3] = {2, 1, 0};

// The five local sums of the SSIM: means of a, b, a^2, b^2 and ab.
constexpr int kMoments = 5;

using Taps = std::array<double, kTaps>;

// Gaussian weights exp(-x²/(2σ²)) for x = -5..5, divided by their sum so that each window gives a
// weighted mean. Before scaling, the centre weight is 1 and each end weight is exp(-25/4.5) ≈
// 0.0039.
Taps GaussianTaps() {
    Taps taps{};
    double sum = 0.0;
    for (int i = 0; i < kTaps; ++i) {
        const double x = i - kSsimRadius;
        taps[static_cast<std::size_t>(i)] = std::exp(-0.5 / (kSigma * kSigma) * x * x);
        sum += taps[static_cast<std::size_t>(i)];
    }
    for (double& tap : taps) {
        tap /= sum;
    }
    return taps;
}

// The window along a row around `centre`: the centre, then the pairs from
// the inside out.
double Window(const Taps& taps, const double* centre) {
    // Needs kSsimRadius readable values on each side of `centre`. Because the taps are symmetric,
    // each mirrored pair is added first and then multiplied once.
    double sum = centre[0] * taps[kSsimRadius];
    for (int j = 1; j <= kSsimRadius; ++j) {
        sum += (centre[-j] + centre[j]) * taps[static_cast<std::size_t>(kSsimRadius + j)];
    }
    return sum;
}

// Each block has its own totals, so the threads write to separate slots. Squared errors are
// integer sums and therefore exact. At most 255² = 65025 per pixel, held in 64 bits. `ssim` is the
// sum of the per-pixel SSIM values, divided later by the count of inner pixels.
struct BlockSums {
    std::uint64_t squaredError[3] = {0, 0, 0};
    double ssim[3] = {0, 0, 0};
};

// The SSIM moment columns are scratch storage that each row overwrites. Because of that, each
// worker builds its own Comparer.
class Comparer {
  public:
    Comparer(const std::uint8_t* const* rowsA, const std::uint8_t* const* rowsB, int width,
             int height)
        : m_rowsA(rowsA),
          m_rowsB(rowsB),
          m_width(width),
          m_height(height),
          m_taps(GaussianTaps()) {}

    // A picture needs at least 11 pixels in each direction before any window fits inside it. An 11
    // x 11 picture has exactly one such pixel.
    bool HasSsim() const { return m_width >= kTaps && m_height >= kTaps; }

    // Squared errors are taken over every row. SSIM is taken only for rows at least kSsimRadius
    // from the top and bottom. This keeps the y ± dy row lookups in SsimRowSum inside the row
    // table.
    void Block(int firstRow, int rowCount, BlockSums& sums) {
        for (int y = firstRow; y < firstRow + rowCount; ++y) {
            AddSquaredErrors(y, sums);
            if (HasSsim() && y >= kSsimRadius && y < m_height - kSsimRadius) {
                for (int c = 0; c < 3; ++c) {
                    sums.ssim[c] += SsimRowSum(y, kChannelByte[c]);
                }
            }
        }
    }

  private:
    // Pixels are 4 bytes wide, and kChannelByte picks the red, green or blue byte; the fourth byte
    // takes no part. d*d is at most 65025, so it fits in an int.
    void AddSquaredErrors(int y, BlockSums& sums) const {
        const std::uint8_t* a = m_rowsA[y];
        const std::uint8_t* b = m_rowsB[y];
        for (int c = 0; c < 3; ++c) {
            std::uint64_t total = 0;
            for (int x = 0; x < m_width; ++x) {
                const int at = 4 * x + kChannelByte[c];
                const int d = int{a[at]} - int{b[at]};
                total += static_cast<std::uint64_t>(d * d);
            }
            sums.squaredError[c] += total;
        }
    }

    // The sum over row y's inner pixels of the SSIM of one channel: the
    // moments filtered down the columns first, then along the row.
    double SsimRowSum(int y, int byte) {
        // After the first row this resize changes nothing, because the width is fixed and the
        // columns are reused row after row.
        const std::size_t width = static_cast<std::size_t>(m_width);
        for (auto& moment : m_columns) {
            moment.resize(width);
        }
        // Row by row, so the inner loops run along the rows' bytes: the
        // centre row, then the pairs of rows from the inside out.
        const auto add = [&](int dy, double tap, bool first) {
            const std::uint8_t* a1 = m_rowsA[y - dy] + byte;
            const std::uint8_t* b1 = m_rowsB[y - dy] + byte;
            const std::uint8_t* a2 = m_rowsA[y + dy] + byte;
            const std::uint8_t* b2 = m_rowsB[y + dy] + byte;
            for (std::size_t x = 0; x < width; ++x) {
                const double a = a1[4 * x];
                const double b = b1[4 * x];
                const double c = a2[4 * x];
                const double d = b2[4 * x];
                // The centre row is its own pair: counted once.
                const double moments[kMoments] = {
                    first ? a * tap : (a + c) * tap,
                    first ? b * tap : (b + d) * tap,
                    first ? a * a * tap : (a * a + c * c) * tap,
                    first ? b * b * tap : (b * b + d * d) * tap,
                    first ? a * b * tap : (a * b + c * d) * tap,
                };
                for (int m = 0; m < kMoments; ++m) {
                    double& column = m_columns[static_cast<std::size_t>(m)][x];
                    column = first ? moments[m] : column + moments[m];
                }
            }
        };
        // The centre row must go first, because its call (first = true) overwrites the columns
        // left by the previous row; later calls add to them.
        add(0, m_taps[kSsimRadius], true);
        for (int j = 1; j <= kSsimRadius; ++j) {
            add(j, m_taps[static_cast<std::size_t>(kSsimRadius + j)], false);
        }
        double sum = 0.0;
        // The horizontal pass covers only columns at least kSsimRadius from each side, so that
        // Window reads stay within the columns.
        for (int x = kSsimRadius; x < m_width - kSsimRadius; ++x) {
            double mean[kMoments];
            for (int m = 0; m < kMoments; ++m) {
                mean[m] = Window(m_taps, m_columns[static_cast<std::size_t>(m)].data() + x);
            }
            const double ux = mean[0];
            const double uy = mean[1];
            // Population variances and covariance as E[a²] − E[a]², taken from the
            // Gaussian-weighted means.
            const double vx = mean[2] - ux * ux;
            const double vy = mean[3] - uy * uy;
            const double vxy = mean[4] - ux * uy;
            const double a1 = 2.0 * ux * uy + kC1;
            const double a2 = 2.0 * vxy + kC2;
            const double b1 = ux * ux + uy * uy + kC1;
            const double b2 = vx + vy + kC2;
            // For identical windows, vx = vy = vxy and the two mean terms match, so a1 = b1, a2 =
            // b2 and the pixel scores 1.
            sum += (a1 * a2) / (b1 * b2);
        }
        return sum;
    }

    // Row pointers into the caller's pictures, read only; each row holds 4 bytes per pixel.
    const std::uint8_t* const* m_rowsA;
    const std::uint8_t* const* m_rowsB;
    int m_width;
    int m_height;
    Taps m_taps;
    // The five moments filtered down the columns for the current row, one value per x.
    std::array<std::vector<double>, kMoments> m_columns;
};

}  // namespace

// For example, mse 1 gives 10·log10(65025) ≈ 48.13 dB. Identical pictures (mse 0) give +inf.
double PsnrOfMse(double mse) {
    if (mse <= 0.0) {
        return std::numeric_limits<double>::infinity();
    }
    return 10.0 * std::log10((kPeak * kPeak) / mse);
}

bool CompareRows(const std::uint8_t* const* rowsA, const std::uint8_t* const* rowsB, int width,
                 int height, PictureComparison& comparison, const std::atomic<bool>* cancel) {
    // Reset first, so that every early return leaves default values behind.
    comparison = PictureComparison();
    // An empty picture counts as identical: mse 0 and PSNR +inf, but no pixel is far enough from
    // an edge for SSIM, so SSIM is NaN.
    if (width <= 0 || height <= 0) {
        for (ChannelComparison& channel : comparison.channel) {
            channel.psnr = PsnrOfMse(0.0);
            channel.ssim = std::numeric_limits<double>::quiet_NaN();
        }
        return true;
    }
    // Rounds up. A height of 20 gives 3 blocks of 8, 8 and 4 rows.
    const int blocks = (height + kRowsPerBlock - 1) / kRowsPerBlock;
    std::vector<BlockSums> sums;
    try {
        sums.resize(static_cast<std::size_t>(blocks));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A shared block counter. Each worker claims the next block by atomic post-increment, so each
    // block is done by exactly one worker.
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    // No more workers than blocks, and at least one.
    const int parts = std::max(1, std::min(blocks, ThreadCount()));
    ParallelFor(parts, [&](int) {
        try {
            Comparer comparer(rowsA, rowsB, width, height);
            for (int block = next++; block < blocks; block = next++) {
                // Cancelling is checked between blocks, so a block already started runs to its
                // end.
                if (cancel && *cancel) {
                    return;
                }
                const int first = block * kRowsPerBlock;
                comparer.Block(first, std::min(kRowsPerBlock, height - first),
                               sums[static_cast<std::size_t>(block)]);
            }
        } catch (const std::bad_alloc&) {
            // An allocation failure in one worker does not stop the others, but the whole result
            // is thrown away below.
            failed = true;
        }
    });
    if (failed || (cancel && *cancel)) {
        return false;
    }
    const double pixels = static_cast<double>(width) * static_cast<double>(height);
    // For a 20 x 20 picture this is 10 x 10 = 100. For pictures below 11 pixels it can be zero or
    // negative, but it is then not used.
    const double innerPixels = static_cast<double>(width - 2 * kSsimRadius) *
                               static_cast<double>(height - 2 * kSsimRadius);
    const bool hasSsim = width >= kTaps && height >= kTaps;
    for (int c = 0; c < 3; ++c) {
        std::uint64_t squaredError = 0;
        double ssim = 0.0;
        // The blocks are added in index order, so the totals do not depend on which thread did
        // which block.
        for (const BlockSums& block : sums) {
            squaredError += block.squaredError[c];
            ssim += block.ssim[c];
        }
        ChannelComparison& channel = comparison.channel[c];
        channel.mse = static_cast<double>(squaredError) / pixels;
        channel.psnr = PsnrOfMse(channel.mse);
        channel.ssim = hasSsim ? ssim / innerPixels : std::numeric_limits<double>::quiet_NaN();
    }
    return true;
}

std::string DifferentSizesReason(int width, int height, const std::string& otherName,
                                 int otherWidth, int otherHeight) {
    return "Cannot compare pictures of different sizes: the picture is " + std::to_string(width) +
           " x " + std::to_string(height) + ", " + otherName + " is " + std::to_string(otherWidth) +
           " x " + std::to_string(otherHeight);
}

bool ComparePictures(const Bitmap& a, const Bitmap& b, PictureComparison& comparison,
                     const std::atomic<bool>* cancel) {
    // Only 32-bit pictures of equal size are compared. Otherwise the comparison is reset and false
    // is returned, the same result as a cancel.
    if (a.GetBitsPerPixel() != 32 || b.GetBitsPerPixel() != 32 || a.GetWidth() != b.GetWidth() ||
        a.GetHeight() != b.GetHeight()) {
        comparison = PictureComparison();
        return false;
    }
    return CompareRows(a.GetRowTable(), b.GetRowTable(), a.GetWidth(), a.GetHeight(), comparison,
                       cancel);
}

}  // namespace vellum
