// SPDX-License-Identifier: MIT
#include "core/lines/line_buffers.h"

#include <cstring>
#include <new>

namespace {

// The trailing () zero-fills the array; nothrow gives null instead of an exception; a count of 0
// still gets one float, so Allocate's non-null test passes for an empty scratch.
std::unique_ptr<float[]> NewFloats(std::size_t count) {
    // Zeroed, so that the spare samples past a line are never garbage.
    return std::unique_ptr<float[]>(new (std::nothrow) float[count > 0 ? count : 1]());
}

}  // namespace

LineBuffers::LineBuffers() = default;
LineBuffers::~LineBuffers() = default;

// Negative sizes are refused before any member changes. For length 1000 and half 3 the extended
// line gets 1000 + 6 + 128 = 1134 floats and the output 1128; the lazily made wide bands, widened
// line and parts are dropped so their next use sizes them for the new dimensions.
bool LineBuffers::Allocate(int length, int half, std::size_t scratch) {
    if (length < 0 || half < 0) {
        return false;
    }
    m_length = length;
    m_half = half;
    m_scratchCount = scratch;
    const std::size_t extended =
        static_cast<std::size_t>(length) + 2 * static_cast<std::size_t>(half) + kLinePadding;
    m_extended = NewFloats(extended);
    m_output = NewFloats(static_cast<std::size_t>(length) + kLinePadding);
    m_scratch = NewFloats(scratch);
    m_wideBand.reset();
    m_wideBandFailed = false;
    m_widened.reset();
    m_widenedFailed = false;
    m_parts.clear();
    return m_extended && m_output && m_scratch;
}

std::size_t LineBuffers::WideBandSize() const {
    // A band holds one tile of at most kTileRows rows plus half rows on each side, 32 doubles a
    // row: length 100 and half 2 give (100 + 4) x 32 = 3328 doubles.
    const std::size_t tile = m_length < kTileRows ? m_length : kTileRows;
    return (tile + 2 * static_cast<std::size_t>(m_half)) * kWideBandColumns;
}

double* LineBuffers::WideBands() {
    // Made on the first call; a failure is remembered so later calls return null at once instead
    // of trying again.
    if (!m_wideBand && !m_wideBandFailed) {
        m_wideBand.reset(new (std::nothrow) double[kWideBands * WideBandSize()]());
        m_wideBandFailed = !m_wideBand;
    }
    return m_wideBand.get();
}

double* LineBuffers::Widened() {
    if (!m_widened && !m_widenedFailed) {
        // Same sample count as the extended float line, so the two can be indexed alike.
        const std::size_t count = static_cast<std::size_t>(m_length) +
                                  2 * static_cast<std::size_t>(m_half) + kLinePadding;
        m_widened.reset(new (std::nothrow) double[count]());
        m_widenedFailed = !m_widened;
    }
    return m_widened.get();
}

// ready starts at 1 for this object; existing parts are reused and the first failed allocation
// stops the loop. For parts 4 with the third new part failing: parts 1 and 2 are made, and 3 is
// returned.
int LineBuffers::PrepareParts(int parts) {
    int ready = 1;
    while (ready < parts) {
        if (static_cast<int>(m_parts.size()) < ready) {
            auto part = std::make_unique<LineBuffers>();
            if (!part->Allocate(m_length, m_half, m_scratchCount)) {
                break;
            }
            m_parts.push_back(std::move(part));
        }
        ++ready;
    }
    return ready;
}

void ExtendLine(const float* samples, std::ptrdiff_t stride, int length, int half,
                float* extended) {
    // A line of no samples has no first or last sample to repeat, so nothing is written.
    if (length <= 0) {
        return;
    }
    const float first = samples[0];
    const float last = samples[static_cast<std::ptrdiff_t>(length - 1) * stride];
    // Samples 5, 6, 7 with half 2 give 5 5 5 6 7 7 7.
    for (int j = 0; j < half; ++j) {
        extended[j] = first;
    }
    float* middle = extended + half;
    if (stride == 1) {
        std::memcpy(middle, samples, sizeof(float) * static_cast<std::size_t>(length));
    } else {
        for (int i = 0; i < length; ++i) {
            middle[i] = samples[i * stride];
        }
    }
    float* after = middle + length;
    for (int j = 0; j < half; ++j) {
        after[j] = last;
    }
}

void StoreLine(const float* out, int length, float* samples, std::ptrdiff_t stride) {
    // Contiguous lines go in one block copy; a negative length copies nothing.
    if (stride == 1) {
        std::memcpy(samples, out,
                    sizeof(float) * static_cast<std::size_t>(length > 0 ? length : 0));
        return;
    }
    for (int i = 0; i < length; ++i) {
        samples[i * stride] = out[i];
    }
}

void ExtendBands(const float* plane, int width, int height, int firstColumn, const int* columns,
                 int bandCount, int firstRow, int rowCount, double* bands, std::size_t bandSize) {
    if (height <= 0) {
        return;
    }
    constexpr int kRow = LineBuffers::kWideBandColumns;
    for (int j = 0; j < rowCount; ++j) {
        int y = firstRow + j;
        // Rows above or below the plane read its edge row: with firstRow -2, rows 0 and 0 come
        // first.
        y = y < 0 ? 0 : (y >= height ? height - 1 : y);
        const float* source = plane + static_cast<std::ptrdiff_t>(y) * width + firstColumn;
        // source advances by columns[b] after each band, so the bands hold adjacent column ranges
        // starting at firstColumn.
        for (int b = 0; b < bandCount; ++b) {
            double* target = bands + b * bandSize + static_cast<std::size_t>(j) * kRow;
            for (int x = 0; x < columns[b]; ++x) {
                target[x] = source[x];
            }
            // A band narrower than kWideBandColumns gets zeros in its spare columns, so the
            // kernels never read stale values.
            for (int x = columns[b]; x < kRow; ++x) {
                target[x] = 0;
            }
            source += columns[b];
        }
    }
}
