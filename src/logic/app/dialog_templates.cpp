// SPDX-License-Identifier: MIT
#include "logic/app/dialog_templates.h"

#include "logic/app/control_ids.h"

namespace {

constexpr const char* kFont = "MS Sans Serif";
constexpr int kFontPoints = 8;
constexpr unsigned kPopupDialog =
    kDialogPopup | kDialogCaption | kDialogSystemMenu | kDialogModalFrame;

using K = ControlKind;

DialogTemplate AboutTemplate() {
    return {kAboutTemplate,
            "About Vellum",
            235,
            71,
            kFont,
            kFontPoints,
            kPopupDialog,
            {
                {kIdStatic, K::Icon, "", 11, 17, 20, 20, kStyleNone},
                {kIdStatic, K::Label, "Vellum Version 1.20", 40, 15, 119, 8, kStyleNoPrefix},
                {kIdOk, K::DefaultPushButton, "OK", 178, 7, 50, 14, kStyleNone},
            }};
}

DialogTemplate MainTemplate() {
    return {kMainTemplate,
            "Vellum",
            320,
            200,
            kFont,
            kFontPoints,
            kPopupDialog | kDialogMinimizeBox | kDialogVisible | kDialogAppWindow,
            {
                {kIdQuit, K::DefaultPushButton, "Quit", 263, 7, 50, 14, kStyleNone},
                {kIdLoadPicture, K::PushButton, "Load Picture", 7, 27, 50, 14, kStyleNone},
                {kIdSelectFilter, K::PushButton, "Select Filter", 119, 7, 50, 14, kStyleNone},
                {kIdApplyFilter, K::PushButton, "Apply Filter", 63, 67, 50, 14, kStyleNone},
                {kIdSavePicture, K::PushButton, "Save Picture", 63, 27, 50, 14, kStyleNone},
                {kIdReloadPicture, K::PushButton, "Reload Picture", 119, 27, 50, 14, kStyleNone},
                {kIdHelp, K::PushButton, "Help", 263, 47, 50, 14, kStyleNone},
                {kIdStatic, K::GroupBox, "Filter", 7, 155, 306, 38, kStyleNone},
                {kIdStatic, K::Label, "Filename:", 14, 167, 35, 8, kStyleNone},
                {kIdStatic, K::Label, "Length:", 13, 179, 25, 8, kStyleNone},
                {kIdStatic, K::Label, "Filter Gain:", 117, 179, 34, 8, kStyleNone},
                {kIdDisplayFilter, K::CheckBox, "Display Filter", 235, 178, 55, 10, kStyleNone},
                {kIdFilterName, K::Label, "", 51, 167, 239, 9, kStyleSunkenEdge},
                {kIdFilterLength, K::Label, "", 51, 178, 48, 9, kStyleSunkenEdge},
                {kIdFilterGain, K::Label, "", 158, 178, 48, 9, kStyleSunkenEdge},
                {kIdRgb, K::RadioButton, "RGB", 13, 115, 31, 10, kStyleGroupStart},
                {kIdYuv, K::RadioButton, "YUV", 13, 125, 31, 10, kStyleGroupStart},
                {kIdChannelR, K::CheckBox, "R", 45, 115, 21, 10, kStyleNone},
                {kIdChannelG, K::CheckBox, "G", 66, 115, 21, 10, kStyleNone},
                {kIdChannelB, K::CheckBox, "B", 88, 115, 21, 10, kStyleNone},
                {kIdChannelY, K::CheckBox, "Y", 45, 125, 21, 10, kStyleNone},
                {kIdChannelU, K::CheckBox, "U", 66, 125, 21, 10, kStyleNone},
                {kIdChannelV, K::CheckBox, "V", 88, 125, 21, 10, kStyleNone},
                {kIdStatic, K::GroupBox, "Color Matrix", 7, 101, 104, 51, kStyleNone},
                {kIdStatic, K::GroupBox, "Filter Direction", 115, 101, 58, 51, kStyleNone},
                {kIdHorizontal, K::RadioButton, "Horizontal", 120, 115, 47, 10, kStyleGroupStart},
                {kIdVertical, K::RadioButton, "Vertical", 120, 125, 39, 10, kStyleGroupStart},
                {kIdShowPicture, K::PushButton, "Show Picture", 7, 47, 50, 14, kStyleNone},
                {kIdHidePicture, K::PushButton, "Hide Picture", 63, 47, 50, 14, kStyleNone},
                {kIdEffects, K::PushButton, "Effects", 119, 67, 50, 14, kStyleNone},
                {kIdUndo, K::PushButton, "Undo", 7, 67, 25, 14, kStyleNone},
                {kIdRedo, K::PushButton, "Redo", 33, 67, 24, 14, kStyleNone},
                {kIdStatic, K::GroupBox, "Mixer", 177, 87, 136, 65, kStyleNone},
                {kIdOriginalTrack, K::TrackBar, "", 180, 110, 103, 19, kStyleTicksTop},
                {kIdFilteredTrack, K::TrackBar, "", 180, 131, 103, 19, kStyleTicksBottom},
                {kIdStatic, K::Label, "Original", 285, 110, 26, 8, kStyleNone},
                {kIdStatic, K::Label, "Filtered", 285, 131, 24, 8, kStyleNone},
                {kIdOriginalLabel, K::Label, "0.00", 285, 118, 23, 8, kStyleNone},
                {kIdFilteredLabel, K::Label, "1.00", 285, 139, 22, 8, kStyleNone},
                {kIdEraseUnchecked, K::CheckBox, "Erase Unchecked", 14, 137, 75, 10, kStyleNone},
                {kIdLoadAndMix, K::PushButton, "Load And Mix", 175, 27, 50, 14, kStyleNone},
                {kIdToClipboard, K::PushButton, "To Clipboard", 119, 47, 50, 14, kStyleNone},
                {kIdSaveProject, K::PushButton, "Save Project", 63, 7, 50, 14, kStyleNone},
                {kIdLoadProject, K::PushButton, "Load Project", 7, 7, 50, 14, kStyleNone},
                {kIdClearFilter, K::PushButton, "Clear Filter", 175, 7, 50, 14, kStyleNone},
                {kIdDefaultWeights, K::PushButton, "Default", 183, 96, 30, 13, kStyleNone},
            }};
}

DialogTemplate EffectsTemplate() {
    return {kEffectsTemplate,
            "Effects",
            159,
            68,
            kFont,
            kFontPoints,
            kPopupDialog,
            {
                {kIdOk, K::DefaultPushButton, "OK", 102, 7, 50, 14, kStyleNone},
                {kIdMedianFilter, K::PushButton, "Median Filter", 7, 7, 50, 14, kStyleNone},
                {kIdSwapBands, K::PushButton, "Swap Bands", 7, 27, 50, 14, kStyleNone},
                {kIdCoring, K::PushButton, "Coring", 7, 47, 50, 14, kStyleNone},
                {kIdHelp, K::PushButton, "Help", 102, 27, 50, 14, kStyleNone},
            }};
}

DialogTemplate MedianTemplate() {
    return {kMedianTemplate,
            "Median Filter",
            186,
            63,
            kFont,
            kFontPoints,
            kPopupDialog,
            {
                {kIdOk, K::DefaultPushButton, "Apply", 129, 7, 50, 14, kStyleNone},
                {kIdCancel, K::PushButton, "Close", 129, 24, 50, 14, kStyleNone},
                {kIdMedianTrack, K::TrackBar, "", 7, 24, 83, 15, kStyleNoTicks},
                {kIdMedianLabel, K::Label, "3", 93, 27, 16, 8, kStyleNone},
                {kIdHelp, K::PushButton, "Help", 129, 42, 50, 14, kStyleNone},
                {kIdStatic, K::Label, "Median Filter Length", 13, 10, 90, 8, kStyleNone},
            }};
}

DialogTemplate SwapTemplate() {
    return {kSwapTemplate,
            "Swap",
            141,
            65,
            kFont,
            kFontPoints,
            kPopupDialog,
            {
                {kIdOk, K::DefaultPushButton, "Apply", 84, 7, 50, 14, kStyleNone},
                {kIdCancel, K::PushButton, "Close", 84, 24, 50, 14, kStyleNone},
                {kIdHelp, K::PushButton, "Help", 84, 42, 50, 14, kStyleNone},
                {kIdSwapRB, K::RadioButton, "R <---> B", 16, 13, 44, 10,
                 kStyleGroupStart | kStyleNoTabStop},
                {kIdSwapRG, K::RadioButton, "R <---> G", 16, 24, 45, 10, kStyleNoTabStop},
                {kIdSwapGB, K::RadioButton, "G <---> B", 16, 35, 44, 10, kStyleNoTabStop},
            }};
}

DialogTemplate CoringTemplate() {
    constexpr unsigned kTrack = kStyleVertical | kStyleNoTicks;
    return {kCoringTemplate,
            "Coring",
            160,
            95,
            kFont,
            kFontPoints,
            kPopupDialog,
            {
                {kIdOk, K::DefaultPushButton, "Apply", 103, 7, 50, 14, kStyleNone},
                {kIdCancel, K::PushButton, "Close", 103, 24, 50, 14, kStyleNone},
                {kIdHelp, K::PushButton, "Help", 103, 42, 50, 14, kStyleNone},
                {kIdCoringTrackRY, K::TrackBar, "", 15, 16, 12, 62, kTrack},
                {kIdCoringTrackBV, K::TrackBar, "", 81, 16, 12, 62, kTrack},
                {kIdCoringTrackGU, K::TrackBar, "", 48, 16, 12, 62, kTrack},
                {kIdCoringLabelRY, K::Label, "0", 7, 80, 15, 8, kStyleRightAligned},
                {kIdCoringLabelGU, K::Label, "0", 38, 80, 15, 8, kStyleRightAligned},
                {kIdCoringLabelBV, K::Label, "0", 74, 80, 14, 8, kStyleRightAligned},
                {kIdStatic, K::Label, "R/Y", 14, 7, 14, 8, kStyleNone},
                {kIdStatic, K::Label, "G/U", 47, 7, 15, 8, kStyleNone},
                {kIdStatic, K::Label, "B/V", 80, 7, 14, 8, kStyleNone},
            }};
}

DialogTemplate ProgressTemplate() {
    return {kProgressTemplate,
            "Progress",
            145,
            29,
            kFont,
            kFontPoints,
            kPopupDialog,
            {
                {kIdProgressBar, K::ProgressBar, "", 7, 7, 131, 15, kStyleNone},
            }};
}

const std::vector<DialogTemplate>& AllTemplates() {
    static const std::vector<DialogTemplate> templates = {
        AboutTemplate(), MainTemplate(),   EffectsTemplate(),  MedianTemplate(),
        SwapTemplate(),  CoringTemplate(), ProgressTemplate(),
    };
    return templates;
}

}  // namespace

const ControlTemplate* DialogTemplate::Find(int controlId) const {
    for (const ControlTemplate& control : controls) {
        if (control.id == controlId && controlId != kIdStatic) {
            return &control;
        }
    }
    return nullptr;
}

const DialogTemplate* FindDialogTemplate(int templateId) {
    for (const DialogTemplate& dialog : AllTemplates()) {
        if (dialog.id == templateId) {
            return &dialog;
        }
    }
    return nullptr;
}
