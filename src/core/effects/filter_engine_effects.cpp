// SPDX-License-Identifier: MIT
// FilterEngine's effects: the median, the band swap and coring.
#include <cstddef>
#include <cstdint>

#include "core/effects/band_swap.h"
#include "core/effects/coring.h"
#include "core/effects/median.h"
#include "core/filter/filter_engine.h"

namespace vellum {

bool FilterEngine::MedianFilter(int length, bool horizontal) {
    if (!EnsurePlanes()) {
        return false;
    }
    const int selected = CountChannelsOn();
    // A window needs at least one sample.
    const bool filtering = selected > 0 && length > 0;
    // A horizontal median runs along rows of m_width samples, one line per row; a vertical one
    // swaps the two.
    const int lineLength = horizontal ? m_width : m_height;
    const int lines = horizontal ? m_height : m_width;

    LineBuffers buffers;
    // Example: length 5 gives lines extended by 2 and 10 scratch floats, the 2 x window that
    // MedianRows needs; a failed allocation returns false before any plane changes.
    if (filtering &&
        !buffers.Allocate(lineLength, length / 2, 2 * std::size_t{static_cast<unsigned>(length)})) {
        return false;
    }
    if (filtering) {
        PassOverSelectedPlanes(lines, [&](float* plane, const LinesDone& done) {
            if (horizontal) {
                MedianRows(plane, m_width, 0, lines, length, buffers, &done);
            } else {
                MedianColumns(plane, m_width, m_height, 0, lines, length, buffers, &done);
            }
        });
    }
    // Compose runs even when nothing was filtered, with no channel on or a length of 0.
    Compose(0.0f, 1.0f);
    return true;
}

bool FilterEngine::SwapBands(SwapPair pair) {
    if (!HasPicture()) {
        return false;
    }
    // The bitmap's bytes change, not the planes; even kNone, which changes nothing, still rebuilds
    // the planes.
    SwapBandsRows(m_bitmap->GetRowTable(), m_width, m_height, pair);
    // The picture already holds the result; the planes start again from it.
    return BuildPlanes();
}

bool FilterEngine::Coring(int threshold0, int threshold1, int threshold2) {
    if (!EnsurePlanes()) {
        return false;
    }
    // All three planes are cored whichever channels are selected, each with its own threshold.
    CoreSamples(m_planes[0].get(), m_planes[1].get(), m_planes[2].get(), m_sampleCount, threshold0,
                threshold1, threshold2);
    Compose(0.0f, 1.0f);
    return true;
}

}  // namespace vellum
