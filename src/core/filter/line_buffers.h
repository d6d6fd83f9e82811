// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>

// Work buffers of a line pass, allocated once and reused for every line: the
// extended line (the line with its edge samples repeated beyond both ends),
// the output line and an optional scratch array.
class LineBuffers {
  public:
    // Room for lines of `length` samples extended by `half` samples on each
    // side, plus `scratch` floats. False when the memory cannot be had.
    bool Allocate(int length, int half, std::size_t scratch = 0);

    float* Extended() { return m_extended.get(); }
    float* Output() { return m_output.get(); }
    float* Scratch() { return m_scratch.get(); }

  private:
    std::unique_ptr<float[]> m_extended;
    std::unique_ptr<float[]> m_output;
    std::unique_ptr<float[]> m_scratch;
};

// Copies a line of `length` samples, `stride` floats apart, into
// extended[half .. half + length - 1] and repeats its first and last sample
// `half` times before and after it, so a window sliding over the line needs
// no bounds tests.
void ExtendLine(const float* samples, std::ptrdiff_t stride, int length, int half, float* extended);

// Writes out[0 .. length - 1] back over the line, `stride` floats apart.
void StoreLine(const float* out, int length, float* samples, std::ptrdiff_t stride);
