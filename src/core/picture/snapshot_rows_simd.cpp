// SPDX-License-Identifier: MIT
// Exchanging bytes 0 and 2 of every pixel (blue, green, red, alpha to red,
// green, blue, alpha and back) with vectors, compiled once per instruction
// set and chosen at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "core/picture/snapshot_rows_simd.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/cache_control.h"
#include "hwy/highway.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/picture/snapshot_rows_simd.h"

HWY_BEFORE_NAMESPACE();
namespace vellum {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

HWY_INLINE std::uint32_t SwapWord(std::uint32_t w) {
    return (w & 0xff00ff00u) | ((w & 0xffu) << 16) | ((w >> 16) & 0xffu);
}

// Pixels done; the caller does the rest (fewer than a vector). With
// `streaming` the stores bypass the caches, which spares reading the target
// first when the picture is too large to stay in them anyway.
std::size_t SwapRedBlueImpl(const std::uint8_t* from, std::size_t pixels, std::uint8_t* to,
                            bool streaming) {
    const hn::ScalableTag<std::uint32_t> d;
    const std::size_t lanes = hn::Lanes(d);
    const std::uint32_t one = 1;
    std::uint8_t first;
    std::memcpy(&first, &one, 1);
    if (first != 1) {
        return 0;  // the words below are read as little-endian
    }
    const auto keep = hn::Set(d, 0xff00ff00u);
    const auto low = hn::Set(d, 0x000000ffu);
    const auto* in = reinterpret_cast<const std::uint32_t*>(from);
    auto* out = reinterpret_cast<std::uint32_t*>(to);
    std::size_t i = 0;
    if (streaming) {
        // Word by word up to a target aligned for whole-vector stores.
        const std::size_t vectorBytes = lanes * sizeof(std::uint32_t);
        while (i < pixels && reinterpret_cast<std::uintptr_t>(out + i) % vectorBytes != 0) {
            if (reinterpret_cast<std::uintptr_t>(out + i) % sizeof(std::uint32_t) != 0) {
                streaming = false;
                break;
            }
            std::uint32_t w;
            std::memcpy(&w, in + i, sizeof w);
            w = SwapWord(w);
            std::memcpy(out + i, &w, sizeof w);
            ++i;
        }
    }
    for (; i + lanes <= pixels; i += lanes) {
        const auto v = hn::LoadU(d, in + i);
        const auto swapped = hn::Or(hn::And(v, keep), hn::Or(hn::ShiftLeft<16>(hn::And(v, low)),
                                                             hn::And(hn::ShiftRight<16>(v), low)));
        if (streaming) {
            hn::Stream(swapped, d, out + i);
        } else {
            hn::StoreU(swapped, d, out + i);
        }
    }
    if (streaming) {
        hwy::FlushStream();
    }
    return i;
}

}  // namespace HWY_NAMESPACE
}  // namespace vellum
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vellum {
HWY_EXPORT(SwapRedBlueImpl);

std::size_t SwapRedBlueVector(const std::uint8_t* from, std::size_t pixels, std::uint8_t* to,
                              bool streaming) {
    return HWY_DYNAMIC_DISPATCH(SwapRedBlueImpl)(from, pixels, to, streaming);
}

}  // namespace vellum
#endif
