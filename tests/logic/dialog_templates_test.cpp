// SPDX-License-Identifier: MIT
#include "logic/app/dialog_templates.h"

#include <gtest/gtest.h>

#include <set>

#include "logic/app/control_ids.h"

// Each template id paired with its caption, width, height and control count. Every dialog must
// also use the same font face at 8 points.
TEST(DialogTemplates, EveryDialogIsThereWithItsCaptionAndSize) {
    struct Expected {
        int id;
        const char* caption;
        int width, height;
        std::size_t controls;
    };
    const Expected table[] = {
        {kAboutTemplate, "About Vellum", 235, 71, 3},
        {kMainTemplate, "Vellum", 320, 200, 46},
        {kEffectsTemplate, "Effects", 159, 68, 5},
        {kMedianTemplate, "Median Filter", 186, 63, 6},
        {kSwapTemplate, "Swap", 141, 65, 6},
        {kCoringTemplate, "Coring", 160, 95, 12},
        {kProgressTemplate, "Progress", 145, 29, 1},
    };
    // `ASSERT_NE` ends the test at the first missing template, so the field checks below never
    // read through a null pointer.
    for (const Expected& expected : table) {
        const DialogTemplate* dialog = FindDialogTemplate(expected.id);
        ASSERT_NE(dialog, nullptr) << expected.id;
        EXPECT_EQ(dialog->caption, expected.caption);
        EXPECT_EQ(dialog->width, expected.width);
        EXPECT_EQ(dialog->height, expected.height);
        EXPECT_EQ(dialog->controls.size(), expected.controls) << expected.caption;
        EXPECT_EQ(dialog->fontFace, "MS Sans Serif");
        EXPECT_EQ(dialog->fontPoints, 8);
        // Numbered controls are unique within their dialog.
        std::set<int> ids;
        for (const ControlTemplate& control : dialog->controls) {
            if (control.id != kIdStatic) {
                EXPECT_TRUE(ids.insert(control.id).second) << expected.caption << " " << control.id;
            }
        }
    }
    // An id that no template uses, here 101, gives a null pointer rather than some default dialog.
    EXPECT_EQ(FindDialogTemplate(101), nullptr);
}

TEST(DialogTemplates, ControlsKeepTheirPlacesAndStyles) {
    const DialogTemplate& main = *FindDialogTemplate(kMainTemplate);
    EXPECT_TRUE(main.style & kDialogVisible);
    EXPECT_TRUE(main.style & kDialogMinimizeBox);

    // `Find` looks a control up by id and may return null, so Quit is asserted before its kind,
    // text and rectangle (263, 7, 50 by 14) are read.
    const ControlTemplate* quit = main.Find(kIdQuit);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->kind, ControlKind::kDefaultPushButton);
    EXPECT_EQ(quit->text, "Quit");
    EXPECT_EQ((std::vector<int>{quit->x, quit->y, quit->width, quit->height}),
              (std::vector<int>{263, 7, 50, 14}));

    // All four of these radio buttons must begin a group.
    for (int radio : {kIdRgb, kIdYuv, kIdHorizontal, kIdVertical}) {
        EXPECT_EQ(main.Find(radio)->kind, ControlKind::kRadioButton);
        EXPECT_TRUE(main.Find(radio)->style & kStyleGroupStart) << radio;
    }
    EXPECT_TRUE(main.Find(kIdFilterName)->style & kStyleSunkenEdge);
    EXPECT_EQ(main.Find(kIdOriginalLabel)->text, "0.00");
    EXPECT_EQ(main.Find(kIdFilteredLabel)->text, "1.00");
    EXPECT_TRUE(main.Find(kIdOriginalTrack)->style & kStyleTicksTop);
    EXPECT_TRUE(main.Find(kIdFilteredTrack)->style & kStyleTicksBottom);

    const DialogTemplate& coring = *FindDialogTemplate(kCoringTemplate);
    // Screen order left to right is R/Y, G/U, B/V: 1049, 1051, 1050.
    EXPECT_LT(coring.Find(kIdCoringTrackRY)->x, coring.Find(kIdCoringTrackGU)->x);
    // The B/V track bar is vertical and the G/U label right-aligned.
    EXPECT_LT(coring.Find(kIdCoringTrackGU)->x, coring.Find(kIdCoringTrackBV)->x);
    EXPECT_TRUE(coring.Find(kIdCoringTrackBV)->style & kStyleVertical);
    EXPECT_TRUE(coring.Find(kIdCoringLabelGU)->style & kStyleRightAligned);

    const DialogTemplate& about = *FindDialogTemplate(kAboutTemplate);
    // The version text is found by scanning every control's text rather than by id. The flag then
    // proves such a control exists before its no-prefix style counts.
    bool versionFound = false;
    for (const ControlTemplate& control : about.controls) {
        if (control.text == "Vellum Version 1.20") {
            versionFound = true;
            EXPECT_TRUE(control.style & kStyleNoPrefix);
        }
    }
    EXPECT_TRUE(versionFound);
}
