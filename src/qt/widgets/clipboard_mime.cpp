// SPDX-License-Identifier: MIT
#include "qt/widgets/clipboard_mime.h"

#include <QMimeData>

#include "core/common/little_endian.h"
#include "core/picture/codecs/signatures.h"

QByteArray BmpFileFromDib(const std::vector<std::uint8_t>& packedDib) {
    constexpr std::size_t kFileHeader = 14;
    // Refuses fewer than 40 bytes, the smallest header this reads (bit count at offset 14, colours
    // used at offset 32), and bitmaps whose file size would not fit the 32-bit size field.
    if (packedDib.size() < 40 || packedDib.size() > 0xFFFFFFFFu - kFileHeader)
        return {};
    const std::uint32_t headerSize = Le32(packedDib.data());
    const std::uint16_t bits = Le16(packedDib.data() + 14);
    std::uint32_t colours = Le32(packedDib.data() + 32);
    // A colour count of zero means a full palette at 8 bits or fewer, so 8 bits gives 256 entries;
    // above 8 bits no palette is counted.
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    // Where the pixels start: for an 8-bit bitmap with a 40-byte header, 14 + 40 + 4 * 256 = 1078.
    // An offset past the end of the file is refused.
    const std::uint64_t pixelsAt = kFileHeader + std::uint64_t{headerSize} + 4ull * colours;
    if (pixelsAt > kFileHeader + packedDib.size())
        return {};
    QByteArray file;
    file.reserve(static_cast<qsizetype>(kFileHeader + packedDib.size()));
    file.append(kBmpSignature.data(), static_cast<qsizetype>(kBmpSignature.size()));
    AppendLe32(file, static_cast<std::uint32_t>(kFileHeader + packedDib.size()));
    // The two 16-bit reserved fields, both zero.
    AppendLe32(file, 0);
    AppendLe32(file, static_cast<std::uint32_t>(pixelsAt));
    file.append(reinterpret_cast<const char*>(packedDib.data()),
                static_cast<qsizetype>(packedDib.size()));
    return file;
}

QImage ImageFromDib(const std::vector<std::uint8_t>& packedDib) {
    const QByteArray file = BmpFileFromDib(packedDib);
    if (file.isEmpty())
        return {};
    QImage image;
    image.loadFromData(file, "BMP");
    // Windows ignores the fourth byte of a 32-bit pixel; so do we.
    if (!image.isNull() && image.hasAlphaChannel()) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    return image;
}

QMimeData* MimeDataFromDib(const std::vector<std::uint8_t>& packedDib) {
    auto* mime = new QMimeData;
    const QImage image = ImageFromDib(packedDib);
    // The image form is offered only when the bytes decode. The bare bitmap is always set, and the
    // BMP form only when its header could be built.
    if (!image.isNull())
        mime->setImageData(image);
    mime->setData(kDibMimeType, QByteArray(reinterpret_cast<const char*>(packedDib.data()),
                                           static_cast<qsizetype>(packedDib.size())));
    const QByteArray bmp = BmpFileFromDib(packedDib);
    if (!bmp.isEmpty())
        mime->setData(kBmpMimeType, bmp);
    return mime;
}
