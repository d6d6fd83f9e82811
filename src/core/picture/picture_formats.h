// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/common/file_io.h"
#include "core/picture/bitmap.h"

namespace vellum {

// Reads a whole file from memory into `bitmap` at 32 bits a pixel; false
// with the reason in words when the file cannot be read.
using PictureDecoder = bool (*)(const std::uint8_t* data, std::size_t size, Bitmap& bitmap,
                                std::string& why);
// Reads a file from disk whose first bytes, up to kPictureStartBytes, are
// in `start`, the file standing just after them; for formats that decode a
// large file piece by piece. May read the rest of the file into `start`.
using PictureFileDecoder = bool (*)(InputFile& file, FileBytes& start, Bitmap& bitmap,
                                    std::string& why);
// Encodes `bitmap` as a whole file in memory; false with the reason.
using PictureEncoder = bool (*)(const Bitmap& bitmap, FileBytes& file, std::string& why);

// One picture format: how the reader recognises it by content, what reads
// it (or, for a type recognised but not read, the reason it is refused),
// what writes it and the extension that picks it in Save Picture.
struct PictureFormat {
    const char* name;  // "JPEG", as in "Picture saved as JPEG"
    bool (*recognises)(const std::uint8_t* data, std::size_t size);
    PictureDecoder read;          // null: refused with `refusal`
    PictureFileDecoder readFile;  // null: the file is read whole, then `read`
    const char* refusal;          // with no reader only
    PictureEncoder write;         // null: the program does not write it
    const char* saveExtension;    // lower case, no dot; with a writer only
};

// The reason given for a file no format reads.
inline constexpr char kUnknownFileType[] = "Unknown file type.";

// How much of a file recognition looks at: no test looks further.
inline constexpr std::size_t kPictureStartBytes = std::size_t{64} << 10;

// Every format, in the order the reader tries them: the first format that
// recognises a file decides.
std::span<const PictureFormat> PictureFormats();

// The format that recognises these bytes, or null.
const PictureFormat* RecognisePicture(const std::uint8_t* data, std::size_t size);

// The format Save Picture writes for a lower-case extension: the one it is
// the save extension of, and BMP for any other.
const PictureFormat& SaveFormatFor(const std::string& extension);

}  // namespace vellum
