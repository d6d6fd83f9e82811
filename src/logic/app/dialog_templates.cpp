// SPDX-License-Identifier: MIT
#include "logic/app/dialog_templates.h"

#include "logic/app/control_ids.h"

namespace {

// Every template below uses this face and point size, so all seven dialogs share one font.
constexpr const char* kFont = "MS Sans Serif";
constexpr int kFontPoints = 8;
// The base style of every dialog: a captioned popup with a system menu and a modal frame. Only the
// main template adds to it.
constexpr unsigned kPopupDialog =
    kDialogPopup | kDialogCaption | kDialogSystemMenu | kDialogModalFrame;

using K = ControlKind;

// The About box has two unnumbered controls, the icon and the version label, which both carry
// kIdStatic. So OK is its only addressable control, and the label's kStyleNoPrefix prints any
// ampersand literally.
DialogTemplate AboutTemplate() {
    // The fields follow DialogTemplate's order: number, caption, width and height in dialog units,
    // font face and points, window style, then the controls. Each control is given as number,
    // kind, text, x, y, width, height and style bits.
    return {kAboutTemplate,
            "About Vellum",
            235,
            71,
            kFont,
            kFontPoints,
            kPopupDialog,
            {
                {kIdStatic, K::kIcon, "", 11, 17, 20, 20, kStyleNone},
                {kIdStatic, K::kLabel, "Vellum Version 1.20", 40, 15, 119, 8, kStyleNoPrefix},
                {kIdOk, K::kDefaultPushButton, "OK", 178, 7, 50, 14, kStyleNone},
            }};
}

// The main window is the only template with kDialogVisible, so a ControlStates view of it starts
// visible. It also gets a minimize box and a task-bar entry. Its Quit button uses kIdOk, so the
// default button and Enter both send the quit command.
DialogTemplate MainTemplate() {
    // Each of the RGB, YUV, Horizontal and Vertical radio buttons carries kStyleGroupStart, so
    // each starts a group of its own. The mixer labels start as "0.00" and "1.00", and the filter
    // name, length and gain fields start empty.
    return {kMainTemplate,
            "Vellum",
            320,
            200,
            kFont,
            kFontPoints,
            kPopupDialog | kDialogMinimizeBox | kDialogVisible | kDialogAppWindow,
            {
                {kIdQuit, K::kDefaultPushButton, "Quit", 263, 7, 50, 14, kStyleNone},
                {kIdLoadPicture, K::kPushButton, "Load Picture", 7, 27, 50, 14, kStyleNone},
                {kIdSelectFilter, K::kPushButton, "Select Filter", 119, 7, 50, 14, kStyleNone},
                {kIdApplyFilter, K::kPushButton, "Apply Filter", 63, 67, 50, 14, kStyleNone},
                {kIdSavePicture, K::kPushButton, "Save Picture", 63, 27, 50, 14, kStyleNone},
                {kIdReloadPicture, K::kPushButton, "Reload Picture", 119, 27, 50, 14, kStyleNone},
                {kIdHelp, K::kPushButton, "Help", 263, 47, 50, 14, kStyleNone},
                {kIdStatic, K::kGroupBox, "Filter", 7, 155, 306, 38, kStyleNone},
                {kIdStatic, K::kLabel, "Filename:", 14, 167, 35, 8, kStyleNone},
                {kIdStatic, K::kLabel, "Length:", 13, 179, 25, 8, kStyleNone},
                {kIdStatic, K::kLabel, "Filter Gain:", 117, 179, 34, 8, kStyleNone},
                {kIdDisplayFilter, K::kCheckBox, "Display Filter", 235, 178, 55, 10, kStyleNone},
                {kIdFilterName, K::kLabel, "", 51, 167, 239, 9, kStyleSunkenEdge},
                {kIdFilterLength, K::kLabel, "", 51, 178, 48, 9, kStyleSunkenEdge},
                {kIdFilterGain, K::kLabel, "", 158, 178, 48, 9, kStyleSunkenEdge},
                {kIdRgb, K::kRadioButton, "RGB", 13, 115, 31, 10, kStyleGroupStart},
                {kIdYuv, K::kRadioButton, "YUV", 13, 125, 31, 10, kStyleGroupStart},
                {kIdChannelR, K::kCheckBox, "R", 45, 115, 21, 10, kStyleNone},
                {kIdChannelG, K::kCheckBox, "G", 66, 115, 21, 10, kStyleNone},
                {kIdChannelB, K::kCheckBox, "B", 88, 115, 21, 10, kStyleNone},
                {kIdChannelY, K::kCheckBox, "Y", 45, 125, 21, 10, kStyleNone},
                {kIdChannelU, K::kCheckBox, "U", 66, 125, 21, 10, kStyleNone},
                {kIdChannelV, K::kCheckBox, "V", 88, 125, 21, 10, kStyleNone},
                {kIdStatic, K::kGroupBox, "Color Matrix", 7, 101, 104, 51, kStyleNone},
                {kIdStatic, K::kGroupBox, "Filter Direction", 115, 101, 58, 51, kStyleNone},
                {kIdHorizontal, K::kRadioButton, "Horizontal", 120, 115, 47, 10, kStyleGroupStart},
                {kIdVertical, K::kRadioButton, "Vertical", 120, 125, 39, 10, kStyleGroupStart},
                {kIdShowPicture, K::kPushButton, "Show Picture", 7, 47, 50, 14, kStyleNone},
                {kIdHidePicture, K::kPushButton, "Hide Picture", 63, 47, 50, 14, kStyleNone},
                {kIdEffects, K::kPushButton, "Effects", 119, 67, 50, 14, kStyleNone},
                {kIdUndo, K::kPushButton, "Undo", 7, 67, 25, 14, kStyleNone},
                {kIdRedo, K::kPushButton, "Redo", 33, 67, 24, 14, kStyleNone},
                {kIdStatic, K::kGroupBox, "Mixer", 177, 87, 136, 65, kStyleNone},
                {kIdOriginalTrack, K::kTrackBar, "", 180, 110, 103, 19, kStyleTicksTop},
                {kIdFilteredTrack, K::kTrackBar, "", 180, 131, 103, 19, kStyleTicksBottom},
                {kIdStatic, K::kLabel, "Original", 285, 110, 26, 8, kStyleNone},
                {kIdStatic, K::kLabel, "Filtered", 285, 131, 24, 8, kStyleNone},
                {kIdOriginalLabel, K::kLabel, "0.00", 285, 118, 23, 8, kStyleNone},
                {kIdFilteredLabel, K::kLabel, "1.00", 285, 139, 22, 8, kStyleNone},
                {kIdEraseUnchecked, K::kCheckBox, "Erase Unchecked", 14, 137, 75, 10, kStyleNone},
                {kIdLoadAndMix, K::kPushButton, "Load And Mix", 175, 27, 50, 14, kStyleNone},
                {kIdToClipboard, K::kPushButton, "To Clipboard", 119, 47, 50, 14, kStyleNone},
                {kIdSaveProject, K::kPushButton, "Save Project", 63, 7, 50, 14, kStyleNone},
                {kIdLoadProject, K::kPushButton, "Load Project", 7, 7, 50, 14, kStyleNone},
                {kIdClearFilter, K::kPushButton, "Clear Filter", 175, 7, 50, 14, kStyleNone},
                {kIdDefaultWeights, K::kPushButton, "Default", 183, 96, 30, 13, kStyleNone},
            }};
}

// The Effects dialog has no Cancel control. Its three effect buttons and Help are plain push
// buttons, and OK is the default.
DialogTemplate EffectsTemplate() {
    return {kEffectsTemplate,
            "Effects",
            159,
            68,
            kFont,
            kFontPoints,
            kPopupDialog,
            {
                {kIdOk, K::kDefaultPushButton, "OK", 102, 7, 50, 14, kStyleNone},
                {kIdMedianFilter, K::kPushButton, "Median Filter", 7, 7, 50, 14, kStyleNone},
                {kIdSwapBands, K::kPushButton, "Swap Bands", 7, 27, 50, 14, kStyleNone},
                {kIdCoring, K::kPushButton, "Coring", 7, 47, 50, 14, kStyleNone},
                {kIdHelp, K::kPushButton, "Help", 102, 27, 50, 14, kStyleNone},
            }};
}

// Here the default kIdOk button is labelled Apply and the kIdCancel button Close. The track bar
// has no range in the template, so a ControlStates view starts it at 0 to 100 at position 0, while
// its label reads "3".
DialogTemplate MedianTemplate() {
    return {kMedianTemplate,
            "Median Filter",
            186,
            63,
            kFont,
            kFontPoints,
            kPopupDialog,
            {
                {kIdOk, K::kDefaultPushButton, "Apply", 129, 7, 50, 14, kStyleNone},
                {kIdCancel, K::kPushButton, "Close", 129, 24, 50, 14, kStyleNone},
                {kIdMedianTrack, K::kTrackBar, "", 7, 24, 83, 15, kStyleNoTicks},
                {kIdMedianLabel, K::kLabel, "3", 93, 27, 16, 8, kStyleNone},
                {kIdHelp, K::kPushButton, "Help", 129, 42, 50, 14, kStyleNone},
                {kIdStatic, K::kLabel, "Median Filter Length", 13, 10, 90, 8, kStyleNone},
            }};
}

// Only the first radio button starts a group, so the three buttons form one group, and none of
// them is a tab stop. In a ControlStates view none starts checked, since every check begins at 0.
DialogTemplate SwapTemplate() {
    return {kSwapTemplate,
            "Swap",
            141,
            65,
            kFont,
            kFontPoints,
            kPopupDialog,
            {
                {kIdOk, K::kDefaultPushButton, "Apply", 84, 7, 50, 14, kStyleNone},
                {kIdCancel, K::kPushButton, "Close", 84, 24, 50, 14, kStyleNone},
                {kIdHelp, K::kPushButton, "Help", 84, 42, 50, 14, kStyleNone},
                {kIdSwapRB, K::kRadioButton, "R <---> B", 16, 13, 44, 10,
                 kStyleGroupStart | kStyleNoTabStop},
                {kIdSwapRG, K::kRadioButton, "R <---> G", 16, 24, 45, 10, kStyleNoTabStop},
                {kIdSwapGB, K::kRadioButton, "G <---> B", 16, 35, 44, 10, kStyleNoTabStop},
            }};
}

// The three bars are listed R/Y, B/V, G/U, but are laid out left to right as R/Y at x 15, G/U at x
// 48 and B/V at x 81. Each right-aligned label sits below its bar and starts at "0".
DialogTemplate CoringTemplate() {
    // Shared by all three coring bars so they look alike.
    constexpr unsigned kTrack = kStyleVertical | kStyleNoTicks;
    return {kCoringTemplate,
            "Coring",
            160,
            95,
            kFont,
            kFontPoints,
            kPopupDialog,
            {
                {kIdOk, K::kDefaultPushButton, "Apply", 103, 7, 50, 14, kStyleNone},
                {kIdCancel, K::kPushButton, "Close", 103, 24, 50, 14, kStyleNone},
                {kIdHelp, K::kPushButton, "Help", 103, 42, 50, 14, kStyleNone},
                {kIdCoringTrackRY, K::kTrackBar, "", 15, 16, 12, 62, kTrack},
                {kIdCoringTrackBV, K::kTrackBar, "", 81, 16, 12, 62, kTrack},
                {kIdCoringTrackGU, K::kTrackBar, "", 48, 16, 12, 62, kTrack},
                {kIdCoringLabelRY, K::kLabel, "0", 7, 80, 15, 8, kStyleRightAligned},
                {kIdCoringLabelGU, K::kLabel, "0", 38, 80, 15, 8, kStyleRightAligned},
                {kIdCoringLabelBV, K::kLabel, "0", 74, 80, 14, 8, kStyleRightAligned},
                {kIdStatic, K::kLabel, "R/Y", 14, 7, 14, 8, kStyleNone},
                {kIdStatic, K::kLabel, "G/U", 47, 7, 15, 8, kStyleNone},
                {kIdStatic, K::kLabel, "B/V", 80, 7, 14, 8, kStyleNone},
            }};
}

// The only control is the progress bar, which the template gives no range, so a ControlStates view
// starts it at 0 to 100.
DialogTemplate ProgressTemplate() {
    return {kProgressTemplate,
            "Progress",
            145,
            29,
            kFont,
            kFontPoints,
            kPopupDialog,
            {
                {kIdProgressBar, K::kProgressBar, "", 7, 7, 131, 15, kStyleNone},
            }};
}

// The list is built once, on the first call, and lives until the program ends. That keeps the
// pointers returned by FindDialogTemplate and Find valid. The function-local static is initialised
// thread-safely under C++11 rules.
const std::vector<DialogTemplate>& AllTemplates() {
    static const std::vector<DialogTemplate> templates = {
        AboutTemplate(), MainTemplate(),   EffectsTemplate(),  MedianTemplate(),
        SwapTemplate(),  CoringTemplate(), ProgressTemplate(),
    };
    return templates;
}

}  // namespace

// A linear search in template order where the first match wins. The extra condition means
// kIdStatic never matches, even though several controls carry it, so unnumbered controls cannot be
// looked up.
const ControlTemplate* DialogTemplate::Find(int controlId) const {
    for (const ControlTemplate& control : controls) {
        if (control.id == controlId && controlId != kIdStatic) {
            return &control;
        }
    }
    return nullptr;
}

// A linear search over the seven templates. The pointer refers into the static list and must not
// be freed. ControlStates turns a null result into std::out_of_range.
const DialogTemplate* FindDialogTemplate(int templateId) {
    for (const DialogTemplate& dialog : AllTemplates()) {
        if (dialog.id == templateId) {
            return &dialog;
        }
    }
    return nullptr;
}
