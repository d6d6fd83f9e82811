// SPDX-License-Identifier: MIT
// Vector forms of the FIR line filter, compiled once per instruction set and
// chosen at run time. Each lane is one output sample and takes the taps in
// order t = 0, 1, ...: the sample widened to double, times the tap, plus the
// running sum widened to double, rounded to float, exactly as the scalar
// form does it. Several vectors of outputs are kept in flight, since every
// tap of one output waits for the previous one.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "core/filter/fir_pass_simd.cpp"
#include "hwy/cache_control.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include <cstddef>
#include <cstring>

#include "core/filter/fir_pass_simd.h"
#include "core/lines/line_buffers.h"

HWY_BEFORE_NAMESPACE();
namespace vellum {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The portable fallbacks saturate where a float conversion overflows to
// infinity; the scalar form serves instead of them.
#if HWY_TARGET != HWY_EMU128 && HWY_TARGET != HWY_SCALAR
#define VELLUM_FIR_VECTOR 1

using DoubleTag = hn::ScalableTag<double>;
using FloatTag = hn::Rebind<float, DoubleTag>;

HWY_INLINE hn::Vec<DoubleTag> Widened(const float* samples) {
    return hn::PromoteTo(DoubleTag(), hn::LoadU(FloatTag(), samples));
}

// Outputs of kRows lines of kVectors vectors each: output (r, k, lane) takes
// the taps over source[(r + t) * tapStride + k * lanes + lane], t = 0, 1, ...
// and goes to out[r * outStride + k * lanes + lane]. Along a row tapStride
// is 1 (and kRows 1); down a band it is the band's row length.
template <int kRows, int kVectors>
HWY_INLINE void FirBlock(const double* HWY_RESTRICT source, std::size_t tapStride,
                         const double* HWY_RESTRICT taps, int count, float* HWY_RESTRICT out,
                         std::size_t outStride) {
    const DoubleTag d;
    const FloatTag df;
    const std::size_t lanes = hn::Lanes(d);
    // The loops over the sums are unrolled so that the sums live in
    // registers, not on the stack.
    hn::Vec<DoubleTag> sum[kRows][kVectors];
#pragma GCC unroll 16
    for (int r = 0; r < kRows; ++r) {
#pragma GCC unroll 16
        for (int k = 0; k < kVectors; ++k) {
            sum[r][k] = hn::Zero(d);
        }
    }
    for (int t = 0; t < count; ++t) {
        const auto tap = hn::Set(d, taps[t]);
#pragma GCC unroll 16
        for (int r = 0; r < kRows; ++r) {
            const double* row = source + static_cast<std::size_t>(t + r) * tapStride;
#pragma GCC unroll 16
            for (int k = 0; k < kVectors; ++k) {
                const auto sample = hn::LoadU(d, row + k * lanes);
                const auto exact = hn::Add(hn::Mul(sample, tap), sum[r][k]);
                sum[r][k] = hn::PromoteTo(d, hn::DemoteTo(df, exact));
            }
        }
    }
#pragma GCC unroll 16
    for (int r = 0; r < kRows; ++r) {
#pragma GCC unroll 16
        for (int k = 0; k < kVectors; ++k) {
            hn::StoreU(hn::DemoteTo(df, sum[r][k]), df, out + r * outStride + k * lanes);
        }
    }
}

// Sums in flight: enough to cover the latency of a tap where the registers
// allow (32 vector registers with AVX-512, 16 below).
constexpr int kSumsInFlight = HWY_MAX_BYTES >= 64 ? 12 : 6;

// A block of `vectors` (1 .. 8) vectors on one line, chosen at run time.
HWY_INLINE void FirLineBlock(int vectors, const double* source, const double* taps, int count,
                             float* out) {
    switch (vectors) {
        case 1:
            FirBlock<1, 1>(source, 1, taps, count, out, 0);
            break;
        case 2:
            FirBlock<1, 2>(source, 1, taps, count, out, 0);
            break;
        case 3:
            FirBlock<1, 3>(source, 1, taps, count, out, 0);
            break;
        case 4:
            FirBlock<1, 4>(source, 1, taps, count, out, 0);
            break;
        case 5:
            FirBlock<1, 5>(source, 1, taps, count, out, 0);
            break;
        case 6:
            FirBlock<1, 6>(source, 1, taps, count, out, 0);
            break;
        case 7:
            FirBlock<1, 7>(source, 1, taps, count, out, 0);
            break;
        default:
            FirBlock<1, 8>(source, 1, taps, count, out, 0);
            break;
    }
}

// kRows lines of a band, `vectors` (1 .. 8) vectors each; output line r
// goes to out + r x outStride. kBlockRow floats hold a line of the widest.
constexpr std::size_t kBlockRow = 8 * (HWY_MAX_BYTES / sizeof(double));

template <int kRows>
HWY_INLINE void FirBandRows(int vectors, const double* source, std::size_t stride,
                            const double* taps, int count, float* out, std::size_t outStride) {
    switch (vectors) {
        case 1:
            FirBlock<kRows, 1>(source, stride, taps, count, out, outStride);
            break;
        case 2:
            FirBlock<kRows, 2>(source, stride, taps, count, out, outStride);
            break;
        case 3:
            FirBlock<kRows, 3>(source, stride, taps, count, out, outStride);
            break;
        case 4:
            FirBlock<kRows, 4>(source, stride, taps, count, out, outStride);
            break;
        case 5:
            FirBlock<kRows, 5>(source, stride, taps, count, out, outStride);
            break;
        case 6:
            FirBlock<kRows, 6>(source, stride, taps, count, out, outStride);
            break;
        case 7:
            FirBlock<kRows, 7>(source, stride, taps, count, out, outStride);
            break;
        default:
            FirBlock<kRows, 8>(source, stride, taps, count, out, outStride);
            break;
    }
}

// Lines of a band done together: as many as keep enough sums in flight,
// at most four.
HWY_INLINE int BandLinesAtOnce(int vectors) {
    const int lines = kSumsInFlight / (vectors < 8 ? vectors : 8);
    return lines < 1 ? 1 : (lines > 4 ? 4 : lines);
}
#endif

bool FirLineImpl(const float* extended, double* widened, float* out, int length, const double* taps,
                 int count) {
#ifdef VELLUM_FIR_VECTOR
    const DoubleTag d;
    const std::size_t lanes = hn::Lanes(d);
    const int block = static_cast<int>(kSumsInFlight * lanes);
    if (block > LineBuffers::kLinePadding) {
        return false;
    }
    // Every sample meets every tap: widen the line once, not once a tap.
    const std::size_t total = static_cast<std::size_t>(length) + 2 * (count / 2) + block;
    std::size_t j = 0;
    for (; j + lanes <= total; j += lanes) {
        hn::StoreU(Widened(extended + j), d, widened + j);
    }
    for (; j < total; ++j) {
        widened[j] = extended[j];
    }
    int i = 0;
    for (; i + block <= length; i += block) {
        FirBlock<1, kSumsInFlight>(widened + i, 1, taps, count, out + i, 0);
    }
    // The spare samples past the line give spare outputs, never stored.
    while (i < length) {
        int vectors = static_cast<int>((static_cast<std::size_t>(length - i) + lanes - 1) / lanes);
        vectors = vectors < 8 ? vectors : 8;
        FirLineBlock(vectors, widened + i, taps, count, out + i);
        i += vectors * static_cast<int>(lanes);
    }
    return true;
#else
    (void)extended, (void)widened, (void)out, (void)length, (void)taps, (void)count;
    return false;
#endif
}

bool ExtendBandsImpl(const float* plane, int width, int height, int firstColumn, const int* columns,
                     int bandCount, int firstRow, int rowCount, double* bands,
                     std::size_t bandSize) {
#ifdef VELLUM_FIR_VECTOR
    // Rows ahead of the sweep down a band whose cache lines are asked for:
    // far enough to cover the time a line takes to come from memory, near
    // enough that the lines are still there when their row comes.
    constexpr int kPrefetchRows = 16;
    constexpr int kFloatsPerLine = 64 / sizeof(float);
    constexpr int kRow = LineBuffers::kWideBandColumns;
    const DoubleTag d;
    const std::size_t lanes = hn::Lanes(d);
    if (kRow % lanes != 0 || height <= 0) {
        return false;
    }
    int span = 0;
    for (int b = 0; b < bandCount; ++b) {
        span += columns[b];
    }
    for (int j = 0; j < rowCount; ++j) {
        int y = firstRow + j;
        y = y < 0 ? 0 : (y >= height ? height - 1 : y);
        const float* source = plane + static_cast<std::ptrdiff_t>(y) * width + firstColumn;
        // Rows lie a whole plane row apart, beyond the reach of the
        // machine's own prefetching: ask for a row some rows ahead, so that
        // its cache lines and page are at hand when the sweep gets there.
        if (y + kPrefetchRows < height) {
            const float* ahead = source + static_cast<std::ptrdiff_t>(kPrefetchRows) * width;
            for (int x = 0; x < span; x += kFloatsPerLine) {
                hwy::Prefetch(ahead + x);
            }
            hwy::Prefetch(ahead + span - 1);
        }
        for (int b = 0; b < bandCount; ++b) {
            double* target = bands + b * bandSize + static_cast<std::size_t>(j) * kRow;
            int x = 0;
            for (; x + static_cast<int>(lanes) <= columns[b]; x += static_cast<int>(lanes)) {
                hn::StoreU(Widened(source + x), d, target + x);
            }
            for (; x < columns[b]; ++x) {
                target[x] = source[x];
            }
            for (; x < kRow; ++x) {
                target[x] = 0;
            }
            source += columns[b];
        }
    }
    return true;
#else
    (void)plane, (void)width, (void)height, (void)firstColumn, (void)columns, (void)bandCount,
        (void)firstRow, (void)rowCount, (void)bands, (void)bandSize;
    return false;
#endif
}

bool FirBandsImpl(const double* bands, std::size_t bandSize, const int* columns, int bandCount,
                  int length, const double* taps, int count, float* target,
                  std::ptrdiff_t targetStride) {
#ifdef VELLUM_FIR_VECTOR
    constexpr int kStride = LineBuffers::kWideBandColumns;
    constexpr int kMaxBands = LineBuffers::kWideBands;
    const std::size_t lanes = hn::Lanes(DoubleTag());
    if (kStride % lanes != 0 || bandCount < 1 || bandCount > kMaxBands) {
        return false;
    }
    int vectors[kMaxBands];
    int widest = 0;
    for (int b = 0; b < bandCount; ++b) {
        vectors[b] = static_cast<int>((static_cast<std::size_t>(columns[b]) + lanes - 1) / lanes);
        widest = vectors[b] > widest ? vectors[b] : widest;
    }
    const int together = BandLinesAtOnce(widest);
    // Band by band down the rows, so that a filter's rows of one band stay
    // in the first-level cache.
    HWY_ALIGN float lines[4][kBlockRow];
    int offset = 0;
    for (int b = 0; b < bandCount; ++b) {
        for (int y = 0; y < length;) {
            const int now = length - y < together ? length - y : together;
            const double* source = bands + b * bandSize + static_cast<std::size_t>(y) * kStride;
            // Whole vectors go straight into the plane; a band ending in
            // part of a vector goes through `lines`, so that nothing is
            // written past its columns.
            const bool direct = columns[b] % static_cast<int>(lanes) == 0;
            float* lineStart = direct
                                   ? target + static_cast<std::ptrdiff_t>(y) * targetStride + offset
                                   : &lines[0][0];
            const std::size_t lineStride =
                direct ? static_cast<std::size_t>(targetStride) : kBlockRow;
            for (int done = 0; done < vectors[b]; done += 8) {
                const int part = vectors[b] - done < 8 ? vectors[b] - done : 8;
                const double* from = source + done * lanes;
                float* to = lineStart + done * lanes;
                if (now == 4) {
                    FirBandRows<4>(part, from, kStride, taps, count, to, lineStride);
                } else if (now == 3) {
                    FirBandRows<3>(part, from, kStride, taps, count, to, lineStride);
                } else if (now == 2) {
                    FirBandRows<2>(part, from, kStride, taps, count, to, lineStride);
                } else {
                    FirBandRows<1>(part, from, kStride, taps, count, to, lineStride);
                }
            }
            for (int r = 0; !direct && r < now; ++r) {
                std::memcpy(target + static_cast<std::ptrdiff_t>(y + r) * targetStride + offset,
                            lines[r], sizeof(float) * static_cast<std::size_t>(columns[b]));
            }
            y += now;
        }
        offset += columns[b];
    }
    return true;
#else
    (void)bands, (void)bandSize, (void)columns, (void)bandCount, (void)length, (void)taps,
        (void)count, (void)target, (void)targetStride;
    return false;
#endif
}

#undef VELLUM_FIR_VECTOR
}  // namespace HWY_NAMESPACE
}  // namespace vellum
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vellum {
HWY_EXPORT(FirLineImpl);
HWY_EXPORT(FirBandsImpl);
HWY_EXPORT(ExtendBandsImpl);

bool FirLineVector(const float* extended, double* widened, float* out, int length,
                   const double* taps, int count) {
    return HWY_DYNAMIC_DISPATCH(FirLineImpl)(extended, widened, out, length, taps, count);
}

void ExtendBandsWide(const float* plane, int width, int height, int firstColumn, const int* columns,
                     int bandCount, int firstRow, int rowCount, double* bands,
                     std::size_t bandSize) {
    if (!HWY_DYNAMIC_DISPATCH(ExtendBandsImpl)(plane, width, height, firstColumn, columns,
                                               bandCount, firstRow, rowCount, bands, bandSize)) {
        ExtendBands(plane, width, height, firstColumn, columns, bandCount, firstRow, rowCount,
                    bands, bandSize);
    }
}

bool FirBandsVector(const double* bands, std::size_t bandSize, const int* columns, int bandCount,
                    int length, const double* taps, int count, float* target,
                    std::ptrdiff_t targetStride) {
    return HWY_DYNAMIC_DISPATCH(FirBandsImpl)(bands, bandSize, columns, bandCount, length, taps,
                                              count, target, targetStride);
}

}  // namespace vellum
#endif
