// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace vellum {

// The one memory budget of every picture reader, checked before anything is
// multiplied or allocated: a file that claims more is refused with a reason.
inline constexpr int kMaxPictureSide = 65535;
#ifdef VELLUM_FUZZING
// The fuzz targets take the same checks with a smaller budget, so that a few
// bytes declaring a huge sparse picture cost milliseconds, not seconds.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 22;
#else
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 28;
#endif

// True when a picture of width x height fits the budget; otherwise `why`
// says why not.
bool PictureSizeAllowed(std::int64_t width, std::int64_t height, std::string& why);

}  // namespace vellum
