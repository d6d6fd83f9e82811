// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The dialogs as data: every control's number, kind, text, position and size
// in dialog units, and the notes on its style. Front ends build their dialogs
// from these, and tests check against them.

enum class ControlKind {
    kPushButton,
    kDefaultPushButton,  // also answers the Enter key
    kCheckBox,           // automatic: toggles itself when clicked
    kRadioButton,        // automatic
    kGroupBox,
    kLabel,
    kIcon,  // the application icon
    kTrackBar,
    kProgressBar,
};

// Style notes; several may be combined.
enum ControlStyle : unsigned {
    kStyleNone = 0,
    kStyleGroupStart = 1u << 0,    // starts a group of its own
    kStyleSunkenEdge = 1u << 1,    // label with a sunken edge
    kStyleRightAligned = 1u << 2,  // label text aligned right
    kStyleNoPrefix = 1u << 3,      // label drawn without mnemonic (&) processing
    kStyleVertical = 1u << 4,      // vertical track bar (position grows downwards)
    kStyleTicksTop = 1u << 5,      // track bar with tick marks above
    kStyleTicksBottom = 1u << 6,   // track bar with tick marks below
    kStyleNoTicks = 1u << 7,       // track bar without tick marks
    kStyleNoTabStop = 1u << 8,
};

struct ControlTemplate {
    int id;  // kIdStatic for controls without a number
    ControlKind kind;
    std::string text;
    int x, y, width, height;  // dialog units
    unsigned style;           // ControlStyle bits
};

// Window styles of a dialog.
enum DialogStyle : unsigned {
    kDialogPopup = 1u << 0,
    kDialogCaption = 1u << 1,
    kDialogSystemMenu = 1u << 2,  // system menu with close box
    kDialogModalFrame = 1u << 3,
    kDialogMinimizeBox = 1u << 4,
    kDialogVisible = 1u << 5,    // visible when created
    kDialogAppWindow = 1u << 6,  // shown in the task bar
};

struct DialogTemplate {
    int id;
    std::string caption;
    int width, height;  // dialog units
    std::string fontFace;
    int fontPoints;
    unsigned style;  // DialogStyle bits
    std::vector<ControlTemplate> controls;

    // The control with that number, or null.
    const ControlTemplate* Find(int controlId) const;
};

// Templates 100, 102, 129, 130, 131, 132 and 134; null for any other number.
const DialogTemplate* FindDialogTemplate(int templateId);
