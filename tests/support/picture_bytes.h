// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/large_block.h"
#include "core/common/little_endian.h"

namespace vellum {

// Little helpers that build picture files byte by byte in the tests; the
// little-endian numbers come from the core's own helpers.
using Bytes = FileBytes;

inline void Append(Bytes& out, std::initializer_list<int> bytes) {
    for (int b : bytes) {
        out.push_back(static_cast<std::uint8_t>(b));
    }
}

inline void Append(Bytes& out, const Bytes& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The marks a picture file starts with, from the core's signatures.h.
inline Bytes FromSignature(std::string_view signature) {
    return Bytes(signature.begin(), signature.end());
}

// One pixel as the Bitmap holds it.
struct Bgra {
    int x, y;
    std::uint8_t b, g, r, a;
};

// A BMP file assembled field by field, so each case changes one thing: file
// header, info header of any size (the OS/2 core header at 12), bit masks,
// palette and pixel bytes as given.
struct BmpFile {
    std::uint32_t headerSize = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    // Inside an info header of 52 bytes or more, else right after it.
    std::vector<std::uint32_t> masks;
    // Colours 0x00RRGGBB, stored blue, green, red and a zero byte (no zero
    // byte after the OS/2 core header).
    std::vector<std::uint32_t> palette;
    Bytes pixels;
    std::optional<std::uint32_t> pixelOffset;  // right after the palette when not given

    Bytes Build() const;
};

// A PCX file: the 128-byte header, the data as given (already run-length
// coded) and, when asked, the 256-colour palette at the end.
struct PcxFile {
    int encoding = 1;
    int bits = 8;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int planes = 1;
    int bytesPerLine = 2;
    Bytes data;
    // The header's 16-colour palette is always there: entry i is red 10i,
    // green 10i + 1, blue 10i + 2.
    // The palette at the end: entry i is red i, green 255 - i, blue i / 2;
    // a short one holds only its first `endPaletteBytes` bytes.
    bool endPalette = false;
    int endPaletteMarker = 0x0C;
    std::size_t endPaletteBytes = 768;

    Bytes Build() const;
};

// Run-length codes a line stream the way PCX writers do: runs of up to 63
// equal bytes, and bytes of 0xC0 or more always as a run.
Bytes PcxRunLength(const Bytes& raw);

// A TGA file: the 18-byte header, the image ID, the colour map and the
// pixel bytes as given.
struct TgaFile {
    std::string id;
    int mapType = 0;
    int type = 2;
    int mapFirst = 0, mapLength = 0, mapBits = 0;
    int width = 2, height = 2;
    int bits = 24;
    int descriptor = 0;
    Bytes map;
    Bytes pixels;

    Bytes Build() const;
};

}  // namespace vellum
