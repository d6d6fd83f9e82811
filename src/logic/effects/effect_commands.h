// SPDX-License-Identifier: MIT
#pragma once

#include "core/effects/band_swap.h"

// The main dialog's operations that the effect dialogs' Apply buttons reach.
class EffectCommands {
  public:
    virtual ~EffectCommands() = default;
    virtual void ApplyMedian(int length) = 0;
    virtual void ApplySwap(SwapPair pair) = 0;
    virtual void ApplyCoring(int thresholdRY, int thresholdGU, int thresholdBV) = 0;
    // True while a command of the main dialog runs; the effect dialogs then
    // start nothing either.
    virtual bool IsCommandRunning() const { return false; }
};
