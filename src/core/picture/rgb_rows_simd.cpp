// SPDX-License-Identifier: MIT
// Three bytes a pixel to four and back with vectors, compiled once per
// instruction set and chosen at run time.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here once for each enabled instruction set, compiling
// the code inside HWY_NAMESPACE once per target.
#define HWY_TARGET_INCLUDE "core/picture/rgb_rows_simd.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/highway.h"

#include <cstddef>
#include <cstdint>

#include "core/picture/rgb_rows_simd.h"

HWY_BEFORE_NAMESPACE();
namespace vellum {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Each pass converts `lanes` pixels, reading 3 x lanes bytes and writing 4 x lanes bytes. With 16
// lanes and 40 pixels, two passes cover 32 pixels and 32 is returned, leaving 8 to the caller.
std::size_t RgbToBgraImpl(const std::uint8_t* rgb, std::size_t pixels, std::uint8_t* bgra) {
    const hn::ScalableTag<std::uint8_t> d;
    const std::size_t lanes = hn::Lanes(d);
    // This is the value every written byte 3 receives.
    const auto opaque = hn::Set(d, 255);
    std::size_t i = 0;
    for (; i + lanes <= pixels; i += lanes) {
        hn::Vec<decltype(d)> red, green, blue;
        hn::LoadInterleaved3(d, rgb + 3 * i, red, green, blue);
        hn::StoreInterleaved4(blue, green, red, opaque, d, bgra + 4 * i);
    }
    return i;
}

std::size_t BgraToRgbImpl(const std::uint8_t* bgra, std::size_t pixels, std::uint8_t* rgb) {
    const hn::ScalableTag<std::uint8_t> d;
    const std::size_t lanes = hn::Lanes(d);
    std::size_t i = 0;
    for (; i + lanes <= pixels; i += lanes) {
        hn::Vec<decltype(d)> blue, green, red, byte3;
        // `byte3` is loaded only because the de-interleave needs four outputs; it is never stored.
        hn::LoadInterleaved4(d, bgra + 4 * i, blue, green, red, byte3);
        hn::StoreInterleaved3(red, green, blue, d, rgb + 3 * i);
    }
    return i;
}

}  // namespace HWY_NAMESPACE
}  // namespace vellum
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vellum {
// HWY_EXPORT builds the table of per-target versions that HWY_DYNAMIC_DISPATCH chooses from at run
// time.
HWY_EXPORT(RgbToBgraImpl);
HWY_EXPORT(BgraToRgbImpl);

std::size_t RgbToBgraVector(const std::uint8_t* rgb, std::size_t pixels, std::uint8_t* bgra) {
    return HWY_DYNAMIC_DISPATCH(RgbToBgraImpl)(rgb, pixels, bgra);
}

std::size_t BgraToRgbVector(const std::uint8_t* bgra, std::size_t pixels, std::uint8_t* rgb) {
    return HWY_DYNAMIC_DISPATCH(BgraToRgbImpl)(bgra, pixels, rgb);
}

}  // namespace vellum
#endif
