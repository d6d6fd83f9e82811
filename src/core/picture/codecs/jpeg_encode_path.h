// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "core/common/large_block.h"
#include "core/picture/bitmap.h"

namespace vellum {

// Who turns the pixels into Y, Cb and Cr before libjpeg compresses them.
// Both give the same bytes; EncodeJpeg takes kChosen.
enum class JpegEncodePath {
    kChosen,          // a worker thread for large pictures, the library for the rest
    kLibraryOnly,     // the library converts the rows itself, on this thread
    kWorkerConverts,  // a worker thread converts while the library compresses
    kCallerConverts,  // the same conversion, every row on this thread
};

bool EncodeJpegVia(JpegEncodePath path, const Bitmap& bitmap, FileBytes& file, std::string& why);

}  // namespace vellum
