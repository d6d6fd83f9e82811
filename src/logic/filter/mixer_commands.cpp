// SPDX-License-Identifier: MIT
// The mixer: the two weight track bars with their labels, Default,
// ShowWeights and Load And Mix.
#include <exception>

#include "core/common/c_format.h"
#include "logic/app/control_ids.h"
#include "logic/app/user_interface.h"
#include "logic/app/vellum_dlg.h"
#include "logic/filter/track_position.h"
#include "logic/picture/file_filters.h"

namespace vellum {

namespace {
// Twenty positions make weight 1.00, the filtered default.
constexpr double kWeightStep = 0.05;  // one track bar position
}

void CVellumDlg::OnHScroll(int id) {
    SourceChange change(*this);
    if (id == kIdOriginalTrack) {
        OnWeightTrack(kIdOriginalTrack, kIdOriginalLabel, m_originalWeight);
    } else if (id == kIdFilteredTrack) {
        OnWeightTrack(kIdFilteredTrack, kIdFilteredLabel, m_filteredWeight);
    }
}

void CVellumDlg::OnWeightTrack(int trackId, int labelId, float& weight) {
    // Position times 0.05, computed in double: position 7 gives 0.35, stored as float and shown
    // with two decimals.
    const double value = m_view->GetTrackPos(trackId) * kWeightStep;
    weight = static_cast<float>(value);
    m_view->SetLabelText(labelId, FormatNumber("%.2f", value));
}

// Sets thumbs, weights and labels together without reading the bars; position 20 matches weight
// 1.0 at 0.05 a step.
void CVellumDlg::OnDefault() {
    m_view->SetTrackPos(kIdOriginalTrack, 0);
    m_originalWeight = 0.0f;
    m_view->SetLabelText(kIdOriginalLabel, "0.00");
    m_view->SetTrackPos(kIdFilteredTrack, 20);
    m_filteredWeight = 1.0f;
    m_view->SetLabelText(kIdFilteredLabel, "1.00");
}

void CVellumDlg::ShowWeight(int trackId, int labelId, float weight) {
    // The thumb goes through TrackPositionFor, which truncates, while the label shows the weight
    // itself: 0.34 puts the thumb at 6 (6.8 truncated) yet reads "0.34".
    m_view->SetTrackPos(trackId, TrackPositionFor(weight));
    m_view->SetLabelText(labelId, FormatNumber("%.2f", weight));
}

void CVellumDlg::ShowWeights() {
    ShowWeight(kIdOriginalTrack, kIdOriginalLabel, m_originalWeight);
    ShowWeight(kIdFilteredTrack, kIdFilteredLabel, m_filteredWeight);
}

void CVellumDlg::SetOriginalWeight(float weight) {
    // The member is stored before it is shown, so the thumb and label reflect the value that Apply
    // Filter reads.
    m_originalWeight = weight;
    ShowWeight(kIdOriginalTrack, kIdOriginalLabel, weight);
}

void CVellumDlg::SetFilteredWeight(float weight) {
    m_filteredWeight = weight;
    ShowWeight(kIdFilteredTrack, kIdFilteredLabel, weight);
}

void CVellumDlg::OnLoadAndMix() {
    // Checked before the file dialog, so nothing is asked when there is no picture to mix into.
    if (!m_pictureLoaded) {
        Message("No valid picture file loaded");
        return;
    }
    FileDialogRequest request;
    request.open = true;
    request.filter = kPictureOpenFilter;
    const std::optional<std::string> chosen = m_ui.AskFileName(request);
    if (!chosen) {
        return;
    }
    Bitmap second;
    if (!ReadPictureFile(*chosen, second)) {
        return;
    }
    // Width and height must both equal the loaded picture's.
    if (second.GetWidth() != m_picture.GetWidth() || second.GetHeight() != m_picture.GetHeight()) {
        Message("Dimensions of pictures don't match");
        return;
    }
    // The mix ignores the matrix radio buttons: the engine is set with SelectRGB(1, 1, 1) instead
    // of SelectMatrixFromControls.
    m_engine->SelectRGB(1, 1, 1);
    // KeepNewest runs before the engine changes the picture, and the result is pushed only when
    // MixPicture succeeds.
    m_undo.KeepNewest();
    if (!m_engine->MixPicture(second, m_originalWeight, m_filteredWeight)) {
        Message(kNoMemoryForPlanes);
        return;
    }
    m_undo.Push(m_picture);
    RedrawPicture();
}

}  // namespace vellum
