// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

#include "core/filter/progress.h"
#include "core/picture/bitmap.h"

enum class ColorMatrix : std::uint8_t { RGB = 0, YUV = 1 };

// The working copy of the picture in which all filtering happens: three float
// planes of the picture's size in RGB or YUV, and three channel switches.
class FilterEngine {
  public:
    FilterEngine();
    virtual ~FilterEngine();

    void Attach(Bitmap& bitmap);
    // The passes that show progress (FIR, median) create it through this
    // factory; none means no progress is shown.
    void SetProgressFactory(ProgressFactory* factory);

    void BuildPlanes();
    void SelectRGB(int red, int green, int blue);
    void SelectYUV(int y, int u, int v);
    void ToYUV();
    void ToRGB();
    void Compose(float originalWeight, float filteredWeight);

    void ApplyFIR(const double* coefficients, int count, bool horizontal, bool eraseUnchecked,
                  float originalWeight, float filteredWeight);
    void MixPicture(const Bitmap& second, float originalWeight, float filteredWeight);
    void MedianFilter(int length, bool horizontal);
    void SwapBands(int mode);
    void Coring(int threshold0, int threshold1, int threshold2);

    // Observers for the dialog and the tests.
    bool ArePlanesValid() const;
    ColorMatrix GetMatrix() const;
    bool IsChannelOn(int plane) const;
    int GetWidth() const;
    int GetHeight() const;
    const float* GetPlane(int plane) const;
    float* GetPlane(int plane);
};

// The one rule by which a value becomes a colour byte: below 0 or not a
// number gives 0, above 255 gives 255, otherwise truncation toward zero.
std::uint8_t ClampToByte(float value);
