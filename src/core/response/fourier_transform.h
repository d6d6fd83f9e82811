// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "core/common/message_sink.h"

namespace vellum {

// A radix-2 in-place transform of two double arrays with its own sine and
// cosine tables (N/2 entries each). The input is in natural order; every
// butterfly multiplies by its twiddle factor before the sum and difference,
// and a bit-reversal permutation puts the output back into natural order.
class FourierTransform {
  public:
    // Tables larger than this count as memory exhausted, so an absurd size
    // never asks for gigabytes.
    static constexpr int kMaxTableEntries = 1 << 24;

    explicit FourierTransform(MessageSink& messages);
    virtual ~FourierTransform();
    FourierTransform(const FourierTransform&) = delete;
    FourierTransform& operator=(const FourierTransform&) = delete;

    // Builds sin(2πi/N) and cos(2πi/N) for i < N/2, unless tables for this N
    // exist already. 1 = ready, 0 = memory exhausted (then no tables remain).
    int PrepareTables(int size);
    // Transforms re + j·im (size entries each) in place; size must be
    // 2^log2Size. inverse 0 is forward; any other value runs the inverse
    // butterflies, and exactly 1 also divides by size. 1 = done, 0 = failed
    // (the arrays are then untouched).
    int Transform(double* re, double* im, int size, int log2Size, int inverse);
    // The low bitCount bits of value in reverse order.
    static int ReverseBits(int value, int bitCount);

    // Observers for tests.
    int GetTableSize() const { return m_tableSize; }
    const double* GetSineTable() const { return m_sine.get(); }
    const double* GetCosineTable() const { return m_cosine.get(); }

  private:
    void FreeTables();

    MessageSink& m_messages;
    std::unique_ptr<double[]> m_sine;
    std::unique_ptr<double[]> m_cosine;
    int m_tableSize = 0;
};

}  // namespace vellum
