// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

namespace vellum {

// Welch's averaged periodogram of the lines of a plane: periodic Hann
// segments of N samples overlapping by N / 2, the mean of each segment
// removed, one-sided power density at a sample rate of 1, averaged over
// every segment of every line.

// N for lines of `lineLength` samples: 256, or for shorter lines the largest
// power of two not above the length, down to 16; 0 when the lines are
// shorter than that.
int SpectrumSegmentLength(int lineLength);

// Segments of N samples, N / 2 apart, that fit in a line of `lineLength`.
int SegmentsPerLine(int lineLength, int segmentLength);

// power[k] is the mean density at frequency k / segmentLength,
// k = 0 .. segmentLength / 2; empty (segmentLength 0) when no line is long
// enough.
struct PowerSpectrum {
    int segmentLength = 0;
    std::vector<double> power;

    bool IsEmpty() const { return segmentLength == 0; }
    double Frequency(int bin) const { return static_cast<double>(bin) / segmentLength; }
};

// `count` lines of `length` samples: sample i of line j at
// samples[j * lineStep + i * sampleStep].
struct StridedLines {
    const float* samples = nullptr;
    int length = 0;
    int count = 0;
    std::ptrdiff_t sampleStep = 1;
    std::ptrdiff_t lineStep = 0;
};

// Sums |X_k|^2 of the windowed segments of lines, one segment length for
// all. Each accumulator has its own transform state: one a thread.
//
// Two real segments go through one complex transform, one as the real part
// and one as the imaginary part: |A_k|^2 + |B_k|^2 = (|Z_k|^2 + |Z_N-k|^2) / 2
// for Z = A + jB, and only the sum over segments is wanted.
class WelchAccumulator {
  public:
    explicit WelchAccumulator(int segmentLength);
    ~WelchAccumulator();
    WelchAccumulator(const WelchAccumulator&) = delete;
    WelchAccumulator& operator=(const WelchAccumulator&) = delete;

    // False when the transform's state could not be had.
    bool IsReady() const { return m_fft != nullptr; }
    int Bins() const { return m_segmentLength / 2 + 1; }
    // Adds the squared magnitudes of every segment of every line to
    // sums[0 .. Bins() - 1].
    void AddLines(const StridedLines& lines, double* sums);
    // What turns the sums over `segments` segments into the mean one-sided
    // density.
    void ToDensity(const double* sums, long long segments, std::vector<double>& power) const;

  private:
    // Windows the segment at `samples` (contiguous) into the real (part 0)
    // or the imaginary part (1) of the next transform; transforms when both
    // are filled.
    void AddSegment(const float* samples, double mean, double* sums);
    // Transforms what is filled (an imaginary part not filled is zero).
    void TransformPair(double* sums);

    int m_segmentLength;
    std::vector<double> m_window;
    double m_windowEnergy = 0;  // sum of the window's squares
    std::vector<float> m_line;  // lines whose samples are apart, gathered
    std::vector<double> m_halfSums;
    std::vector<float> m_parts[2];  // the two windowed segments
    int m_filled = 0;
    std::vector<float> m_pair;      // N complex values, re and im
    std::vector<float> m_spectrum;  // N complex values
    void* m_fft = nullptr;
};

// Lines handed to a thread at a time: rows 16 at a time; columns 64 at a
// time, so each row they cross gives a quarter of a kilobyte rather than one
// cache line. Every spectrum of the program splits its lines so, which makes
// their sums add up in the same order.
inline int SpectrumBlockLines(bool horizontal) {
    return horizontal ? 16 : 64;
}

// Runs work(block, accumulator, sums) for block = 0 .. blocks - 1 on the
// worker threads, each block with `sumsPerBlock` sums of its own, then adds
// the sums in block order into `total`, so the figures do not depend on the
// number of threads. False when an accumulator could not be made, a
// block's work returned false or `cancel` turned true.
bool SumBlocks(
    int segmentLength, int sumsPerBlock, int blocks,
    const std::function<bool(int block, WelchAccumulator& accumulator, double* sums)>& work,
    std::vector<double>& total, const std::atomic<bool>* cancel);

// The spectrum of a plane of width x height samples along its rows
// (horizontal) or its columns, on the worker threads. False when the memory
// for the work is not there or `cancel` turned true; an empty spectrum is
// not a failure.
bool PlaneSpectrum(const float* plane, int width, int height, bool horizontal,
                   PowerSpectrum& spectrum, const std::atomic<bool>* cancel = nullptr);

// 10 log10(power): -inf for a power of 0.
double PowerToDecibels(double power);

}  // namespace vellum
