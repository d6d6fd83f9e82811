// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/file_io.h"
#include "core/picture/bitmap.h"

namespace vellum {

// The codecs, each of the PictureDecoder or PictureEncoder shape of
// picture_formats.h, and all failing the same way: false, with a reason
// that says what is wrong. Only PictureReader and EncodePicture
// (picture_files.h) turn that reason into a CTextException. JPEG, PNG and
// TIFF live in folders of their own, each with one private header; the
// codecs written here sit beside this file.
//
// A decoder reads a whole file from memory into a Bitmap at 32 bits a pixel
// (blue, green, red, alpha; row table entry 0 the top row). No decoder reads
// past the end of its bytes, allocates before checking the size against the
// picture budget (picture_limits.h), or lets a library's error escape by
// longjmp past a C++ frame.
bool ReadBmp(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why);
bool ReadPcx(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why);
bool ReadJpeg(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why);
bool ReadPng(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why);
bool ReadTiff(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why);
// A BMP file from disk, `start` holding its first bytes: the rows of an
// uncompressed picture are read and decoded a band at a time, so the file
// is never held whole; a compressed one is read whole into `start`.
bool ReadBmpFile(InputFile& file, FileBytes& start, Bitmap& bitmap, std::string& why);
// A PNG file from disk, `start` holding its first bytes: read whole into
// `start`, whose bytes the reader may then move about.
bool ReadPngFile(InputFile& file, FileBytes& start, Bitmap& bitmap, std::string& why);
// Further types the recognition table names.
bool ReadTga(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why);
bool ReadPgm(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why);
// The TIFF preview inside an EPS file.
bool ReadEpsTiffPreview(const std::uint8_t* data, std::size_t size, Bitmap& bitmap,
                        std::string& why);

// Encoders: the whole file in memory. Each takes 32-bit pictures only.
bool EncodeJpeg(const Bitmap& bitmap, FileBytes& file, std::string& why);
bool EncodePng(const Bitmap& bitmap, FileBytes& file, std::string& why);
bool EncodeTiff(const Bitmap& bitmap, FileBytes& file, std::string& why);
// A 24-bit BMP file; takes the 8-bit placeholder too.
bool EncodeBmp(const Bitmap& bitmap, FileBytes& file, std::string& why);

// The one way a codec gives up: `why` takes the reason, the result is false.
inline bool Fail(std::string& why, std::string reason) {
    why = std::move(reason);
    return false;
}

}  // namespace vellum
