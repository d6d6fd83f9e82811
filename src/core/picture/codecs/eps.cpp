// SPDX-License-Identifier: MIT
// EPS files with a TIFF preview: the preview is read, the PostScript not.
#include <cstdint>
#include <string>

#include "core/common/little_endian.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/signatures.h"

// Only the preview is decoded: the header's offset and length name a slice of the file, and
// ReadTiff is given that slice alone.
bool ReadEpsTiffPreview(const std::uint8_t* data, std::size_t size, Bitmap& bitmap,
                        std::string& why) {
    if (!IsEpsWithTiffFile(data, size)) {
        return Fail(why, "not an EPS file with a TIFF preview");
    }
    const std::uint32_t offset = Le32(data + kEpsTiffOffsetAt);
    const std::uint32_t length = Le32(data + kEpsTiffLengthAt);
    // The offset is checked first, so size - offset cannot wrap. For example, size 1000, offset
    // 900 and length 200 fail because 200 > 100.
    if (offset > size || length > size - offset) {
        return Fail(why, "the TIFF preview (" + std::to_string(length) + " bytes at " +
                             std::to_string(offset) + ") lies outside the file");
    }
    return ReadTiff(data + offset, length, bitmap, why);
}
