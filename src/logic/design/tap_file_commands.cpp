// SPDX-License-Identifier: MIT
#include "logic/design/tap_file_commands.h"

#include <cstdint>
#include <optional>

#include "core/common/file_io.h"
#include "logic/app/user_interface.h"
#include "logic/picture/file_filters.h"

namespace vellum {

namespace {

// Returns the text after the last dot, lowered in ASCII only, or empty when there is no dot or the
// last dot sits before the last '/': "out/Taps.H" gives "h", "v1.2/taps" gives "" and "taps."
// gives "".
std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return extension;
}

}  // namespace

TapExportFormat ExportFormatFor(const std::string& path, const DesignParams& params,
                                const DesignedFilter& filter) {
    TapExportFormat format;
    const std::string extension = LowerExtension(path);
    // Extensions are compared after lowering, so "TAPS.CSV" picks CSV; any other extension keeps
    // the default value of format.
    if (extension == "h" || extension == "c") {
        format.format = TapFormat::kC;
    } else if (extension == "csv") {
        format.format = TapFormat::kCsv;
    } else if (extension == "coe") {
        format.format = TapFormat::kCoe;
    }
    // The fraction comes from params only for a quantized filter; unquantized taps always go out
    // with fraction 0.
    format.integers = filter.isQuantized;
    format.fraction = filter.isQuantized ? params.fixedPoint.fraction : 0;
    return format;
}

bool ExportDesignTaps(UserInterface& ui, const DesignParams& params, const DesignedFilter& filter,
                      const std::string& proposedName) {
    FileDialogRequest request;
    request.open = false;
    request.filter = kTapExportFilter;
    request.initialName = proposedName;
    request.defaultExtension = ".h";
    request.askBeforeOverwrite = true;
    // An empty optional means the user cancelled; false is then returned without a message.
    const std::optional<std::string> chosen = ui.AskFileName(request);
    if (!chosen) {
        return false;
    }
    std::string text;
    std::string why;
    // The || short-circuits: the file is written only after formatting succeeds, and why holds the
    // reason from whichever step failed, so one message covers both.
    if (!FormatTapExport(filter.taps, ExportFormatFor(*chosen, params, filter),
                         CIdentifierFor(*chosen), text, why) ||
        !WriteFileReplacing(*chosen, reinterpret_cast<const std::uint8_t*>(text.data()),
                            text.size(), why)) {
        ui.ShowMessageBox("Could not export the taps to " + *chosen + ": " + why);
        return false;
    }
    return true;
}

bool ChooseTapsDesign(UserInterface& ui, DesignParams& params) {
    FileDialogRequest request;
    request.filter = kTapImportFilter;
    request.hideReadOnly = true;
    const std::optional<std::string> chosen = ui.AskFileName(request);
    if (!chosen) {
        return false;
    }
    // Coming from another design type also zeroes tapFraction besides setting scale by sum; params
    // is changed only after the dialog returned a name, so Cancel leaves it untouched.
    if (params.type != DesignType::kTaps) {
        params.tapScaleBySum = true;
        params.tapFraction = 0;
    }
    params.type = DesignType::kTaps;
    params.tapFile = *chosen;
    return true;
}

}  // namespace vellum
