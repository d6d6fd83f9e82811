// SPDX-License-Identifier: MIT
// The most tap-samples a core can do with the FIR pass's arithmetic: per tap
// and vector a widening load, a multiply, an add to the running sum widened
// from float, and the rounding back to float, on data that stays in L1, with
// enough independent sums to hide every latency.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "ceiling_simd.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include <cstddef>

#include "ceiling_simd.h"

namespace vellum {

HWY_BEFORE_NAMESPACE();
namespace vellum_bench {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// With `widened` the samples are doubles already (as the FIR pass keeps
// them), else floats widened at every tap.
std::size_t CeilingImpl(const float* samples, const double* wide, bool widened, const double* taps,
                        int count, int repeats, float* out) {
    using D = hn::ScalableTag<double>;
    const D d;
    const hn::Rebind<float, D> df;
    const std::size_t lanes = hn::Lanes(d);
    constexpr int kSums = 12;
    hn::Vec<D> sum[kSums];
#pragma GCC unroll 16
    for (int k = 0; k < kSums; ++k) {
        sum[k] = hn::Zero(d);
    }
    for (int r = 0; r < repeats; ++r) {
        for (int t = 0; t < count; ++t) {
            const auto tap = hn::Set(d, taps[t]);
            if (widened) {
#pragma GCC unroll 16
                for (int k = 0; k < kSums; ++k) {
                    const auto x = hn::LoadU(d, wide + t + k * lanes);
                    sum[k] = hn::PromoteTo(d, hn::DemoteTo(df, hn::Add(hn::Mul(x, tap), sum[k])));
                }
            } else {
#pragma GCC unroll 16
                for (int k = 0; k < kSums; ++k) {
                    const auto x = hn::PromoteTo(d, hn::LoadU(df, samples + t + k * lanes));
                    sum[k] = hn::PromoteTo(d, hn::DemoteTo(df, hn::Add(hn::Mul(x, tap), sum[k])));
                }
            }
        }
    }
#pragma GCC unroll 16
    for (int k = 0; k < kSums; ++k) {
        hn::StoreU(hn::DemoteTo(df, sum[k]), df, out + k * lanes);
    }
    return static_cast<std::size_t>(kSums) * lanes * static_cast<std::size_t>(count) *
           static_cast<std::size_t>(repeats);
}

}  // namespace HWY_NAMESPACE
}  // namespace vellum_bench
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vellum_bench {
HWY_EXPORT(CeilingImpl);
}  // namespace vellum_bench

std::size_t CeilingTapSamples(const float* samples, const double* wide, bool widened,
                              const double* taps, int count, int repeats, float* out) {
    return HWY_DYNAMIC_DISPATCH(vellum_bench::CeilingImpl)(samples, wide, widened, taps, count,
                                                           repeats, out);
}
#endif

}  // namespace vellum
