// SPDX-License-Identifier: MIT
// Vector forms of the median, compiled once per instruction set and chosen
// at run time: each lane is one output, and a selection network of minima
// and maxima picks its window's middle value. On values without NaN or -0
// every correct selection gives the same bits; the line form leaves lines
// holding them to the scalar form, the column form sorts the windows
// holding them by exchange itself.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "core/effects/median_simd.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/effects/median.h"
#include "core/effects/median_network.h"
#include "core/effects/median_simd.h"
#include "core/lines/line_buffers.h"

HWY_BEFORE_NAMESPACE();
namespace vellum_median {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_EMU128 && HWY_TARGET != HWY_SCALAR
#define VELLUM_MEDIAN_VECTOR 1

using FloatTag = hn::ScalableTag<float>;
constexpr int kGroups = 4;
constexpr std::size_t kMaxLanes = HWY_MAX_BYTES / sizeof(float);

// Lanes holding NaN or -0: the network cannot match the exchange sort there.
HWY_INLINE hn::Mask<hn::RebindToSigned<FloatTag>> SpecialLanes(hn::Vec<FloatTag> samples) {
    const hn::RebindToSigned<FloatTag> di;
    const auto bits = hn::BitCast(di, samples);
    const auto nan = hn::Gt(hn::And(bits, hn::Set(di, 0x7fffffff)), hn::Set(di, 0x7f800000));
    return hn::Or(nan, hn::Eq(bits, hn::Set(di, static_cast<std::int32_t>(0x80000000u))));
}

HWY_INLINE bool IsSpecial(float sample) {
    std::uint32_t bits;
    std::memcpy(&bits, &sample, sizeof bits);
    return (bits & 0x7fffffffu) > 0x7f800000u || bits == 0x80000000u;
}

HWY_INLINE bool HasSpecial(const float* samples, std::size_t count) {
    const FloatTag df;
    const std::size_t lanes = hn::Lanes(df);
    auto found = hn::FirstN(df, 0);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        found = hn::Or(found, hn::RebindMask(df, SpecialLanes(hn::LoadU(df, samples + i))));
    }
    bool special = !hn::AllFalse(df, found);
    for (; i < count; ++i) {
        special = special || IsSpecial(samples[i]);
    }
    return special;
}

// Copies `count` samples and tells whether NaN or -0 is among them. The
// rest of the last vector of `to` becomes zero, so spare lanes never hold
// garbage.
HWY_INLINE bool CopyFindingSpecial(const float* HWY_RESTRICT from, float* HWY_RESTRICT to,
                                   std::size_t count) {
    const FloatTag df;
    const std::size_t lanes = hn::Lanes(df);
    auto found = hn::FirstN(df, 0);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto samples = hn::LoadU(df, from + i);
        found = hn::Or(found, hn::RebindMask(df, SpecialLanes(samples)));
        hn::Store(samples, df, to + i);
    }
    bool special = !hn::AllFalse(df, found);
    for (; i < count; ++i) {
        to[i] = from[i];
        special = special || IsSpecial(from[i]);
    }
    for (; i % lanes != 0; ++i) {
        to[i] = 0.0f;
    }
    return special;
}

