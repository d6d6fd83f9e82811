// SPDX-License-Identifier: MIT
// Vector forms of the per-pixel kernels, compiled once per instruction set
// and chosen at run time. Each lane is one pixel and follows the scalar
// form's operations in the same order, in double where it computes in
// double, rounded to float where it rounds.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "core/filter/plane_kernels_simd.cpp"
#include "hwy/cache_control.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/filter/plane_kernels_simd.h"

HWY_BEFORE_NAMESPACE();
namespace vellum {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_EMU128 && HWY_TARGET != HWY_SCALAR
#define VELLUM_PLANES_VECTOR 1

using DoubleTag = hn::ScalableTag<double>;
using FloatTag = hn::Rebind<float, DoubleTag>;
using PixelTag = hn::Rebind<std::uint32_t, DoubleTag>;
using IntTag = hn::Rebind<std::int32_t, DoubleTag>;
using DoubleVec = hn::Vec<DoubleTag>;

// One colour byte of each pixel (shift 16 red, 8 green, 0 blue) in double.
HWY_INLINE DoubleVec Channel(hn::Vec<PixelTag> pixels, int shift) {
    const IntTag di;
    const auto byte = hn::And(hn::ShiftRightSame(pixels, shift), hn::Set(PixelTag(), 0xffu));
    return hn::PromoteTo(DoubleTag(), hn::BitCast(di, byte));
}

// The pixel words are read as little-endian: blue in the low byte.
HWY_INLINE bool LittleEndian() {
    const std::uint32_t one = 1;
    std::uint8_t first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

HWY_INLINE DoubleVec Widen(const float* samples) {
    return hn::PromoteTo(DoubleTag(), hn::LoadU(FloatTag(), samples));
}

HWY_INLINE void Narrow(DoubleVec value, float* samples) {
    hn::StoreU(hn::DemoteTo(FloatTag(), value), FloatTag(), samples);
}

struct Yuv {
    DoubleVec y, u, v;
};
struct Rgb {
    DoubleVec r, g, b;
};

HWY_INLINE Yuv ToYuv(DoubleVec r, DoubleVec g, DoubleVec b) {
    const DoubleTag d;
    const Yuv out = {hn::Add(hn::Add(hn::Mul(hn::Set(d, 0.587), g), hn::Mul(hn::Set(d, 0.299), r)),
                             hn::Mul(hn::Set(d, 0.114), b)),
                     hn::Sub(hn::Mul(hn::Set(d, 0.437), b),
                             hn::Add(hn::Mul(hn::Set(d, 0.289), g), hn::Mul(hn::Set(d, 0.147), r))),
                     hn::Sub(hn::Sub(hn::Mul(hn::Set(d, 0.615), r), hn::Mul(hn::Set(d, 0.515), g)),
                             hn::Mul(hn::Set(d, 0.1), b))};
    return out;
}

HWY_INLINE Rgb ToRgb(DoubleVec y, DoubleVec u, DoubleVec v) {
    const DoubleTag d;
    const Rgb out = {
        hn::Add(hn::Mul(hn::Set(d, 1.14), v), y),
        hn::Sub(hn::Sub(y, hn::Mul(hn::Set(d, 0.394), u)), hn::Mul(hn::Set(d, 0.581), v)),
        hn::Add(hn::Mul(hn::Set(d, 0.998), y), hn::Mul(hn::Set(d, 2.028), u))};
    return out;
}

// Compose takes twice as many pixels at a time as a double vector holds:
// the blend itself is in double, half the pixels at a time, but the bytes
// come out of the pixels and go back into them at full width.
using WideFloatTag = hn::Repartition<float, DoubleTag>;
using WidePixelTag = hn::Repartition<std::uint32_t, DoubleTag>;
using WideIntTag = hn::Repartition<std::int32_t, DoubleTag>;

struct Halves {
    DoubleVec low, high;
};

// One colour byte of each pixel (shift 16 red, 8 green, 0 blue) in double,
// the lower and upper half of the pixels apart.
HWY_INLINE Halves WideChannel(hn::Vec<WidePixelTag> pixels, int shift) {
    const auto byte = hn::BitCast(
        WideIntTag(), hn::And(hn::ShiftRightSame(pixels, shift), hn::Set(WidePixelTag(), 0xffu)));
    const Halves out = {hn::PromoteTo(DoubleTag(), hn::LowerHalf(IntTag(), byte)),
                        hn::PromoteTo(DoubleTag(), hn::UpperHalf(IntTag(), byte))};
    return out;
}

// float(old x wO + f x wF) for each lane.
HWY_INLINE hn::Vec<FloatTag> BlendValue(DoubleVec old, DoubleVec filtered, DoubleVec wO,
                                        DoubleVec wF) {
    // A byte times a float weight has at most 32 significant bits, so old x wO
    // is exact in double and fusing it into the add changes no bit.
    return hn::DemoteTo(FloatTag(), hn::MulAdd(old, wO, hn::Mul(filtered, wF)));
}

// ClampToByte of both halves, as 32-bit integers of 0 .. 255.
HWY_INLINE hn::Vec<WidePixelTag> ClampToBytes(hn::Vec<FloatTag> low, hn::Vec<FloatTag> high) {
    const WideFloatTag df;
    // The processor's maximum gives its second operand, 0, for NaN as well as
    // for negative values; within 0 .. 255 truncation is the floor, and
    // adding 2^23 puts that integer in the low bits of the float.
    const auto value =
        hn::Min(hn::Max(hn::Combine(df, high, low), hn::Zero(df)), hn::Set(df, 255.0f));
    const auto bits =
        hn::BitCast(WidePixelTag(), hn::Add(hn::Floor(value), hn::Set(df, 8388608.0f)));
    return hn::And(bits, hn::Set(WidePixelTag(), 0xffu));
}

// The three blended bytes of one channel.
HWY_INLINE hn::Vec<WidePixelTag> BlendChannel(hn::Vec<WidePixelTag> pixels, int shift,
                                              DoubleVec filteredLow, DoubleVec filteredHigh,
                                              DoubleVec wO, DoubleVec wF) {
    const Halves old = WideChannel(pixels, shift);
    return ClampToBytes(BlendValue(old.low, filteredLow, wO, wF),
                        BlendValue(old.high, filteredHigh, wO, wF));
}
#endif

#ifdef VELLUM_PLANES_VECTOR
// A byte is a float exactly, so red, green and blue go straight to float in
// vectors twice as wide as the double ones.
HWY_INLINE std::size_t ReadRgbRow(const std::uint32_t* words, std::size_t count, float* plane0,
                                  float* plane1, float* plane2) {
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const hn::RebindToUnsigned<decltype(df)> du;
    const auto mask = hn::Set(du, 0xffu);
    const std::size_t lanes = hn::Lanes(du);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto p = hn::LoadU(du, words + i);
        const auto red = hn::And(hn::ShiftRight<16>(p), mask);
        const auto green = hn::And(hn::ShiftRight<8>(p), mask);
        const auto blue = hn::And(p, mask);
        if (plane0 != nullptr) {
            hn::StoreU(hn::ConvertTo(df, hn::BitCast(di, red)), df, plane0 + i);
        }
        if (plane1 != nullptr) {
            hn::StoreU(hn::ConvertTo(df, hn::BitCast(di, green)), df, plane1 + i);
        }
        if (plane2 != nullptr) {
            hn::StoreU(hn::ConvertTo(df, hn::BitCast(di, blue)), df, plane2 + i);
        }
    }
    return i;
}
#endif

// Pixels done by the vector form; the caller does the rest (fewer than a
// vector) with the scalar form. 0 when there is no vector form.
#ifdef VELLUM_PLANES_VECTOR
// Y, U and V of each pixel, but only for the planes wanted: the compiler
// drops the arithmetic of a plane that is not stored.
template <bool kY, bool kU, bool kV>
HWY_INLINE std::size_t ReadYuvRow(const std::uint32_t* words, std::size_t count, float* plane0,
                                  float* plane1, float* plane2) {
    const PixelTag du;
    const std::size_t lanes = hn::Lanes(du);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto p = hn::LoadU(du, words + i);
        const Yuv out = ToYuv(Channel(p, 16), Channel(p, 8), Channel(p, 0));
        if constexpr (kY) {
            Narrow(out.y, plane0 + i);
        }
        if constexpr (kU) {
            Narrow(out.u, plane1 + i);
        }
        if constexpr (kV) {
            Narrow(out.v, plane2 + i);
        }
    }
    return i;
}
#endif

