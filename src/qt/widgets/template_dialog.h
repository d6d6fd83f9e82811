// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <map>
#include <vector>

#include "logic/app/dialog_templates.h"
#include "logic/app/dialog_view.h"

class QAbstractButton;
class QEventLoop;
class QSlider;

// One dialog built from its template: every control where the template puts
// it, reached by number. Clicks, check changes and track bar moves go to the
// handler; Enter presses the default button, Escape and the close box send
// the cancel command (2), F1 sends the Help button's number where there is
// one, and only EndDialog ends or hides the window.
class TemplateDialog : public QDialog, public DialogView {
    Q_OBJECT

  public:
    TemplateDialog(const DialogTemplate& dialogTemplate, DialogHandler& handler, const QIcon& icon);
    ~TemplateDialog() override;

    int TemplateId() const { return m_templateId; }
    DialogHandler& Handler() { return m_handler; }
    // The control with that number, or null.
    QWidget* Control(int id) const;
    // Runs a local event loop until EndDialog; returns its result.
    int RunModal();

    // DialogView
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

  protected:
    void keyPressEvent(QKeyEvent* event) override;  // F1: the Help button
    void reject() override;                         // Escape and the close box
    void accept() override;

  private:
    void Build(const DialogTemplate& dialogTemplate, const QIcon& icon);
    QWidget* MakeControl(const ControlTemplate& control, const QIcon& icon);
    void OnButtonClicked(int id, QAbstractButton* button);
    void OnTrackMoved(int id, bool vertical);
    QAbstractButton* Button(int id) const;
    QSlider* Slider(int id) const;

    int m_templateId;
    DialogHandler& m_handler;
    std::map<int, QWidget*> m_controls;
    // Radio buttons of one group (a group starts at a button marked so); a
    // click checks the button and clears the others of its group only.
    std::vector<std::vector<QAbstractButton*>> m_radioGroups;
    std::map<QAbstractButton*, std::size_t> m_radioGroupOf;
    QEventLoop* m_loop = nullptr;
    int m_result = 0;
    int m_quiet = 0;  // > 0 while the program itself sets a control
};
