// SPDX-License-Identifier: MIT
#include "logic/design/design_outcome.h"

#include "core/design/quantization_figures.h"

namespace vellum {

// Each early return leaves ok false, because it is set only once the response is made; a text that
// does not parse returns with only request, text and the parser's why filled in.
DesignOutcome MakeDesignOutcome(const std::string& text, int request,
                                const std::atomic<bool>* cancel) {
    DesignOutcome outcome;
    outcome.request = request;
    outcome.text = text;
    if (!ParseDesign(text, outcome.params, outcome.why)) {
        return outcome;
    }
    const bool designed = DesignFilter(outcome.params, outcome.filter, outcome.why, cancel);
    // The cancel flag is checked whether or not the design succeeded, and a fresh outcome is
    // returned so that no partial filter or reason from the cancelled run reaches the view.
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
        // Whatever the design made or said is out of date.
        DesignOutcome cancelled;
        cancelled.request = request;
        cancelled.text = text;
        cancelled.cancelled = true;
        return cancelled;
    }
    if (!designed) {
        return outcome;
    }
    // The point count comes from the number of taps; the ideal response uses the same count so
    // that FiguresOf compares the two responses point by point.
    const int points = ResponsePointsFor(static_cast<int>(outcome.filter.taps.size()));
    outcome.response = ComputeFilterResponse(outcome.filter.taps, points);
    outcome.bands = NominalBandsOf(outcome.params);
    if (outcome.filter.isQuantized) {
        const FixedPointParams& fixedPoint = outcome.params.fixedPoint;
        outcome.idealResponse = ComputeFilterResponse(outcome.filter.idealTaps, points);
        outcome.figures = FigureLines(FiguresOf(outcome.filter, fixedPoint.fraction, outcome.bands,
                                                outcome.idealResponse, outcome.response),
                                      fixedPoint.fraction, fixedPoint.bits);
        for (const std::string& warning : outcome.filter.warnings) {
            if (warning.find("saturated at") == std::string::npos) {  // a figure already
                outcome.figures.push_back("Warning: " + warning);
            }
        }
    }
    // Reached only when parsing, design and response all went through.
    outcome.ok = true;
    return outcome;
}

}  // namespace vellum
