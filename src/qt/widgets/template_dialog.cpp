// SPDX-License-Identifier: MIT
#include "qt/widgets/template_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "logic/app/control_ids.h"
#include "qt/widgets/dialog_units.h"

namespace {

// A radio button that, like an automatic one, only ever checks itself when
// clicked; its group's other buttons are cleared by the dialog.
class AutoRadioButton : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

  protected:
    // A click never unchecks the button. Clearing the others is left to OnButtonClicked, so groups
    // follow the template rather than the buttons' parent.
    void nextCheckState() override { setChecked(true); }
};

// A system menu brings a close button with it. Without kDialogAppWindow the window is a dialog.
Qt::WindowFlags FlagsFor(const DialogTemplate& dialogTemplate) {
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags |= (dialogTemplate.style & kDialogAppWindow) ? Qt::Window : Qt::Dialog;
    if (dialogTemplate.style & kDialogSystemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (dialogTemplate.style & kDialogMinimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

}  // namespace

// The font is set before Build because DialogUnits measures font() to turn template units into
// pixels.
TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, DialogHandler& handler,
                               const QIcon& icon)
    : QDialog(nullptr, FlagsFor(dialogTemplate)),
      m_templateId(dialogTemplate.id),
      m_handler(handler) {
    setObjectName(QString("template-%1").arg(dialogTemplate.id));
    setWindowTitle(QString::fromStdString(dialogTemplate.caption));
    setWindowIcon(icon);
    setFont(DialogFont(dialogTemplate.fontPoints));
    setSizeGripEnabled(false);
    Build(dialogTemplate, icon);
}

// If the dialog is destroyed while RunModal's loop runs, that loop is left with the last result so
// RunModal can return.
TemplateDialog::~TemplateDialog() {
    if (m_loop)
        m_loop->exit(m_result);
}

void TemplateDialog::Build(const DialogTemplate& dialogTemplate, const QIcon& icon) {
    const DialogUnits units(font());
    setFixedSize(units.ToPixelsX(dialogTemplate.width), units.ToPixelsY(dialogTemplate.height));

    std::vector<QWidget*> groupBoxes;
    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = MakeControl(control, icon);
        widget->setGeometry(units.ToPixels(control.x, control.y, control.width, control.height));
        // Controls numbered kIdStatic are not stored, so any number of them can share the number.
        // Control cannot reach them.
        if (control.id != kIdStatic) {
            widget->setObjectName(QString("control-%1").arg(control.id));
            m_controls[control.id] = widget;
        }
        if (control.kind == ControlKind::kGroupBox)
            groupBoxes.push_back(widget);
    }
    // A group box only frames the controls drawn over it.
    for (QWidget* box : groupBoxes)
        box->lower();
}

