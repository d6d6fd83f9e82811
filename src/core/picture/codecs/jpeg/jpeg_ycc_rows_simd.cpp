// SPDX-License-Identifier: MIT
// Y, Cb and Cr of blue, green, red, x pixels with Cb and Cr averaged over
// 2 x 2 squares, in 32-bit lanes with the scalar form's fixed-point weights,
// compiled once per instruction set and chosen at run time.
#undef HWY_TARGET_INCLUDE
// Names this file so foreach_target.h includes it again once per instruction set, each pass
// compiling the code below into that set's HWY_NAMESPACE.
#define HWY_TARGET_INCLUDE "core/picture/codecs/jpeg/jpeg_ycc_rows_simd.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/highway.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/picture/codecs/jpeg/jpeg_private.h"
#include "core/picture/codecs/jpeg/jpeg_ycc_rows_simd.h"

// Everything up to HWY_AFTER_NAMESPACE is compiled with the current pass's target attributes.
HWY_BEFORE_NAMESPACE();
namespace vellum {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D32 = hn::ScalableTag<std::int32_t>;
using V32 = hn::Vec<D32>;

// The three colour channels of one vector of pixels, each widened to a 32-bit lane holding 0 to
// 255.
struct Channels {
    V32 r, g, b;
};

// Each 32-bit word holds one pixel read little-endian, so blue is its low byte, green the next and
// red the third; the fourth byte is masked off.
HWY_INLINE Channels Split(D32 d, hn::Vec<hn::RebindToUnsigned<D32>> pixels) {
    const auto low = hn::Set(d, 0xFF);
    const V32 words = hn::BitCast(d, pixels);
    return {hn::And(hn::ShiftRight<16>(words), low), hn::And(hn::ShiftRight<8>(words), low),
            hn::And(words, low)};
}

// Sums the three weighted channels and the bias; with weights below 2^16 and channels at most 255,
// the sum stays well inside 32 bits.
HWY_INLINE V32 Weigh(D32 d, const Channels& c, std::int32_t wr, std::int32_t wg, std::int32_t wb,
                     std::int32_t bias) {
    return hn::Add(hn::Add(hn::Mul(c.r, hn::Set(d, wr)), hn::Mul(c.g, hn::Set(d, wg))),
                   hn::Add(hn::Mul(c.b, hn::Set(d, wb)), hn::Set(d, bias)));
}

// The arithmetic shift drops the 16 fraction bits of the weighted sum plus a half, leaving 0 to
// 255.
HWY_INLINE V32 Luma(D32 d, const Channels& c) {
    return hn::ShiftRight<ycc::kScaleBits>(
        Weigh(d, c, ycc::kLumaRed, ycc::kLumaGreen, ycc::kLumaBlue, ycc::kLumaBias));
}

HWY_INLINE V32 BlueDifference(D32 d, const Channels& c) {
    return hn::ShiftRight<ycc::kScaleBits>(Weigh(d, c, ycc::kBlueDifferenceRed,
                                                 ycc::kBlueDifferenceGreen,
                                                 ycc::kBlueDifferenceBlue, ycc::kChromaBias));
}

HWY_INLINE V32 RedDifference(D32 d, const Channels& c) {
    return hn::ShiftRight<ycc::kScaleBits>(Weigh(d, c, ycc::kRedDifferenceRed,
                                                 ycc::kRedDifferenceGreen, ycc::kRedDifferenceBlue,
                                                 ycc::kChromaBias));
}

// Returns the number of chroma columns converted, a multiple of the lane count and at most pairs;
// each row must hold 2 * pairs pixels.
std::size_t ConvertPixelPairsImpl(const std::uint8_t* top, const std::uint8_t* bottom,
                                  std::size_t pairs, std::uint8_t* lumaTop,
                                  std::uint8_t* lumaBottom, std::uint8_t* cb, std::uint8_t* cr) {
#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128
    // The scalar form serves instead.
    (void)top, (void)bottom, (void)pairs, (void)lumaTop, (void)lumaBottom, (void)cb, (void)cr;
    // Returning 0 leaves every column to the caller.
    return 0;
#else
    const D32 d;
    const hn::RebindToUnsigned<D32> du;
    const hn::Rebind<std::uint8_t, D32> d8;
    const std::size_t lanes = hn::Lanes(d);
    const std::uint32_t one = 1;
    std::uint8_t first;
    std::memcpy(&first, &one, 1);
    // Tests the byte order at run time by looking at the first byte of the integer 1.
    if (first != 1) {
        return 0;  // the pixels below are read as little-endian words
    }
    // Columns come a vector at a time from an even one: the rounding bias
    // of the averages runs 1, 2, 1, 2 across the lanes.
    const V32 squareBias = hn::Add(hn::And(hn::Iota(d, 0), hn::Set(d, 1)), hn::Set(d, 1));
    std::size_t i = 0;
    // Each pass reads pixels 2i to 2i + 2 * lanes - 1 of each row, so the loop stops before a
    // partial vector would read past 2 * pairs pixels.
    for (; i + lanes <= pairs; i += lanes) {
        // Starting the sums at the bias adds it once to each square's four samples, as the scalar
        // averaging does.
        V32 cbSum = squareBias;
        V32 crSum = squareBias;
        const std::uint8_t* rows[2] = {top, bottom};
        std::uint8_t* lumaRows[2] = {lumaTop, lumaBottom};
        for (int row = 0; row < 2; ++row) {
            const auto* pixels = reinterpret_cast<const std::uint32_t*>(rows[row]) + 2 * i;
            const auto left = hn::LoadU(du, pixels);
            const auto right = hn::LoadU(du, pixels + lanes);
            // DemoteTo saturates to 8 bits; the lanes of left give luma samples from 2i on, and
            // those of right follow them.
            hn::StoreU(hn::DemoteTo(d8, Luma(d, Split(d, left))), d8, lumaRows[row] + 2 * i);
            hn::StoreU(hn::DemoteTo(d8, Luma(d, Split(d, right))), d8,
                       lumaRows[row] + 2 * i + lanes);
            // ConcatEven gathers pixels 2i, 2i + 2 and so on across both loads, the left member of
            // each square in this row, and ConcatOdd the right ones, so lane k of each lines up
            // with chroma column i + k.
            const Channels even = Split(d, hn::ConcatEven(du, right, left));
            const Channels odd = Split(d, hn::ConcatOdd(du, right, left));
            // Cb and Cr are rounded per pixel before they are summed, as the scalar form averages
            // full-size samples it has already converted.
            cbSum = hn::Add(cbSum, hn::Add(BlueDifference(d, even), BlueDifference(d, odd)));
            crSum = hn::Add(crSum, hn::Add(RedDifference(d, even), RedDifference(d, odd)));
        }
        // Shifting right by 2 divides by four: a square summing to 6 gives 1 in even columns, with
        // bias 1, and 2 in odd ones, with bias 2.
        hn::StoreU(hn::DemoteTo(d8, hn::ShiftRight<2>(cbSum)), d8, cb + i);
        hn::StoreU(hn::DemoteTo(d8, hn::ShiftRight<2>(crSum)), d8, cr + i);
    }
    return i;
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace vellum
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vellum {
// Builds the table of the per-target versions of ConvertPixelPairsImpl.
HWY_EXPORT(ConvertPixelPairsImpl);

std::size_t ConvertPixelPairsVector(const std::uint8_t* top, const std::uint8_t* bottom,
                                    std::size_t pairs, std::uint8_t* lumaTop,
                                    std::uint8_t* lumaBottom, std::uint8_t* cb, std::uint8_t* cr) {
    // Calls the version for the best instruction set the running processor supports.
    return HWY_DYNAMIC_DISPATCH(ConvertPixelPairsImpl)(top, bottom, pairs, lumaTop, lumaBottom, cb,
                                                       cr);
}

}  // namespace vellum
#endif