std::size_t ReadRowImpl(const std::uint8_t* pixels, std::size_t count, bool yuv, float* plane0,
                        float* plane1, float* plane2) {
#ifdef VELLUM_PLANES_VECTOR
    if (!LittleEndian()) {
        return 0;
    }
    const std::uint32_t* words = reinterpret_cast<const std::uint32_t*>(pixels);
    if (!yuv) {
        return ReadRgbRow(words, count, plane0, plane1, plane2);
    }
    const int wanted =
        (plane0 != nullptr ? 1 : 0) | (plane1 != nullptr ? 2 : 0) | (plane2 != nullptr ? 4 : 0);
    switch (wanted) {
        case 1:
            return ReadYuvRow<true, false, false>(words, count, plane0, plane1, plane2);
        case 2:
            return ReadYuvRow<false, true, false>(words, count, plane0, plane1, plane2);
        case 3:
            return ReadYuvRow<true, true, false>(words, count, plane0, plane1, plane2);
        case 4:
            return ReadYuvRow<false, false, true>(words, count, plane0, plane1, plane2);
        case 5:
            return ReadYuvRow<true, false, true>(words, count, plane0, plane1, plane2);
        case 6:
            return ReadYuvRow<false, true, true>(words, count, plane0, plane1, plane2);
        case 7:
            return ReadYuvRow<true, true, true>(words, count, plane0, plane1, plane2);
        default:
            return count;  // no plane wanted
    }
#else
    (void)pixels, (void)count, (void)yuv, (void)plane0, (void)plane1, (void)plane2;
    return 0;
#endif
}

