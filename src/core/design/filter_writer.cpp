// SPDX-License-Identifier: MIT
#include "core/design/filter_writer.h"

#include <cmath>

#include "core/common/c_format.h"
#include "core/common/file_io.h"

namespace vellum {

std::string FormatTap(double value) {
    return FormatNumber("%.16E", value);
}

std::string FormatFilterFile(const std::vector<double>& taps,
                             const std::vector<std::string>& comments) {
    std::string text;
    for (const std::string& comment : comments) {
        text += "; " + comment + "\n";
    }
    for (double tap : taps) {
        text += FormatTap(tap) + "\n";
    }
    return text;
}

std::vector<std::string> DesignComments(const DesignParams& params, const DesignedFilter& filter) {
    double sum = 0.0;
    for (double tap : filter.taps) {
        sum += tap;
    }
    std::vector<std::string> comments = {
        "Vellum filter design: " + std::string(DesignTypeTitle(params.type)),
        "design " + FormatDesign(params),
    };
    for (const std::string& note : filter.notes) {
        comments.push_back(note);
    }
    // "7 of 13": counted from 1, as a reader counts the coefficient lines.
    const std::string count = std::to_string(filter.taps.size());
    comments.push_back(count + " taps, centre tap " + std::to_string(filter.taps.size() / 2 + 1) +
                       " of " + count + ", sum " + FormatNumber("%.16E", sum));
    return comments;
}

bool WriteDesignedFilter(const std::string& path, const DesignParams& params,
                         const DesignedFilter& filter, std::string& why) {
    for (double tap : filter.taps) {
        if (!std::isfinite(tap)) {
            why = "the design has a tap that is not a finite number";
            return false;
        }
    }
    const std::string text = FormatFilterFile(filter.taps, DesignComments(params, filter));
    return WriteFileReplacing(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                              why);
}

}  // namespace vellum
