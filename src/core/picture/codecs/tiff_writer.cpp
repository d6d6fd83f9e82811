// SPDX-License-Identifier: MIT
// Writes uncompressed 8-bit RGB TIFF files through libtiff, one scanline a
// row, with the library's default strip layout.
#include <cstdint>
#include <vector>

#include "core/common/file_io.h"
#include "core/picture/codecs/tiff_memory_stream.h"
#include "core/picture/image_files.h"
#include "core/picture/text_exception.h"

namespace {

// This never returns. Each failed step below ends Encode with a CTextException coded
// kErrorEncoding, using the recorded libtiff error when there is one.
[[noreturn]] void Fail(const TiffMemoryFile& file, const char* fallback) {
    throw CTextException(kErrorEncoding, std::string("encoding the TIFF file failed: ") +
                                             (file.HasError() ? file.Reason() : fallback));
}

}  // namespace

// Only 32-bit, non-empty pictures are accepted. Each blue, green, red, alpha row becomes red,
// green, blue bytes, and alpha is dropped.
std::vector<std::uint8_t> TiffWriter::Encode(const Bitmap& bitmap) {
    if (bitmap.GetBitsPerPixel() != 32) {
        throw CTextException(kErrorEncoding, "only 32-bit pictures can be written as TIFF");
    }
    // libtiff would write an empty picture, which no reader accepts.
    if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0) {
        throw CTextException(kErrorEncoding, "a picture without pixels cannot be written as TIFF");
    }
    TiffMemoryFile file;
    if (!file.Open()) {
        Fail(file, "the TIFF encoder cannot be started");
    }
    TIFF* tiff = file.Handle();
    const auto width = static_cast<std::uint32_t>(bitmap.GetWidth());
    const auto height = static_cast<std::uint32_t>(bitmap.GetHeight());
    // The chain stops at the first field libtiff refuses. All fields must be set before the first
    // row is written.
    const bool fieldsSet = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) == 1 &&
                           TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height) == 1 &&
                           TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) == 1 &&
                           TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3) == 1 &&
                           TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
                           TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) == 1;
    if (!fieldsSet) {
        Fail(file, "the TIFF fields cannot be set");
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
        // Rows go out in order from 0, one call for each row, reusing the same buffer.
        if (TIFFWriteScanline(tiff, rgb.data(), y, 0) != 1) {
            Fail(file, "a row cannot be written");
        }
    }
    // The bytes are complete only after Close succeeds; Output is taken after that.
    if (!file.Close()) {
        Fail(file, "the TIFF file cannot be completed");
    }
    return std::move(file.Output());
}

void TiffWriter::WriteFile(const std::string& path, const Bitmap& bitmap) {
    // The whole file is encoded before the path is touched, so an encoding failure throws before
    // anything is written.
    const std::vector<std::uint8_t> bytes = Encode(bitmap);
    std::string why;
    if (!WriteFileReplacing(path, bytes, why)) {
        // A write failure is rethrown as kErrorFileAccess with WriteFileReplacing's reason.
        throw CTextException(kErrorFileAccess, why);
    }
}
