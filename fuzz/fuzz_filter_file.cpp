// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the filter file reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/filter/filter_spec.h"

using namespace vellum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FilterSpec spec;
    if (spec.ReadMemory(data, size, "fuzz.txt")) {
        // A valid filter has at least three coefficients and names its file.
        if (spec.GetLength() < 3 || !spec.GetCoefficients() || spec.GetFileName() != "fuzz.txt") {
            std::abort();
        }
        volatile double gain = spec.GetGain();
        (void)gain;
    } else if (spec.GetLength() != 0 || spec.GetCoefficients() || !spec.GetFileName().empty()) {
        std::abort();  // a refused file leaves the filter empty
    }
    return 0;
}
