// SPDX-License-Identifier: MIT
// vellum-cli: runs the main dialog's commands headless, step by step.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/batch_plan.h"
#include "cli/batch_run.h"
#include "cli/plot_rendering.h"
#include "cli/session.h"
#include "cli/steps.h"
#include "core/common/interrupt_cleanup.h"
#include "qt/gui/qsettings_store.h"

using namespace vellum;

namespace {

// Exit statuses: 2 when the command line is wrong and no step ran, 1 when a step failed, 0 when
// all steps ran cleanly.
constexpr int kUsageError = 2;
constexpr int kStepFailed = 1;

int UsageError(const std::string& why, const char* usage) {
    std::fprintf(stderr, "vellum-cli: %s\nusage: %s\n", why.c_str(), usage);
    return kUsageError;
}

// `words` still begins with "--batch", and ParseBatch is given all of it. The settings store is
// opened only once the plan has parsed.
int RunBatchCommandLine(const std::vector<std::string>& words) {
    BatchPlan plan;
    std::string why;
    if (!ParseBatch(words, plan, why)) {
        return UsageError(why,
                          "vellum-cli --batch OUTDIR [--jobs N] [--format EXT] STEP... -- "
                          "PICTURE... (vellum-cli --help lists the steps)");
    }
    QSettingsStore settings;
    return RunBatch(plan, settings);
}

}  // namespace

int main(int argc, char** argv) {
    CleanUpTemporaryFilesOnInterrupt();
    std::vector<std::string> words(argv + 1, argv + argc);
    // Only in first place: anywhere else it is a file's name like any other.
    if (!words.empty() && (words[0] == "--help" || words[0] == "-h")) {
        std::fputs((HelpText() + BatchHelpText()).c_str(), stdout);
        return 0;
    }
    constexpr const char* kUsage = "vellum-cli STEP... (vellum-cli --help lists the steps)";
    if (!words.empty() && words[0] == "--batch") {
        return RunBatchCommandLine(words);
    }
    std::vector<ParsedStep> steps;
    std::string why;
    if (!ParseSteps(words, steps, why)) {
        // A step list that fails to parse but names --batch somewhere gets a clearer reason,
        // because --batch counts only in first place.
        if (std::find(words.begin(), words.end(), "--batch") != words.end()) {
            why = "--batch must come first";
        }
        return UsageError(why, kUsage);
    }

    // The plot's GUI application, if a step started one, ends before main returns.
    struct PaintingEnd {
        ~PaintingEnd() { EndPlotPainting(); }
    } paintingEnd;
    QSettingsStore settings;
    Session session(settings);
    // Undo copies are skipped unless an --undo or --redo step will want them.
    if (!AnyStepRestores(steps)) {
        session.Dialog().SkipUndoCopies();
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const ParsedStep& step = steps[i];
        // When no later step can read the planes, the dialog may drop them after this Apply.
        if (LastApplyOfPlanes(steps, i)) {
            session.Dialog().KeepNoPlanesAfterNextApply();
        }
        const bool ran = step.def->run(session, step.args);
        bool stop = !ran;
        // Every message is taken, even once `stop` is set, so none carries over. Any message other
        // than a success message fails the step, as does a run that returns false.
        for (const std::string& message : session.Ui().TakeMessages()) {
            stop = stop || !IsSuccessMessage(message);
        }
        if (stop) {
            // Returning here still runs PaintingEnd's destructor, so the GUI application ends
            // before main does.
            return kStepFailed;
        }
    }
    return 0;
}
