// SPDX-License-Identifier: MIT
#include "core/analysis/welch_spectrum.h"

#include <kiss_fft.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <numbers>

#include "core/common/thread_pool.h"

namespace vellum {

namespace {

// Segment lengths are halved from 256 and stop at 16.
constexpr int kLongestSegment = 256;
constexpr int kShortestSegment = 16;

kiss_fft_cfg Fft(void* state) {
    return static_cast<kiss_fft_cfg>(state);
}

// The sum of `count` samples in four running sums, so the additions do not
// wait on each other.
double SumOf(const float* samples, int count) {
    // Four running sums are kept. Leftover samples past a multiple of 4 go into the first sum.
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        for (int lane = 0; lane < 4; ++lane) {
            sums[lane] += samples[i + lane];
        }
    }
    for (; i < count; ++i) {
        sums[0] += samples[i];
    }
    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

}  // namespace

// Picks the longest length from 256, 128, … 16 that fits. A line of 100 gives 64, a line of 20
// gives 16, and a line of 10 gives 0.
int SpectrumSegmentLength(int lineLength) {
    int length = kLongestSegment;
    while (length > lineLength && length > kShortestSegment) {
        length /= 2;
    }
    return length <= lineLength ? length : 0;
}

// Segments overlap by half. For lines of 100 with a segment of 64, the segments start at 0 and 32,
// so the last 4 samples are not used.
int SegmentsPerLine(int lineLength, int segmentLength) {
    if (segmentLength <= 0 || lineLength < segmentLength) {
        return 0;
    }
    return (lineLength - segmentLength) / (segmentLength / 2) + 1;
}

WelchAccumulator::WelchAccumulator(int segmentLength)
    : m_segmentLength(segmentLength),
      m_window(static_cast<std::size_t>(segmentLength)),
      m_parts{std::vector<float>(static_cast<std::size_t>(segmentLength)),
              std::vector<float>(static_cast<std::size_t>(segmentLength))},
      m_pair(2 * static_cast<std::size_t>(segmentLength)),
      m_spectrum(2 * static_cast<std::size_t>(segmentLength)) {
    // The periodic Hann window: one period of a raised cosine, whose last
    // sample would be the first of the next segment.
    for (int i = 0; i < segmentLength; ++i) {
        const double w =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / static_cast<double>(segmentLength));
        m_window[static_cast<std::size_t>(i)] = w;
        // The window's energy, Σw², is the divisor that ToDensity uses to undo the window's
        // scaling.
        m_windowEnergy += w * w;
    }
    // One forward complex transform of segmentLength points, reused for every pair of segments.
    m_fft = kiss_fft_alloc(segmentLength, 0, nullptr, nullptr);
}

WelchAccumulator::~WelchAccumulator() {
    kiss_fft_free(m_fft);
}

// The segment's mean is removed before windowing. Segments are buffered in twos: the first becomes
// the real part and the second the imaginary part, so one complex transform serves two real
// segments.
void WelchAccumulator::AddSegment(const float* samples, double mean, double* sums) {
    float* out = m_parts[m_filled].data();
    const double* window = m_window.data();
    for (int i = 0; i < m_segmentLength; ++i) {
        out[i] = static_cast<float>((samples[i] - mean) * window[i]);
    }
    if (++m_filled == 2) {
        TransformPair(sums);
    }
}

// With z = x + i·y for two real segments, |X_k|² + |Y_k|² = (|Z_k|² + |Z_{n−k}|²)/2. Each bin k
// therefore gets the combined power of both segments.
void WelchAccumulator::TransformPair(double* sums) {
    if (m_filled == 0) {
        return;
    }
    // An odd segment left over is paired with zeros, so the imaginary half adds no power.
    if (m_filled == 1) {
        std::fill(m_parts[1].begin(), m_parts[1].end(), 0.0f);
    }
    m_filled = 0;
    const int n = m_segmentLength;
    const float* re = m_parts[0].data();
    const float* im = m_parts[1].data();
    float* pair = m_pair.data();
    for (int i = 0; i < n; ++i) {
        pair[2 * i] = re[i];
        pair[2 * i + 1] = im[i];
    }
    kiss_fft(Fft(m_fft), reinterpret_cast<const kiss_fft_cpx*>(m_pair.data()),
             reinterpret_cast<kiss_fft_cpx*>(m_spectrum.data()));
    const kiss_fft_cpx* z = reinterpret_cast<const kiss_fft_cpx*>(m_spectrum.data());
    for (int k = 0; k <= n / 2; ++k) {
        const kiss_fft_cpx& up = z[k];
        // The modulo maps k = 0 onto itself instead of onto index n.
        const kiss_fft_cpx& down = z[(n - k) % n];
        const double power = (double{up.r} * up.r + double{up.i} * up.i) +
                             (double{down.r} * down.r + double{down.i} * down.i);
        sums[k] += 0.5 * power;
    }
}

