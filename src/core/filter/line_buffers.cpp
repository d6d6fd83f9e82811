// SPDX-License-Identifier: MIT
#include "core/filter/line_buffers.h"

#include <new>

namespace {

// Allocates at least one float, so a count of zero still yields a non-null pointer that Allocate
// can tell apart from a failed allocation; the nothrow form returns null instead of throwing, and
// the floats are left uninitialised.
std::unique_ptr<float[]> NewFloats(std::size_t count) {
    return std::unique_ptr<float[]>(new (std::nothrow) float[count > 0 ? count : 1]);
}

}  // namespace

bool LineBuffers::Allocate(int length, int half, std::size_t scratch) {
    if (length < 0 || half < 0) {
        return false;
    }
    // Edge copies go on both sides, so length 100 with half 3 needs 106 floats.
    const std::size_t extended =
        static_cast<std::size_t>(length) + 2 * static_cast<std::size_t>(half);
    // All three arrays are replaced on every call, even when an earlier one fails.
    m_extended = NewFloats(extended);
    m_output = NewFloats(static_cast<std::size_t>(length));
    m_scratch = NewFloats(scratch);
    return m_extended && m_output && m_scratch;
}

void ExtendLine(const float* samples, std::ptrdiff_t stride, int length, int half,
                float* extended) {
    if (length <= 0) {
        return;
    }
    // With length 1, first and last are the same sample, and both margins repeat it.
    const float first = samples[0];
    const float last = samples[static_cast<std::ptrdiff_t>(length - 1) * stride];
    for (int j = 0; j < half; ++j) {
        extended[j] = first;
    }
    float* middle = extended + half;
    for (int i = 0; i < length; ++i) {
        middle[i] = samples[i * stride];
    }
    float* after = middle + length;
    for (int j = 0; j < half; ++j) {
        after[j] = last;
    }
}

void StoreLine(const float* out, int length, float* samples, std::ptrdiff_t stride) {
    for (int i = 0; i < length; ++i) {
        samples[i * stride] = out[i];
    }
}
