// SPDX-License-Identifier: MIT
#include "support/kernel_paths_cases.h"

#include <limits>

#include "core/common/thread_pool.h"
#include "core/lines/kernel_paths.h"

// A scalar path prints "scalar" whatever its instructionSet holds, so {true, "", 2} gives "scalar,
// 2 thread(s)".
std::string Describe(const KernelPath& path) {
    return (path.scalar ? std::string("scalar") : path.instructionSet) + ", " +
           std::to_string(path.threads) + " thread(s)";
}

std::vector<KernelPath> AllKernelPaths() {
    std::vector<KernelPath> paths;
    // For each thread count the scalar path comes first, then one path per name from
    // VectorInstructionSets() in its order, so N names give 3 × (N + 1) paths.
    for (int threads : {1, 2, 3}) {
        paths.push_back({true, "", threads});
        for (const std::string& name : VectorInstructionSets()) {
            paths.push_back({false, name, threads});
        }
    }
    return paths;
}

void WithKernelPath(const KernelPath& path, const std::function<void()>& body) {
    ForceScalarKernels(path.scalar);
    SelectInstructionSet(path.instructionSet);
    SetThreadCount(path.threads);
    body();
    // The restore values are fixed (0, the empty name, false), not whatever was set before the
    // call.
    SetThreadCount(0);
    SelectInstructionSet("");
    ForceScalarKernels(false);
}

std::vector<float> RandomSamples(std::mt19937& random, std::size_t count, bool special,
                                 int rarity) {
    std::uniform_real_distribution<float> value(-300.0f, 300.0f);
    // pick runs from 0 to rarity - 1, so a sample turns special when it draws 0, with odds 1 in
    // rarity; rarity must be at least 1.
    std::uniform_int_distribution<int> pick(0, rarity - 1);
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              -0.0f,
                              0.0f,
                              3.0e38f,
                              -3.0e38f};
    // Covers all seven entries of specials, each equally likely.
    std::uniform_int_distribution<int> which(0, 6);
    std::vector<float> samples(count);
    for (float& s : samples) {
        // Because of the &&, pick is drawn only when special is set, so the same seed gives
        // different sequences with and without special.
        s = special && pick(random) == 0 ? specials[which(random)] : value(random);
    }
    return samples;
}
