// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// One dialog window as the command logic sees it: its controls, reached by
// number (see control_ids.h and dialog_templates.h), and the window itself.
// A front end builds the window from the template and implements this.
class DialogView {
  public:
    virtual ~DialogView() = default;  // destroys the window (a modeless dialog's end of life)

    // Check boxes and radio buttons: state 0 or 1. A disabled control keeps
    // its state.
    virtual int GetCheck(int id) const = 0;
    virtual void SetCheck(int id, int state) = 0;
    virtual void EnableControl(int id, bool enable) = 0;
    // Labels.
    virtual void SetLabelText(int id, const std::string& text) = 0;
    // Track bars: the control limits a position to its range.
    virtual void SetTrackRange(int id, int minimum, int maximum) = 0;
    virtual void SetTrackPos(int id, int position) = 0;
    virtual int GetTrackPos(int id) const = 0;
    // Progress bars: range and position as the 16-bit values the bar takes.
    virtual void SetProgressRange(int id, int low, int high) = 0;
    virtual void SetProgressPos(int id, int position) = 0;

    // Shows the window (nothing changes when it is visible already).
    virtual void Show() = 0;
    // Ends the dialog: a modal dialog returns `result` from its run; a
    // modeless one is only hidden and keeps its controls' states.
    virtual void EndDialog(int result) = 0;
};

// The logic side of one dialog: the front end calls these while the window
// lives. Commands carry the control's number; check boxes and radio buttons
// send theirs after their automatic state change. Enter sends the default
// button's number (1), Escape and the close box send 2.
class DialogHandler {
  public:
    virtual ~DialogHandler() = default;
    // The window exists (hidden for a modeless dialog); `view` stays valid
    // until the window is destroyed.
    virtual void OnInitDialog(DialogView& view) = 0;
    virtual void OnCommand(int id) = 0;
    // A track bar moved (any way: dragging, keys, clicks).
    virtual void OnHScroll(int id) { (void)id; }
    virtual void OnVScroll(int id) { (void)id; }
    // The window is being destroyed.
    virtual void OnDestroy() {}
    // False while the dialog runs a command and would refuse another one;
    // a front end then refuses what would start one (a dropped file).
    virtual bool AcceptsCommands() const { return true; }
};
