// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the tap list reader, then quantizes and exports
// what it read with settings taken from the first bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/design/fixed_point.h"
#include "core/design/tap_export.h"
#include "core/design/tap_import.h"

using namespace vellum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    FixedPointParams params;
    params.enabled = true;
    params.bits = 2 + data[0] % 31;
    params.fraction = data[1] % 31;
    params.rounding = static_cast<Rounding>(data[0] / 32 % 3);
    params.keepSum = (data[1] & 0x80) != 0;
    std::vector<double> taps;
    std::string why;
    if (!ParseTapList(reinterpret_cast<const char*>(data) + 2, size - 2, taps, why)) {
        if (why.empty()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    if (taps.size() < 3 || taps.size() > 1001) {
        std::abort();
    }
    QuantizedTaps quantized;
    if (QuantizeTaps(taps, params, quantized, why)) {
        const std::int64_t high = (std::int64_t{1} << (params.bits - 1)) - 1;
        std::int64_t sum = 0;
        for (std::int64_t k : quantized.integers) {
            if (k > high || k < -high - 1) {
                std::abort();  // every integer fits in its bits
            }
            sum += k;
        }
        if (sum != quantized.sum) {
            std::abort();
        }
        std::string text;
        TapExportFormat format;
        format.format = TapFormat::kC;
        format.integers = true;
        format.fraction = params.fraction;
        if (!FormatTapExport(quantized.taps, format, "fuzz", text, why)) {
            std::abort();  // quantized taps are integers at 2^F
        }
    }
    return 0;
}