QWidget* TemplateDialog::MakeControl(const ControlTemplate& control, const QIcon& icon) {
    const QString text = QString::fromStdString(control.text);
    const int id = control.id;
    switch (control.kind) {
        case ControlKind::kPushButton:
        case ControlKind::kDefaultPushButton: {
            auto* button = new QPushButton(text, this);
            // Every button is auto-default, so the focused one takes Enter; only the template's
            // default button has it when none is focused.
            button->setAutoDefault(true);
            button->setDefault(control.kind == ControlKind::kDefaultPushButton);
            connect(button, &QPushButton::clicked, this,
                    [this, id, button] { OnButtonClicked(id, button); });
            return button;
        }
        case ControlKind::kCheckBox: {
            auto* box = new QCheckBox(text, this);
            connect(box, &QCheckBox::clicked, this, [this, id, box] { OnButtonClicked(id, box); });
            return box;
        }
        case ControlKind::kRadioButton: {
            auto* radio = new AutoRadioButton(text, this);
            radio->setAutoExclusive(false);
            // A radio opens a new group when it is marked as a group start or is the first radio.
            // Radios 1 to 5 with starts on 1 and 4 form the groups {1,2,3} and {4,5}.
            if ((control.style & kStyleGroupStart) || m_radioGroups.empty()) {
                m_radioGroups.emplace_back();
            }
            m_radioGroups.back().push_back(radio);
            m_radioGroupOf[radio] = m_radioGroups.size() - 1;
            if (control.style & kStyleNoTabStop)
                radio->setFocusPolicy(Qt::ClickFocus);
            connect(radio, &QRadioButton::clicked, this,
                    [this, id, radio] { OnButtonClicked(id, radio); });
            return radio;
        }
        case ControlKind::kGroupBox:
            return new QGroupBox(text, this);
        case ControlKind::kLabel: {
            auto* label = new QLabel(text, this);
            // Plain text, so a '<' in template text is shown rather than read as markup.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment((control.style & kStyleRightAligned)
                                    ? Qt::AlignRight | Qt::AlignTop
                                    : Qt::AlignLeft | Qt::AlignTop);
            // A sunken label is left-aligned and vertically centred even when it is marked
            // right-aligned.
            if (control.style & kStyleSunkenEdge) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                label->setLineWidth(1);
                label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            }
            return label;
        }
        case ControlKind::kIcon: {
            auto* label = new QLabel(this);
            // An icon control shows the dialog's icon at 32 by 32 and ignores the control's text.
            label->setPixmap(icon.pixmap(32, 32));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case ControlKind::kTrackBar: {
            const bool vertical = (control.style & kStyleVertical) != 0;
            auto* slider = new QSlider(vertical ? Qt::Vertical : Qt::Horizontal, this);
            if (vertical) {
                // Position 0 at the top, growing downwards; the Up key moves the thumb up.
                slider->setInvertedAppearance(true);
                slider->setInvertedControls(true);
            }
            if (control.style & kStyleTicksTop)
                slider->setTickPosition(QSlider::TicksAbove);
            if (control.style & kStyleTicksBottom)
                slider->setTickPosition(QSlider::TicksBelow);
            // Range 0 to 100 and page step 5 hold until SetTrackRange changes them.
            slider->setRange(0, 100);
            slider->setPageStep(5);
            // Both a value change and the release reach the handler, so a drag reports every step
            // and then once more at release.
            connect(slider, &QSlider::valueChanged, this,
                    [this, id, vertical] { OnTrackMoved(id, vertical); });
            connect(slider, &QSlider::sliderReleased, this,
                    [this, id, vertical] { OnTrackMoved(id, vertical); });
            return slider;
        }
        case ControlKind::kProgressBar: {
            auto* bar = new QProgressBar(this);
            bar->setTextVisible(false);
            bar->setRange(0, 100);
            bar->setValue(0);
            return bar;
        }
    }
    // A kind not listed still gives a plain widget, so Build never places a null.
    return new QWidget(this);
}

