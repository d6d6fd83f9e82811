// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>

#include "logic/app/dialog_view.h"

namespace vellum {

struct DialogTemplate;

// A dialog's controls kept in memory, built from its template: what a
// headless front end shows instead of a window. Track bars and progress bars
// start at the range 0 to 100 and position 0, as the platform's controls do;
// a track bar limits every position to its range. A number the template does
// not have is a programming error and throws std::out_of_range.
class ControlStates : public DialogView {
  public:
    explicit ControlStates(int templateId);
    ~ControlStates() override;

    int GetCheck(int id) const override;
    void SetCheck(int id, int state) override;
    void EnableControl(int id, bool enable) override;
    void SetLabelText(int id, const std::string& text) override;
    void SetTrackRange(int id, int minimum, int maximum) override;
    void SetTrackPos(int id, int position) override;
    int GetTrackPos(int id) const override;
    void SetProgressRange(int id, int low, int high) override;
    void SetProgressPos(int id, int position) override;
    void Show() override;
    void EndDialog(int result) override;

    // A user's click on a control: an automatic check box toggles and a
    // radio button becomes checked before the handler gets the command.
    void Click(int id, DialogHandler& handler);

    // Observers.
    const DialogTemplate& Template() const { return *m_template; }
    bool IsEnabled(int id) const;
    const std::string& GetLabelText(int id) const;
    int GetTrackMin(int id) const;
    int GetTrackMax(int id) const;
    int GetProgressLow(int id) const;
    int GetProgressHigh(int id) const;
    int GetProgressPos(int id) const;
    bool IsVisible() const { return m_visible; }
    bool HasEnded() const { return m_ended; }
    int GetResult() const { return m_result; }

  private:
    struct Control {
        int check = 0;
        bool enabled = true;
        std::string text;
        int minimum = 0;
        int maximum = 100;
        int position = 0;
    };
    Control& At(int id);
    const Control& At(int id) const;

    const DialogTemplate* m_template;
    std::map<int, Control> m_controls;
    bool m_visible;
    bool m_ended = false;
    int m_result = 0;
};

}  // namespace vellum
