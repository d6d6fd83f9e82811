// SPDX-License-Identifier: MIT
#undef HWY_TARGET_INCLUDE
// Highway's foreach_target includes this file again for each instruction set, compiling the
// HWY_NAMESPACE block once per target.
#define HWY_TARGET_INCLUDE "core/picture/codecs/jpeg/jpeg_colour_rows_simd.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/highway.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/picture/codecs/jpeg/jpeg_colour_rows_simd.h"
#include "core/picture/codecs/jpeg/jpeg_private.h"

HWY_BEFORE_NAMESPACE();
namespace vellum {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Sums reach 3 x 255 + 255 + 2 = 1022, too big for a byte, so the lanes are 16-bit and are demoted
// after the shift brings them back to 0..255. The loop runs only while i + lanes < width, so the
// next-sample load ends at in[width - 1]. For width 20 with 8 lanes it runs i = 1 and 9 and
// returns 17.
std::size_t StretchRowSmoothImpl(const std::uint8_t* in, std::size_t width, std::uint8_t* out) {
    const hn::ScalableTag<std::int16_t> d;
    const hn::Rebind<std::uint8_t, decltype(d)> d8;
    const std::size_t lanes = hn::Lanes(d);
    const auto one = hn::Set(d, 1);
    const auto two = hn::Set(d, 2);
    std::size_t i = 1;
    for (; i + lanes < width; i += lanes) {
        const auto here = hn::PromoteTo(d, hn::LoadU(d8, in + i));
        const auto previous = hn::PromoteTo(d, hn::LoadU(d8, in + i - 1));
        const auto next = hn::PromoteTo(d, hn::LoadU(d8, in + i + 1));
        const auto thrice = hn::Add(hn::Add(here, here), here);
        const auto even = hn::ShiftRight<2>(hn::Add(hn::Add(thrice, previous), one));
        const auto odd = hn::ShiftRight<2>(hn::Add(hn::Add(thrice, next), two));
        // Interleaving puts each even result before its odd one, the out[2i], out[2i + 1] layout
        // of the scalar code.
        hn::StoreInterleaved2(hn::DemoteTo(d8, even), hn::DemoteTo(d8, odd), d8, out + 2 * i);
    }
    return i;
}

// Column sums reach 4 x 255 = 1020 and the weighted sum 4 x 1020 + 8 = 4088, which still fits
// 16-bit lanes; shifting by 4 brings it back to a byte.
std::size_t StretchRowsSmoothImpl(const std::uint8_t* nearer, const std::uint8_t* farther,
                                  std::size_t width, std::uint8_t* out) {
    const hn::ScalableTag<std::int16_t> d;
    const hn::Rebind<std::uint8_t, decltype(d)> d8;
    const std::size_t lanes = hn::Lanes(d);
    const auto seven = hn::Set(d, 7);
    const auto eight = hn::Set(d, 8);
    auto column = [&](std::size_t i) {
        const auto n = hn::PromoteTo(d, hn::LoadU(d8, nearer + i));
        const auto f = hn::PromoteTo(d, hn::LoadU(d8, farther + i));
        return hn::Add(hn::Add(hn::Add(n, n), n), f);
    };
    std::size_t i = 1;
    for (; i + lanes < width; i += lanes) {
        const auto here = column(i);
        const auto thrice = hn::Add(hn::Add(here, here), here);
        const auto even = hn::ShiftRight<4>(hn::Add(hn::Add(thrice, column(i - 1)), eight));
        const auto odd = hn::ShiftRight<4>(hn::Add(hn::Add(thrice, column(i + 1)), seven));
        hn::StoreInterleaved2(hn::DemoteTo(d8, even), hn::DemoteTo(d8, odd), d8, out + 2 * i);
    }
    return i;
}

// The lanes are 32-bit because kCbToBlue times a chroma difference of up to 128 is near 15
// million, beyond 16 bits.
std::size_t YccRowToBgraImpl(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                             std::size_t width, std::uint8_t* bgra) {
    // Each pixel is stored as one 32-bit word with blue in its low byte, which lands first in
    // memory only on a little-endian machine. Elsewhere 0 is returned and the scalar code converts
    // every pixel.
    const std::uint32_t one = 1;
    std::uint8_t first;
    std::memcpy(&first, &one, 1);
    if (first != 1) {
        return 0;  // the pixels below are stored as little-endian words
    }
    const hn::ScalableTag<std::int32_t> d;
    const hn::Rebind<std::uint8_t, decltype(d)> d8;
    const hn::RebindToUnsigned<decltype(d)> du;
    const std::size_t lanes = hn::Lanes(d);
    const auto centre = hn::Set(d, 128);
    const auto half = hn::Set(d, kYccHalf);
    const auto crToRed = hn::Set(d, kCrToRed);
    const auto cbToBlue = hn::Set(d, kCbToBlue);
    const auto crToGreen = hn::Set(d, -kCrToGreen);
    const auto cbToGreen = hn::Set(d, -kCbToGreen);
    const auto zero = hn::Zero(d);
    const auto top = hn::Set(d, 255);
    // Alpha sits in the word's top byte, so byte 3 of each pixel is 255.
    const auto alpha = hn::Set(du, 0xff000000u);
    std::size_t i = 0;
    // Only whole vectors are done here, so every load and store stays inside the row; the rest is
    // left to the caller.
    for (; i + lanes <= width; i += lanes) {
        const auto luma = hn::PromoteTo(d, hn::LoadU(d8, y + i));
        const auto b = hn::Sub(hn::PromoteTo(d, hn::LoadU(d8, cb + i)), centre);
        const auto r = hn::Sub(hn::PromoteTo(d, hn::LoadU(d8, cr + i)), centre);
        auto blue =
            hn::Add(luma, hn::ShiftRight<kYccScaleBits>(hn::Add(hn::Mul(b, cbToBlue), half)));
        auto green =
            hn::Add(luma, hn::ShiftRight<kYccScaleBits>(hn::Add(
                              hn::Add(hn::Mul(b, cbToGreen), half), hn::Mul(r, crToGreen))));
        auto red = hn::Add(luma, hn::ShiftRight<kYccScaleBits>(hn::Add(hn::Mul(r, crToRed), half)));
        // This is the same clamp as the scalar Clamp, so both forms give equal bytes.
        blue = hn::Min(hn::Max(blue, zero), top);
        green = hn::Min(hn::Max(green, zero), top);
        red = hn::Min(hn::Max(red, zero), top);
        // With each channel clamped to 0..255, the shifted fields cannot overlap.
        const auto word =
            hn::Or(hn::Or(hn::BitCast(du, blue), hn::ShiftLeft<8>(hn::BitCast(du, green))),
                   hn::Or(hn::ShiftLeft<16>(hn::BitCast(du, red)), alpha));
        hn::StoreU(word, du, reinterpret_cast<std::uint32_t*>(bgra + 4 * i));
    }
    return i;
}

}  // namespace HWY_NAMESPACE
}  // namespace vellum
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vellum {
// Under HWY_ONCE the exports and wrappers are compiled once; HWY_DYNAMIC_DISPATCH picks, at run
// time, the best compiled target the processor supports.
HWY_EXPORT(StretchRowSmoothImpl);
HWY_EXPORT(StretchRowsSmoothImpl);
HWY_EXPORT(YccRowToBgraImpl);

std::size_t StretchRowSmoothVector(const std::uint8_t* in, std::size_t width, std::uint8_t* out) {
    return HWY_DYNAMIC_DISPATCH(StretchRowSmoothImpl)(in, width, out);
}

std::size_t StretchRowsSmoothVector(const std::uint8_t* nearer, const std::uint8_t* farther,
                                    std::size_t width, std::uint8_t* out) {
    return HWY_DYNAMIC_DISPATCH(StretchRowsSmoothImpl)(nearer, farther, width, out);
}

std::size_t YccRowToBgraVector(const std::uint8_t* y, const std::uint8_t* cb,
                               const std::uint8_t* cr, std::size_t width, std::uint8_t* bgra) {
    return HWY_DYNAMIC_DISPATCH(YccRowToBgraImpl)(y, cb, cr, width, bgra);
}

}  // namespace vellum
#endif
