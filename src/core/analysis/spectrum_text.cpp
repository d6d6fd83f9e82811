// SPDX-License-Identifier: MIT
#include "core/analysis/spectrum_text.h"

#include "core/common/c_format.h"

namespace vellum {

// An empty spectrum (segmentLength 0) gives the header alone. The frequency is in cycles per
// sample: with N = 64, bin 32 is 0.5. A plane that was not computed has an empty power vector and
// is written as 0.
std::string SpectrumCsv(const PictureSpectrum& spectrum) {
    std::string text =
        spectrum.matrix == ColorMatrix::kRgb ? "frequency,R,G,B\n" : "frequency,Y,U,V\n";
    const int bins = spectrum.segmentLength / 2 + 1;
    for (int k = 0; spectrum.segmentLength > 0 && k < bins; ++k) {
        text += FormatNumber("%.17g", static_cast<double>(k) / spectrum.segmentLength);
        for (const std::vector<double>& power : spectrum.power) {
            const double value = k < static_cast<int>(power.size())
                                     ? PowerToDecibels(power[static_cast<std::size_t>(k)])
                                     : 0.0;
            text += "," + FormatNumber("%.17g", value);
        }
        text += "\n";
    }
    return text;
}

}  // namespace vellum
