// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/common/large_block.h"
#include "core/lines/line_split.h"
#include "core/lines/progress.h"
#include "core/picture/bitmap.h"

namespace vellum {

enum class ColorMatrix : std::uint8_t { kRgb = 0, kYuv = 1 };

enum class SwapPair : int;
struct FilterSettings;
struct PixelRect;

// The working copy of the picture in which all filtering happens: three float
// planes of the picture's size in RGB or YUV, and three channel switches.
//
// The engine works on 32-bit pictures. The operations that need the planes
// build them first when they are not valid; when they cannot be had (no
// memory, no 32-bit picture attached) such an operation returns false and
// leaves the picture and the planes as they were.
class FilterEngine {
  public:
    FilterEngine();
    virtual ~FilterEngine();

    FilterEngine(const FilterEngine&) = delete;
    FilterEngine& operator=(const FilterEngine&) = delete;

    void Attach(Bitmap& bitmap);
    // The passes that show progress (FIR, median) create it through this
    // factory; none means no progress is shown.
    void SetProgressFactory(ProgressFactory* factory);

    // False (and no valid planes) when the planes cannot be allocated or no
    // 32-bit picture is attached.
    bool BuildPlanes();
    void SelectRGB(int red, int green, int blue);
    void SelectYUV(int y, int u, int v);
    void ToYUV();
    void ToRGB();
    // Does nothing while the planes are not valid.
    void Compose(float originalWeight, float filteredWeight);

    bool ApplyFIR(const double* coefficients, int count, bool horizontal, bool eraseUnchecked,
                  float originalWeight, float filteredWeight);
    // For a caller that knows nothing reads the planes after the next
    // ApplyFIR (the runner, which has all its steps before the first runs).
    // If the planes are not built by then, that ApplyFIR builds only the
    // planes of the channels that are on (none at all along rows, where each
    // row is filtered on its own), reads the others from each pixel as it
    // rewrites it, and keeps no planes afterwards. The picture comes out the
    // same, bit for bit, from a third of the memory or less.
    void KeepNoPlanesAfterNextApply();
    // False, with nothing changed, also when the second picture is not a
    // 32-bit picture of the attached picture's size.
    bool MixPicture(const Bitmap& second, float originalWeight, float filteredWeight);
    bool MedianFilter(int length, bool horizontal);
    // Swaps the bytes, then rebuilds the planes; false when the planes could
    // not be rebuilt (the picture holds the swap; the next plane operation
    // builds them again).
    bool SwapBands(SwapPair pair);
    bool Coring(int threshold0, int threshold1, int threshold2);

    // The pixels that selecting the settings' matrix and channels and then
    // ApplyFIR with the rest of them would leave in `rect` of the picture,
    // bit for bit, written as 32-bit rows (blue, green, red, and the
    // picture's byte 3) to out + row x outStride. Reads the planes as they
    // are (or the picture when they are not valid) and changes neither;
    // computes only the rectangle and the samples the filter reaches beyond
    // it, on the worker threads. False, with `out` partly written, when
    // `cancel` turns true on the way, the memory cannot be had or no 32-bit
    // picture is attached. The caller keeps the engine and the picture
    // unchanged while it runs.
    bool PreviewFIR(const FilterSettings& settings, const PixelRect& rect, std::uint8_t* out,
                    std::ptrdiff_t outStride, const std::atomic<bool>* cancel = nullptr) const;

    int GetWidth() const;
    int GetHeight() const;
    // Null while the planes are not valid or for a plane number other than 0..2.
    const float* GetPlane(int plane) const;
    float* GetPlane(int plane);

    // A 32-bit picture of the size seen at Attach.
    bool HasPicture() const;

  private:
    // The tests read the selection and the planes' state through the test
    // kit's EngineProbe.
    friend class EngineProbe;

    int CountChannelsOn() const;
    // The planes, built now if they are not valid; false when they cannot be had.
    bool EnsurePlanes();
    // Only the planes of the channels that are on, built now; the planes
    // stay not valid. False when they cannot be had.
    bool BuildPlanesOfChannelsOn();
    // Drops the planes, then makes and reads those wanted (the others stay
    // null); false, with no planes, when they cannot be had.
    bool ReadWantedPlanes(const bool wanted[3]);
    void DropPlanes();
    // ApplyFIR along rows that keeps no planes: it makes none either.
    bool ApplyFIRAlongRowsWithoutPlanes(const double* taps, int count, bool eraseUnchecked,
                                        float originalWeight, float filteredWeight);
    // Runs a line pass over each selected plane with the progress of `lines`
    // lines a plane: each plane whole, so that the threads share it in
    // chunks, the progress following the lines done.
    void PassOverSelectedPlanes(
        int lines, const std::function<void(float* plane, const LinesDone& done)>& pass);

    bool m_planesValid = false;
    std::size_t m_sampleCount = 0;
    int m_width = 0;
    int m_height = 0;
    Bitmap* m_bitmap = nullptr;
    LargeArray<float> m_planes[3];
    bool m_channelOn[3] = {false, false, false};
    ColorMatrix m_matrix = ColorMatrix::kRgb;
    ProgressFactory* m_progressFactory = nullptr;
    bool m_keepNoPlanesAfterApply = false;
};

}  // namespace vellum
