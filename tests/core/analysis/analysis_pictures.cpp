// SPDX-License-Identifier: MIT
#include "analysis_pictures.h"

namespace vellum {

Bitmap MakePicture(int width, int height, const std::function<int(int x, int y, int c)>& value) {
    Bitmap picture;
    picture.Create(width, height, 32, false);
    for (int y = 0; y < height; ++y) {
        // Pixels are stored as blue, green, red, alpha bytes, so channel 0 (red) goes to byte 2;
        // values are cast to a byte, so anything outside 0..255 wraps.
        std::uint8_t* row = picture.GetRowTable()[y];
        for (int x = 0; x < width; ++x) {
            row[4 * x + 2] = static_cast<std::uint8_t>(value(x, y, 0));
            row[4 * x + 1] = static_cast<std::uint8_t>(value(x, y, 1));
            row[4 * x + 0] = static_cast<std::uint8_t>(value(x, y, 2));
            row[4 * x + 3] = 255;
        }
    }
    return picture;
}

// Seed, coordinates and channel are mixed by unsigned 32-bit multiplies and xors, then shift-xor
// and multiply rounds spread the bits; only the low byte is kept.
int NoiseByte(std::uint32_t seed, int x, int y, int c) {
    std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE35u ^ static_cast<std::uint32_t>(c);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<int>(h & 0xFF);
}

}  // namespace vellum
