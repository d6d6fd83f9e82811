// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/lines/progress.h"
#include "core/picture/bitmap.h"

// Byte 3 of every pixel made by MakePicture; the engine must never change it.
inline constexpr std::uint8_t kFixtureAlpha = 0x5a;

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& p) {
    return out << '(' << int{p.r} << ", " << int{p.g} << ", " << int{p.b} << ')';
}

// A 32-bit picture of width x height from pixels given row by row, top row
// first, as red, green, blue.
Bitmap MakePicture(int width, int height, const std::vector<Rgb>& pixels);
Rgb PixelAt(const Bitmap& picture, int x, int y);
std::vector<Rgb> AllPixels(const Bitmap& picture);
// True when byte 3 of every pixel still holds kFixtureAlpha.
bool AlphaUntouched(const Bitmap& picture);

// Records what a pass does with its progress receivers, one string a call:
// "create", "range 0 7", "show", "pos 3", "destroy".
class RecordingProgressFactory : public ProgressFactory {
  public:
    std::unique_ptr<ProgressReceiver> CreateProgress() override;
    std::vector<std::string> events;
};

// The expected record of a pass over `total` lines when no scaling applies.
std::vector<std::string> ExpectedProgress(long long total);
