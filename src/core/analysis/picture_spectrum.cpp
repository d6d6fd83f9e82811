// SPDX-License-Identifier: MIT
#include "core/analysis/picture_spectrum.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/filter/plane_kernels.h"

namespace vellum {

// Splits the lines into bands of SpectrumBlockLines lines. Each band's wanted planes go through
// one accumulator per worker, the bands' sums are added up, and the sum for each plane is then
// scaled to a density.
bool ComputeRowsSpectrum(const std::uint8_t* const* rows, int width, int height, ColorMatrix matrix,
                         bool horizontal, const bool planes[3], PictureSpectrum& spectrum,
                         const std::atomic<bool>* cancel) {
    spectrum = PictureSpectrum();
    spectrum.matrix = matrix;
    spectrum.horizontal = horizontal;
    const int lineLength = horizontal ? width : height;
    const int lineCount = horizontal ? height : width;
    const int segmentLength = SpectrumSegmentLength(lineLength);
    // Returns true with segmentLength 0, which is the empty spectrum, when the lines are too
    // short, there are no lines, or no plane is asked for.
    if (segmentLength == 0 || lineCount <= 0 || !(planes[0] || planes[1] || planes[2])) {
        return true;
    }
    // A one-sided spectrum: 256-sample segments give 129 bins.
    const int bins = segmentLength / 2 + 1;
    const int bandLines = SpectrumBlockLines(horizontal);
    const int blocks = (lineCount + bandLines - 1) / bandLines;
    // Each block's sums hold the wanted planes one after the other; the
    // accumulator's bins are those of one plane.
    const int wanted = int{planes[0]} + int{planes[1]} + int{planes[2]};
    std::vector<double> sums;
    const bool done = SumBlocks(
        segmentLength, bins * wanted, blocks,
        [&](int block, WelchAccumulator& accumulator, double* blockSums) {
            const int first = block * bandLines;
            const int count = std::min(bandLines, lineCount - first);
            // The band's samples: `count` rows of the picture's width, or
            // every row of `count` columns.
            const int bandWidth = horizontal ? width : count;
            const int bandHeight = horizontal ? count : height;
            const std::size_t samples =
                static_cast<std::size_t>(bandWidth) * static_cast<std::size_t>(bandHeight);
            // For a band of columns, each row pointer moves on 4·first bytes, so the band's first
            // pixel is column `first`.
            std::vector<const std::uint8_t*> bandRows(static_cast<std::size_t>(bandHeight));
            for (int y = 0; y < bandHeight; ++y) {
                bandRows[static_cast<std::size_t>(y)] =
                    horizontal ? rows[first + y] : rows[y] + 4 * static_cast<std::size_t>(first);
            }
            std::vector<float> band[3];
            for (int p = 0; p < 3; ++p) {
                if (planes[p]) {
                    band[p].resize(samples);
                }
            }
            // Only the planes asked for get a buffer; the others are passed as null.
            ReadPlanes(bandRows.data(), bandWidth, bandHeight, matrix,
                       planes[0] ? band[0].data() : nullptr, planes[1] ? band[1].data() : nullptr,
                       planes[2] ? band[2].data() : nullptr);
            StridedLines lines;
            lines.length = lineLength;
            lines.count = count;
            // The band is stored bandWidth samples wide. Row lines are therefore contiguous, and
            // column lines step bandWidth samples from one sample to the next.
            lines.sampleStep = horizontal ? 1 : bandWidth;
            lines.lineStep = horizontal ? bandWidth : 1;
            // Moves on by bins for each wanted plane, in plane order, matching the order the loop
            // below reads them.
            double* planeSums = blockSums;
            for (int p = 0; p < 3; ++p) {
                if (planes[p]) {
                    lines.samples = band[p].data();
                    accumulator.AddLines(lines, planeSums);
                    planeSums += bins;
                }
            }
            return true;
        },
        sums, cancel);
    if (!done) {
        return false;
    }
    // For lines of 100 samples, the segment is 64 and each line yields (100 − 64)/32 + 1 = 2
    // segments.
    const long long segments =
        static_cast<long long>(lineCount) * SegmentsPerLine(lineLength, segmentLength);
    // A fresh accumulator for its window energy and bin count only; it transforms nothing.
    WelchAccumulator scale(segmentLength);
    const double* planeSums = sums.data();
    for (int p = 0; p < 3; ++p) {
        if (planes[p]) {
            scale.ToDensity(planeSums, segments, spectrum.power[p]);
            spectrum.planeDone[p] = true;
            planeSums += bins;
        }
    }
    spectrum.segmentLength = segmentLength;
    return true;
}

bool ComputePictureSpectrum(const Bitmap& picture, ColorMatrix matrix, bool horizontal,
                            const bool planes[3], PictureSpectrum& spectrum,
                            const std::atomic<bool>* cancel) {
    if (picture.GetBitsPerPixel() != 32) {
        spectrum = PictureSpectrum();
        return false;
    }
    return ComputeRowsSpectrum(picture.GetRowTable(), picture.GetWidth(), picture.GetHeight(),
                               matrix, horizontal, planes, spectrum, cancel);
}

std::string NoSpectrumReason(bool horizontal) {
    return std::string("No spectrum: the picture's ") + (horizontal ? "rows" : "columns") +
           " are shorter than 16 pixels";
}

// When no plane qualifies, `mean` stays empty, so the division loop below never runs with count 0.
std::vector<double> MeanPower(const PictureSpectrum& spectrum, const bool planes[3]) {
    std::vector<double> mean;
    int count = 0;
    for (int p = 0; p < 3; ++p) {
        if (!planes[p] || !spectrum.planeDone[p]) {
            continue;
        }
        if (mean.empty()) {
            mean.assign(spectrum.power[p].size(), 0.0);
        }
        for (std::size_t k = 0; k < mean.size(); ++k) {
            mean[k] += spectrum.power[p][k];
        }
        ++count;
    }
    for (double& value : mean) {
        value /= count;
    }
    return mean;
}

}  // namespace vellum
