// SPDX-License-Identifier: MIT
#include "core/filter/filter_engine.h"

#include "core/filter/plane_kernels.h"
#include "core/lines/line_progress.h"

namespace vellum {

FilterEngine::FilterEngine() = default;
FilterEngine::~FilterEngine() = default;

void FilterEngine::Attach(Bitmap& bitmap) {
    m_bitmap = &bitmap;
    m_width = bitmap.GetWidth();
    m_height = bitmap.GetHeight();
    // The product is taken in std::size_t so that large pictures do not overflow int: 50000 x
    // 50000 gives 2,500,000,000 samples, more than int holds.
    m_sampleCount = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    // Planes are only marked not valid here, not freed; the next operation that needs them reads
    // this bitmap again.
    m_planesValid = false;
}

void FilterEngine::SetProgressFactory(ProgressFactory* factory) {
    m_progressFactory = factory;
}

// The size recorded at Attach must still match, so a bitmap resized since then makes every plane
// operation fail until Attach is called again.
bool FilterEngine::HasPicture() const {
    return m_bitmap != nullptr && m_bitmap->GetBitsPerPixel() == 32 &&
           m_bitmap->GetWidth() == m_width && m_bitmap->GetHeight() == m_height;
}

bool FilterEngine::EnsurePlanes() {
    return HasPicture() && (m_planesValid || BuildPlanes());
}

void FilterEngine::DropPlanes() {
    m_planesValid = false;
    for (auto& plane : m_planes) {
        plane.reset();
    }
}

bool FilterEngine::BuildPlanes() {
    const bool all[3] = {true, true, true};
    // Only a full build of all three planes makes them valid.
    m_planesValid = ReadWantedPlanes(all);
    return m_planesValid;
}

bool FilterEngine::BuildPlanesOfChannelsOn() {
    // Leaves m_planesValid false, so GetPlane keeps returning null even though the planes of the
    // channels that are on exist.
    return ReadWantedPlanes(m_channelOn);
}

bool FilterEngine::ReadWantedPlanes(const bool wanted[3]) {
    // Dropping first means a failed allocation never leaves a mix of old and new planes.
    DropPlanes();
    if (!HasPicture()) {
        return false;
    }
    for (int p = 0; p < 3; ++p) {
        if (wanted[p]) {
            // One spare sample so that an empty picture still has planes.
            m_planes[p] = MakeLargeArray<float>(m_sampleCount + 1);
            if (!m_planes[p]) {
                DropPlanes();
                return false;
            }
        }
    }
    ReadPlanes(m_bitmap->GetRowTable(), m_width, m_height, m_matrix, m_planes[0].get(),
               m_planes[1].get(), m_planes[2].get());
    return true;
}

void FilterEngine::SelectRGB(int red, int green, int blue) {
    m_channelOn[0] = red != 0;
    m_channelOn[1] = green != 0;
    m_channelOn[2] = blue != 0;
    // Valid planes are converted in place before the matrix changes; without them only the matrix
    // changes, and the next build reads the picture straight into RGB.
    if (m_matrix == ColorMatrix::kYuv && m_planesValid) {
        ToRGB();
    }
    m_matrix = ColorMatrix::kRgb;
}

void FilterEngine::SelectYUV(int y, int u, int v) {
    m_channelOn[0] = y != 0;
    m_channelOn[1] = u != 0;
    m_channelOn[2] = v != 0;
    if (m_matrix == ColorMatrix::kRgb && m_planesValid) {
        ToYUV();
    }
    m_matrix = ColorMatrix::kYuv;
}

void FilterEngine::ToYUV() {
    // The early return keeps a second call from converting samples that are already YUV.
    if (m_matrix == ColorMatrix::kYuv) {
        return;
    }
    m_matrix = ColorMatrix::kYuv;
    if (m_planesValid) {
        RgbToYuv(m_planes[0].get(), m_planes[1].get(), m_planes[2].get(), m_sampleCount);
    }
}

void FilterEngine::ToRGB() {
    if (m_matrix == ColorMatrix::kRgb) {
        return;
    }
    m_matrix = ColorMatrix::kRgb;
    if (m_planesValid) {
        YuvToRgb(m_planes[0].get(), m_planes[1].get(), m_planes[2].get(), m_sampleCount);
    }
}

void FilterEngine::Compose(float originalWeight, float filteredWeight) {
    if (!m_planesValid || !HasPicture()) {
        return;
    }
    ComposeRows(m_bitmap->GetRowTable(), m_width, m_height, m_planes[0].get(), m_planes[1].get(),
                m_planes[2].get(), m_matrix, originalWeight, filteredWeight);
}

int FilterEngine::CountChannelsOn() const {
    // Each switch counts as 0 or 1: red and blue on gives 2.
    return int{m_channelOn[0]} + int{m_channelOn[1]} + int{m_channelOn[2]};
}

int FilterEngine::GetWidth() const {
    return m_width;
}

int FilterEngine::GetHeight() const {
    return m_height;
}

const float* FilterEngine::GetPlane(int plane) const {
    return m_planesValid && plane >= 0 && plane < 3 ? m_planes[plane].get() : nullptr;
}

float* FilterEngine::GetPlane(int plane) {
    return m_planesValid && plane >= 0 && plane < 3 ? m_planes[plane].get() : nullptr;
}

void FilterEngine::PassOverSelectedPlanes(
    int lines, const std::function<void(float* plane, const LinesDone& done)>& pass) {
    // The total counts every line of every selected plane: two channels on and 1080 lines give
    // 2160.
    LineProgress progress(m_progressFactory, std::int64_t{CountChannelsOn()} * lines);
    // Planes run one after another; within each plane, RunInAnyOrder hands its lines out in any
    // order.
    for (int p = 0; p < 3; ++p) {
        if (m_channelOn[p]) {
            float* plane = m_planes[p].get();
            progress.RunInAnyOrder(lines, [&](const LinesDone& done) { pass(plane, done); });
        }
    }
}

}  // namespace vellum
