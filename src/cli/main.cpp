// SPDX-License-Identifier: MIT
// vellum-cli: runs the main dialog's commands headless, step by step.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "cli/batch_plan.h"
#include "cli/batch_run.h"
#include "cli/session.h"
#include "cli/steps.h"
#include "qt/gui/qsettings_store.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kStepFailed = 1;

// Standard error carries the message boxes, one a line; the toolkit's own
// notes (such as a missing runtime folder) would be mistaken for them.
void KeepToolkitNotesQuiet(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "vellum-cli: %s\n", text.toLocal8Bit().constData());
    }
}

int UsageError(const std::string& why, const char* usage) {
    std::fprintf(stderr, "vellum-cli: %s\nusage: %s\n", why.c_str(), usage);
    return kUsageError;
}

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

bool NeedsPainting(const std::vector<ParsedStep>& steps) {
    for (const ParsedStep& step : steps) {
        if (std::string(step.def->name) == "--plot") {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    for (const std::string& word : words) {
        if (word == "--help" || word == "-h") {
            std::fputs((HelpText() + BatchHelpText()).c_str(), stdout);
            return 0;
        }
    }
    constexpr const char* kUsage = "vellum-cli STEP... (vellum-cli --help lists the steps)";
    if (!words.empty() && words[0] == "--batch") {
        return RunBatchCommandLine(words);
    }
    std::vector<ParsedStep> steps;
    std::string why;
    if (!ParseSteps(words, steps, why)) {
        if (std::find(words.begin(), words.end(), "--batch") != words.end()) {
            why = "--batch must come first";
        }
        return UsageError(why, kUsage);
    }

    // Fonts and painting need a GUI application; without a display it runs
    // on the offscreen platform.
    std::unique_ptr<QGuiApplication> application;
    if (NeedsPainting(steps)) {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        qInstallMessageHandler(KeepToolkitNotesQuiet);
        application = std::make_unique<QGuiApplication>(argc, argv);
    }

    QSettingsStore settings;
    Session session(settings);
    for (const ParsedStep& step : steps) {
        const bool ran = step.def->run(session, step.args);
        bool stop = !ran;
        for (const std::string& message : session.Ui().TakeMessages()) {
            stop = stop || !IsSuccessMessage(message);
        }
        if (stop) {
            return kStepFailed;
        }
    }
    return 0;
}
