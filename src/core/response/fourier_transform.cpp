// SPDX-License-Identifier: MIT
#include "core/response/fourier_transform.h"

#include <cmath>
#include <new>
#include <utility>

namespace vellum {

FourierTransform::FourierTransform(MessageSink& messages) : m_messages(messages) {}

FourierTransform::~FourierTransform() {
    FreeTables();
}

void FourierTransform::FreeTables() {
    m_sine.reset();
    m_cosine.reset();
    m_tableSize = 0;
}

// Tables that already match `size` are reused. Otherwise the old ones are freed first, so a failed
// check or allocation leaves none and m_tableSize at 0. A size of 2048, for example, gives 1024
// entries of sin and cos of 2πi/2048.
int FourierTransform::PrepareTables(int size) {
    if (m_tableSize == size) {
        return 1;
    }
    if (m_tableSize != 0) {
        FreeTables();
    }
    const int entries = size / 2;
    // A negative size gives a negative entry count and fails here, before anything is allocated.
    if (entries < 0 || entries > kMaxTableEntries) {
        return 0;
    }
    std::unique_ptr<double[]> sine(new (std::nothrow) double[entries]);
    std::unique_ptr<double[]> cosine(new (std::nothrow) double[entries]);
    if (!sine || !cosine) {
        return 0;
    }
    const double twoPi = 8.0 * std::atan2(1.0, 1.0);
    for (int i = 0; i < entries; ++i) {
        sine[i] = std::sin(i * twoPi / size);
        cosine[i] = std::cos(i * twoPi / size);
    }
    m_sine = std::move(sine);
    m_cosine = std::move(cosine);
    m_tableSize = size;
    return 1;
}

int FourierTransform::ReverseBits(int value, int bitCount) {
    // Unsigned arithmetic so that more than 31 bits wrap instead of overflowing.
    unsigned reversed = 0;
    int a = value;
    for (int bit = 0; bit < bitCount; ++bit) {
        // `a - 2 * (a >> 1)` is the low bit of a, pushed onto the result from the right. For
        // example, value 6 (110) with 3 bits gives 011, which is 3.
        reversed = 2 * reversed + static_cast<unsigned>(a - 2 * (a >> 1));
        a >>= 1;
    }
    return static_cast<int>(reversed);
}

int FourierTransform::Transform(double* re, double* im, int size, int log2Size, int inverse) {
    // The twiddle indices below stay inside the tables only when size is
    // exactly 2^log2Size.
    if (log2Size < 0 || log2Size > 30 || size != (1 << log2Size) || !re || !im) {
        return 0;
    }
    // This is checked before any write, so on failure the arrays keep their input.
    if (PrepareTables(size) == 0) {
        m_messages.ShowMessage("Could not allocate memory for table");
        return 0;
    }
    const int m = log2Size;
    const double* sine = m_sine.get();
    const double* cosine = m_cosine.get();
    for (int p = 1; p <= m; ++p) {
        const int half = size >> p;
        const int div = 1 << (m - p);
        for (int c = 0; c < size; c += 2 * half) {
            for (int k = c; k < c + half; ++k) {
                // Each k lies in the first half of a block of 2·half, so bit m−p of k is 0 and
                // k/div is even. Its reversal therefore stays below size/2, the table length. With
                // size 8 and p = 2, k = 4 gives k/div = 2, and r is 2.
                const int r = ReverseBits(k / div, m);
                const double s = sine[r];
                const double co = cosine[r];
                const double aRe = re[k];
                const double aIm = im[k];
                const double bRe = re[k + half];
                const double bIm = im[k + half];
                double tRe;
                double tIm;
                if (inverse == 0) {
                    // Forward multiplies b by cos − j·sin, i.e. e^(−j2πr/N); the inverse branch
                    // uses the conjugate.
                    tRe = co * bRe + s * bIm;
                    tIm = co * bIm - s * bRe;
                } else {
                    tRe = co * bRe - s * bIm;
                    tIm = co * bIm + s * bRe;
                }
                re[k + half] = aRe - tRe;
                im[k + half] = aIm - tIm;
                re[k] = aRe + tRe;
                im[k] = aIm + tIm;
            }
        }
    }
    for (int i = 0; i < size; ++i) {
        const int r = ReverseBits(i, m);
        // Swapping only when r > i exchanges each pair once and leaves palindromic indices in
        // place.
        if (r > i) {
            std::swap(re[i], re[r]);
            std::swap(im[i], im[r]);
        }
    }
    if (inverse == 1) {
        for (int i = 0; i < size; ++i) {
            re[i] /= size;
            im[i] /= size;
        }
    }
    return 1;
}

}  // namespace vellum