QWidget* TemplateDialog::Control(int id) const {
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

QAbstractButton* TemplateDialog::Button(int id) const {
    return qobject_cast<QAbstractButton*>(Control(id));
}

QSlider* TemplateDialog::Slider(int id) const {
    return qobject_cast<QSlider*>(Control(id));
}

// The group's other buttons are cleared before the handler runs, so a GetCheck from inside
// OnCommand already sees the new state.
void TemplateDialog::OnButtonClicked(int id, QAbstractButton* button) {
    const auto group = m_radioGroupOf.find(button);
    if (group != m_radioGroupOf.end()) {
        for (QAbstractButton* other : m_radioGroups[group->second]) {
            if (other != button)
                other->setChecked(false);
        }
    }
    m_handler.OnCommand(id);
}

void TemplateDialog::OnTrackMoved(int id, bool vertical) {
    // Moves caused by SetTrackRange or SetTrackPos emit valueChanged too. m_quiet counts those
    // calls, so their moves are not sent back to the handler as user scrolls.
    if (m_quiet > 0)
        return;
    if (vertical) {
        m_handler.OnVScroll(id);
    } else {
        m_handler.OnHScroll(id);
    }
}

int TemplateDialog::GetCheck(int id) const {
    const QAbstractButton* button = Button(id);
    // An unknown number or a control that is not a button reads as 0.
    return button && button->isChecked() ? 1 : 0;
}

void TemplateDialog::SetCheck(int id, int state) {
    if (QAbstractButton* button = Button(id))
        button->setChecked(state != 0);
}

void TemplateDialog::EnableControl(int id, bool enable) {
    if (QWidget* control = Control(id))
        control->setEnabled(enable);
}

void TemplateDialog::SetLabelText(int id, const std::string& text) {
    if (auto* label = qobject_cast<QLabel*>(Control(id))) {
        label->setText(QString::fromStdString(text));
    }
}

void TemplateDialog::SetTrackRange(int id, int minimum, int maximum) {
    QSlider* slider = Slider(id);
    if (!slider)
        return;
    ++m_quiet;
    slider->setRange(minimum, maximum);
    // Tick marks at the two ends of the range.
    slider->setTickInterval(maximum > minimum ? maximum - minimum : 1);
    --m_quiet;
}

void TemplateDialog::SetTrackPos(int id, int position) {
    QSlider* slider = Slider(id);
    if (!slider)
        return;
    ++m_quiet;
    slider->setValue(position);
    --m_quiet;
}

int TemplateDialog::GetTrackPos(int id) const {
    const QSlider* slider = Slider(id);
    return slider ? slider->value() : 0;
}

void TemplateDialog::SetProgressRange(int id, int low, int high) {
    auto* bar = qobject_cast<QProgressBar*>(Control(id));
    if (!bar)
        return;
    // An empty range would turn the bar into a busy indicator; keep it empty instead.
    if (high > low) {
        bar->setRange(low, high);
    } else {
        // Low 0 and high 0 give the range 0 to 1 with the value at 0.
        bar->setRange(low, low + 1);
    }
    bar->setValue(low);
}

void TemplateDialog::SetProgressPos(int id, int position) {
    auto* bar = qobject_cast<QProgressBar*>(Control(id));
    if (!bar)
        return;
    bar->setValue(position);
    // The pass runs inside a click and dispatches nothing else: paint the bar
    // now, and let window-system events through but no user input.
    bar->repaint();
    // Leaving out user input keeps clicks from calling into the handler in the middle of the pass.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TemplateDialog::Show() {
    // Only the first show raises and activates the window, so calling Show again does not take
    // focus from elsewhere.
    const bool wasVisible = isVisible();
    show();
    if (!wasVisible) {
        raise();
        activateWindow();
    }
    if (Control(kIdProgressBar)) {
        // The progress window must be on the screen before the pass starts.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// The window is only hidden. Ending a local loop makes RunModal return this result.
void TemplateDialog::EndDialog(int result) {
    m_result = result;
    hide();
    if (m_loop)
        m_loop->exit(result);
}

// m_loop points at a loop on this stack frame and is cleared before returning, so EndDialog and
// the destructor only reach a running loop.
int TemplateDialog::RunModal() {
    QEventLoop loop;
    m_loop = &loop;
    show();
    raise();
    activateWindow();
    const int result = loop.exec();
    m_loop = nullptr;
    return result;
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    // The help key asks for the help at this dialog's topic, as its Help
    // button does.
    if (event->matches(QKeySequence::HelpContents) && Control(kIdHelp)) {
        event->accept();
        m_handler.OnCommand(kIdHelp);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Escape and the close box become the cancel command. The window stays open unless the handler
// calls EndDialog.
void TemplateDialog::reject() {
    m_handler.OnCommand(kIdCancel);
}

// Enter on the default button path becomes the OK command; the handler decides whether to end the
// dialog.
void TemplateDialog::accept() {
    m_handler.OnCommand(kIdOk);
}
