// SPDX-License-Identifier: MIT
#include "core/picture/picture_formats.h"

#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/signatures.h"

namespace vellum {

namespace {

// The recognition order: the first row whose test passes decides. A new
// format is one row here and one codec file.
// clang-format off
constexpr PictureFormat kFormats[] = {
//   name    recognises         read                read from disk  refusal                          write       save as
    {"BMP",  IsBmpFile,         ReadBmp,            ReadBmpFile,    nullptr,                         EncodeBmp,  "bmp"},
    {"TGA",  IsTgaFile,         ReadTga,            nullptr,        nullptr,                         nullptr,    nullptr},
    {"TIFF", IsTiffFile,        ReadTiff,           nullptr,        nullptr,                         EncodeTiff, "tif"},
    {"GIF",  IsGifFile,         nullptr,            nullptr,        "paintlib does not support gif.", nullptr,   nullptr},
    {"PICT", IsPictFile,        nullptr,            nullptr,        kUnknownFileType,                nullptr,    nullptr},
    {"JPEG", IsJpegFile,        ReadJpeg,           nullptr,        nullptr,                         EncodeJpeg, "jpg"},
    {"PNG",  IsPngFile,         ReadPng,            ReadPngFile,    nullptr,                         EncodePng,  "png"},
    {"EPS",  IsEpsWithTiffFile, ReadEpsTiffPreview, nullptr,        nullptr,                         nullptr,    nullptr},
    {"PCX",  IsPcxFile,         ReadPcx,            nullptr,        nullptr,                         nullptr,    nullptr},
    {"PGM",  IsPgmFile,         ReadPgm,            nullptr,        nullptr,                         nullptr,    nullptr},
};
// clang-format on

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const PictureFormat> PictureFormats() {
    return kFormats;
}

// Each test receives the same bytes and size. The pointer returned points into the static table
// and is never owned by the caller.
const PictureFormat* RecognisePicture(const std::uint8_t* data, std::size_t size) {
    for (const PictureFormat& format : kFormats) {
        if (format.recognises(data, size)) {
            return &format;
        }
    }
    return nullptr;
}

// The match is exact and case-sensitive: "png" picks the PNG row, "JPG" matches nothing, and "gif"
// matches nothing because rows without a save extension are skipped.
const PictureFormat& SaveFormatFor(const std::string& extension) {
    const PictureFormat* bmp = nullptr;
    for (const PictureFormat& format : kFormats) {
        if (format.saveExtension == nullptr) {
            continue;
        }
        if (extension == format.saveExtension) {
            return format;
        }
        // BMP is found by its encoder, not by its name. The BMP row comes first, so "bmp" returns
        // at that row, and for any other extension this line remembers it.
        if (format.write == EncodeBmp) {
            bmp = &format;
        }
    }
    // In the table shown the loop only ends here after passing the BMP row without a match, so
    // `bmp` is set by then.
    return *bmp;
}

}  // namespace vellum
