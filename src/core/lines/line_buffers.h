// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Work buffers of a line pass, allocated once and reused for every line: the
// extended line (the line with its edge samples repeated beyond both ends),
// the output line and an optional scratch array. The extended and output
// lines have kLinePadding spare samples at their ends, so vector kernels may
// run whole vectors past the last sample.
//
// A pass split over several threads gives each part buffers of its own.
class LineBuffers {
  public:
    static constexpr int kLinePadding = 128;
    // Columns of a band of doubles that the vector kernels sweep through the
    // rows: a filter's rows of the band must stay in the first-level cache.
    static constexpr int kWideBandColumns = 32;

    LineBuffers();
    ~LineBuffers();
    LineBuffers(const LineBuffers&) = delete;
    LineBuffers& operator=(const LineBuffers&) = delete;

    // Room for lines of `length` samples extended by `half` samples on each
    // side, plus `scratch` floats. False when the memory cannot be had.
    bool Allocate(int length, int half, std::size_t scratch = 0);

    float* Extended() { return m_extended.get(); }
    float* Output() { return m_output.get(); }
    float* Scratch() { return m_scratch.get(); }

    // kWideBands bands of kWideBandColumns columns in doubles, one after
    // the other, each of WideBandSize() doubles: room for a tile of
    // kTileRows rows and the rows the filter reaches beyond them. A tile of
    // all bands stays in the second-level cache.
    static constexpr int kWideBands = 4;
    static constexpr int kTileRows = 256;
    double* WideBands();
    std::size_t WideBandSize() const;
    // The extended line with its spare samples as doubles, taken on first
    // use and kept; null when the memory cannot be had.
    double* Widened();

    // Makes buffers of the same sizes for parts 1 .. parts - 1 (part 0 is
    // this object) and returns how many parts have them, at least 1. Call
    // on the calling thread before the parts start.
    int PrepareParts(int parts);
    LineBuffers& Part(int index) { return index == 0 ? *this : *m_parts[index - 1]; }

  private:
    int m_length = 0;
    int m_half = 0;
    std::size_t m_scratchCount = 0;
    std::unique_ptr<float[]> m_extended;
    std::unique_ptr<float[]> m_output;
    std::unique_ptr<float[]> m_scratch;
    std::unique_ptr<double[]> m_wideBand;
    bool m_wideBandFailed = false;
    std::unique_ptr<double[]> m_widened;
    bool m_widenedFailed = false;
    std::vector<std::unique_ptr<LineBuffers>> m_parts;
};

// Copies a line of `length` samples, `stride` floats apart, into
// extended[half .. half + length - 1] and repeats its first and last sample
// `half` times before and after it, so a window sliding over the line needs
// no bounds tests.
void ExtendLine(const float* samples, std::ptrdiff_t stride, int length, int half, float* extended);

// Writes out[0 .. length - 1] back over the line, `stride` floats apart.
void StoreLine(const float* out, int length, float* samples, std::ptrdiff_t stride);

// Fills neighbouring bands of doubles with rows of kWideBandColumns, band b
// holding columns[b] (at most kWideBandColumns) columns and starting at
// bands + b x bandSize, with plane rows firstRow .. firstRow + rowCount - 1,
// row numbers outside the plane taken as its first or last row. One sweep
// down the plane fills them all.
void ExtendBands(const float* plane, int width, int height, int firstColumn, const int* columns,
                 int bandCount, int firstRow, int rowCount, double* bands, std::size_t bandSize);
