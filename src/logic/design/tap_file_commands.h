// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "core/design/design_filter.h"
#include "core/design/design_params.h"
#include "core/design/tap_export.h"

namespace vellum {

class UserInterface;

// The designer's Export... and Import... buttons.

// The format a chosen file name asks for: ".h" and ".c" a C header, ".csv",
// ".coe", anything else one tap a line. A quantized design is written as its
// integers (tap x 2^F), any other as doubles.
TapExportFormat ExportFormatFor(const std::string& path, const DesignParams& params,
                                const DesignedFilter& filter);

// Export...: a Save dialog proposing `proposedName` with the extension of
// the format, then the file, through the safe save. A refusal or a failed
// write is a message; false then, or on Cancel.
bool ExportDesignTaps(UserInterface& ui, const DesignParams& params, const DesignedFilter& filter,
                      const std::string& proposedName);

// Import...: an Open dialog for a tap list; the chosen file becomes the
// design taps:file=PATH with the scale and fixed point of `params` when it
// was a tap design already (scale=sum otherwise). False on Cancel.
bool ChooseTapsDesign(UserInterface& ui, DesignParams& params);

}  // namespace vellum
