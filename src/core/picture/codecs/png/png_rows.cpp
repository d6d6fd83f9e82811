// SPDX-License-Identifier: MIT
// Written without branches in the inner loops, so the compiler turns them
// into vector code (this file is built with -O3).
#include "core/picture/codecs/png/png_private.h"

#include <cstdlib>
#include <cstring>

namespace vellum {

namespace {

// Bytes per pixel for filtering. FilterPngRow takes only 8-bit RGBA rows, so the left neighbour of
// byte i is byte i - 4.
constexpr std::size_t kPixel = 4;

// The magnitude of a byte taken as signed.
inline unsigned Magnitude(std::uint8_t v) {
    // Bytes 0 to 127 count as themselves and 128 to 255 as 256 - v. So 255 (that is, -1) gives 1,
    // and 128 (-128) gives 128, the largest magnitude.
    return v < 128 ? v : 256u - v;
}

// Predicts a byte from its left neighbour a, the byte above b and the upper-left byte c. It
// returns whichever is nearest to a + b - c, with ties going to a, then b, then c. Example: a=10,
// b=20, c=15 gives pa=5, pb=5, pc=0, so the result is c=15.
inline std::uint8_t Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int ab = pa <= pb ? a : b;
    const int pab = pa <= pb ? pa : pb;
    return static_cast<std::uint8_t>(pab <= pc ? ab : c);
}

// Each byte adds at most 128 to the unsigned total.
unsigned SumOf(const std::uint8_t* bytes, std::size_t count) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += Magnitude(bytes[i]);
    }
    return sum;
}

// The first pixel has no left neighbour, which counts as zero, so its bytes pass unchanged. The `i
// < bytes` test keeps rows narrower than one pixel inside the buffers.
void SubRow(const std::uint8_t* row, std::size_t bytes, std::uint8_t* out) {
    for (std::size_t i = 0; i < kPixel && i < bytes; ++i) {
        out[i] = row[i];
    }
    for (std::size_t i = kPixel; i < bytes; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - row[i - kPixel]);
    }
}

void UpRow(const std::uint8_t* row, const std::uint8_t* up, std::size_t bytes, std::uint8_t* out) {
    for (std::size_t i = 0; i < bytes; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - up[i]);
    }
}

void AverageRow(const std::uint8_t* row, const std::uint8_t* up, std::size_t bytes,
                std::uint8_t* out) {
    for (std::size_t i = 0; i < kPixel && i < bytes; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - (up[i] >> 1));
    }
    // The sum is taken in int, so it does not wrap at 8 bits. Left 200 and up 100 give 150, not
    // (300 - 256) / 2 = 22.
    for (std::size_t i = kPixel; i < bytes; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - ((row[i - kPixel] + up[i]) >> 1));
    }
}

void PaethRow(const std::uint8_t* row, const std::uint8_t* up, std::size_t bytes,
              std::uint8_t* out) {
    // With left and upper-left both zero, Paeth(0, up, 0) always yields up, so the first pixel is
    // filtered as Up.
    for (std::size_t i = 0; i < kPixel && i < bytes; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - up[i]);
    }
    for (std::size_t i = kPixel; i < bytes; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - Paeth(row[i - kPixel], up[i], up[i - kPixel]));
    }
}

}  // namespace

void FilterPngRow(const std::uint8_t* row, const std::uint8_t* previous, std::size_t bytes,
                  std::uint8_t* out, std::uint8_t* scratch) {
    // Slot 0 stays empty because filter type 0 sends the row unchanged. Slots 1 to 4 index
    // `scratch` by filter type, so `scratch` must hold four rows.
    std::uint8_t* candidates[5] = {nullptr, scratch, scratch + bytes, scratch + 2 * bytes,
                                   scratch + 3 * bytes};
    SubRow(row, bytes, candidates[1]);
    UpRow(row, previous, bytes, candidates[2]);
    AverageRow(row, previous, bytes, candidates[3]);
    PaethRow(row, previous, bytes, candidates[4]);
    // The unfiltered row is the starting best. Only a strictly smaller sum replaces it, so on a
    // tie the lower type wins.
    unsigned best = SumOf(row, bytes);
    int chosen = 0;
    for (int type = 1; type <= 4; ++type) {
        const unsigned sum = SumOf(candidates[type], bytes);
        if (sum < best) {
            best = sum;
            chosen = type;
        }
    }
    out[0] = static_cast<std::uint8_t>(chosen);
    // `out` needs bytes + 1 bytes: the type byte, then the chosen row.
    std::memcpy(out + 1, chosen == 0 ? row : candidates[chosen], bytes);
}

namespace {

// The step is a template argument, so every loop runs over a constant distance. Each filter is
// undone forward and in place, so row[i - kStep] is already restored when byte i reads it.
template <std::size_t kStep>
void UnfilterWithStep(int type, std::uint8_t* row, const std::uint8_t* up, std::size_t bytes) {
    // Bounds the first-pixel loops for rows shorter than one pixel.
    const std::size_t lead = kStep < bytes ? kStep : bytes;
    switch (type) {
        // Sub: the first kStep bytes have zero on their left, so they stay as read.
        case 1:
            for (std::size_t i = kStep; i < bytes; ++i) {
                row[i] = static_cast<std::uint8_t>(row[i] + row[i - kStep]);
            }
            break;
        case 2:
            for (std::size_t i = 0; i < bytes; ++i) {
                row[i] = static_cast<std::uint8_t>(row[i] + up[i]);
            }
            break;
        case 3:
            for (std::size_t i = 0; i < lead; ++i) {
                row[i] = static_cast<std::uint8_t>(row[i] + (up[i] >> 1));
            }
            for (std::size_t i = kStep; i < bytes; ++i) {
                row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - kStep] + up[i]) >> 1));
            }
            break;
        case 4:
            for (std::size_t i = 0; i < lead; ++i) {
                row[i] = static_cast<std::uint8_t>(row[i] + up[i]);
            }
            for (std::size_t i = kStep; i < bytes; ++i) {
                row[i] =
                    static_cast<std::uint8_t>(row[i] + Paeth(row[i - kStep], up[i], up[i - kStep]));
            }
            break;
        // Type 0 leaves the row as read.
        default:
            break;
    }
}

}  // namespace

bool UnfilterPngRow(int type, std::uint8_t* row, const std::uint8_t* previous, std::size_t bytes,
                    std::size_t pixelBytes) {
    if (type < 0 || type > 4) {
        return false;
    }
    // Only 3- and 4-byte pixels have an instantiated step. Any other width returns false and
    // leaves the row untouched.
    switch (pixelBytes) {
        case 3:
            UnfilterWithStep<3>(type, row, previous, bytes);
            return true;
        case 4:
            UnfilterWithStep<4>(type, row, previous, bytes);
            return true;
        default:
            return false;
    }
}

}  // namespace vellum