// Ends by flushing any unpaired segment, so nothing is carried over into a later call that may
// target different sums.
void WelchAccumulator::AddLines(const StridedLines& lines, double* sums) {
    const int n = m_segmentLength;
    const int half = n / 2;
    const int segments = SegmentsPerLine(lines.length, n);
    // Each line has segments + 1 half-segments. For example, 2 segments of 64 cover 3 halves of 32
    // samples.
    m_halfSums.resize(static_cast<std::size_t>(segments) + 1);
    const std::size_t length = static_cast<std::size_t>(lines.length);
    if (lines.sampleStep != 1) {
        // Lines whose samples are apart (columns) are gathered first, all
        // at once and sample by sample, so the reads run along the rows.
        m_line.resize(length * static_cast<std::size_t>(lines.count));
        for (std::size_t i = 0; i < length; ++i) {
            const float* samples =
                lines.samples + static_cast<std::ptrdiff_t>(i) * lines.sampleStep;
            for (int j = 0; j < lines.count; ++j) {
                m_line[static_cast<std::size_t>(j) * length + i] = samples[j * lines.lineStep];
            }
        }
    }
    for (int j = 0; j < lines.count; ++j) {
        const float* line = lines.sampleStep != 1
                                ? m_line.data() + static_cast<std::size_t>(j) * length
                                : lines.samples + j * lines.lineStep;
        // Each half of a segment is the other half of its neighbour: its
        // sum is taken once.
        for (int h = 0; h <= segments; ++h) {
            // The mean of segment s is (half s + half s+1)/n, so each half's sum serves both
            // segments that share it.
            m_halfSums[static_cast<std::size_t>(h)] = SumOf(line + h * half, half);
        }
        for (int s = 0; s < segments; ++s) {
            const double sum = m_halfSums[static_cast<std::size_t>(s)] +
                               m_halfSums[static_cast<std::size_t>(s) + 1];
            AddSegment(line + s * half, sum / n, sums);
        }
    }
    TransformPair(sums);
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
        // Bin 0 and the bin at half the sample rate have no mirror bin; every other bin is doubled
        // to count its negative-frequency twin.
        const double sides = (k == 0 || k == bins - 1) ? 1.0 : 2.0;
        power[static_cast<std::size_t>(k)] =
            sums[k] * scale * sides / static_cast<double>(segments);
    }
}

// Gives each block its own slice of sums so that workers write to separate ranges. Fails on
// memory, on a transform that cannot be set up, on a `work` call that returns false, or on cancel.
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
                // Once any worker fails or the run is cancelled, the other workers stop before
                // taking their next block.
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
    // Adds the blocks in index order, so the total is the same however the threads shared the
    // work.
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
    // The plane is row-major with `width` floats per row. Row lines step 1 sample at a time;
    // column lines step `width` samples.
    const std::ptrdiff_t rowStep = width;
    const int blockLines = SpectrumBlockLines(horizontal);
    const int blocks = (lineCount + blockLines - 1) / blockLines;
    std::vector<double> sums;
    const bool done = SumBlocks(
        segmentLength, segmentLength / 2 + 1, blocks,
        [&](int block, WelchAccumulator& accumulator, double* blockSums) {
            const int first = block * blockLines;
            StridedLines lines;
            lines.length = lineLength;
            lines.count = std::min(blockLines, lineCount - first);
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

// For example, a power of 100 gives 20 dB. A power of zero or less gives −inf.
double PowerToDecibels(double power) {
    if (power <= 0.0) {
        return -std::numeric_limits<double>::infinity();
    }
    return 10.0 * std::log10(power);
}

}  // namespace vellum
