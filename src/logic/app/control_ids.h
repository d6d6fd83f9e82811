// SPDX-License-Identifier: MIT
#pragma once

// Numbers of the dialog templates, their controls, the About menu entry and
// the help contexts. Front ends and the command logic use the same numbers.

// Dialog templates.
inline constexpr int kAboutTemplate = 100;
inline constexpr int kMainTemplate = 102;
inline constexpr int kEffectsTemplate = 129;
inline constexpr int kMedianTemplate = 130;
inline constexpr int kSwapTemplate = 131;
inline constexpr int kCoringTemplate = 132;
inline constexpr int kProgressTemplate = 134;

// Commands every dialog shares: the default button (also Enter) and the
// cancel command (Escape and the close box).
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdHelp = 1005;
// A control without a number (group boxes, fixed labels, the About icon).
inline constexpr int kIdStatic = -1;

// Main dialog (template 102).
inline constexpr int kIdQuit = kIdOk;
inline constexpr int kIdLoadPicture = 1000;
inline constexpr int kIdSelectFilter = 1001;
inline constexpr int kIdApplyFilter = 1002;
inline constexpr int kIdSavePicture = 1003;
inline constexpr int kIdReloadPicture = 1004;
inline constexpr int kIdDisplayFilter = 1006;
inline constexpr int kIdFilterName = 1008;
inline constexpr int kIdFilterLength = 1009;
inline constexpr int kIdFilterGain = 1011;
inline constexpr int kIdRgb = 1012;
inline constexpr int kIdYuv = 1013;
inline constexpr int kIdChannelR = 1014;
inline constexpr int kIdChannelG = 1015;
inline constexpr int kIdChannelB = 1016;
inline constexpr int kIdChannelY = 1017;
inline constexpr int kIdChannelU = 1018;
inline constexpr int kIdChannelV = 1019;
inline constexpr int kIdHorizontal = 1020;
inline constexpr int kIdVertical = 1021;
inline constexpr int kIdShowPicture = 1023;
inline constexpr int kIdHidePicture = 1024;
inline constexpr int kIdEffects = 1025;
inline constexpr int kIdUndo = 1027;
inline constexpr int kIdRedo = 1028;
inline constexpr int kIdOriginalTrack = 1029;
inline constexpr int kIdFilteredTrack = 1030;
inline constexpr int kIdOriginalLabel = 1032;
inline constexpr int kIdFilteredLabel = 1033;
inline constexpr int kIdEraseUnchecked = 1034;
inline constexpr int kIdLoadAndMix = 1035;
inline constexpr int kIdToClipboard = 1045;
inline constexpr int kIdSaveProject = 1053;
inline constexpr int kIdLoadProject = 1054;
inline constexpr int kIdClearFilter = 1055;
inline constexpr int kIdDefaultWeights = 1056;

// Effects dialog (template 129).
inline constexpr int kIdMedianFilter = 1036;
inline constexpr int kIdSwapBands = 1037;
inline constexpr int kIdCoring = 1038;

// Median Filter dialog (template 130).
inline constexpr int kIdMedianTrack = 1039;
inline constexpr int kIdMedianLabel = 1040;

// Swap dialog (template 131).
inline constexpr int kIdSwapRB = 1046;
inline constexpr int kIdSwapRG = 1047;
inline constexpr int kIdSwapGB = 1048;

// Coring dialog (template 132). 1053 and 1054 here are the Coring dialog's
// own labels, unrelated to the main dialog's buttons of the same numbers.
inline constexpr int kIdCoringTrackRY = 1049;
inline constexpr int kIdCoringTrackBV = 1050;
inline constexpr int kIdCoringTrackGU = 1051;
inline constexpr int kIdCoringLabelRY = 1052;
inline constexpr int kIdCoringLabelGU = 1053;
inline constexpr int kIdCoringLabelBV = 1054;

// Progress dialog (template 134).
inline constexpr int kIdProgressBar = 1058;

// The system-menu entry of the main dialog and its command.
inline constexpr int kIdmAboutBox = 16;
inline constexpr const char* kAboutMenuText = "&About Vellum...";  // string 101

// Help contexts.
inline constexpr int kHelpMain = 1;
inline constexpr int kHelpEffects = 80;
inline constexpr int kHelpMedian = 81;
inline constexpr int kHelpSwap = 82;
inline constexpr int kHelpCoring = 83;
inline constexpr int kHelpDesigner = 84;  // the filter designer window
