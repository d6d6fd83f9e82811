// SPDX-License-Identifier: MIT
#include "core/analysis/welch_spectrum.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <numbers>

#include "core/common/thread_pool.h"

namespace vellum {

namespace {

constexpr int kLongestSegment = 256;
constexpr int kShortestSegment = 16;
// Lines handed to a thread at a time: enough to make its transform state
// worth setting up, few enough to share a small picture out.
constexpr int kLinesPerBlock = 16;

kiss_fftr_cfg Fft(void* state) {
    return static_cast<kiss_fftr_cfg>(state);
}

}  // namespace

int SpectrumSegmentLength(int lineLength) {
    int length = kLongestSegment;
    while (length > lineLength && length > kShortestSegment) {
        length /= 2;
    }
    return length <= lineLength ? length : 0;
}

int SegmentsPerLine(int lineLength, int segmentLength) {
    if (segmentLength <= 0 || lineLength < segmentLength) {
        return 0;
    }
    return (lineLength - segmentLength) / (segmentLength / 2) + 1;
}

WelchAccumulator::WelchAccumulator(int segmentLength)
    : m_segmentLength(segmentLength),
      m_window(static_cast<std::size_t>(segmentLength)),
      m_windowed(static_cast<std::size_t>(segmentLength)),
      m_spectrum(2 * static_cast<std::size_t>(Bins())) {
    // The periodic Hann window: one period of a raised cosine, whose last
    // sample would be the first of the next segment.
    for (int i = 0; i < segmentLength; ++i) {
        const double w =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / static_cast<double>(segmentLength));
        m_window[static_cast<std::size_t>(i)] = w;
        m_windowEnergy += w * w;
    }
    m_fft = kiss_fftr_alloc(segmentLength, 0, nullptr, nullptr);
}

WelchAccumulator::~WelchAccumulator() {
    kiss_fftr_free(m_fft);
}

void WelchAccumulator::AddSegment(const float* samples, std::ptrdiff_t step, double* sums) {
    const int n = m_segmentLength;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        sum += samples[i * step];
    }
    const double mean = sum / n;
    for (int i = 0; i < n; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        m_windowed[at] = static_cast<float>((samples[i * step] - mean) * m_window[at]);
    }
    auto* out = reinterpret_cast<kiss_fft_cpx*>(m_spectrum.data());
    kiss_fftr(Fft(m_fft), m_windowed.data(), out);
    for (int k = 0; k < Bins(); ++k) {
        const double re = out[k].r;
        const double im = out[k].i;
        sums[k] += re * re + im * im;
    }
}

void WelchAccumulator::AddLines(const StridedLines& lines, double* sums) {
    const int segments = SegmentsPerLine(lines.length, m_segmentLength);
    const std::ptrdiff_t hop = static_cast<std::ptrdiff_t>(m_segmentLength / 2) * lines.sampleStep;
    for (int j = 0; j < lines.count; ++j) {
        const float* line = lines.samples + j * lines.lineStep;
        for (int s = 0; s < segments; ++s) {
            AddSegment(line + s * hop, lines.sampleStep, sums);
        }
    }
}

void WelchAccumulator::ToDensity(const double* sums, long long segments,
                                 std::vector<double>& power) const {
    const int bins = Bins();
    power.assign(static_cast<std::size_t>(bins), 0.0);
    if (segments <= 0) {
        return;
    }
    // Density at a sample rate of 1; one-sided, so every bin but the first
    // and the last (at half the sample rate) also holds its negative twin.
    const double scale = 1.0 / m_windowEnergy;
    for (int k = 0; k < bins; ++k) {
        const double sides = (k == 0 || k == bins - 1) ? 1.0 : 2.0;
        power[static_cast<std::size_t>(k)] =
            sums[k] * scale * sides / static_cast<double>(segments);
    }
}

bool SumBlocks(
    int segmentLength, int sumsPerBlock, int blocks,
    const std::function<bool(int block, WelchAccumulator& accumulator, double* sums)>& work,
    std::vector<double>& total, const std::atomic<bool>* cancel) {
    const std::size_t bins = static_cast<std::size_t>(sumsPerBlock);
    std::vector<double> blockSums;
    try {
        blockSums.assign(bins * static_cast<std::size_t>(blocks), 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::atomic<bool> failed{false};
    std::atomic<int> next{0};
    // One part a thread, each setting up its transform once and taking
    // blocks as it becomes free, so a thread held up elsewhere holds up no
    // other.
    const int parts = std::max(1, std::min(blocks, ThreadCount()));
    ParallelFor(parts, [&](int) {
        try {
            WelchAccumulator accumulator(segmentLength);
            if (!accumulator.IsReady()) {
                failed = true;
                return;
            }
            for (int block = next++; block < blocks; block = next++) {
                if (failed || (cancel && *cancel)) {
                    return;
                }
                if (!work(block, accumulator, blockSums.data() + bins * block)) {
                    failed = true;
                }
            }
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    });
    if (failed || (cancel && *cancel)) {
        return false;
    }
    total.assign(bins, 0.0);
    for (int block = 0; block < blocks; ++block) {
        for (std::size_t k = 0; k < bins; ++k) {
            total[k] += blockSums[bins * static_cast<std::size_t>(block) + k];
        }
    }
    return true;
}

bool PlaneSpectrum(const float* plane, int width, int height, bool horizontal,
                   PowerSpectrum& spectrum, const std::atomic<bool>* cancel) {
    spectrum = PowerSpectrum();
    const int lineLength = horizontal ? width : height;
    const int lineCount = horizontal ? height : width;
    const int segmentLength = SpectrumSegmentLength(lineLength);
    if (segmentLength == 0 || lineCount <= 0) {
        return true;
    }
    const std::ptrdiff_t rowStep = width;
    const int blocks = (lineCount + kLinesPerBlock - 1) / kLinesPerBlock;
    std::vector<double> sums;
    const bool done = SumBlocks(
        segmentLength, segmentLength / 2 + 1, blocks,
        [&](int block, WelchAccumulator& accumulator, double* blockSums) {
            const int first = block * kLinesPerBlock;
            StridedLines lines;
            lines.length = lineLength;
            lines.count = std::min(kLinesPerBlock, lineCount - first);
            // Columns a band at a time: the rows the band crosses stay in
            // the cache from one column to the next.
            lines.samples = plane + (horizontal ? first * rowStep : first);
            lines.sampleStep = horizontal ? 1 : rowStep;
            lines.lineStep = horizontal ? rowStep : 1;
            accumulator.AddLines(lines, blockSums);
            return true;
        },
        sums, cancel);
    if (!done) {
        return false;
    }
    WelchAccumulator scale(segmentLength);
    scale.ToDensity(sums.data(),
                    static_cast<long long>(lineCount) * SegmentsPerLine(lineLength, segmentLength),
                    spectrum.power);
    spectrum.segmentLength = segmentLength;
    return true;
}

double PowerToDecibels(double power) {
    if (power <= 0.0) {
        return -std::numeric_limits<double>::infinity();
    }
    return 10.0 * std::log10(power);
}

}  // namespace vellum
