// SPDX-License-Identifier: MIT
#include "core/analysis/welch_spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis_pictures.h"
#include "core/analysis/picture_spectrum.h"
#include "core/analysis/spectrum_text.h"
#include "core/common/thread_pool.h"
#include "core/filter/plane_kernels.h"

namespace vellum {

namespace {

// Samples are taken at every other position? No: windowing, DFT and window energy below all use
// this constant.
constexpr double kPi = std::numbers::pi;

// The definition written out slowly: every segment of every line, a direct
// DFT in double, the one-sided density, the mean over all segments.
std::vector<double> DirectSpectrum(const std::vector<std::vector<double>>& lines, int n) {
    // The periodic Hann window, 0 at i = 0; energy is the sum of its squares, which scales the
    // density so the window's loss is undone.
    std::vector<double> window(static_cast<std::size_t>(n));
    double energy = 0.0;
    for (int i = 0; i < n; ++i) {
        window[static_cast<std::size_t>(i)] = 0.5 - 0.5 * std::cos(2 * kPi * i / n);
        energy += window[static_cast<std::size_t>(i)] * window[static_cast<std::size_t>(i)];
    }
    // One-sided spectrum: bins 0..n/2, for n = 256 that is 129 values.
    std::vector<double> power(static_cast<std::size_t>(n / 2 + 1), 0.0);
    int segments = 0;
    for (const std::vector<double>& line : lines) {
        // Segments start every n/2 samples and only whole ones count: for 520 samples and n = 256
        // they start at 0, 128 and 256, as 384 + 256 passes 520.
        for (std::size_t start = 0; start + static_cast<std::size_t>(n) <= line.size();
             start += static_cast<std::size_t>(n / 2)) {
            // Each segment's mean is removed first, so a constant offset puts no power in bin 0.
            double mean = 0.0;
            for (int i = 0; i < n; ++i) {
                mean += line[start + static_cast<std::size_t>(i)];
            }
            mean /= n;
            for (int k = 0; k <= n / 2; ++k) {
                double re = 0.0;
                double im = 0.0;
                for (int i = 0; i < n; ++i) {
                    const double v = (line[start + static_cast<std::size_t>(i)] - mean) *
                                     window[static_cast<std::size_t>(i)];
                    // A direct DFT with the kernel exp(-2 pi i k i / n), real and imaginary parts
                    // summed separately.
                    re += v * std::cos(2 * kPi * k * i / n);
                    im -= v * std::sin(2 * kPi * k * i / n);
                }
                // Bins 0 and n/2 have no negative-frequency twin; every other bin is doubled to
                // fold its twin in.
                const double sides = (k == 0 || k == n / 2) ? 1.0 : 2.0;
                power[static_cast<std::size_t>(k)] += (re * re + im * im) * sides / energy;
            }
            ++segments;
        }
    }
    for (double& p : power) {
        // The result is the mean over all segments of all lines together, not per line.
        p /= segments;
    }
    return power;
}

// Horizontal gives one line per row, read along x; otherwise one per column, stepping by width
// down the plane.
std::vector<std::vector<double>> LinesOf(const std::vector<float>& plane, int width, int height,
                                         bool horizontal) {
    std::vector<std::vector<double>> lines;
    const int count = horizontal ? height : width;
    const int length = horizontal ? width : height;
    for (int j = 0; j < count; ++j) {
        std::vector<double> line;
        for (int i = 0; i < length; ++i) {
            line.push_back(
                plane[static_cast<std::size_t>(horizontal ? j * width + i : i * width + j)]);
        }
        lines.push_back(line);
    }
    return lines;
}

// Noise of 0..63.75 plus a slope rising 0.3 per column and 0.2 per row.
std::vector<float> NoisePlane(int width, int height) {
    std::vector<float> plane(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Noise over a slope, so low and high frequencies both hold power.
            plane[static_cast<std::size_t>(y * width + x)] =
                static_cast<float>(NoiseByte(7, x, y, 0) * 0.25 + x * 0.3 + y * 0.2);
        }
    }
    return plane;
}

TEST(SpectrumSegmentLength, PowersOfTwoUpTo256DownTo16) {
    const struct {
        int lineLength;
        int segmentLength;
    } cases[] = {{4000, 256}, {256, 256}, {255, 128}, {100, 64},
                 {17, 16},    {16, 16},   {15, 0},    {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(SpectrumSegmentLength(c.lineLength), c.segmentLength) << c.lineLength;
    }
    // Segments per line with a half-length step: 1 + (4000 - 256) / 128 = 1 + 29 = 30; 383 leaves
    // 127 past the first segment, too little for a second, 384 leaves exactly 128.
    EXPECT_EQ(SegmentsPerLine(4000, 256), 30);
    EXPECT_EQ(SegmentsPerLine(256, 256), 1);
    EXPECT_EQ(SegmentsPerLine(383, 256), 1);
    EXPECT_EQ(SegmentsPerLine(384, 256), 2);
}

// Rows of 520 samples (three segments of 256), columns of 40 (four of 16
// after the shortening to 32): both against the slow definition.
TEST(PlaneSpectrum, MatchesTheDirectDefinitionAlongRowsAndColumns) {
    const int width = 520;
    const int height = 40;
    const std::vector<float> plane = NoisePlane(width, height);
    for (bool horizontal : {true, false}) {
        PowerSpectrum spectrum;
        ASSERT_TRUE(PlaneSpectrum(plane.data(), width, height, horizontal, spectrum));
        // Rows of 520 are capped at 256; columns of 40 get 32, the largest power of two not over
        // 40.
        const int n = horizontal ? 256 : 32;
        ASSERT_EQ(spectrum.segmentLength, n);
        const std::vector<double> direct =
            DirectSpectrum(LinesOf(plane, width, height, horizontal), n);
        ASSERT_EQ(spectrum.power.size(), direct.size());
        for (std::size_t k = 0; k < direct.size(); ++k) {
            // Single-precision transforms: a few parts in a million.
            EXPECT_NEAR(spectrum.power[k], direct[k], 2e-5 * direct[k] + 1e-9)
                << (horizontal ? "rows, bin " : "columns, bin ") << k;
        }
    }
}

TEST(PlaneSpectrum, SineLinesPeakAtTheirBin) {
    const int width = 1024;
    // Three rows, each shifted in phase by y, all of which should peak in the same bin.
    const int height = 3;
    // Bins of N = 256, the last at half the sample rate.
    for (int bin : {1, 17, 64, 127, 128}) {
        std::vector<float> plane(static_cast<std::size_t>(width * height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The offset of 128 is taken out by the per-segment mean, leaving only the cosine.
                plane[static_cast<std::size_t>(y * width + x)] =
                    static_cast<float>(128.0 + 100.0 * std::cos(2 * kPi * bin * x / 256.0 + y));
            }
        }
        PowerSpectrum spectrum;
        ASSERT_TRUE(PlaneSpectrum(plane.data(), width, height, true, spectrum));
        std::size_t peak = 0;
        for (std::size_t k = 0; k < spectrum.power.size(); ++k) {
            if (spectrum.power[k] > spectrum.power[peak]) {
                peak = k;
            }
        }
        EXPECT_EQ(peak, static_cast<std::size_t>(bin));
        // The Hann window leaks into the two neighbours only; beyond them
        // the power is far below the peak.
        for (std::size_t k = 0; k < spectrum.power.size(); ++k) {
            // Skips the peak and its two neighbours; k + 1 < peak is written this way so an
            // unsigned peak - 1 cannot wrap when the peak is bin 0.
            if (k + 1 < peak || k > peak + 1) {
                EXPECT_LT(spectrum.power[k], 1e-9 * spectrum.power[peak]) << bin << " at " << k;
            }
        }
    }
}

TEST(PlaneSpectrum, ConstantLinesHoldNoPower) {
    // Rows of 300 give segments of 256; every sample equals the mean, so every windowed value is
    // exactly 0.
    const std::vector<float> plane(300 * 20, 77.0f);
    PowerSpectrum spectrum;
    ASSERT_TRUE(PlaneSpectrum(plane.data(), 300, 20, true, spectrum));
    ASSERT_EQ(spectrum.segmentLength, 256);
    for (double power : spectrum.power) {
        EXPECT_EQ(power, 0.0);
        // Zero power maps to minus infinity decibels, not to a large negative number.
        EXPECT_EQ(PowerToDecibels(power), -INFINITY);
    }
}

TEST(PlaneSpectrum, LinesTooShortGiveNoSpectrum) {
    // Rows of 15 are under 16 and give an empty spectrum, yet the call still succeeds; columns of
    // 400 give segments of 256.
    const std::vector<float> plane(15 * 400, 1.0f);
    PowerSpectrum spectrum;
    ASSERT_TRUE(PlaneSpectrum(plane.data(), 15, 400, true, spectrum));
    EXPECT_TRUE(spectrum.IsEmpty());
    ASSERT_TRUE(PlaneSpectrum(plane.data(), 15, 400, false, spectrum));
    EXPECT_EQ(spectrum.segmentLength, 256);
}

TEST(PictureSpectrum, IsThePlaneSpectrumOfTheEnginesPlanesWhateverTheThreads) {
    const int width = 300;
    const int height = 70;
    const Bitmap picture =
        MakePicture(width, height, [](int x, int y, int c) { return NoiseByte(3, x, y, c); });
    for (ColorMatrix matrix : {ColorMatrix::kRgb, ColorMatrix::kYuv}) {
        std::vector<float> planes[3];
        for (auto& plane : planes) {
            plane.resize(static_cast<std::size_t>(width * height));
        }
        // ReadPlanes converts the picture into three float planes through the same matrix, the
        // reference each picture spectrum must match exactly.
        ReadPlanes(picture.GetRowTable(), width, height, matrix, planes[0].data(), planes[1].data(),
                   planes[2].data());
        for (bool horizontal : {true, false}) {
            const bool all[3] = {true, true, true};
            PictureSpectrum spectrum;
            ASSERT_TRUE(ComputePictureSpectrum(picture, matrix, horizontal, all, spectrum));
            // A second run on one thread must give the same vectors bit for bit.
            SetThreadCount(1);
            PictureSpectrum alone;
            ASSERT_TRUE(ComputePictureSpectrum(picture, matrix, horizontal, all, alone));
            SetThreadCount(0);
            for (int p = 0; p < 3; ++p) {
                PowerSpectrum plane;
                ASSERT_TRUE(PlaneSpectrum(planes[p].data(), width, height, horizontal, plane));
                EXPECT_EQ(spectrum.power[p], plane.power) << p;
                EXPECT_EQ(alone.power[p], plane.power) << p;
            }
        }
    }
}

TEST(PictureSpectrum, OnlyThePlanesAskedForAndTheirMean) {
    const Bitmap picture = MakePicture(
        64, 64, [](int x, int y, int c) { return c == 1 ? 50 : NoiseByte(1, x, y, c); });
    const bool redAndGreen[3] = {true, true, false};
    PictureSpectrum spectrum;
    ASSERT_TRUE(ComputePictureSpectrum(picture, ColorMatrix::kRgb, true, redAndGreen, spectrum));
    EXPECT_TRUE(spectrum.planeDone[0] && spectrum.planeDone[1]);
    // Blue was not asked for: it is marked not done and holds no values.
    EXPECT_FALSE(spectrum.planeDone[2]);
    EXPECT_TRUE(spectrum.power[2].empty());
    const std::vector<double> mean = MeanPower(spectrum, redAndGreen);
    // Rows of 64 give segments of 64, so 64 / 2 + 1 = 33 bins.
    ASSERT_EQ(mean.size(), 33u);
    for (std::size_t k = 0; k < mean.size(); ++k) {
        EXPECT_EQ(spectrum.power[1][k], 0.0);  // green is flat
        // The mean covers only the planes asked for, red and green, and green is 0, so it is
        // exactly half of red.
        EXPECT_EQ(mean[k], spectrum.power[0][k] / 2);
    }
}

TEST(SpectrumCsv, HeaderByMatrixAndOneLineAFrequency) {
    const Bitmap flat = MakePicture(16, 2, [](int, int, int) { return 9; });
    const bool all[3] = {true, true, true};
    PictureSpectrum spectrum;
    ASSERT_TRUE(ComputePictureSpectrum(flat, ColorMatrix::kYuv, true, all, spectrum));
    const std::string text = SpectrumCsv(spectrum);
    // The header names the planes by matrix: Y, U, V for YUV, R, G, B for RGB.
    EXPECT_EQ(text.substr(0, text.find('\n')), "frequency,Y,U,V");
    // Rows of 16 give bins of 1 / 16 = 0.0625 cycles per sample; a flat picture gives minus
    // infinity everywhere.
    EXPECT_NE(text.find("\n0.0625,-inf,-inf,-inf\n"), std::string::npos) << text;
    // The header line plus one line for each of the 16 / 2 + 1 = 9 bins.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 9);

    const Bitmap narrow = MakePicture(15, 2, [](int, int, int) { return 9; });
    ASSERT_TRUE(ComputePictureSpectrum(narrow, ColorMatrix::kRgb, true, all, spectrum));
    // Rows of 15 give no spectrum, so only the header is written.
    EXPECT_EQ(SpectrumCsv(spectrum), "frequency,R,G,B\n");
}

}  // namespace

}  // namespace vellum
