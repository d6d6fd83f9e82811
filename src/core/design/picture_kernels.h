// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

// Kernels for pictures. Each has an odd number of taps and is exactly
// symmetric about its centre.

// `taps` taps of 1 / taps.
std::vector<double> BoxKernel(int taps);
// The radius floor(4 sigma + 0.5) a Gaussian gets when no length is given.
int GaussianRadius(double sigma);
// e^(-k^2 / (2 sigma^2)) for k = -r..r (taps = 2r + 1), divided by its sum.
std::vector<double> GaussianKernel(double sigma, int taps);
// (1 + amount) at the centre minus amount times the Gaussian.
std::vector<double> UnsharpKernel(double sigma, double amount, int taps);