std::size_t ConvertImpl(float* plane0, float* plane1, float* plane2, std::size_t count,
                        bool toYuv) {
#ifdef VELLUM_PLANES_VECTOR
    const std::size_t lanes = hn::Lanes(DoubleTag());
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const DoubleVec a = Widen(plane0 + i);
        const DoubleVec b = Widen(plane1 + i);
        const DoubleVec c = Widen(plane2 + i);
        if (toYuv) {
            const Yuv out = ToYuv(a, b, c);
            Narrow(out.y, plane0 + i);
            Narrow(out.u, plane1 + i);
            Narrow(out.v, plane2 + i);
        } else {
            const Rgb out = ToRgb(a, b, c);
            Narrow(out.r, plane0 + i);
            Narrow(out.g, plane1 + i);
            Narrow(out.b, plane2 + i);
        }
    }
    return i;
#else
    (void)plane0, (void)plane1, (void)plane2, (void)count, (void)toYuv;
    return 0;
#endif
}

std::size_t ComposeRowImpl(std::uint8_t* pixels, std::size_t count, const float* plane0,
                           const float* plane1, const float* plane2, bool yuv, float originalWeight,
                           float filteredWeight) {
#ifdef VELLUM_PLANES_VECTOR
    const DoubleTag d;
    const WidePixelTag du;
    const std::size_t lanes = hn::Lanes(d);
    if (!LittleEndian()) {
        return 0;
    }
    const DoubleVec wO = hn::Set(d, static_cast<double>(originalWeight));
    const DoubleVec wF = hn::Set(d, static_cast<double>(filteredWeight));
    std::uint32_t* words = reinterpret_cast<std::uint32_t*>(pixels);
    // Pixels ahead of the blend whose cache lines are asked for. The pixels
    // and the three planes stream through memory at once; asking for each
    // stream's lines a kilobyte ahead keeps them coming while the blend
    // computes, which the processor's own prefetching does not do far enough.
    constexpr std::size_t kComposeAhead = 256;
    std::size_t i = 0;
    for (; i + 2 * lanes <= count; i += 2 * lanes) {
        if (i + kComposeAhead < count) {
            hwy::Prefetch(words + i + kComposeAhead);
            hwy::Prefetch(plane0 + i + kComposeAhead);
            hwy::Prefetch(plane1 + i + kComposeAhead);
            hwy::Prefetch(plane2 + i + kComposeAhead);
        }
        const auto p = hn::LoadU(du, words + i);
        Rgb low = {Widen(plane0 + i), Widen(plane1 + i), Widen(plane2 + i)};
        Rgb high = {Widen(plane0 + i + lanes), Widen(plane1 + i + lanes),
                    Widen(plane2 + i + lanes)};
        if (yuv) {
            low = ToRgb(low.r, low.g, low.b);
            high = ToRgb(high.r, high.g, high.b);
        }
        const auto red = BlendChannel(p, 16, low.r, high.r, wO, wF);
        const auto green = BlendChannel(p, 8, low.g, high.g, wO, wF);
        const auto blue = BlendChannel(p, 0, low.b, high.b, wO, wF);
        const auto alpha = hn::And(p, hn::Set(du, 0xff000000u));
        const auto out =
            hn::Or(hn::Or(alpha, hn::ShiftLeft<16>(red)), hn::Or(hn::ShiftLeft<8>(green), blue));
        hn::StoreU(out, du, words + i);
    }
    return i;
#else
    (void)pixels, (void)count, (void)plane0, (void)plane1, (void)plane2, (void)yuv,
        (void)originalWeight, (void)filteredWeight;
    return 0;
#endif
}

#undef VELLUM_PLANES_VECTOR
}  // namespace HWY_NAMESPACE
}  // namespace vellum
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vellum {
HWY_EXPORT(ReadRowImpl);
HWY_EXPORT(ConvertImpl);
HWY_EXPORT(ComposeRowImpl);

std::size_t ReadRowVector(const std::uint8_t* pixels, std::size_t count, bool yuv, float* plane0,
                          float* plane1, float* plane2) {
    return HWY_DYNAMIC_DISPATCH(ReadRowImpl)(pixels, count, yuv, plane0, plane1, plane2);
}

std::size_t ConvertVector(float* plane0, float* plane1, float* plane2, std::size_t count,
                          bool toYuv) {
    return HWY_DYNAMIC_DISPATCH(ConvertImpl)(plane0, plane1, plane2, count, toYuv);
}

std::size_t ComposeRowVector(std::uint8_t* pixels, std::size_t count, const float* plane0,
                             const float* plane1, const float* plane2, bool yuv,
                             float originalWeight, float filteredWeight) {
    return HWY_DYNAMIC_DISPATCH(ComposeRowImpl)(pixels, count, plane0, plane1, plane2, yuv,
                                                originalWeight, filteredWeight);
}

}  // namespace vellum
#endif
