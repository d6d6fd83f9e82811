// SPDX-License-Identifier: MIT
// Vector forms of the median, compiled once per instruction set and chosen
// at run time: each lane is one output, and a selection network of minima
// and maxima picks its window's middle value. Lines holding NaN or -0 are
// left to the scalar form, which follows the exchange sort exactly; on all
// other values every correct selection gives the same bits.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "core/effects/median_simd.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/effects/median_network.h"
#include "core/effects/median_simd.h"
#include "core/filter/line_buffers.h"

HWY_BEFORE_NAMESPACE();
namespace vellum_median {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_EMU128 && HWY_TARGET != HWY_SCALAR
#define VELLUM_MEDIAN_VECTOR 1

using FloatTag = hn::ScalableTag<float>;
constexpr int kGroups = 4;
constexpr std::size_t kMaxLanes = HWY_MAX_BYTES / sizeof(float);

// NaN or -0 among the samples: the network cannot match the exchange sort.
HWY_INLINE bool HasSpecial(const float* samples, std::size_t count) {
    const FloatTag df;
    const hn::RebindToSigned<FloatTag> di;
    const std::size_t lanes = hn::Lanes(df);
    const auto magnitude = hn::Set(di, 0x7fffffff);
    const auto infinity = hn::Set(di, 0x7f800000);
    const auto negativeZero = hn::Set(di, static_cast<std::int32_t>(0x80000000u));
    auto found = hn::Zero(di);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto bits = hn::BitCast(di, hn::LoadU(df, samples + i));
        const auto nan = hn::VecFromMask(di, hn::Gt(hn::And(bits, magnitude), infinity));
        const auto zero = hn::VecFromMask(di, hn::Eq(bits, negativeZero));
        found = hn::Or(found, hn::Or(nan, zero));
    }
    if (!hn::AllFalse(di, hn::MaskFromVec(found))) {
        return true;
    }
    for (; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, samples + i, sizeof bits);
        if ((bits & 0x7fffffffu) > 0x7f800000u || bits == 0x80000000u) {
            return true;
        }
    }
    return false;
}

// Medians of `groups` vectors of outputs at once: value k of output vector
// g is source[k * tapStride + g * lanes + lane].
template <int kGroupCount>
HWY_INLINE void MedianGroups(const MedianNetwork& network, const float* HWY_RESTRICT source,
                             std::size_t tapStride, float* HWY_RESTRICT wires,
                             float* HWY_RESTRICT out) {
    const FloatTag df;
    const std::size_t lanes = hn::Lanes(df);
    const std::size_t slotSize = kGroupCount * lanes;
    for (int k = 0; k < network.window; ++k) {
        const float* row = source + static_cast<std::size_t>(k) * tapStride;
        float* slot = wires + k * slotSize;
        for (int g = 0; g < kGroupCount; ++g) {
            hn::Store(hn::LoadU(df, row + g * lanes), df, slot + g * lanes);
        }
    }
    for (const MedianNetwork::Step& step : network.steps) {
        float* low = wires + step.low * slotSize;
        float* high = wires + step.high * slotSize;
        for (int g = 0; g < kGroupCount; ++g) {
            const auto a = hn::Load(df, low + g * lanes);
            const auto b = hn::Load(df, high + g * lanes);
            hn::Store(hn::Min(a, b), df, low + g * lanes);
            hn::Store(hn::Max(a, b), df, high + g * lanes);
        }
    }
    const float* result = wires + network.result * slotSize;
    for (int g = 0; g < kGroupCount; ++g) {
        hn::StoreU(hn::Load(df, result + g * lanes), df, out + g * lanes);
    }
}

HWY_INLINE void MedianGroupsOf(int groups, const MedianNetwork& network, const float* source,
                               std::size_t tapStride, float* wires, float* out) {
    switch (groups) {
        case 1:
            MedianGroups<1>(network, source, tapStride, wires, out);
            break;
        case 2:
            MedianGroups<2>(network, source, tapStride, wires, out);
            break;
        case 3:
            MedianGroups<3>(network, source, tapStride, wires, out);
            break;
        default:
            MedianGroups<4>(network, source, tapStride, wires, out);
            break;
    }
}
#endif

bool MedianLineImpl(const float* extended, float* out, int length, int window) {
#ifdef VELLUM_MEDIAN_VECTOR
    const MedianNetwork* network = MedianNetworkFor(window);
    const std::size_t lanes = hn::Lanes(FloatTag());
    const int block = static_cast<int>(kGroups * lanes);
    if (network == nullptr || block > LineBuffers::kLinePadding || length <= 0 ||
        HasSpecial(extended, static_cast<std::size_t>(length) + 2 * (window / 2))) {
        return false;
    }
    HWY_ALIGN float wires[kMaxNetworkWindow * kGroups * kMaxLanes];
    int i = 0;
    for (; i + block <= length; i += block) {
        MedianGroups<kGroups>(*network, extended + i, 1, wires, out + i);
    }
    if (i < length) {
        // Spare samples past the line give spare outputs, never stored.
        const int groups =
            static_cast<int>((static_cast<std::size_t>(length - i) + lanes - 1) / lanes);
        MedianGroupsOf(groups, *network, extended + i, 1, wires, out + i);
    }
    return true;
#else
    (void)extended, (void)out, (void)length, (void)window;
    return false;
#endif
}

bool MedianBandImpl(const float* band, int columns, int length, int window, float* target,
                    std::ptrdiff_t targetStride) {
#ifdef VELLUM_MEDIAN_VECTOR
    const MedianNetwork* network = MedianNetworkFor(window);
    const std::size_t lanes = hn::Lanes(FloatTag());
    const std::size_t stride = LineBuffers::kBandColumns;
    if (network == nullptr || stride % lanes != 0 || length <= 0 ||
        HasSpecial(band, (static_cast<std::size_t>(length) + 2 * (window / 2)) * stride)) {
        return false;
    }
    HWY_ALIGN float wires[kMaxNetworkWindow * kGroups * kMaxLanes];
    HWY_ALIGN float row[LineBuffers::kBandColumns];
    const int vectors = static_cast<int>((static_cast<std::size_t>(columns) + lanes - 1) / lanes);
    for (int y = 0; y < length; ++y) {
        const float* source = band + static_cast<std::size_t>(y) * stride;
        for (int done = 0; done < vectors; done += kGroups) {
            const int now = vectors - done < kGroups ? vectors - done : kGroups;
            MedianGroupsOf(now, *network, source + done * lanes, stride, wires, row + done * lanes);
        }
        std::memcpy(target + static_cast<std::ptrdiff_t>(y) * targetStride, row,
                    sizeof(float) * static_cast<std::size_t>(columns));
    }
    return true;
#else
    (void)band, (void)columns, (void)length, (void)window, (void)target, (void)targetStride;
    return false;
#endif
}

#undef VELLUM_MEDIAN_VECTOR
}  // namespace HWY_NAMESPACE
}  // namespace vellum_median
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vellum_median {
HWY_EXPORT(MedianLineImpl);
HWY_EXPORT(MedianBandImpl);
}  // namespace vellum_median

bool MedianLineVector(const float* extended, float* out, int length, int window) {
    return HWY_DYNAMIC_DISPATCH(vellum_median::MedianLineImpl)(extended, out, length, window);
}

bool MedianBandVector(const float* band, int columns, int length, int window, float* target,
                      std::ptrdiff_t targetStride) {
    return HWY_DYNAMIC_DISPATCH(vellum_median::MedianBandImpl)(band, columns, length, window,
                                                               target, targetStride);
}
#endif
