// SPDX-License-Identifier: MIT
#include "cli/analysis_steps.h"

#include <cstdio>
#include <exception>

#include "cli/session.h"
#include "core/analysis/picture_comparison.h"
#include "core/analysis/picture_spectrum.h"
#include "core/analysis/spectrum_text.h"
#include "core/common/c_format.h"
#include "core/common/file_io.h"
#include "core/picture/picture_files.h"
#include "core/picture/text_exception.h"
#include "logic/app/control_ids.h"
#include "logic/picture/path_names.h"

namespace vellum {

namespace {

// Shown by both steps when the dialog holds no loaded picture; the step still returns true, so the
// message is the only sign of the refusal.
constexpr const char* kNoPicture = "No valid picture file loaded";

}  // namespace

// Every path returns true, so a failure shows only as a message box, never in the return value.
// args[0] is read without a size check, so the caller must pass the output file as the first
// argument.
bool RunSpectrum(Session& session, const std::vector<std::string>& args) {
    const CVellumDlg& dialog = session.Dialog();
    if (!dialog.IsPictureLoaded()) {
        session.Ui().ShowMessageBox(kNoPicture);
        return true;
    }
    // The RGB check box picks the matrix; any other state, unchecked included, falls back to YUV.
    const ColorMatrix matrix =
        session.MainView().GetCheck(kIdRgb) != 0 ? ColorMatrix::kRgb : ColorMatrix::kYuv;
    const bool horizontal = session.MainView().GetCheck(kIdHorizontal) != 0;
    // All three channels are asked for, whatever the dialog's channel boxes say.
    const bool all[3] = {true, true, true};
    PictureSpectrum spectrum;
    if (!ComputePictureSpectrum(dialog.GetPicture(), matrix, horizontal, all, spectrum)) {
        session.Ui().ShowMessageBox("Not enough memory for the spectrum");
        return true;
    }
    // A spectrum computed without a memory failure may still be empty; the message then depends
    // only on whether the direction was horizontal.
    if (spectrum.IsEmpty()) {
        session.Ui().ShowMessageBox(NoSpectrumReason(horizontal));
        return true;
    }
    const std::string text = SpectrumCsv(spectrum);
    std::string why;
    // Shown as a message, so a batch reports it for the picture.
    if (!WriteFileReplacing(args[0], reinterpret_cast<const std::uint8_t*>(text.data()),
                            text.size(), why)) {
        session.Ui().ShowMessageBox("Could not write " + args[0] + ": " + why);
    }
    return true;
}

bool RunCompare(Session& session, const std::vector<std::string>& args) {
    const CVellumDlg& dialog = session.Dialog();
    if (!dialog.IsPictureLoaded()) {
        session.Ui().ShowMessageBox(kNoPicture);
        return true;
    }
    Bitmap reference;
    // A decoding error becomes a message and a true return, like every other refusal here;
    // CTextException is caught first so its GetText is shown rather than a generic what().
    try {
        PictureReader reader;
        reader.ReadFile(args[0], reference);
    } catch (const CTextException& error) {
        session.Ui().ShowMessageBox("Error decoding " + FileNamePart(args[0]) + "\r\n" +
                                    error.GetText());
        return true;
    } catch (const std::exception& error) {
        session.Ui().ShowMessageBox("Error decoding " + FileNamePart(args[0]) + "\r\n" +
                                    error.what());
        return true;
    }
    const Bitmap& picture = dialog.GetPicture();
    // The comparison needs equal width and height; any difference is refused before any per-pixel
    // work.
    if (reference.GetWidth() != picture.GetWidth() ||
        reference.GetHeight() != picture.GetHeight()) {
        session.Ui().ShowMessageBox(
            DifferentSizesReason(picture.GetWidth(), picture.GetHeight(), FileNamePart(args[0]),
                                 reference.GetWidth(), reference.GetHeight()));
        return true;
    }
    PictureComparison comparison;
    if (!ComparePictures(picture, reference, comparison)) {
        session.Ui().ShowMessageBox("Not enough memory to compare the pictures");
        return true;
    }
    const char* const names[3] = {"R", "G", "B"};
    std::string text;
    // One line per channel, labelled R, G, B in index order, each value at the fixed precision
    // given to FormatNumber.
    for (int c = 0; c < 3; ++c) {
        const ChannelComparison& channel = comparison.channel[c];
        text += std::string(names[c]) + " mse=" + FormatNumber("%.6f", channel.mse) +
                " psnr=" + FormatNumber("%.4f", channel.psnr) +
                " ssim=" + FormatNumber("%.6f", channel.ssim) + "\n";
    }
    // The result goes to standard output, not a message box, and is flushed at once so it is in
    // place before any later output.
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return true;
}

}  // namespace vellum
