// SPDX-License-Identifier: MIT
#include "logic/design/design_outcome.h"

namespace vellum {

DesignOutcome MakeDesignOutcome(const std::string& text, int request,
                                const std::atomic<bool>* cancel) {
    DesignOutcome outcome;
    outcome.request = request;
    outcome.text = text;
    if (!ParseDesign(text, outcome.params, outcome.why) ||
        !DesignFilter(outcome.params, outcome.filter, outcome.why)) {
        return outcome;
    }
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
        outcome.cancelled = true;
        return outcome;
    }
    const int points = ResponsePointsFor(static_cast<int>(outcome.filter.taps.size()));
    outcome.response = ComputeFilterResponse(outcome.filter.taps, points);
    outcome.bands = NominalBandsOf(outcome.params);
    outcome.ok = true;
    return outcome;
}

}  // namespace vellum
