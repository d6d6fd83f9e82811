// SPDX-License-Identifier: MIT
#include "cli/batch_plan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "cli/argument_parsing.h"
#include "cli/headless_ui.h"

namespace vellum {

namespace fs = std::filesystem;

namespace {

// Marks a step that reads no file once for the batch; it can never be an argument index.
constexpr int kNoFile = -1;

// The runner's steps a batch admits, each with the argument that names a
// file read once for the whole batch (kNoFile when none); a new step is
// admitted by a line here. Steps left out choose or reload the picture, save
// it, or write files of their own: the batch does the loading and saving.
struct BatchStepRule {
    const char* step;
    int fileArg;
};

// The order here is also the order in which BatchHelpText lists the steps, both in the admitted
// list and in the read-once list.
constexpr BatchStepRule kBatchSteps[] = {
    {"--mix", 0},
    {"--filter", 0},
    {"--design", 1},
    {"--load-project", 0},
    {"--clear-filter", kNoFile},
    {"--rgb", kNoFile},
    {"--yuv", kNoFile},
    {"--channels", kNoFile},
    {"--horizontal", kNoFile},
    {"--vertical", kNoFile},
    {"--erase-unchecked", kNoFile},
    {"--original", kNoFile},
    {"--filtered", kNoFile},
    {"--default", kNoFile},
    {"--apply", kNoFile},
    {"--median", kNoFile},
    {"--swap", kNoFile},
    {"--coring", kNoFile},
    {"--undo", kNoFile},
    {"--redo", kNoFile},
};

// Linear search by exact name; null for any step a batch does not admit.
const BatchStepRule* FindRule(const std::string& step) {
    for (const BatchStepRule& rule : kBatchSteps) {
        if (step == rule.step) {
            return &rule;
        }
    }
    return nullptr;
}

// tolower gets each char as unsigned char so bytes above 127 are not passed as negative values.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "jpg", "png", "tif" or "bmp" for an extension the writers know, else empty.
std::string WriterExtension(const std::string& extension) {
    const std::string lower = Lower(extension);
    // Case is ignored: "JPEG" and "Jpg" both give "jpg", while "gif" gives an empty string.
    if (lower == "jpg" || lower == "jpeg") {
        return "jpg";
    }
    if (lower == "tif" || lower == "tiff") {
        return "tif";
    }
    if (lower == "png" || lower == "bmp") {
        return lower;
    }
    return {};
}

// One spelling for each file, so two names of it compare equal.
std::string SameFileKey(const std::string& path) {
    // weakly_canonical resolves the part of the path that exists, so "out/../a.png" and "a.png"
    // give one key even when a.png is missing; on any error the key falls back to a purely lexical
    // normal form.
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(fs::absolute(path), error);
    return error ? fs::absolute(path).lexically_normal().string() : canonical.string();
}

bool ParseOptions(const std::vector<std::string>& words, std::size_t& at, BatchPlan& plan,
                  std::string& format, std::string& why) {
    // words[0] is taken to be the --batch word; OUTDIR must follow it and must not look like an
    // option.
    if (words.size() < 2 || words[1].empty() || words[1].rfind("--", 0) == 0) {
        why = "--batch expects OUTDIR";
        return false;
    }
    plan.outDir = words[1];
    at = 2;
    // --jobs and --format are read only right after OUTDIR, in either order; when one is repeated,
    // the later value is kept.
    while (at < words.size() && (words[at] == "--jobs" || words[at] == "--format")) {
        if (at + 1 >= words.size()) {
            why = words[at] + (words[at] == "--jobs" ? " expects N" : " expects EXT");
            return false;
        }
        const std::string& value = words[at + 1];
        if (words[at] == "--jobs") {
            if (!ParseInteger(value, 1, kMaxBatchJobs, plan.jobs)) {
                why = "--jobs expects a number from 1 to " + std::to_string(kMaxBatchJobs);
                return false;
            }
        } else {
            format = WriterExtension(value);
            if (format.empty()) {
                why = "--format expects jpg, png, tif or bmp";
                return false;
            }
        }
        at += 2;
    }
    return true;
}

// An empty step list is accepted before ParseSteps is called, so ParseSteps never sees one.
bool ParseBatchSteps(const std::vector<std::string>& stepWords, BatchPlan& plan, std::string& why) {
    if (stepWords.empty()) {
        return true;  // load and save alone: a change of format
    }
    if (!ParseSteps(stepWords, plan.steps, why)) {
        return false;
    }
    for (const ParsedStep& step : plan.steps) {
        const BatchStepRule* rule = FindRule(step.def->name);
        if (!rule) {
            why = std::string(step.def->name) +
                  " cannot be a batch step (the batch loads and saves each picture)";
            return false;
        }
        if (rule->fileArg != kNoFile) {
            // The file argument is recorded through DialogPath, the form the file dialogs would
            // hand over, and RunBatch marks exactly these paths as read once.
            plan.readOnceFiles.push_back(DialogPath(step.args[rule->fileArg]));
        }
    }
    return true;
}

// A --design FILE is written once before the pictures, so no other step may
// read it and no picture may be it: each would find the design, not the
// file as it was.
bool CheckDesignFiles(const std::vector<std::string>& pictures, const BatchPlan& plan,
                      std::string& why) {
    // Each file-reading step adds its file, the --design step's own FILE included. That FILE
    // therefore counts once by itself, and any count above one means another step, a second
    // --design or a picture names it.
    std::vector<std::pair<std::string, std::string>> read;  // same-file key: the name given
    for (const ParsedStep& step : plan.steps) {
        // rule is not checked for null because ParseBatch runs this only after ParseBatchSteps has
        // admitted every step.
        const BatchStepRule* rule = FindRule(step.def->name);
        if (rule->fileArg != kNoFile) {
            read.emplace_back(SameFileKey(step.args[rule->fileArg]), step.args[rule->fileArg]);
        }
    }
    for (const std::string& picture : pictures) {
        read.emplace_back(SameFileKey(picture), picture);
    }
    for (const ParsedStep& step : plan.steps) {
        if (std::string(step.def->name) != "--design") {
            continue;
        }
        const std::string& file = step.args[1];
        const std::string key = SameFileKey(file);
        const auto same = [&](const auto& entry) { return entry.first == key; };
        if (std::count_if(read.begin(), read.end(), same) > 1) {
            why = "--design writes " + file + ", which the batch also reads elsewhere";
            return false;
        }
    }
    return true;
}

bool NameOutputs(const std::vector<std::string>& pictures, const std::string& format,
                 BatchPlan& plan, std::string& why) {
    // emplace keeps the first name given for a key, so a file listed twice is reported under its
    // first spelling.
    std::map<std::string, std::string> inputs;  // same-file key: the name given
    for (const std::string& picture : pictures) {
        inputs.emplace(SameFileKey(picture), picture);
    }
    for (const std::string& file : plan.readOnceFiles) {
        inputs.emplace(SameFileKey(file), file);
    }
    std::map<std::string, std::string> outputs;  // output: the picture it comes from
    for (const std::string& picture : pictures) {
        const fs::path name = fs::path(picture).filename();
        // A path ending in a separator, or "." or "..", has no usable name to build the output
        // from.
        if (name.empty() || name == "." || name == "..") {
            why = picture + " names no file";
            return false;
        }
        const std::string extension = OutputExtension(picture, format);
        // For example "x/a.jpeg" with no --format becomes OUTDIR/a.jpg, and with --format png it
        // becomes OUTDIR/a.png.
        const std::string output =
            (fs::path(plan.outDir) / (name.stem().string() + "." + extension)).string();
        // Outputs are keyed by their plain spelling; every output shares OUTDIR, so two pictures
        // with one stem and one extension, such as "x/a.png" and "y/a.png", collide here.
        const auto [earlier, added] = outputs.emplace(output, picture);
        if (!added) {
            why = earlier->second + " and " + picture + " would both be saved as " + output;
            return false;
        }
        // An output may not land on any picture or read-once file; the message tells the picture's
        // own file apart from another input.
        const auto input = inputs.find(SameFileKey(output));
        if (input != inputs.end()) {
            why =
                input->first == SameFileKey(picture)
                    ? picture + " would be saved over itself as " + output
                    : "the output " + output + " of " + picture + " would replace " + input->second;
            return false;
        }
        plan.pictures.push_back({picture, output});
    }
    return true;
}

}  // namespace

// The dot that path::extension keeps is dropped before the lookup: "scan.TIFF" gives "tif", while
// "scan.gif" and "scan" give "png".
std::string OutputExtension(const std::string& picture, const std::string& format) {
    if (!format.empty()) {
        return format;
    }
    std::string extension = fs::path(picture).extension().string();
    if (!extension.empty()) {
        extension.erase(0, 1);  // the dot
    }
    const std::string known = WriterExtension(extension);
    return known.empty() ? "png" : known;
}

bool ParseBatch(const std::vector<std::string>& words, BatchPlan& plan, std::string& why) {
    // The plan is reset first, so nothing from an earlier call survives either a refusal or a
    // success.
    plan = BatchPlan();
    std::size_t at = 0;
    std::string format;
    if (!ParseOptions(words, at, plan, format, why)) {
        return false;
    }
    // The first "--" after the options splits steps from pictures; any later "--" is taken as a
    // picture name.
    const auto separator =
        std::find(words.begin() + static_cast<std::ptrdiff_t>(at), words.end(), std::string("--"));
    if (separator == words.end()) {
        why = "a batch needs -- and then the pictures";
        return false;
    }
    const std::vector<std::string> stepWords(words.begin() + static_cast<std::ptrdiff_t>(at),
                                             separator);
    const std::vector<std::string> pictures(separator + 1, words.end());
    if (pictures.empty()) {
        why = "no picture given after --";
        return false;
    }
    // The checks run in this order and stop at the first failure: CheckDesignFiles needs the steps
    // parsed, and NameOutputs needs readOnceFiles filled.
    return ParseBatchSteps(stepWords, plan, why) && CheckDesignFiles(pictures, plan, why) &&
           NameOutputs(pictures, format, plan, why);
}

std::string BatchHelpText() {
    std::string text =
        "\nBatch mode:\n"
        "  vellum-cli --batch OUTDIR [--jobs N] [--format EXT] STEP... -- PICTURE...\n"
        "For each PICTURE, on a fresh dialog: Load Picture with PICTURE, the STEPs, then\n"
        "Save Picture to OUTDIR/<name>.<ext>: <name> is PICTURE's name without its\n"
        "extension, <ext> is EXT (jpg, png, tif or bmp) or else PICTURE's own extension\n"
        "when it is one of those (jpeg counts as jpg, tiff as tif), otherwise png.\n"
        "OUTDIR is made when missing. --jobs N works on N pictures at once (default: one\n"
        "a processor). The steps a batch takes:\n ";
    // column counts the characters on the current line, starting at 1 for the leading space; a
    // name that would push it past 80 starts a new indented line.
    std::size_t column = 1;
    for (const BatchStepRule& rule : kBatchSteps) {
        const std::string name = rule.step;
        if (column + 1 + name.size() > 80) {
            text += "\n ";
            column = 1;
        }
        text += " " + name;
        column += 1 + name.size();
    }
    std::vector<std::string> readOnce;
    for (const BatchStepRule& rule : kBatchSteps) {
        if (rule.fileArg != kNoFile) {
            readOnce.push_back(rule.step);
        }
    }
    text += "\nRead once for the whole batch: the files of\n ";
    // The names are joined with commas and a final "and": the four file-reading rules give "
    // --mix, --filter, --design and --load-project".
    for (std::size_t i = 0; i < readOnce.size(); ++i) {
        text += (i == 0 ? " " : i + 1 == readOnce.size() ? " and " : ", ") + readOnce[i];
    }
    text +=
        ".\n"
        "--design makes its filter and writes FILE once, before the first picture; no\n"
        "other step and no picture may name that FILE.\n"
        "A picture that fails is reported as one line \"PICTURE: message\" (a failed save\n"
        "adds \": \" and the reason) and nothing is saved for it. Exit status: 0 when\n"
        "every picture was saved, 1 when any failed, 2 for a usage error (before any\n"
        "picture is touched). On a terminal a progress line and a summary are shown.\n";
    return text;
}

}  // namespace vellum
