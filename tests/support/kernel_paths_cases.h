// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace vellum {

// One way of running the kernels: scalar or one instruction set, and a
// number of threads.
struct KernelPath {
    bool scalar;
    std::string instructionSet;
    int threads;
};

std::string Describe(const KernelPath& path);

// The scalar path and every instruction set of the machine, each with 1, 2
// and 3 threads.
std::vector<KernelPath> AllKernelPaths();

// Runs body() with the kernels set to `path`, then sets them back.
void WithKernelPath(const KernelPath& path, const std::function<void()>& body);

// Random samples in -300 .. 300; with `special`, about one in `rarity` is
// NaN, an infinity, -0, +0 or a value near the float limit.
std::vector<float> RandomSamples(std::mt19937& random, std::size_t count, bool special,
                                 int rarity = 17);

}  // namespace vellum
