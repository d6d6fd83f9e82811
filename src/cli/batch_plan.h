// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "cli/steps.h"

namespace vellum {

// One picture of a batch: the file loaded and the file saved.
struct BatchPicture {
    std::string input;   // as given on the command line
    std::string output;  // OUTDIR/<name>.<ext>
};

// A batch as the command line asks for it:
//   --batch OUTDIR [--jobs N] [--format EXT] STEP... -- PICTURE...
struct BatchPlan {
    std::string outDir;
    int jobs = 0;  // 0: one a processor
    std::vector<ParsedStep> steps;
    std::vector<BatchPicture> pictures;
    // The files the steps read, as the file dialogs hand them to the dialog;
    // each is read once for the whole batch.
    std::vector<std::string> readOnceFiles;
};

inline constexpr int kMaxBatchJobs = 256;

// Parses a command line that begins with "--batch" and checks it before any
// picture is touched: the steps a batch admits, the output names (no two
// alike, none over a picture or a file a step reads). False with `why` on a
// usage error.
bool ParseBatch(const std::vector<std::string>& words, BatchPlan& plan, std::string& why);

// The extension of PICTURE's output: `format` when given, else PICTURE's own
// when it is one the writers know ("jpeg" counts as "jpg", "tiff" as "tif"),
// else "png".
std::string OutputExtension(const std::string& picture, const std::string& format);

// Where a batch's --spectrum FILE writes for PICTURE: FILE's folder, the
// name PICTURE's name without its extension, a dash and FILE's name
// ("spectra/a-before.csv" for FILE "spectra/before.csv", PICTURE "x/a.png").
std::string BatchSpectrumPath(const std::string& file, const std::string& picture);

std::string BatchHelpText();

}  // namespace vellum
