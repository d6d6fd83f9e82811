// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "core/design/design_filter.h"
#include "core/design/design_params.h"
#include "logic/design/design_outcome.h"
#include "logic/design/design_target.h"
#include "logic/design/design_worker.h"

namespace vellum {

class UserInterface;

// Where the designer keeps its last design, its view and its switches.
inline constexpr const char* kDesignerKeyPath = "SOFTWARE\\Quorvex\\Vellum\\Designer";

// The designer window as its commands see it.
class DesignerView {
  public:
    virtual ~DesignerView() = default;
    // A design was made (outcome.ok: plots, taps, notes) or refused
    // (outcome.why); Use and Save As are enabled when it was made.
    virtual void ShowOutcome(const DesignOutcome& outcome) = 0;
};

// The filter designer's commands: every change of the controls asks for a
// new design (made on the worker), Use and Save As write the last design
// made, the proposed file name, the kept settings, and whether the design
// drives the picture window's preview. The window only reads and sets its
// controls and shows what it is given.
class DesignerCommands {
  public:
    // `target` may be null (no main dialog); `post` as DesignWorker takes it.
    DesignerCommands(UserInterface& ui, DesignTarget* target, DesignWorker::Post post = {});
    ~DesignerCommands();
    DesignerCommands(const DesignerCommands&) = delete;
    DesignerCommands& operator=(const DesignerCommands&) = delete;

    void SetView(DesignerView* view) { m_view = view; }

    // Reads the kept settings: the view name and the preview switch become
    // current; the kept design (or a first low-pass) is returned for the
    // controls.
    DesignParams ReadSettings();
    void SaveSettings();

    // The controls describe `params`: design it. Or they describe nothing
    // that can be read (a list that is not numbers), for `why`.
    void Redesign(const DesignParams& params);
    void Refuse(const std::string& why);
    // Waits for the design last asked for and shows it.
    void Settle();
    bool IsBusy() const { return m_worker.IsBusy(); }

    // The controls' design could be made; the last one that could.
    bool HasDesign() const { return m_valid; }
    const DesignParams& Params() const { return m_params; }
    const DesignedFilter& Filter() const { return m_filter; }
    const std::string& Why() const { return m_why; }
    // What the preview shows while the designer drives it.
    DesignPreview Preview() const;
    bool DrivesPreview() const { return m_driving; }

    // The view of the response plot by name ("db", "linear", "phase",
    // "unwrapped", "delay"), kept with the settings.
    void SetViewName(const std::string& name) { m_viewName = name; }
    const std::string& ViewName() const { return m_viewName; }
    // "Preview on picture".
    void SetPreviewOnPicture(bool on);
    bool PreviewOnPicture() const { return m_previewOnPicture; }

    // The window is opened (the user came to see the design on the picture:
    // the picture's preview is turned on) or closed (the preview returns to
    // the loaded filter).
    void OnOpen();
    void OnClose();

    // Writes the design to a file the user names, then runs Select Filter on it.
    void Use();
    // Writes it only.
    void SaveAs();
    // The name the Save dialog proposes: the design's own name in the last
    // folder written to, else the folder of the default filter name.
    std::string ProposedName() const;

  private:
    void Show(const std::shared_ptr<const DesignOutcome>& outcome);
    void UpdatePreview();
    std::string WriteToChosenFile();

    UserInterface& m_ui;
    DesignTarget* m_target;
    DesignerView* m_view = nullptr;
    int m_requests = 0;
    int m_shown = 0;  // the request the view shows
    DesignParams m_params;
    DesignedFilter m_filter;
    bool m_valid = false;
    bool m_made = false;  // some design was made
    std::string m_why;
    std::string m_viewName = "db";
    bool m_previewOnPicture = true;
    bool m_open = false;
    bool m_driving = false;
    DesignPreview m_sent;
    std::string m_lastFolder;
    // Last: the worker's posted calls reach the members above.
    DesignWorker m_worker;
};

}  // namespace vellum
