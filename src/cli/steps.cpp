// SPDX-License-Identifier: MIT
#include "cli/steps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "cli/argument_parsing.h"
#include "cli/plot_rendering.h"
#include "cli/session.h"
#include "core/common/c_format.h"
#include "core/design/design_filter.h"
#include "core/design/filter_writer.h"
#include "core/response/curve_data.h"
#include "core/response/frequency_response.h"
#include "logic/app/control_ids.h"

namespace vellum {

namespace {

using Args = std::vector<std::string>;

// An empty string means the arguments are accepted. Any other text is the reason they are not, and
// ParseSteps puts the step's name before it.
std::string NoCheck(const Args&) {
    return {};
}

// Each check is given exactly the step's argCount words, cut out by ParseSteps, so reading args[0]
// here stays in range.
std::string CheckOnOff(const Args& args) {
    return args[0] == "on" || args[0] == "off" ? "" : "expects on or off";
}

// Only whether the letters parse matters here. RunChannels parses them again to get the six check
// states.
std::string CheckChannels(const Args& args) {
    int ignored[6];
    return ParseChannels(args[0], ignored) ? "" : "expects letters among R G B Y U V, or -";
}

std::string CheckWeight(const Args& args) {
    float ignored;
    return ParseWeight(args[0], ignored) ? "" : "expects a decimal number";
}

// Both a range and parity are tested: "4" is rejected as even, "35" as out of range, and "33" is
// accepted.
std::string CheckMedian(const Args& args) {
    int length;
    return ParseInteger(args[0], 3, 33, length) && length % 2 == 1
               ? ""
               : "expects an odd length from 3 to 33";
}

std::string CheckSwap(const Args& args) {
    int ignored;
    return ParseSwapPair(args[0], ignored) ? "" : "expects rb, rg, gb or none";
}

std::string CheckCoring(const Args& args) {
    int ignored[3];
    return ParseThresholds(args[0], ignored) ? "" : "expects A,B,C with integers from 0 to 255";
}

// Width and height are parsed into one variable because only their validity counts. The FILE in
// args[0] is not checked.
std::string CheckPlot(const Args& args) {
    int size;
    return ParseInteger(args[1], 1, kMaxPlotSide, size) &&
                   ParseInteger(args[2], 1, kMaxPlotSide, size)
               ? ""
               : "expects FILE W H with W and H from 1 to " + std::to_string(kMaxPlotSide);
}

// The parser's own reason is passed on as the step's problem.
std::string CheckDesign(const Args& args) {
    DesignParams params;
    std::string why;
    return ParseDesign(args[0], params, why) ? "" : why;
}

// Clicks cannot fail in themselves. Any message they raise is judged by main after the step.
bool Click(Session& session, int id) {
    session.Click(id);
    return true;
}

// The six boxes are set directly on the view, without clicks, so the dialog receives no commands
// and enabled states stay as they are. The parse cannot fail here, since CheckChannels already
// passed.
bool RunChannels(Session& session, const Args& args) {
    int checked[6];
    ParseChannels(args[0], checked);
    const int ids[6] = {kIdChannelR, kIdChannelG, kIdChannelB,
                        kIdChannelY, kIdChannelU, kIdChannelV};
    for (int i = 0; i < 6; ++i) {
        session.MainView().SetCheck(ids[i], checked[i]);  // enabled states untouched
    }
    return true;
}

bool RunWeight(Session& session, const Args& args, bool original) {
    float weight = 0;
    ParseWeight(args[0], weight);
    if (original) {
        session.Dialog().SetOriginalWeight(weight);
    } else {
        session.Dialog().SetFilteredWeight(weight);
    }
    return true;
}

// When the click leaves no copy, nothing is written and the step itself still succeeds. A message
// the dialog showed can still stop the run in main.
bool RunClipboard(Session& session, const Args& args) {
    session.Click(kIdToClipboard);
    const auto packed = session.Ui().TakeClipboard();
    return !packed || WriteOutputFile(args[0], *packed);
}

// Each of the kResponsePlotBins lines holds the bin index, curve 1 and curve 2 in that order.
// "%.17g" keeps enough digits for each double to read back exactly.
bool RunResponse(Session& session, const Args& args) {
    ResponseBuffers buffers;
    CurveData curves;
    session.ComputeResponse(buffers, curves);
    std::string text;
    for (int k = 0; k < kResponsePlotBins; ++k) {
        text += std::to_string(k) + "," + FormatNumber("%.17g", curves.GetCurve(1)[k]) + "," +
                FormatNumber("%.17g", curves.GetCurve(2)[k]) + "\n";
    }
    return WriteOutputFile(args[0], text);
}

// The sizes were already checked by CheckPlot, so these parses succeed, and the zero defaults are
// never used.
bool RunPlot(Session& session, const Args& args) {
    int width = 0;
    int height = 0;
    ParseInteger(args[1], 1, kMaxPlotSide, width);
    ParseInteger(args[2], 1, kMaxPlotSide, height);
    ResponseBuffers buffers;
    CurveData curves;
    session.ComputeResponse(buffers, curves);
    std::vector<std::uint8_t> png;
    std::string why;
    // Encoded in memory first so the file is replaced only when whole.
    if (!RenderFrequencyPlotPng(curves, width, height, png, why)) {
        // Shown as a message box, so the failure is reported on standard error like the dialog's
        // own messages, and stops the run.
        session.Ui().ShowMessageBox("Could not paint the plot: " + why);
        return false;
    }
    return WriteOutputFile(args[0], png);
}

// Designs the filter and writes it; a design that cannot be made says why
// and writes nothing. Then Select Filter reads the file as any other.
bool RunDesign(Session& session, const Args& args) {
    std::string message;
    // Shown as the dialog's messages are.
    if (!DesignToFile(args, message)) {
        session.Ui().ShowMessageBox(message);
        return false;
    }
    // Once written, the designed file is loaded through Select Filter, exactly as a file given to
    // --filter would be.
    session.ClickWithFile(kIdSelectFilter, args[1]);
    return true;
}

}  // namespace

// Built once on first use. Each entry gives the step name, its argument count, the argument names
// and help for the usage text, its check, and its run. The lambdas written as "return call, true"
// use the comma operator to run a void call and then report success.
const std::vector<StepDef>& StepTable() {
    static const std::vector<StepDef> table = {
        {"--load", 1, "FILE", "Load Picture, FILE chosen in the Open dialog", NoCheck,
         [](Session& s, const Args& a) { return s.ClickWithFile(kIdLoadPicture, a[0]), true; }},
        {"--reload", 0, "", "Reload Picture", NoCheck,
         [](Session& s, const Args&) { return Click(s, kIdReloadPicture); }},
        {"--save", 1, "FILE",
         "Save Picture, FILE chosen in the Save dialog (its extension picks the writer)", NoCheck,
         [](Session& s, const Args& a) { return s.ClickWithFile(kIdSavePicture, a[0]), true; }},
        {"--clipboard", 1, "FILE",
         "To Clipboard; the packed DIB that would go to the clipboard is written to FILE", NoCheck,
         RunClipboard},
        {"--mix", 1, "FILE", "Load And Mix, FILE chosen", NoCheck,
         [](Session& s, const Args& a) { return s.ClickWithFile(kIdLoadAndMix, a[0]), true; }},
        {"--filter", 1, "FILE", "Select Filter, FILE chosen", NoCheck,
         [](Session& s, const Args& a) { return s.ClickWithFile(kIdSelectFilter, a[0]), true; }},
        {"--design", 2, "DESIGN FILE",
         "design the filter DESIGN, write it to FILE, then Select Filter with FILE (see below)",
         CheckDesign, RunDesign},
        {"--clear-filter", 0, "", "Clear Filter", NoCheck,
         [](Session& s, const Args&) { return Click(s, kIdClearFilter); }},
        {"--save-project", 1, "FILE", "Save Project, FILE chosen", NoCheck,
         [](Session& s, const Args& a) { return s.ClickWithFile(kIdSaveProject, a[0]), true; }},
        {"--load-project", 1, "FILE", "Load Project, FILE chosen", NoCheck,
         [](Session& s, const Args& a) { return s.ClickWithFile(kIdLoadProject, a[0]), true; }},
        {"--rgb", 0, "", "click the RGB radio button", NoCheck,
         [](Session& s, const Args&) { return Click(s, kIdRgb); }},
        {"--yuv", 0, "", "click the YUV radio button", NoCheck,
         [](Session& s, const Args&) { return Click(s, kIdYuv); }},
        {"--channels", 1, "LETTERS",
         "check exactly the channel boxes among R G B Y U V named (- for none)", CheckChannels,
         RunChannels},
        {"--horizontal", 0, "", "click the Horizontal radio button", NoCheck,
         [](Session& s, const Args&) { return Click(s, kIdHorizontal); }},
        {"--vertical", 0, "", "click the Vertical radio button", NoCheck,
         [](Session& s, const Args&) { return Click(s, kIdVertical); }},
        {"--erase-unchecked", 1, "on|off", "check or uncheck Erase Unchecked", CheckOnOff,
         [](Session& s, const Args& a) {
             // SetCheck clicks only when the box differs from the wanted state, so "on" on a box
             // that is already checked sends no command.
             s.SetCheck(kIdEraseUnchecked, a[0] == "on");
             return true;
         }},
        {"--original", 1, "W",
         "set the Original weight to W (stored as float) and show it on its track bar", CheckWeight,
         [](Session& s, const Args& a) { return RunWeight(s, a, true); }},
        {"--filtered", 1, "W",
         "set the Filtered weight to W (stored as float) and show it on its track bar", CheckWeight,
         [](Session& s, const Args& a) { return RunWeight(s, a, false); }},
        {"--default", 0, "", "the mixer's Default button", NoCheck,
         [](Session& s, const Args&) { return Click(s, kIdDefaultWeights); }},
        {"--apply", 0, "", "Apply Filter", NoCheck,
         [](Session& s, const Args&) { return Click(s, kIdApplyFilter); }},
        {"--median", 1, "N", "Apply in the Median Filter dialog with length N (odd, 3 to 33)",
         CheckMedian,
         [](Session& s, const Args& a) {
             int length = 3;
             // The argument was accepted by CheckMedian, so this parse succeeds and the default of
             // 3 is never used.
             ParseInteger(a[0], 3, 33, length);
             s.ApplyMedian(length);
             return true;
         }},
        {"--swap", 1, "rb|rg|gb|none", "Apply in a Swap dialog with that pair selected", CheckSwap,
         [](Session& s, const Args& a) {
             int radio = 0;
             // ParseSwapPair supplies the radio id that ApplySwap selects, where 0 means no pair
             // is selected.
             ParseSwapPair(a[0], radio);
             s.ApplySwap(radio);
             return true;
         }},
        {"--coring", 1, "A,B,C",
         "Apply in the Coring dialog with thresholds R/Y = A, G/U = B, B/V = C (0 to 255)",
         CheckCoring,
         [](Session& s, const Args& a) {
             int thresholds[3] = {0, 0, 0};
             // Fills the R/Y, G/U and B/V thresholds in that order; CheckCoring has already
             // accepted the text.
             ParseThresholds(a[0], thresholds);
             s.ApplyCoring(thresholds[0], thresholds[1], thresholds[2]);
             return true;
         }},
        {"--undo", 0, "", "Undo", NoCheck,
         [](Session& s, const Args&) { return Click(s, kIdUndo); }},
        {"--redo", 0, "", "Redo", NoCheck,
         [](Session& s, const Args&) { return Click(s, kIdRedo); }},
        {"--response", 1, "FILE",
         "write the plotted frequency response: 1024 lines k,magnitude dB,phase (%.17g)", NoCheck,
         RunResponse},
        {"--plot", 3, "FILE W H",
         "render the frequency plot window, outer size W x H, to a PNG file", CheckPlot, RunPlot},
    };
    return table;
}

// Any earlier steps are cleared first. Each pass starts at a step name and then skips past its
// arguments, so an argument is never looked up as a name. For "--plot p.png 640 480 --apply",
// --plot takes the three words after it, and the next pass begins at --apply.
bool ParseSteps(const std::vector<std::string>& words, std::vector<ParsedStep>& steps,
                std::string& why) {
    steps.clear();
    if (words.empty()) {
        why = "no step given";
        return false;
    }
    for (std::size_t i = 0; i < words.size();) {
        const StepDef* def = nullptr;
        // Every entry is compared and the last match wins, which matters only if two entries share
        // a name.
        for (const StepDef& candidate : StepTable()) {
            if (words[i] == candidate.name) {
                def = &candidate;
            }
        }
        if (!def) {
            why = "unknown step " + words[i];
            return false;
        }
        // Counts the words left after the name. For "--plot p.png 640", two remain against three
        // wanted, so the reason is "--plot expects FILE W H". The subtraction cannot wrap, because
        // i is still below words.size().
        if (words.size() - i - 1 < static_cast<std::size_t>(def->argCount)) {
            why = std::string(def->name) + " expects " + def->argNames;
            return false;
        }
        Args args(words.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                  words.begin() + static_cast<std::ptrdiff_t>(i) + 1 + def->argCount);
        const std::string problem = def->check(args);
        if (!problem.empty()) {
            why = std::string(def->name) + " " + problem;
            return false;
        }
        steps.push_back({def, std::move(args)});
        i += 1 + static_cast<std::size_t>(def->argCount);
    }
    return true;
}

// Each step's left column is padded to 26 characters. A longer one moves its help onto the next
// line, indented 26. For example, "  --erase-unchecked on|off" is exactly 26 characters, so it is
// not shorter than 26 and its help starts on a new line.
std::string HelpText() {
    std::string text =
        "usage: vellum-cli STEP...\n"
        "Runs the main dialog's commands headless, one STEP after the other, on one dialog.\n"
        "File dialogs are answered with the step's FILE.\n\n";
    for (const StepDef& step : StepTable()) {
        std::string left = std::string("  ") + step.name;
        if (step.argCount > 0) {
            left += std::string(" ") + step.argNames;
        }
        if (left.size() < 26) {
            left.resize(26, ' ');
        } else {
            left += "\n" + std::string(26, ' ');
        }
        text += left + step.help + "\n";
    }
    text +=
        "\nDESIGN is a type and its parameters, type:name=value,... with frequencies in\n"
        "cycles per sample (0 to 0.5) and an odd number of taps (3 to 1001):\n"
        "  lowpass:taps=N,cutoff=F[,window=W]      highpass:taps=N,cutoff=F[,window=W]\n"
        "  bandpass:taps=N,low=F1,high=F2[,window=W]  bandstop: the same\n"
        "    W: rect, hann, hamming (the default), blackman, or kaiser with beta=B\n"
        "  kaiser-lowpass:pass=F1,stop=F2,atten=A  kaiser-highpass:pass=F1,stop=F2,atten=A\n"
        "  equiripple:taps=N,bands=F0/F1/F2/F3[/...],gains=G1/G2[/...][,weights=W1/W2[/...]]\n"
        "  box:taps=N  gaussian:sigma=S[,taps=N]  unsharp:sigma=S,amount=A[,taps=N]\n"
        "A design that cannot be made prints why and ends the run with status 1.\n";
    text +=
        "\nEvery message box is printed as one line on standard error; a failed save adds a\n"
        "second line with the message, a colon and the reason. \"Picture saved as ...\"\n"
        "and \"Project saved\" do not stop the run; any other message ends it after that step\n"
        "with exit status 1. A usage error exits with status 2 before any step runs.\n"
        "Ctrl+C (or SIGTERM, SIGHUP) removes the temporary file of a save under way.\n";
    return text;
}

bool IsSuccessMessage(const std::string& text) {
    // rfind with position 0 can match only at the start, so this is a prefix test for the save
    // message. "Project saved" must match exactly.
    return text.rfind("Picture saved as ", 0) == 0 || text == "Project saved";
}

// The design text was accepted by CheckDesign, so ParseDesign's result goes unchecked. A failed
// design passes on its own reason, and a failed write names the file. Either way, the message is
// for the caller to show.
bool DesignToFile(const std::vector<std::string>& args, std::string& message) {
    DesignParams params;
    std::string why;
    ParseDesign(args[0], params, why);
    DesignedFilter filter;
    if (!DesignFilter(params, filter, why)) {
        message = why;
        return false;
    }
    if (!WriteDesignedFilter(args[1], params, filter, why)) {
        message = "Could not write " + args[1] + ": " + why;
        return false;
    }
    return true;
}

// True only when this step is an --apply and every later step is in the list below; an --apply
// that is the last step is also true. With "--apply --apply", only the second returns true, and
// with "--apply --save a.png --plot p.png 9 9" the first does.
bool LastApplyOfPlanes(const std::vector<ParsedStep>& steps, std::size_t index) {
    if (index >= steps.size() || std::string(steps[index].def->name) != "--apply") {
        return false;
    }
    // Steps that read the picture or the filter only; any other might read
    // the planes, or change what a later reading would find.
    static const char* const kReadNoPlanes[] = {"--save", "--clipboard", "--save-project",
                                                "--response", "--plot"};
    for (std::size_t later = index + 1; later < steps.size(); ++later) {
        const std::string name = steps[later].def->name;
        if (std::find(std::begin(kReadNoPlanes), std::end(kReadNoPlanes), name) ==
            std::end(kReadNoPlanes)) {
            return false;
        }
    }
    return true;
}

// Only --undo and --redo count, wherever they stand in the list.
bool AnyStepRestores(const std::vector<ParsedStep>& steps) {
    for (const ParsedStep& step : steps) {
        const std::string name = step.def->name;
        if (name == "--undo" || name == "--redo") {
            return true;
        }
    }
    return false;
}

}  // namespace vellum
