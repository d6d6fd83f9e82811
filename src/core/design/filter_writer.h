// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "core/design/design_filter.h"
#include "core/design/design_params.h"

namespace vellum {

// One tap as a filter file line holds it, without the line feed: 17
// significant digits in exponent form ("-1.2345678901234567E-02"), which the
// filter reader turns back into the same double. With its line feed such a
// line is 23 to 25 bytes long: never short enough to be skipped (a window's
// zero end tap included) and never too long to be read.
std::string FormatTap(double value);

// A filter file: comment lines ("; " and the text of each comment), then one
// tap a line, each line ended by a line feed alone.
std::string FormatFilterFile(const std::vector<double>& taps,
                             const std::vector<std::string>& comments);

// The comment lines that record a design: its text form, its title, the
// design's notes, the number of taps and their sum.
std::vector<std::string> DesignComments(const DesignParams& params, const DesignedFilter& filter);

// Writes the filter file of a design beside `path` and renames it over the
// target when whole. False with `why` when it cannot be written (or a tap is
// not finite); the old file is then untouched.
bool WriteDesignedFilter(const std::string& path, const DesignParams& params,
                         const DesignedFilter& filter, std::string& why);

}  // namespace vellum