// Medians of `groups` vectors of outputs at once: value k of output vector
// g is tap(k)[g * lanes + lane].
template <int kGroupCount, typename Tap>
HWY_INLINE void MedianGroups(const MedianNetwork& network, const Tap& tap,
                             float* HWY_RESTRICT wires, float* HWY_RESTRICT out) {
    const FloatTag df;
    const std::size_t lanes = hn::Lanes(df);
    const std::size_t slotSize = kGroupCount * lanes;
    for (int k = 0; k < network.window; ++k) {
        const float* row = tap(k);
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

template <typename Tap>
HWY_INLINE void MedianGroupsOf(int groups, const MedianNetwork& network, const Tap& tap,
                               float* wires, float* out) {
    switch (groups) {
        case 1:
            MedianGroups<1>(network, tap, wires, out);
            break;
        case 2:
            MedianGroups<2>(network, tap, wires, out);
            break;
        case 3:
            MedianGroups<3>(network, tap, wires, out);
            break;
        default:
            MedianGroups<4>(network, tap, wires, out);
            break;
    }
}

// Outputs whose window holds NaN or -0 take the exchange sort itself: value
// k of column c is rows[k * stride + c].
HWY_INLINE void ExchangeSortSpecialColumns(const float* rows, std::size_t stride, int window,
                                           int columns, float* out) {
    float values[kMaxNetworkWindow];
    float scratch[kMaxNetworkWindow];
    for (int c = 0; c < columns; ++c) {
        bool special = false;
        for (int k = 0; k < window; ++k) {
            values[k] = rows[k * stride + c];
            special = special || IsSpecial(values[k]);
        }
        if (special) {
            out[c] = MedianOf(values, window, scratch);
        }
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
        MedianGroups<kGroups>(
            *network, [&](int k) { return extended + i + k; }, wires, out + i);
    }
    if (i < length) {
        // Spare samples past the line give spare outputs, never stored.
        const int groups =
            static_cast<int>((static_cast<std::size_t>(length - i) + lanes - 1) / lanes);
        MedianGroupsOf(
            groups, *network, [&](int k) { return extended + i + k; }, wires, out + i);
    }
    return true;
#else
    (void)extended, (void)out, (void)length, (void)window;
    return false;
#endif
}

#ifdef VELLUM_MEDIAN_VECTOR
// Columns that sweep down the rows together, and outputs made per tile of
// rows: the rows of a tile are copied in one run, so their reads from the
// plane overlap, and the tile stays in the first-level cache.
constexpr int kChunkColumns = 64;
constexpr int kTileRows = 64;
constexpr int kTileSize = (kMaxNetworkWindow - 1 + kTileRows) * kChunkColumns;

// Medians down `columns` (at most kChunkColumns) neighbouring columns from
// `first`, in place. Extended row e is plane row e - half clamped to the
// plane. A tile of outputs y .. y + rows - 1 holds extended rows y ..
// y + window - 2 + rows; all are copied before an output overwrites its
// plane row, and the rows that later outputs still reach move to the top
// for the next tile, so outputs go straight back into the plane.
HWY_INLINE void MedianChunk(const MedianNetwork& network, float* first, std::ptrdiff_t width,
                            int height, int columns, float* HWY_RESTRICT tile,
                            float* HWY_RESTRICT wires) {
    constexpr std::size_t kStride = kChunkColumns;
    const std::size_t lanes = hn::Lanes(FloatTag());
    const int window = network.window;
    const int half = window / 2;
    const int reach = window - 1;
    const auto planeRow = [&](int e) {
        const int y = e < half ? 0 : (e - half >= height ? height - 1 : e - half);
        return first + y * width;
    };
    HWY_ALIGN float tail[kGroups * kMaxLanes];
    const int vectors = static_cast<int>((static_cast<std::size_t>(columns) + lanes - 1) / lanes);
    const int fullVectors = static_cast<int>(static_cast<std::size_t>(columns) / lanes);
    // The last extended row holding NaN or -0.
    int lastSpecial = -1;
    for (int y = 0; y < height; y += kTileRows) {
        const int rows = height - y < kTileRows ? height - y : kTileRows;
        int copied = 0;
        if (y > 0) {
            std::memmove(tile, tile + kTileRows * kStride,
                         sizeof(float) * kStride * static_cast<std::size_t>(reach));
            copied = reach;
        }
        for (int r = copied; r < reach + rows; ++r) {
            if (CopyFindingSpecial(planeRow(y + r), tile + r * kStride,
                                   static_cast<std::size_t>(columns))) {
                lastSpecial = y + r;
            }
        }
        for (int t = 0; t < rows; ++t) {
            const float* rowsOfWindow = tile + t * kStride;
            float* out = first + (y + t) * width;
            for (int done = 0; done < vectors; done += kGroups) {
                const int now = vectors - done < kGroups ? vectors - done : kGroups;
                const std::size_t offset = static_cast<std::size_t>(done) * lanes;
                const auto tap = [&](int k) { return rowsOfWindow + k * kStride + offset; };
                if (done + now <= fullVectors) {
                    MedianGroupsOf(now, network, tap, wires, out + offset);
                } else {
                    // Spare lanes past the chunk give spare outputs, never stored.
                    MedianGroupsOf(now, network, tap, wires, tail);
                    std::memcpy(out + offset, tail,
                                sizeof(float) * (static_cast<std::size_t>(columns) - offset));
                }
            }
            if (lastSpecial >= y + t) {
                ExchangeSortSpecialColumns(rowsOfWindow, kStride, window, columns, out);
            }
        }
    }
}
#endif

bool MedianColumnsImpl(float* plane, int width, int height, int firstColumn, int columns,
                       int window) {
#ifdef VELLUM_MEDIAN_VECTOR
    const MedianNetwork* network = MedianNetworkFor(window);
    if (network == nullptr || kChunkColumns % hn::Lanes(FloatTag()) != 0) {
        return false;
    }
    if (height <= 0) {
        return true;
    }
    HWY_ALIGN float tile[kTileSize];
    HWY_ALIGN float wires[kMaxNetworkWindow * kGroups * kMaxLanes];
    for (int x = 0; x < columns; x += kChunkColumns) {
        MedianChunk(*network, plane + firstColumn + x, width, height,
                    columns - x < kChunkColumns ? columns - x : kChunkColumns, tile, wires);
    }
    return true;
#else
    (void)plane, (void)width, (void)height, (void)firstColumn, (void)columns, (void)window;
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
HWY_EXPORT(MedianColumnsImpl);
}  // namespace vellum_median

bool MedianLineVector(const float* extended, float* out, int length, int window) {
    return HWY_DYNAMIC_DISPATCH(vellum_median::MedianLineImpl)(extended, out, length, window);
}

bool MedianColumnsVector(float* plane, int width, int height, int firstColumn, int columns,
                         int window) {
    return HWY_DYNAMIC_DISPATCH(vellum_median::MedianColumnsImpl)(plane, width, height, firstColumn,
                                                                  columns, window);
}
#endif
