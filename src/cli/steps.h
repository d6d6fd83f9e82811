// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vellum {

class Session;

// One command-line step: one user action on the main dialog or an effect
// dialog.
struct StepDef {
    const char* name;      // "--load"
    int argCount;          // arguments that follow it
    const char* argNames;  // "FILE", shown in the help
    const char* help;      // the user action it stands for
    // The reason the arguments are malformed, or empty when they are fine.
    std::string (*check)(const std::vector<std::string>& args);
    // Carries the action out; false when the run must end (an output file
    // could not be written).
    bool (*run)(Session& session, const std::vector<std::string>& args);
};

struct ParsedStep {
    const StepDef* def;
    std::vector<std::string> args;
};

const std::vector<StepDef>& StepTable();
// Whether any step brings back a kept state of the picture (--undo, --redo).
bool AnyStepRestores(const std::vector<ParsedStep>& steps);
// Whether steps[index] is an --apply after which no step reads the filter's
// working planes (only saves, plots and the response follow), so that it
// may keep none.
bool LastApplyOfPlanes(const std::vector<ParsedStep>& steps, std::size_t index);
// Parses the whole command line before anything runs; false with `why` on a
// usage error.
bool ParseSteps(const std::vector<std::string>& words, std::vector<ParsedStep>& steps,
                std::string& why);
std::string HelpText();
// Messages that report success and do not end the run.
bool IsSuccessMessage(const std::string& text);
// The first half of --design DESIGN FILE (args): designs the filter and
// writes FILE; false with the message to show when either cannot be done.
// Select Filter with FILE is the second half.
bool DesignToFile(const std::vector<std::string>& args, std::string& message);

}  // namespace vellum
