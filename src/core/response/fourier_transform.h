// SPDX-License-Identifier: MIT
#pragma once

#include "core/common/message_sink.h"

// A radix-2 in-place transform of two double arrays with its own sine and
// cosine tables (N/2 entries each).
class FourierTransform {
  public:
    explicit FourierTransform(MessageSink& messages);
    virtual ~FourierTransform();

    int PrepareTables(int size);  // 1 = ready, 0 = memory exhausted
    int Transform(double* re, double* im, int size, int log2Size, int inverse);
    static int ReverseBits(int value, int bitCount);
};
