// SPDX-License-Identifier: MIT
#include "core/filter/filter_engine.h"
#include "core/filter/plane_kernels.h"

bool FilterEngine::MixPicture(const Bitmap& second, float originalWeight, float filteredWeight) {
    if (second.GetBitsPerPixel() != 32 || second.GetWidth() != m_width ||
        second.GetHeight() != m_height) {
        return false;
    }
    if (!EnsurePlanes()) {
        return false;
    }
    // The second picture's colours go into the planes as they are, whatever
    // the matrix; the caller selects RGB first.
    ReadPlanes(second.GetRowTable(), m_width, m_height, ColorMatrix::kRgb, m_planes[0].get(),
               m_planes[1].get(), m_planes[2].get());
    Compose(originalWeight, filteredWeight);
    return true;
}
