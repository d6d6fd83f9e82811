// SPDX-License-Identifier: MIT
// The main dialog's life: construction, initial control states, routing of
// every control to its command, About, Help, Effects and Quit.
#include "logic/app/vellum_dlg.h"

#include <filesystem>

#include "logic/app/about_dlg.h"
#include "logic/app/control_ids.h"
#include "logic/app/help.h"
#include "logic/app/user_interface.h"
#include "logic/picture/picture_window.h"
#include "logic/response/lumen_data_window.h"

namespace vellum {

// Binds the progress factory and the Effects dialog to the user interface, and the undo list and
// the Effects dialog to this dialog; no view is known until OnInitDialog.
CVellumDlg::CVellumDlg(UserInterface& ui)
    : m_ui(ui), m_progressFactory(ui), m_undo(*this), m_effectsDlg(ui, *this) {}

CVellumDlg::~CVellumDlg() {
    // The windows refer to the picture and the response buffers; they go
    // with the dialog when it ends without Quit (Escape, the close box).
    CloseFrequencyWindow();
    HidePictureWindow();
}

void CVellumDlg::OnInitDialog(DialogView& view) {
    // Keeps the view so later commands can read control states; until then m_view is null and
    // GetFilterSettings leaves the control-based fields at their defaults.
    m_view = &view;
    // Data exchange towards the controls.
    view.SetCheck(kIdDisplayFilter, m_displayFilter);
    view.SetCheck(kIdEraseUnchecked, m_eraseUnchecked);
    view.SetTrackPos(kIdOriginalTrack, m_originalPos);
    view.SetTrackPos(kIdFilteredTrack, m_filteredPos);

    // Resets the loaded-picture state and gives a fresh response buffer; the window pointers are
    // only cleared here, and nothing is closed.
    m_pictureLoaded = false;
    m_response = std::make_unique<ResponseBuffers>();
    m_frequencyWnd = nullptr;
    m_pictureWnd = nullptr;
    m_engine.reset();
    m_pictureFileName.clear();
    m_projectPath.clear();

    // Starts in RGB with all three channels on; the three YUV boxes are checked but disabled.
    view.SetCheck(kIdRgb, 1);
    view.SetCheck(kIdChannelR, 1);
    view.SetCheck(kIdChannelG, 1);
    view.SetCheck(kIdChannelB, 1);
    view.SetCheck(kIdYuv, 0);
    view.SetCheck(kIdChannelY, 1);
    view.SetCheck(kIdChannelU, 1);
    view.SetCheck(kIdChannelV, 1);
    view.EnableControl(kIdChannelY, false);
    view.EnableControl(kIdChannelU, false);
    view.EnableControl(kIdChannelV, false);
    view.SetCheck(kIdHorizontal, 1);
    view.SetCheck(kIdVertical, 0);

    // One track bar step is a weight of 0.05.
    view.SetTrackRange(kIdOriginalTrack, 0, 200);
    // At position 0 the original weight is 0; the range 0..200 covers weights from 0 to 10.
    view.SetTrackPos(kIdOriginalTrack, 0);
    m_originalWeight = 0.0f;
    view.SetTrackRange(kIdFilteredTrack, -200, 200);
    // Position 20 gives 20 x 0.05 = 1.0, the filtered weight set next; the range -200..200 covers
    // weights from -10 to 10.
    view.SetTrackPos(kIdFilteredTrack, 20);
    m_filteredWeight = 1.0f;

    // The Effects dialog is created here, so OnEffects later only shows it.
    m_effectsDlg.Create();
    m_undo.SetCapacity(5);
}

// The check box and the radio buttons have changed their own state already;
// their handlers only follow it up on the screen and touch no picture or
// filter, so they run even while a command does.
bool CVellumDlg::FollowsItsOwnControl(int id) {
    // Erase Unchecked and the channel boxes are not listed, so they go through the gate, and
    // RouteCommand finds no handler for them.
    return id == kIdRgb || id == kIdYuv || id == kIdHorizontal || id == kIdVertical ||
           id == kIdDisplayFilter;
}

void CVellumDlg::OnCommand(int id) {
    // These commands bypass the command gate but still notify the picture window and the watchers
    // around the handler, because the matrix and direction radios feed GetFilterSettings.
    if (FollowsItsOwnControl(id)) {
        SourceChange change(*this);
        RouteCommand(id);
        return;
    }
    // Any other command runs only if the gate can be held; while another command holds it, the
    // request is dropped without a message.
    const CommandGate::Hold hold(m_gate);
    if (hold.Held()) {
        // The SourceChange scope notifies before the command and again after it, even when
        // RouteCommand finds no handler for the id.
        SourceChange change(*this);
        RouteCommand(id);
    }
}

CVellumDlg::SourceChange::SourceChange(CVellumDlg& dialog) : m_dialog(dialog) {
    // The window is told first, then the watchers in the order they were added, so each stops
    // reading before the command changes anything.
    if (m_dialog.m_pictureWnd != nullptr) {
        m_dialog.m_pictureWnd->SourceChanging();
    }
    for (SourceWatcher* watcher : m_dialog.m_sourceWatchers) {
        watcher->SourceChanging();
    }
}

CVellumDlg::SourceChange::~SourceChange() {
    // The command may have closed the window or opened a new one.
    if (m_dialog.m_pictureWnd != nullptr) {
        m_dialog.m_pictureWnd->SourceChanged();
    }
    // The list is read as it stands after the command, so a watcher the command removed gets no
    // SourceChanged.
    for (SourceWatcher* watcher : m_dialog.m_sourceWatchers) {
        watcher->SourceChanged();
    }
}

void CVellumDlg::AddSourceWatcher(SourceWatcher* watcher) {
    // Duplicates are not checked: a watcher added twice is notified twice, and RemoveSourceWatcher
    // removes all of its copies.
    m_sourceWatchers.push_back(watcher);
}

void CVellumDlg::RemoveSourceWatcher(SourceWatcher* watcher) {
    std::erase(m_sourceWatchers, watcher);
}

FilterSettings CVellumDlg::GetFilterSettings() const {
    FilterSettings settings;
    // Without a view, the matrix, channels, direction and erase flag keep the FilterSettings
    // defaults; coefficients and weights are filled either way.
    if (m_view != nullptr) {
        const bool rgb = m_view->GetCheck(kIdRgb) != 0;
        settings.matrix = rgb ? ColorMatrix::kRgb : ColorMatrix::kYuv;
        // The three channel boxes are read as consecutive ids from R or from Y, so only the boxes
        // of the selected matrix count.
        const int first = rgb ? kIdChannelR : kIdChannelY;
        for (int p = 0; p < 3; ++p) {
            settings.channelOn[p] = m_view->GetCheck(first + p) != 0;
        }
        settings.horizontal = m_view->GetCheck(kIdHorizontal) != 0;
        settings.eraseUnchecked = m_view->GetCheck(kIdEraseUnchecked) != 0;
    }
    const double* taps = m_filterSpec.GetCoefficients();
    // A design preview's taps take priority over the loaded filter; with neither, the coefficients
    // stay empty.
    if (m_designPreview) {
        settings.coefficients = m_designPreview->taps;
    } else if (taps != nullptr) {
        settings.coefficients.assign(taps, taps + m_filterSpec.GetLength());
    }
    settings.originalWeight = m_originalWeight;
    settings.filteredWeight = m_filteredWeight;
    return settings;
}

bool CVellumDlg::CopyPreviousPicture(Bitmap& into) const {
    return m_undo.CopyPrevious(into);
}

std::string CVellumDlg::DescribePreview() const {
    if (m_designPreview) {
        return m_designPreview->description;
    }
    // Otherwise the loaded filter's file name is given without its directory, e.g. a filter from
    // /a/b/lp.txt gives "filter lp.txt".
    if (m_filterSpec.GetCoefficients() == nullptr) {
        return "no filter";
    }
    return "filter " + std::filesystem::path(m_filterSpec.GetFileName()).filename().string();
}

void CVellumDlg::SetDesignPreview(const DesignPreview* preview) {
    // The preview is copied, so the caller's object need not outlive the call; null clears it, and
    // GetFilterSettings returns to the loaded filter's taps.
    if (preview != nullptr) {
        m_designPreview = *preview;
    } else {
        m_designPreview.reset();
    }
    // Only the settings a preview is made of change: the engine and the
    // picture stay, so the window need not stop what reads them.
    if (m_pictureWnd != nullptr) {
        m_pictureWnd->PreviewSettingsChanged();
    }
}

void CVellumDlg::ShowPreviewOnPicture() {
    // Nothing happens without a picture window, or before a picture is loaded.
    if (m_pictureWnd != nullptr && m_pictureLoaded) {
        m_pictureWnd->ShowPreview();
    }
}

void CVellumDlg::RouteCommand(int id) {
    // The buttons with a handler. The channel boxes and Erase Unchecked have
    // none: their states are read when a command needs them.
    struct Route {
        int id;
        void (CVellumDlg::*handler)();
    };
    // The lookup is a linear search by control number, and an id not listed does nothing. Quit
    // maps to OnOK, which closes the windows before ending the dialog.
    static constexpr Route kRoutes[] = {
        {kIdQuit, &CVellumDlg::OnOK},
        {kIdCancel, &CVellumDlg::OnCancel},
        {kIdLoadPicture, &CVellumDlg::OnLoadPicture},
        {kIdSelectFilter, &CVellumDlg::OnSelectFilter},
        {kIdApplyFilter, &CVellumDlg::OnApplyFilter},
        {kIdSavePicture, &CVellumDlg::OnSavePicture},
        {kIdReloadPicture, &CVellumDlg::OnReloadPicture},
        {kIdHelp, &CVellumDlg::OnHelp},
        {kIdDisplayFilter, &CVellumDlg::OnDisplayFilter},
        {kIdRgb, &CVellumDlg::OnRgb},
        {kIdYuv, &CVellumDlg::OnYuv},
        {kIdHorizontal, &CVellumDlg::OnHorizontal},
        {kIdVertical, &CVellumDlg::OnVertical},
        {kIdShowPicture, &CVellumDlg::OnShowPicture},
        {kIdHidePicture, &CVellumDlg::OnHidePicture},
        {kIdEffects, &CVellumDlg::OnEffects},
        {kIdUndo, &CVellumDlg::OnUndo},
        {kIdRedo, &CVellumDlg::OnRedo},
        {kIdLoadAndMix, &CVellumDlg::OnLoadAndMix},
        {kIdToClipboard, &CVellumDlg::OnToClipboard},
        {kIdSaveProject, &CVellumDlg::SaveProject},
        {kIdLoadProject, &CVellumDlg::LoadProject},
        {kIdClearFilter, &CVellumDlg::OnClearFilter},
        {kIdDefaultWeights, &CVellumDlg::OnDefault},
    };
    for (const Route& route : kRoutes) {
        if (route.id == id) {
            (this->*route.handler)();
            return;
        }
    }
}

bool CVellumDlg::OnSysCommand(int command) {
    // The low four bits of the system command are masked off before the comparison with the About
    // item; any other command returns false and is left unhandled here.
    if ((command & 0xFFF0) != kIdmAboutBox) {
        return false;
    }
    const CommandGate::Hold hold(m_gate);
    // About is refused while a command holds the gate, but the system command still counts as
    // handled.
    if (!hold.Held()) {
        return true;
    }
    CAboutDlg about(m_ui);
    about.DoModal();
    return true;
}

void CVellumDlg::OnOK() {
    // The windows refer to the picture and the response buffers, so they are closed before the
    // buffers and the engine are dropped; the dialog then ends with the OK result.
    CloseFrequencyWindow();
    HidePictureWindow();
    m_response.reset();
    m_engine.reset();
    if (m_view) {
        m_view->EndDialog(kIdOk);
    }
}

void CVellumDlg::OnCancel() {
    // This ends the dialog without the teardown of OnOK; the destructor closes the windows later.
    if (m_view) {
        m_view->EndDialog(kIdCancel);
    }
}

void CVellumDlg::OnDestroy() {
    // The help is closed when the main dialog's window is destroyed.
    m_ui.CloseHelp();
}

void CVellumDlg::OnHelp() {
    OpenHelp(m_ui, kHelpMain);
}

void CVellumDlg::OnEffects() {
    m_effectsDlg.Show();
}

void CVellumDlg::ShowMessage(const std::string& text) {
    Message(text);
}

void CVellumDlg::Message(const std::string& text) {
    m_ui.ShowMessageBox(text);
}

void CVellumDlg::UpdateData() {
    // This copies the control states back into the members, the reverse of the start of
    // OnInitDialog, and does nothing before a view exists.
    if (!m_view) {
        return;
    }
    m_displayFilter = m_view->GetCheck(kIdDisplayFilter);
    m_originalPos = m_view->GetTrackPos(kIdOriginalTrack);
    m_filteredPos = m_view->GetTrackPos(kIdFilteredTrack);
    m_eraseUnchecked = m_view->GetCheck(kIdEraseUnchecked);
}

void CVellumDlg::SelectMatrixFromControls() {
    // Precondition: both a view and an engine exist, since neither pointer is checked here.
    if (m_view->GetCheck(kIdRgb) != 0) {
        m_engine->SelectRGB(m_view->GetCheck(kIdChannelR), m_view->GetCheck(kIdChannelG),
                            m_view->GetCheck(kIdChannelB));
    } else {
        m_engine->SelectYUV(m_view->GetCheck(kIdChannelY), m_view->GetCheck(kIdChannelU),
                            m_view->GetCheck(kIdChannelV));
    }
}

void CVellumDlg::RenewEngine() {
    // The old engine is destroyed before the new one is made, so two never exist at once; the new
    // one reports progress through the dialog's factory and works on m_picture.
    m_engine.reset();
    m_engine = std::make_unique<FilterEngine>();
    m_engine->SetProgressFactory(&m_progressFactory);
    m_engine->Attach(m_picture);
}

}  // namespace vellum
