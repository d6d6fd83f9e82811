// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the picture reader, which recognises the type by
// content and so reaches every decoder. A picture that loads is read whole
// once, so a row table entry that points outside the block shows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/picture/bitmap.h"
#include "core/picture/image_files.h"
#include "core/picture/picture_limits.h"
#include "core/picture/text_exception.h"

using namespace vellum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bitmap bitmap;
    try {
        PictureReader().ReadMemory(data, size, "fuzz", bitmap);
    } catch (const CTextException& error) {
        if (error.GetText().rfind("Decoder error: ", 0) != 0) {
            std::abort();  // every reading failure names itself as such
        }
        return 0;
    }
    const int width = bitmap.GetWidth();
    const int height = bitmap.GetHeight();
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        bitmap.GetBitsPerPixel() != 32) {
        std::abort();
    }
    unsigned sum = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bitmap.GetRowTable()[y];
        for (int x = 0; x < 4 * width; ++x) {
            sum += row[x];
        }
    }
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}
