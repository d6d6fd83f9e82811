// SPDX-License-Identifier: MIT
// Writes uncompressed 8-bit RGB TIFF files through libtiff, one scanline a
// row, with the library's default strip layout.
#include <cstdint>
#include <string>
#include <vector>

#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/tiff/tiff_memory_stream.h"

namespace vellum {

namespace {

bool LibraryFailure(const TiffMemoryFile& file, const char* fallback, std::string& why) {
    // Every reason gets the same prefix. The error the memory file recorded from libtiff is used
    // in place of the fallback when there is one.
    return Fail(why, std::string("encoding the TIFF file failed: ") +
                         (file.HasError() ? file.Reason() : fallback));
}

}  // namespace

// Alpha is dropped. Each blue, green, red, alpha pixel becomes three bytes in red, green, blue
// order, in one scanline buffer reused for every row.
bool EncodeTiff(const Bitmap& bitmap, FileBytes& output, std::string& why) {
    if (bitmap.GetBitsPerPixel() != 32) {
        return Fail(why, "only 32-bit pictures can be written as TIFF");
    }
    // libtiff would write an empty picture, which no reader accepts.
    if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0) {
        return Fail(why, "a picture without pixels cannot be written as TIFF");
    }
    TiffMemoryFile file;
    if (!file.Open()) {
        return LibraryFailure(file, "the TIFF encoder cannot be started", why);
    }
    TIFF* tiff = file.Handle();
    const auto width = static_cast<std::uint32_t>(bitmap.GetWidth());
    const auto height = static_cast<std::uint32_t>(bitmap.GetHeight());
    // The && chain stops at the first field libtiff refuses. All of these must be set before the
    // first TIFFWriteScanline.
    const bool fieldsSet = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) == 1 &&
                           TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height) == 1 &&
                           TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) == 1 &&
                           TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3) == 1 &&
                           TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
                           TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) == 1;
    if (!fieldsSet) {
        return LibraryFailure(file, "the TIFF fields cannot be set", why);
    }

    std::vector<std::uint8_t> rgb(std::size_t{3} * width);
    const std::uint8_t* const* rows = bitmap.GetRowTable();
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* pixel = rows[y];
        for (std::uint32_t x = 0; x < width; ++x, pixel += 4) {
            rgb[3 * x + 0] = pixel[2];
            rgb[3 * x + 1] = pixel[1];
            rgb[3 * x + 2] = pixel[0];
        }
        // Rows are written top to bottom, so y is also the file's row number.
        if (TIFFWriteScanline(tiff, rgb.data(), y, 0) != 1) {
            return LibraryFailure(file, "a row cannot be written", why);
        }
    }
    // Close finishes the file, and Output is copied only after it succeeds.
    if (!file.Close()) {
        return LibraryFailure(file, "the TIFF file cannot be completed", why);
    }
    output.assign(file.Output().begin(), file.Output().end());
    return true;
}

}  // namespace vellum
