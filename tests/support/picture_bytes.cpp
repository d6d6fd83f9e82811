// SPDX-License-Identifier: MIT
#include "support/picture_bytes.h"

#include <algorithm>

#include "core/picture/codecs/signatures.h"

namespace {

// An info header of this size takes the OS/2 core layout, with 16-bit width and height and no
// compression or colour fields.
constexpr std::uint32_t kOs2CoreHeaderSize = 12;

void AppendMasks(Bytes& out, const std::vector<std::uint32_t>& masks) {
    for (std::uint32_t mask : masks) {
        AppendLe32(out, mask);
    }
}

}  // namespace

Bytes BmpFile::Build() const {
    Bytes info;
    AppendLe32(info, headerSize);
    // Width and height are cut to 16 bits here, so a negative height keeps only its low 16 bits.
    if (headerSize == kOs2CoreHeaderSize) {
        AppendLe16(info, static_cast<std::uint16_t>(width));
        AppendLe16(info, static_cast<std::uint16_t>(height));
        AppendLe16(info, planes);
        AppendLe16(info, bits);
    } else {
        AppendLe32(info, static_cast<std::uint32_t>(width));
        AppendLe32(info, static_cast<std::uint32_t>(height));
        AppendLe16(info, planes);
        AppendLe16(info, bits);
        AppendLe32(info, compression);
        AppendLe32(info, 0);  // image size
        // The horizontal and vertical resolution fields both get 2835.
        AppendLe32(info, 2835);
        AppendLe32(info, 2835);
        AppendLe32(info, colorsUsed);
        AppendLe32(info, 0);
        // A header too large to be real is written at 40 bytes.
        const bool plausible = headerSize < 0x10000;
        // Traces: size 56 with three masks writes 40 + 12 = 52 bytes and pads to 56; size 40
        // writes 40 bytes and puts the masks after; size 0x10000 or more keeps 40 bytes plus masks
        // while the field still claims the large size.
        const bool masksInside = plausible && headerSize >= 52;
        if (masksInside) {
            AppendMasks(info, masks);
        }
        // Padding only grows the header; a size below 40, or below 40 plus the masks, leaves it
        // longer than its size field says.
        if (plausible && info.size() < headerSize) {
            info.resize(headerSize, 0);
        }
        if (!masksInside) {
            AppendMasks(info, masks);
        }
    }
    for (std::uint32_t colour : palette) {
        // The colour is written low byte first: blue, green, then red.
        Append(info, {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                      static_cast<int>((colour >> 16) & 0xFF)});
        if (headerSize != kOs2CoreHeaderSize) {
            info.push_back(0);
        }
    }
    Bytes file = FromSignature(kBmpSignature);
    // The 14 bytes of file header come before the info block: the signature plus three 32-bit
    // fields.
    const std::size_t offset = 14 + info.size();
    // The size field always counts the pixels from the computed offset, even when pixelOffset
    // overrides the offset field.
    AppendLe32(file, static_cast<std::uint32_t>(offset + pixels.size()));
    AppendLe32(file, 0);
    // An explicit pixelOffset changes only this field; the pixel bytes still sit right after the
    // palette.
    AppendLe32(file, pixelOffset.value_or(static_cast<std::uint32_t>(offset)));
    Append(file, info);
    Append(file, pixels);
    return file;
}

Bytes PcxFile::Build() const {
    Bytes file = {kPcxMaker, 5, static_cast<std::uint8_t>(encoding),
                  static_cast<std::uint8_t>(bits)};
    for (int value : {xMin, yMin, xMax, yMax, 72, 72}) {  // the window, then the resolution
        AppendLe16(file, static_cast<std::uint16_t>(value));
    }
    for (int i = 0; i < 16; ++i) {
        Append(file, {10 * i, 10 * i + 1, 10 * i + 2});
    }
    file.push_back(0);
    file.push_back(static_cast<std::uint8_t>(planes));
    AppendLe16(file, static_cast<std::uint16_t>(bytesPerLine));
    AppendLe16(file, 1);
    // The fields written so far fill 70 bytes; the rest of the 128-byte header is zeros.
    file.resize(128, 0);
    Append(file, data);
    if (endPalette) {
        // Only the low 8 bits of endPaletteMarker are written.
        file.push_back(static_cast<std::uint8_t>(endPaletteMarker));
        Bytes colours;
        for (int i = 0; i < 256; ++i) {
            Append(colours, {i, 255 - i, i / 2});
        }
        // Values of endPaletteBytes above 768 still give the full 768 bytes.
        colours.resize(std::min(colours.size(), endPaletteBytes));
        Append(file, colours);
    }
    return file;
}

Bytes PcxRunLength(const Bytes& raw) {
    Bytes out;
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t n = 1;
        // Runs stop at 63 because the count shares a byte with the 0xC0 flag.
        while (i + n < raw.size() && raw[i + n] == raw[i] && n < 63) {
            ++n;
        }
        // Example: {5, 5, 5, 0xC1, 7} becomes C3 05, then C1 C1 for the lone 0xC1, then 07; empty
        // input gives empty output.
        if (n > 1 || raw[i] >= 0xC0) {
            Append(out, {static_cast<int>(0xC0 | n), raw[i]});
        } else {
            out.push_back(raw[i]);
        }
        i += n;
    }
    return out;
}

Bytes TgaFile::Build() const {
    // The first byte holds the ID length, cut to 8 bits, while the whole id is still copied below.
    Bytes file = {static_cast<std::uint8_t>(id.size()), static_cast<std::uint8_t>(mapType),
                  static_cast<std::uint8_t>(type)};
    AppendLe16(file, static_cast<std::uint16_t>(mapFirst));
    AppendLe16(file, static_cast<std::uint16_t>(mapLength));
    file.push_back(static_cast<std::uint8_t>(mapBits));
    AppendLe32(file, 0);  // origin
    AppendLe16(file, static_cast<std::uint16_t>(width));
    AppendLe16(file, static_cast<std::uint16_t>(height));
    // These two bytes end the 18-byte header; the ID, colour map and pixels follow in that order.
    Append(file, {bits, descriptor});
    file.insert(file.end(), id.begin(), id.end());
    Append(file, map);
    Append(file, pixels);
    return file;
}
