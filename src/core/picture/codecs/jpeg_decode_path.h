// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/picture/bitmap.h"

namespace vellum {

// How ReadJpeg shares the work: the library alone, or the library decoding
// and inverse-transforming while a second thread upsamples the chroma and
// converts the colours. Both give the same pixels.
enum class JpegDecodePath {
    kAutomatic,  // in bands for large pictures of the common layouts, with a second processor
    kLibraryOnly,
    kInBands,  // in bands whenever the layout allows, whatever the size
};

bool ReadJpegBy(JpegDecodePath path, const std::uint8_t* data, std::size_t size, Bitmap& bitmap,
                std::string& why);

}  // namespace vellum
