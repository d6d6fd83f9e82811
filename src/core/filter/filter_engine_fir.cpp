// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/filter/filter_engine.h"
#include "core/filter/fir_pass.h"
#include "core/filter/plane_kernels.h"

namespace vellum {

void FilterEngine::KeepNoPlanesAfterNextApply() {
    m_keepNoPlanesAfterApply = true;
}

bool FilterEngine::ApplyFIR(const double* coefficients, int count, bool horizontal,
                            bool eraseUnchecked, float originalWeight, float filteredWeight) {
    // Planes that no one reads again need not be kept, and those of the
    // channels that are off need not be built.
    const bool keepNoPlanes = std::exchange(m_keepNoPlanesAfterApply, false) && !m_planesValid;
    const bool filtering = count > 2 && coefficients != nullptr && CountChannelsOn() > 0;
    if (keepNoPlanes && filtering && horizontal && HasPicture()) {
        return ApplyFIRAlongRowsWithoutPlanes(coefficients, count, eraseUnchecked, originalWeight,
                                              filteredWeight);
    }
    if (keepNoPlanes ? !BuildPlanesOfChannelsOn() : !EnsurePlanes()) {
        return false;
    }
    const int lineLength = horizontal ? m_width : m_height;
    const int lines = horizontal ? m_height : m_width;

    // Take the work buffers before anything changes, so that a pass that
    // cannot run leaves the planes and the picture as they were.
    LineBuffers buffers;
    if (filtering && !buffers.Allocate(lineLength, count / 2)) {
        if (keepNoPlanes) {
            DropPlanes();
        }
        return false;
    }

    if (eraseUnchecked && !keepNoPlanes) {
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

    if (keepNoPlanes) {
        // The planes of the channels that are off are missing: erased, or
        // read from each pixel before it is rewritten.
        ComposeRows(m_bitmap->GetRowTable(), m_width, m_height, m_planes[0].get(),
                    m_planes[1].get(), m_planes[2].get(), m_matrix, originalWeight, filteredWeight,
                    eraseUnchecked ? MissingPlanes::kZeros : MissingPlanes::kReadFromPicture);
        DropPlanes();
    } else {
        Compose(originalWeight, filteredWeight);
    }
    return true;
}

}  // namespace vellum
