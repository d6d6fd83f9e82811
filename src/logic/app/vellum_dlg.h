// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/common/message_sink.h"
#include "core/filter/filter_engine.h"
#include "core/filter/filter_spec.h"
#include "core/picture/bitmap.h"
#include "core/picture/undo_history.h"
#include "core/response/frequency_response.h"
#include "logic/app/command_gate.h"
#include "logic/app/dialog_view.h"
#include "logic/design/design_target.h"
#include "logic/effects/effect_commands.h"
#include "logic/effects/effects_dlg.h"
#include "logic/filter/progress_dlg.h"
#include "logic/picture/picture_view_source.h"
#include "logic/picture/source_watcher.h"

namespace vellum {

class CLumenDataWindow;
class CPicWnd;
class UserInterface;

// The main dialog (template 102): owns the picture, the filter, the engine,
// the undo history, the effect dialogs, the windows and the default file
// names, and routes every control to its command.
//
// A front end runs it as the application's modal main dialog:
//     CVellumDlg dialog(ui);
//     ui.RunModalDialog(kMainTemplate, dialog);
// and forwards control commands to OnCommand, track bar moves to OnHScroll
// and the system menu's About entry (command 16) to OnSysCommand.
// Shown when a plane command cannot have its planes (no memory for them);
// the picture and the history stay as they were.
inline constexpr const char* kNoMemoryForPlanes = "Not enough memory for the picture's planes";

class CVellumDlg : public DialogHandler,
                   public EffectCommands,
                   public PictureViewSource,
                   public DesignTarget,
                   private MessageSink {
  public:
    explicit CVellumDlg(UserInterface& ui);
    ~CVellumDlg() override;
    CVellumDlg(const CVellumDlg&) = delete;
    CVellumDlg& operator=(const CVellumDlg&) = delete;

    // DialogHandler: the routing table.
    void OnInitDialog(DialogView& view) override;
    void OnCommand(int id) override;
    void OnHScroll(int id) override;
    void OnDestroy() override;
    // While a command runs (a filter pass keeps its progress on the screen
    // and lets window events through), every other command is refused: the
    // buttons, the About entry, the effect dialogs' Apply and a dropped file.
    bool AcceptsCommands() const override { return !m_gate.IsBusy(); }
    // True when the command was the About entry (shown here); other system
    // commands are the front end's.
    bool OnSysCommand(int command);

    // Commands, one per control.
    void OnOK();  // Quit
    void OnCancel();
    void OnHelp();
    void OnEffects();
    void OnLoadPicture();
    void OnReloadPicture();
    void OnSavePicture();
    void OnToClipboard();
    void OnShowPicture();
    void OnHidePicture();
    void OnUndo();
    void OnRedo();
    void OnSelectFilter();
    void OnClearFilter();
    void OnDisplayFilter();
    void OnApplyFilter();
    void OnRgb();
    void OnYuv();
    void OnHorizontal();
    void OnVertical();
    void OnDefault();
    void OnLoadAndMix();
    void SaveProject();
    void LoadProject();

    // Operations other parts call.
    void ShowPictureWindow();
    void HidePictureWindow();
    void RedrawPicture();
    bool ReadDefaults();
    bool WriteDefaults();
    void UpdateFilterDisplay();
    void UpdateFrequencyView();
    void OpenFrequencyWindow();
    void CloseFrequencyWindow();
    void ShowWeights();

    // EffectCommands: reached by the effect dialogs' Apply buttons.
    void ApplyMedian(int length) override;
    void ApplySwap(SwapPair pair) override;
    void ApplyCoring(int thresholdRY, int thresholdGU, int thresholdBV) override;
    bool IsCommandRunning() const override { return m_gate.IsBusy(); }

    // PictureViewSource: what the picture window shows besides the picture.
    const Bitmap* GetShownPicture() const override { return &m_picture; }
    // The picture as it stands, and whether a file has been loaded: read by
    // the runner's analysis steps and the designer's spectrum.
    const Bitmap& GetPicture() const { return m_picture; }
    bool IsPictureLoaded() const { return m_pictureLoaded; }
    // None while a command runs: the preview must not read the engine that a
    // pass is writing.
    const FilterEngine* GetPreviewEngine() const override {
        return m_gate.IsBusy() ? nullptr : m_engine.get();
    }
    // The designer's taps in place of the loaded filter while it drives the preview.
    FilterSettings GetFilterSettings() const override;
    bool CopyPreviousPicture(Bitmap& into) const override;
    std::string DescribePreview() const override;

    // DesignTarget: reached by the filter designer.
    void SetDesignPreview(const DesignPreview* preview) override;
    void ShowPreviewOnPicture() override;
    void SelectFilterFile(const std::string& path) override;
    const std::optional<DesignPreview>& GetDesignPreview() const { return m_designPreview; }

    // Sets one weight and shows it on its track bar and label as ShowWeights
    // does (the other track bar is not touched).
    void SetOriginalWeight(float weight);
    void SetFilteredWeight(float weight);
    // Others that read the picture or the engine off the user-interface
    // thread (the designer's picture spectrum) hear of changes as the
    // picture window does.
    void AddSourceWatcher(SourceWatcher* watcher);
    void RemoveSourceWatcher(SourceWatcher* watcher);

    // For the runner: the filter its steps read, the effect dialogs it
    // drives.
    const FilterSpec& GetFilterSpec() const { return m_filterSpec; }
    CEffectsDlg& GetEffectsDlg() { return m_effectsDlg; }
    // A script with no Undo or Redo step keeps no copies of the picture.
    void SkipUndoCopies() { m_undo.SkipCopies(); }
    // A script whose next Apply Filter is the last step to read the planes
    // (no engine before a picture is loaded: that Apply only says so).
    void KeepNoPlanesAfterNextApply() {
        if (m_engine) {
            m_engine->KeepNoPlanesAfterNextApply();
        }
    }

  private:
    // The tests read the rest of the state through the test kit's DialogProbe.
    friend class DialogProbe;

    static bool FollowsItsOwnControl(int id);
    // Tells the open picture window before and after a command that can
    // change the picture, the engine or the settings a preview is made of.
    class SourceChange {
      public:
        explicit SourceChange(CVellumDlg& dialog);
        ~SourceChange();
        SourceChange(const SourceChange&) = delete;
        SourceChange& operator=(const SourceChange&) = delete;

      private:
        CVellumDlg& m_dialog;
    };

    void RouteCommand(int id);
    void ShowMessage(const std::string& text) override;  // MessageSink
    void Message(const std::string& text);

    // Data exchange towards the variables: check box 1006, track bars 1029
    // and 1030, check box 1034.
    void UpdateData();
    // SelectRGB or SelectYUV with the channel boxes of the selected matrix.
    void SelectMatrixFromControls();
    // A new engine attached to the picture, replacing the old one.
    void RenewEngine();
    void ShowWeight(int trackId, int labelId, float weight);
    void OnWeightTrack(int trackId, int labelId, float& weight);
    // Reads a picture file into `target`; shows "Error decoding ..." and
    // returns false on failure.
    bool ReadPictureFile(const std::string& path, Bitmap& target);
    // Makes a picture just read the dialog's own: a new engine, a history
    // that starts with it, the picture window opened afresh.
    void ShowFreshPicture(Bitmap&& fresh);
    // Shows the filter's name, length and gain, and its frequency response
    // when Display Filter is checked.
    void ShowFilter();
    bool WriteProjectFile(const std::string& path, std::string& why);
    bool ReadProjectFile(const std::string& path);
    // Select Filter after its Open dialog: `path` becomes the default filter
    // name and is read.
    void ReadFilterFile(const std::string& path);
    void SetMatrixControls(bool rgb);
    void SetDirectionControls(bool horizontal);

    UserInterface& m_ui;
    DialogView* m_view = nullptr;
    CommandGate m_gate;
    ProgressDialogFactory m_progressFactory;

    UndoHistory m_undo;
    CEffectsDlg m_effectsDlg;
    float m_filteredWeight = 1.0f;
    float m_originalWeight = 0.0f;
    bool m_pictureLoaded = false;
    std::string m_pictureFileName;
    std::string m_projectPath;
    std::unique_ptr<ResponseBuffers> m_response;
    CLumenDataWindow* m_frequencyWnd = nullptr;
    CPicWnd* m_pictureWnd = nullptr;
    FilterSpec m_filterSpec;
    std::optional<DesignPreview> m_designPreview;
    std::vector<SourceWatcher*> m_sourceWatchers;
    Bitmap m_picture;
    std::unique_ptr<FilterEngine> m_engine;
    std::string m_defaultMediaFileName;
    std::string m_defaultFilterFileName;
    std::string m_defaultProjectFileName;
    int m_displayFilter = 0;
    int m_originalPos = 0;
    int m_filteredPos = 0;
    int m_eraseUnchecked = 0;
};

}  // namespace vellum
