// SPDX-License-Identifier: MIT
#include "cli/session.h"

#include <cstdio>

#include "core/common/file_io.h"
#include "core/common/message_sink.h"
#include "core/filter/filter_spec.h"
#include "core/response/curve_data.h"
#include "core/response/frequency_response.h"
#include "logic/app/control_ids.h"

namespace {

// The transform's own message (no memory for its tables) goes to the user.
class UiMessages : public MessageSink {
  public:
    explicit UiMessages(UserInterface& ui) : m_ui(ui) {}
    // Routed through the UI, the transform's message reaches the step loop, which treats it as a
    // failure.
    void ShowMessage(const std::string& text) override { m_ui.ShowMessageBox(text); }

  private:
    UserInterface& m_ui;
};

}  // namespace

// The members are built in declaration order (UI, view, dialog), so the dialog gets a UI that is
// already constructed. OnInitDialog then fills the view with the main dialog's initial control
// states.
Session::Session(SettingsStore& settings) : m_ui(settings), m_view(kMainTemplate), m_dialog(m_ui) {
    m_dialog.OnInitDialog(m_view);
}

Session::~Session() = default;

void Session::Click(int id) {
    m_view.Click(id, m_dialog);
}

// The answer must be set before the command, because the command is what opens the file dialog.
// The command goes straight to the dialog, with no change to any control state.
void Session::ClickWithFile(int id, const std::string& path) {
    m_ui.SetFileAnswer(path);
    m_dialog.OnCommand(id);
}

void Session::SetCheck(int id, bool checked) {
    // A click is sent only when the state differs, because a click toggles the box. Any non-zero
    // check state counts as checked.
    if ((m_view.GetCheck(id) != 0) != checked) {
        Click(id);
    }
}

// The median length is shown as a track position of (length - 1) / 2, so 5 gives 2 and 33 gives
// 16. The scroll notice makes the dialog read the track before OK applies the filter.
void Session::ApplyMedian(int length) {
    m_dialog.OnCommand(kIdEffects);
    CEffectsDlg& effects = m_dialog.GetEffectsDlg();
    effects.OnCommand(kIdMedianFilter);
    CMedianDlg& median = effects.GetMedianDlg();
    median.GetView()->SetTrackPos(kIdMedianTrack, (length - 1) / 2);
    median.OnHScroll(kIdMedianTrack);
    median.OnCommand(kIdOk);
}

void Session::ApplySwap(int radioId) {
    m_dialog.OnCommand(kIdEffects);
    // The Swap dialog runs modally inside the command below, so its script must be in place first.
    // RunModalDialog plays it once the dialog is initialised. With radio 0, no pair is picked, and
    // OK and Cancel are sent as they are.
    m_ui.SetModalScript([radioId](DialogView& view, DialogHandler& swap) {
        if (radioId != 0) {
            view.SetCheck(radioId, 1);
            swap.OnCommand(radioId);
        }
        swap.OnCommand(kIdOk);
        swap.OnCommand(kIdCancel);
    });
    m_dialog.GetEffectsDlg().OnCommand(kIdSwapBands);
}

void Session::ApplyCoring(int thresholdRY, int thresholdGU, int thresholdBV) {
    m_dialog.OnCommand(kIdEffects);
    CEffectsDlg& effects = m_dialog.GetEffectsDlg();
    effects.OnCommand(kIdCoring);
    CCoringDlg& coring = effects.GetCoringDlg();
    const std::pair<int, int> tracks[] = {{kIdCoringTrackRY, thresholdRY},
                                          {kIdCoringTrackGU, thresholdGU},
                                          {kIdCoringTrackBV, thresholdBV}};
    for (const auto& [id, threshold] : tracks) {
        // The track runs opposite to the threshold: threshold 40 sets position 215, and threshold
        // 0 sets 255.
        coring.GetView()->SetTrackPos(id, 255 - threshold);  // grows downwards
        coring.OnVScroll(id);
    }
    coring.OnCommand(kIdOk);
}

// Uses the dialog's current filter coefficients and length. The buffers are filled first, then
// turned into the plotted curves.
void Session::ComputeResponse(ResponseBuffers& buffers, CurveData& curves) {
    UiMessages messages(m_ui);
    const FilterSpec& filter = m_dialog.GetFilterSpec();
    ::ComputeResponse(filter.GetCoefficients(), filter.GetLength(), buffers, messages);
    SetPlotCurves(buffers, curves);
}

// A failed write is printed straight to standard error rather than shown as a message box, so the
// caller learns of it only through the false return.
bool WriteOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::string why;
    if (!WriteFileReplacing(path, bytes, why)) {
        std::fprintf(stderr, "Could not write %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

bool WriteOutputFile(const std::string& path, const std::string& text) {
    return WriteOutputFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}
