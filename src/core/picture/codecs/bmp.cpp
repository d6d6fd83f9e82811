// SPDX-License-Identifier: MIT
// Windows and OS/2 device-independent bitmap files, read by hand.
//
// Accepted: the 12-byte OS/2 core header and the 40, 52, 56, 108 and 124-byte
// Windows headers; 1, 2, 4 and 8 bits with a palette, RLE8 and RLE4, 16 and 32
// bits with or without bit fields, 24 bits; bottom-up and top-down rows.
//
// What lands in the fourth byte: 255, except for 32-bit files, whose fourth
// byte is taken over as stored (the picture never claims alpha). With bit
// fields the colours come through the masks, and the alpha mask is only
// checked for overlaps: the stored fourth byte stays what it is.
//
// bmp_headers.cpp reads the headers, bmp_rows.cpp the uncompressed rows,
// bmp_rle.cpp the RLE data; bmp_writer.cpp writes 24-bit files.
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/common/file_io.h"
#include "core/picture/codecs/bmp_layout.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/signatures.h"

namespace vellum {

bool ReadBmp(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why) {
    if (!IsBmpFile(data, size)) {
        return Fail(why, "not a BMP file");
    }
    BmpLayout layout;
    if (!ParseBmpHeaders({data, size, size}, layout, why)) {
        return false;
    }
    if (layout.compression == kRle8 || layout.compression == kRle4) {
        // The whole stream is checked before the picture is made and filled,
        // so a few bytes that claim a huge picture cost neither memory nor time.
        const std::uint8_t* in = data + layout.pixelOffset;
        const std::size_t inSize = size - layout.pixelOffset;
        if (!DecodeBmpRle(layout, in, inSize, nullptr, why)) {
            return false;
        }
        if (!bitmap.TryCreate(static_cast<int>(layout.width), static_cast<int>(layout.height), 32,
                              false, why)) {
            return false;
        }
        return DecodeBmpRle(layout, in, inSize, bitmap.GetRowTable(), why);
    }
    return DecodeBmpRows(data, size, layout, bitmap, why);
}

bool ReadBmpFile(InputFile& file, FileBytes& start, Bitmap& bitmap, std::string& why) {
    if (!IsBmpFile(start.data(), start.size())) {
        return Fail(why, "not a BMP file");
    }
    const std::size_t fileSize =
        std::max<std::size_t>(start.size(), static_cast<std::size_t>(file.SizeWhenOpened()));
    BmpLayout layout;
    if (!ParseBmpHeaders({start.data(), start.size(), fileSize}, layout, why)) {
        return false;
    }
    if (layout.compression == kRle8 || layout.compression == kRle4) {
        // Compressed rows are checked whole before the picture is made.
        return file.ReadRest(start, kMaxInputFileBytes, why) &&
               ReadBmp(start.data(), start.size(), bitmap, why);
    }
    return StreamBmpRows(file, fileSize, layout, bitmap, why);
}

}  // namespace vellum
