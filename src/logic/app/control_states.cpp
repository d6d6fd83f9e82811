// SPDX-License-Identifier: MIT
#include "logic/app/control_states.h"

#include <algorithm>
#include <stdexcept>

#include "logic/app/control_ids.h"
#include "logic/app/dialog_templates.h"

namespace {

// An unknown template number is a programming error, so the lookup throws std::out_of_range
// instead of returning null as FindDialogTemplate does.
const DialogTemplate& TemplateOrThrow(int templateId) {
    const DialogTemplate* found = FindDialogTemplate(templateId);
    if (!found) {
        throw std::out_of_range("no dialog template " + std::to_string(templateId));
    }
    return *found;
}

}  // namespace

// m_visible is initialised from the template's style bits, which works because m_template is
// declared before m_visible and members initialise in declaration order.
ControlStates::ControlStates(int templateId)
    : m_template(&TemplateOrThrow(templateId)),
      m_visible((m_template->style & kDialogVisible) != 0) {
    for (const ControlTemplate& control : m_template->controls) {
        // Only numbered controls get an entry, so At rejects kIdStatic as an unknown number. Each
        // entry starts with the template's text and the Control defaults: unchecked, enabled,
        // range 0 to 100, position 0.
        if (control.id != kIdStatic) {
            m_controls[control.id].text = control.text;
        }
    }
}

ControlStates::~ControlStates() = default;

ControlStates::Control& ControlStates::At(int id) {
    const auto found = m_controls.find(id);
    if (found == m_controls.end()) {
        throw std::out_of_range("dialog " + std::to_string(m_template->id) + " has no control " +
                                std::to_string(id));
    }
    return found->second;
}

const ControlStates::Control& ControlStates::At(int id) const {
    // The const overload reuses the non-const lookup; the cast does not lead to a write, because
    // that lookup only reads the map.
    return const_cast<ControlStates*>(this)->At(id);
}

int ControlStates::GetCheck(int id) const {
    return At(id).check;
}

void ControlStates::SetCheck(int id, int state) {
    At(id).check = state;
}

void ControlStates::EnableControl(int id, bool enable) {
    At(id).enabled = enable;
}

void ControlStates::SetLabelText(int id, const std::string& text) {
    At(id).text = text;
}

void ControlStates::SetTrackRange(int id, int minimum, int maximum) {
    Control& control = At(id);
    control.minimum = minimum;
    control.maximum = maximum;
    // A reversed range collapses to its minimum, because std::clamp needs its low bound not above
    // its high one; with a range of 10 to 5, every position becomes 10.
    control.position = std::clamp(control.position, minimum, std::max(minimum, maximum));
}

void ControlStates::SetTrackPos(int id, int position) {
    Control& control = At(id);
    control.position =
        std::clamp(position, control.minimum, std::max(control.minimum, control.maximum));
}

int ControlStates::GetTrackPos(int id) const {
    return At(id).position;
}

// Unlike the track bar, the progress bar keeps its position as given; it is not clamped to the new
// range.
void ControlStates::SetProgressRange(int id, int low, int high) {
    Control& control = At(id);
    control.minimum = low;
    control.maximum = high;
}

void ControlStates::SetProgressPos(int id, int position) {
    At(id).position = position;
}

void ControlStates::Show() {
    m_visible = true;
}

// Hides the dialog and records the result for GetResult; HasEnded stays true even if Show is
// called again afterwards.
void ControlStates::EndDialog(int result) {
    m_visible = false;
    m_ended = true;
    m_result = result;
}

void ControlStates::Click(int id, DialogHandler& handler) {
    // Find returns null for kIdStatic and for unknown numbers, so those clicks change no check,
    // but the handler still receives the command.
    if (const ControlTemplate* control = m_template->Find(id)) {
        if (control->kind == ControlKind::kCheckBox) {
            // Any nonzero state counts as checked, so a state of 2 toggles to 0 and 0 toggles to
            // 1.
            SetCheck(id, GetCheck(id) != 0 ? 0 : 1);
        } else if (control->kind == ControlKind::kRadioButton) {
            // Only the clicked button is set; the other buttons of its group keep their checks
            // here.
            SetCheck(id, 1);
        }
    }
    handler.OnCommand(id);
}

bool ControlStates::IsEnabled(int id) const {
    return At(id).enabled;
}

const std::string& ControlStates::GetLabelText(int id) const {
    return At(id).text;
}

int ControlStates::GetTrackMin(int id) const {
    return At(id).minimum;
}

int ControlStates::GetTrackMax(int id) const {
    return At(id).maximum;
}

int ControlStates::GetProgressLow(int id) const {
    return At(id).minimum;
}

int ControlStates::GetProgressHigh(int id) const {
    return At(id).maximum;
}

int ControlStates::GetProgressPos(int id) const {
    return At(id).position;
}
