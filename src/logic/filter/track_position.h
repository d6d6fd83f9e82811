// SPDX-License-Identifier: MIT
#pragma once

namespace vellum {

// The track bar position that shows a weight: weight x 20 formed in double
// precision and truncated toward zero. Values beyond any track bar's reach,
// infinities and NaN are clamped first (NaN to 0), so the conversion to int
// is always defined; the track bar then limits the position to its range.
int TrackPositionFor(float weight);

}  // namespace vellum
