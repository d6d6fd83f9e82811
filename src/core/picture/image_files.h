// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/picture/bitmap.h"

// Reads any supported picture file (JPEG, BMP, TIFF, PNG, PCX) into a Bitmap
// at 32 bits a pixel, recognising the type by content. Every failure throws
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

// Writers: each encodes the whole file in memory, then writes it beside the
// target and renames it over the target, so a failure leaves any old file as
// it was. WriteFile throws CTextException on any failure.
class JpegWriter {
  public:
    void WriteFile(const std::string& path, const Bitmap& bitmap);
    std::vector<std::uint8_t> Encode(const Bitmap& bitmap);
};

class TiffWriter {
  public:
    void WriteFile(const std::string& path, const Bitmap& bitmap);
    std::vector<std::uint8_t> Encode(const Bitmap& bitmap);
};

class PngWriter {
  public:
    void WriteFile(const std::string& path, const Bitmap& bitmap);
    std::vector<std::uint8_t> Encode(const Bitmap& bitmap);
};
