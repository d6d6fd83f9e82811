// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/picture/bitmap.h"
#include "core/picture/picture_formats.h"

namespace vellum {

// Reads any picture file the format table (picture_formats.h) reads into a
// Bitmap at 32 bits a pixel, recognising the type by content. Every failure throws
// CTextException whose text is "Decoder error: " + reason + "\n". The bitmap
// may be partly re-created by then: a caller that must keep its picture reads
// into a separate Bitmap. One reader is made for each read.
class PictureReader {
  public:
    void ReadFile(const std::string& path, Bitmap& bitmap);
    // The same from bytes in memory; `name` stands for the file's name in the
    // name test that comes before the content tests.
    void ReadMemory(const std::uint8_t* data, std::size_t size, const std::string& name,
                    Bitmap& bitmap);
};

// Runs an encoder of the format table; throws CTextException (an encoding
// error with the encoder's reason) when it fails.
FileBytes EncodePicture(PictureEncoder encode, const Bitmap& bitmap);

// The one way a picture reaches a file: encoded whole in memory, then
// written with the safe save of file_io.h, so a failure leaves any old file
// as it was. Throws CTextException: an encoding error, or a file error whose
// text is `fileFailure` when given, else the save's own reason, which is
// always its reason.
void WritePictureFile(const std::string& path, PictureEncoder encode, const Bitmap& bitmap,
                      const char* fileFailure = nullptr);

}  // namespace vellum
