// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// The one memory budget of every picture reader, checked before anything is
// multiplied or allocated: a file that claims more is refused with a reason.
inline constexpr int kMaxPictureSide = 65535;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 28;

// True when a picture of width x height fits the budget; otherwise `why`
// says why not.
bool PictureSizeAllowed(std::int64_t width, std::int64_t height, std::string& why);
