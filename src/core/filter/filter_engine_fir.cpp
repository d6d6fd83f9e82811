// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdint>

#include "core/filter/filter_engine.h"
#include "core/filter/fir_pass.h"

namespace vellum {

bool FilterEngine::ApplyFIR(const double* coefficients, int count, bool horizontal,
                            bool eraseUnchecked, float originalWeight, float filteredWeight) {
    if (!EnsurePlanes()) {
        return false;
    }
    const int selected = CountChannelsOn();
    const bool filtering = count > 2 && coefficients != nullptr && selected > 0;
    const int lineLength = horizontal ? m_width : m_height;
    const int lines = horizontal ? m_height : m_width;

    // Take the work buffers before anything changes, so that a pass that
    // cannot run leaves the planes and the picture as they were.
    LineBuffers buffers;
    if (filtering && !buffers.Allocate(lineLength, count / 2)) {
        return false;
    }

    if (eraseUnchecked) {
        for (int p = 0; p < 3; ++p) {
            if (!m_channelOn[p]) {
                std::fill_n(m_planes[p].get(), m_sampleCount, 0.0f);
            }
        }
    }

    if (filtering) {
        PassOverSelectedPlanes(lines, [&](float* plane, const LinesDone& done) {
            if (horizontal) {
                FilterRows(plane, m_width, 0, lines, coefficients, count, buffers, &done);
            } else {
                FilterColumns(plane, m_width, m_height, 0, lines, coefficients, count, buffers,
                              &done);
            }
        });
    }

    Compose(originalWeight, filteredWeight);
    return true;
}

}  // namespace vellum
