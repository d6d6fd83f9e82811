// SPDX-License-Identifier: MIT
// Vector forms of the FIR line filter, compiled once per instruction set and
// chosen at run time. Each lane is one output sample and takes the taps in
// order t = 0, 1, ...: the sample widened to double, times the tap, plus the
// running sum widened to double, rounded to float, exactly as the scalar
// form does it. Several vectors of outputs are kept in flight, since every
// tap of one output waits for the previous one.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "core/filter/fir_pass_simd.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include <cstddef>
#include <cstring>

#include "core/filter/fir_pass_simd.h"
#include "core/filter/line_buffers.h"

HWY_BEFORE_NAMESPACE();
namespace vellum_fir {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The portable fallbacks saturate where a float conversion overflows to
// infinity; the scalar form serves instead of them.
#if HWY_TARGET != HWY_EMU128 && HWY_TARGET != HWY_SCALAR
#define VELLUM_FIR_VECTOR 1

using DoubleTag = hn::ScalableTag<double>;
using FloatTag = hn::Rebind<float, DoubleTag>;

// out[k * lanes + j] for k < kVectors: the taps meet source[t * tapStride +
// k * lanes + j]; tapStride 1 runs along a row, a band's row length runs
// down its columns.
template <int kVectors>
HWY_INLINE void FirBlock(const float* HWY_RESTRICT source, std::size_t tapStride,
                         const double* HWY_RESTRICT taps, int count, float* HWY_RESTRICT out) {
    const DoubleTag d;
    const FloatTag df;
    const std::size_t lanes = hn::Lanes(d);
    hn::Vec<DoubleTag> sum[kVectors];
    for (int k = 0; k < kVectors; ++k) {
        sum[k] = hn::Zero(d);
    }
    for (int t = 0; t < count; ++t) {
        const auto tap = hn::Set(d, taps[t]);
        const float* row = source + static_cast<std::size_t>(t) * tapStride;
        for (int k = 0; k < kVectors; ++k) {
            const auto sample = hn::PromoteTo(d, hn::LoadU(df, row + k * lanes));
            const auto exact = hn::Add(hn::Mul(sample, tap), sum[k]);
            sum[k] = hn::PromoteTo(d, hn::DemoteTo(df, exact));
        }
    }
    for (int k = 0; k < kVectors; ++k) {
        hn::StoreU(hn::DemoteTo(df, sum[k]), df, out + k * lanes);
    }
}

// kVectors = vectors (1 .. 8) chosen at run time.
HWY_INLINE void FirBlockOf(int vectors, const float* source, std::size_t tapStride,
                           const double* taps, int count, float* out) {
    switch (vectors) {
        case 1:
            FirBlock<1>(source, tapStride, taps, count, out);
            break;
        case 2:
            FirBlock<2>(source, tapStride, taps, count, out);
            break;
        case 3:
            FirBlock<3>(source, tapStride, taps, count, out);
            break;
        case 4:
            FirBlock<4>(source, tapStride, taps, count, out);
            break;
        case 5:
            FirBlock<5>(source, tapStride, taps, count, out);
            break;
        case 6:
            FirBlock<6>(source, tapStride, taps, count, out);
            break;
        case 7:
            FirBlock<7>(source, tapStride, taps, count, out);
            break;
        default:
            FirBlock<8>(source, tapStride, taps, count, out);
            break;
    }
}
#endif

bool FirLineImpl(const float* extended, float* out, int length, const double* taps, int count) {
#ifdef VELLUM_FIR_VECTOR
    const std::size_t lanes = hn::Lanes(DoubleTag());
    const int block = static_cast<int>(8 * lanes);
    if (block > LineBuffers::kLinePadding) {
        return false;
    }
    int i = 0;
    for (; i + block <= length; i += block) {
        FirBlock<8>(extended + i, 1, taps, count, out + i);
    }
    if (i < length) {
        // The spare samples past the line give spare outputs, never stored.
        const int vectors =
            static_cast<int>((static_cast<std::size_t>(length - i) + lanes - 1) / lanes);
        FirBlockOf(vectors, extended + i, 1, taps, count, out + i);
    }
    return true;
#else
    (void)extended, (void)out, (void)length, (void)taps, (void)count;
    return false;
#endif
}

bool FirBandImpl(const float* band, int columns, int length, const double* taps, int count,
                 float* target, std::ptrdiff_t targetStride) {
#ifdef VELLUM_FIR_VECTOR
    const std::size_t lanes = hn::Lanes(DoubleTag());
    const std::size_t stride = LineBuffers::kBandColumns;
    if (8 * lanes > stride || stride % lanes != 0) {
        return false;
    }
    const int vectors = static_cast<int>((static_cast<std::size_t>(columns) + lanes - 1) / lanes);
    HWY_ALIGN float row[LineBuffers::kBandColumns];
    for (int y = 0; y < length; ++y) {
        const float* source = band + static_cast<std::size_t>(y) * stride;
        for (int done = 0; done < vectors; done += 8) {
            const int now = vectors - done < 8 ? vectors - done : 8;
            FirBlockOf(now, source + done * lanes, stride, taps, count, row + done * lanes);
        }
        std::memcpy(target + static_cast<std::ptrdiff_t>(y) * targetStride, row,
                    sizeof(float) * static_cast<std::size_t>(columns));
    }
    return true;
#else
    (void)band, (void)columns, (void)length, (void)taps, (void)count, (void)target,
        (void)targetStride;
    return false;
#endif
}

#undef VELLUM_FIR_VECTOR
}  // namespace HWY_NAMESPACE
}  // namespace vellum_fir
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vellum_fir {
HWY_EXPORT(FirLineImpl);
HWY_EXPORT(FirBandImpl);
}  // namespace vellum_fir

bool FirLineVector(const float* extended, float* out, int length, const double* taps, int count) {
    return HWY_DYNAMIC_DISPATCH(vellum_fir::FirLineImpl)(extended, out, length, taps, count);
}

bool FirBandVector(const float* band, int columns, int length, const double* taps, int count,
                   float* target, std::ptrdiff_t targetStride) {
    return HWY_DYNAMIC_DISPATCH(vellum_fir::FirBandImpl)(band, columns, length, taps, count, target,
                                                         targetStride);
}
#endif
