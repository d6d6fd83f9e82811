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
    void AddSegment(const float* samples, std::ptrdiff_t step, double* sums);

    int m_segmentLength;
    std::vector<double> m_window;
    double m_windowEnergy = 0;  // sum of the window's squares
    std::vector<float> m_windowed;
    std::vector<float> m_spectrum;  // Bins() complex values, re and im
    void* m_fft = nullptr;
};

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
