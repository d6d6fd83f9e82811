// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <vector>

class QMimeData;

namespace vellum {

// The clipboard copy of a picture: as an image that other programs paste,
// and as the packed device-independent bitmap itself, both bare and as the
// bytes of a BMP file.
inline constexpr const char* kDibMimeType =
    "application/x-qt-windows-mime;value=\"DeviceIndependentBitmap\"";
inline constexpr const char* kBmpMimeType = "image/bmp";

// A BMP file holding the packed bitmap: the 14-byte file header in front.
QByteArray BmpFileFromDib(const std::vector<std::uint8_t>& packedDib);
// The picture of a packed bitmap; a null image when the bytes are not one.
QImage ImageFromDib(const std::vector<std::uint8_t>& packedDib);
// New mime data with all three forms; the caller owns it.
QMimeData* MimeDataFromDib(const std::vector<std::uint8_t>& packedDib);

}  // namespace vellum
