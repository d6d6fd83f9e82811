// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

// The "Progress" dialog as the passes see it. A pass that shows progress
// creates one receiver, calls SetRange once, then Show, then SetPos every 100
// lines, and destroys it when the pass is over.
class ProgressReceiver {
  public:
    virtual ~ProgressReceiver() = default;
    virtual void SetRange(int low, int high) = 0;  // two 16-bit halves
    virtual void Show() = 0;
    virtual void SetPos(int position) = 0;
};

// Creates progress receivers; the dialog implements it over its user interface.
class ProgressFactory {
  public:
    virtual ~ProgressFactory() = default;
    virtual std::unique_ptr<ProgressReceiver> CreateProgress() = 0;
};
