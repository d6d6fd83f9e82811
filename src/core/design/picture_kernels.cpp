// SPDX-License-Identifier: MIT
#include "core/design/picture_kernels.h"

#include <cmath>

std::vector<double> BoxKernel(int taps) {
    // Every tap is the same, so the kernel sums to 1 up to rounding.
    return std::vector<double>(static_cast<std::size_t>(taps), 1.0 / taps);
}

int GaussianRadius(double sigma) {
    // Four sigma rounded half up: sigma 1.0 gives 4 and sigma 1.2 gives floor(5.3) = 5. The cap at
    // a million keeps the int conversion in range.
    const double radius = std::floor(4.0 * sigma + 0.5);
    return radius > 1e6 ? 1000000 : static_cast<int>(radius);
}

std::vector<double> GaussianKernel(double sigma, int taps) {
    // With odd taps = 2r + 1, k from -r to r fills every slot exactly once.
    const int radius = taps / 2;
    std::vector<double> kernel(static_cast<std::size_t>(taps));
    for (int k = -radius; k <= radius; ++k) {
        kernel[static_cast<std::size_t>(k + radius)] =
            std::exp(-static_cast<double>(k) * k / (2.0 * sigma * sigma));
    }
    double sum = 0.0;
    for (double value : kernel) {
        sum += value;
    }
    // Dividing by the sum gives a gain of 1 at zero frequency.
    for (double& value : kernel) {
        value /= sum;
    }
    return kernel;
}

std::vector<double> UnsharpKernel(double sigma, double amount, int taps) {
    std::vector<double> kernel = GaussianKernel(sigma, taps);
    for (double& value : kernel) {
        value = -amount * value;
    }
    // The centre gets 1 + amount on top of -amount times the Gaussian, so the sum is (1 + amount)
    // - amount = 1, and flat areas keep their level.
    kernel[static_cast<std::size_t>(taps / 2)] += 1.0 + amount;
    return kernel;
}
