// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/headless_ui.h"
#include "logic/app/control_states.h"
#include "logic/app/vellum_dlg.h"

namespace vellum {

class CurveData;
struct ResponseBuffers;

// One main dialog that lives for the whole run, with its controls in memory.
// Each method is one user action; the step table maps the command line onto
// them.
class Session {
  public:
    explicit Session(SettingsStore& settings);
    ~Session();

    HeadlessUi& Ui() { return m_ui; }
    CVellumDlg& Dialog() { return m_dialog; }
    ControlStates& MainView() { return m_view; }

    // A click on a control of the main dialog (automatic check boxes and
    // radio buttons change their state first).
    void Click(int id);
    // A click on a button that shows an Open or Save dialog, answered with
    // `path`.
    void ClickWithFile(int id, const std::string& path);
    void SetCheck(int id, bool checked);

    void ApplyMedian(int length);
    void ApplySwap(int radioId);  // 0: nothing selected
    void ApplyCoring(int thresholdRY, int thresholdGU, int thresholdBV);

    // The curves UpdateFrequencyView would plot for the current filter.
    void ComputeResponse(ResponseBuffers& buffers, CurveData& curves);

  private:
    HeadlessUi m_ui;
    ControlStates m_view;
    CVellumDlg m_dialog;
};

// Writes bytes over a file; false with a message on standard error.
bool WriteOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool WriteOutputFile(const std::string& path, const std::string& text);

}  // namespace vellum
