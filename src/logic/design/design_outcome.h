// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "core/design/design_filter.h"
#include "core/design/design_params.h"
#include "core/design/filter_response.h"

namespace vellum {

// One design as the designer shows it: the taps with their response, or the
// reason it cannot be made.
struct DesignOutcome {
    int request = 0;   // the number of the request it answers
    std::string text;  // the design's text form as asked
    bool ok = false;
    bool cancelled = false;  // a newer request came first; nothing else is set
    std::string why;         // when not ok
    DesignParams params;
    DesignedFilter filter;
    FilterResponse response;
    NominalBands bands;
    // A quantized design: the response of its ideal taps, on the same
    // frequencies, and the figures of what rounding cost ("Integer sum 256
    // = 2^8 exactly", ..., then the warnings).
    FilterResponse idealResponse;
    std::vector<std::string> figures;
};

// Reads the text form, designs and computes the response; stops early when
// `cancel` is set (within a long design, and between the design and the
// response), and says only that it was cancelled.
DesignOutcome MakeDesignOutcome(const std::string& text, int request,
                                const std::atomic<bool>* cancel = nullptr);

}  // namespace vellum
