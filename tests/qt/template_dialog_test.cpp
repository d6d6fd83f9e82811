// SPDX-License-Identifier: MIT
// Dialogs built from the templates: placement in dialog units, the controls'
// kinds, and every numbered control reaching the dialog's handler.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <utility>
#include <vector>

#include "logic/app/control_ids.h"
#include "logic/app/dialog_templates.h"
#include "qt/widgets/dialog_units.h"
#include "qt/widgets/qt_user_interface.h"
#include "qt/widgets/template_dialog.h"
#include "qt_test_app.h"

namespace vellum {

namespace {

// Records each notification as a letter and a control number (C for command, H and V for the
// scroll directions), and keeps the view from OnInitDialog so a test can end a modal run.
struct RecordingHandler : DialogHandler {
    void OnInitDialog(DialogView& dialog) override { view = &dialog; }
    void OnCommand(int id) override { events.emplace_back('C', id); }
    void OnHScroll(int id) override { events.emplace_back('H', id); }
    void OnVScroll(int id) override { events.emplace_back('V', id); }
    std::vector<std::pair<char, int>> events;
    DialogView* view = nullptr;
};

// Every template checked by the parameterised test below.
const int kTemplates[] = {kAboutTemplate, kMainTemplate,   kEffectsTemplate, kMedianTemplate,
                          kSwapTemplate,  kCoringTemplate, kProgressTemplate};

class TemplateDialogTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { EnsureQtApp(); }
};

TEST(DialogUnitsTest, ScalesQuarterWidthsAndEighthHeightsRounded) {
    // With base units 6 and 13, x pixels are units × 6 / 4 and y pixels are units × 13 / 8,
    // rounded: 320 becomes 480 and 200 becomes 325.
    const DialogUnits units(6, 13);
    EXPECT_EQ(units.ToPixelsX(320), 480);
    EXPECT_EQ(units.ToPixelsY(200), 325);
    EXPECT_EQ(units.ToPixelsX(7), 11);  // 10.5 rounds up
    EXPECT_EQ(units.ToPixelsY(7), 11);  // 11.375
    // 263 × 1.5 = 394.5 → 395, 50 × 1.5 = 75, and 14 × 13 / 8 = 22.75 → 23.
    EXPECT_EQ(units.ToPixels(263, 7, 50, 14), QRect(395, 11, 75, 23));
}

TEST_P(TemplateDialogTest, PlacesEveryControlAndRoutesEveryNumber) {
    const DialogTemplate& dialogTemplate = *FindDialogTemplate(GetParam());
    RecordingHandler handler;
    TemplateDialog dialog(dialogTemplate, handler, QIcon());
    // Units come from the dialog's own font, so the expected sizes use the same measure as the
    // dialog.
    const DialogUnits units(dialog.font());
    EXPECT_EQ(dialog.windowTitle().toStdString(), dialogTemplate.caption);
    EXPECT_EQ(dialog.size(),
              QSize(units.ToPixelsX(dialogTemplate.width), units.ToPixelsY(dialogTemplate.height)));
    dialog.show();

    for (const ControlTemplate& control : dialogTemplate.controls) {
        // Static controls all share one number, so they cannot be looked up by it.
        if (control.id == kIdStatic)
            continue;
        SCOPED_TRACE(control.id);
        QWidget* widget = dialog.Control(control.id);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(),
                  units.ToPixels(control.x, control.y, control.width, control.height));
        handler.events.clear();
        switch (control.kind) {
            case ControlKind::kPushButton:
            case ControlKind::kDefaultPushButton:
            case ControlKind::kCheckBox:
            case ControlKind::kRadioButton:
                // Each clickable kind must send exactly one command carrying its own number.
                QTest::mouseClick(widget, Qt::LeftButton);
                ASSERT_EQ(handler.events.size(), 1u);
                EXPECT_EQ(handler.events[0], std::make_pair('C', control.id));
                break;
            case ControlKind::kTrackBar: {
                auto* slider = qobject_cast<QSlider*>(widget);
                ASSERT_NE(slider, nullptr);
                // One step may send more than one notification, so only the last is checked; its
                // letter follows the vertical style bit.
                slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                const char kind = (control.style & kStyleVertical) ? 'V' : 'H';
                ASSERT_FALSE(handler.events.empty());
                EXPECT_EQ(handler.events.back(), std::make_pair(kind, control.id));
                break;
            }
            // Labels, groups, progress bars and other passive kinds must send nothing.
            default:
                EXPECT_TRUE(handler.events.empty());
                break;
        }
    }

    // F1, wherever the focus is, sends the Help button's number.
    handler.events.clear();
    // Sends F1 to the OK button when there is one, otherwise to the dialog itself.
    QWidget* focus = dialog.Control(kIdOk) ? dialog.Control(kIdOk) : &dialog;
    QTest::keyClick(focus, Qt::Key_F1);
    if (dialog.Control(kIdHelp)) {
        EXPECT_EQ(handler.events, (std::vector<std::pair<char, int>>{{'C', kIdHelp}}));
    } else {
        EXPECT_TRUE(handler.events.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(AllTemplates, TemplateDialogTest, ::testing::ValuesIn(kTemplates));

TEST(TemplateDialogKeysTest, EnterPressesDefaultButtonEscapeAndCloseSendCancel) {
    EnsureQtApp();
    RecordingHandler handler;
    // Focus sits on the track bar, to show that Return still reaches the default button from a
    // control that is not a button.
    TemplateDialog dialog(*FindDialogTemplate(kMedianTemplate), handler, QIcon());
    dialog.show();
    dialog.activateWindow();
    dialog.Control(kIdMedianTrack)->setFocus();
    // Return sends OK and Escape sends Cancel. The close box also sends Cancel, giving three
    // events in all.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();  // the close box; the handler decides, so the window stays
    const std::vector<std::pair<char, int>> expected{
        {'C', kIdOk}, {'C', kIdCancel}, {'C', kIdCancel}};
    EXPECT_EQ(handler.events, expected);
    EXPECT_TRUE(dialog.isVisible());
    // Only EndDialog hides the dialog.
    dialog.EndDialog(kIdCancel);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(TemplateDialogKeysTest, ProgrammaticChangesNotifyNobody) {
    EnsureQtApp();
    RecordingHandler handler;
    TemplateDialog dialog(*FindDialogTemplate(kMainTemplate), handler, QIcon());
    // Range, position, check and label set from code must not call the handler.
    dialog.SetTrackRange(kIdFilteredTrack, -200, 200);
    dialog.SetTrackPos(kIdFilteredTrack, 20);
    dialog.SetCheck(kIdRgb, 1);
    dialog.SetLabelText(kIdFilterName, "lowpass.txt");
    EXPECT_TRUE(handler.events.empty());
    EXPECT_EQ(dialog.GetTrackPos(kIdFilteredTrack), 20);
    dialog.SetTrackPos(kIdFilteredTrack, 900);  // the control keeps to its range
    EXPECT_EQ(dialog.GetTrackPos(kIdFilteredTrack), 200);
    EXPECT_EQ(dialog.GetCheck(kIdRgb), 1);
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.Control(kIdFilterName))->text(), "lowpass.txt");
}

TEST(TemplateDialogKeysTest, RadioButtonsStartingGroupsAreIndependentOthersExclusive) {
    EnsureQtApp();
    RecordingHandler handler;
    TemplateDialog main(*FindDialogTemplate(kMainTemplate), handler, QIcon());
    main.show();
    main.SetCheck(kIdRgb, 1);
    // RGB and YUV each start a group, so clicking YUV leaves RGB checked; the main dialog's
    // handler, absent here, unchecks the partner.
    QTest::mouseClick(main.Control(kIdYuv), Qt::LeftButton);
    // Each of the pair starts its own group: the handler sets the partner.
    EXPECT_EQ(main.GetCheck(kIdRgb), 1);
    EXPECT_EQ(main.GetCheck(kIdYuv), 1);
    QTest::mouseClick(main.Control(kIdYuv), Qt::LeftButton);  // a checked one stays checked
    EXPECT_EQ(main.GetCheck(kIdYuv), 1);

    // The Swap radios start unchecked and form one exclusive group.
    TemplateDialog swap(*FindDialogTemplate(kSwapTemplate), handler, QIcon());
    swap.show();
    EXPECT_EQ(swap.GetCheck(kIdSwapRB) + swap.GetCheck(kIdSwapRG) + swap.GetCheck(kIdSwapGB), 0);
    QTest::mouseClick(swap.Control(kIdSwapRB), Qt::LeftButton);
    QTest::mouseClick(swap.Control(kIdSwapGB), Qt::LeftButton);
    EXPECT_EQ(swap.GetCheck(kIdSwapRB), 0);
    EXPECT_EQ(swap.GetCheck(kIdSwapGB), 1);
    // Code can clear the checked button, which a click cannot.
    swap.SetCheck(kIdSwapGB, 0);
    EXPECT_EQ(swap.GetCheck(kIdSwapGB), 0);
}

TEST(TemplateDialogKeysTest, CoringTrackBarsGrowDownwards) {
    EnsureQtApp();
    RecordingHandler handler;
    TemplateDialog coring(*FindDialogTemplate(kCoringTemplate), handler, QIcon());
    auto* slider = qobject_cast<QSlider*>(coring.Control(kIdCoringTrackRY));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->orientation(), Qt::Vertical);
    EXPECT_TRUE(slider->invertedAppearance());
    coring.SetTrackRange(kIdCoringTrackRY, 0, 255);
    coring.SetTrackPos(kIdCoringTrackRY, 255);
    coring.show();
    slider->setFocus();
    // The appearance is inverted, so Up lowers the position: 255 becomes 254.
    QTest::keyClick(slider, Qt::Key_Up);  // the thumb moves up: the position falls
    EXPECT_EQ(coring.GetTrackPos(kIdCoringTrackRY), 254);
}

TEST(TemplateDialogKeysTest, ProgressBarTakesItsRangeAndPosition) {
    EnsureQtApp();
    RecordingHandler handler;
    TemplateDialog progress(*FindDialogTemplate(kProgressTemplate), handler, QIcon());
    EXPECT_EQ(progress.windowTitle(), "Progress");
    auto* bar = qobject_cast<QProgressBar*>(progress.Control(kIdProgressBar));
    ASSERT_NE(bar, nullptr);
    progress.SetProgressRange(kIdProgressBar, 0, 7);
    progress.Show();
    progress.SetProgressPos(kIdProgressBar, 3);
    EXPECT_EQ(bar->maximum(), 7);
    EXPECT_EQ(bar->value(), 3);
    // A 0..0 range would make a plain progress bar show as busy; here the bar keeps its maximum
    // above its minimum.
    progress.SetProgressRange(kIdProgressBar, 0, 0);  // empty, not a busy indicator
    EXPECT_GT(bar->maximum(), bar->minimum());
}

TEST(ModalRunTest, OwnersTakeNoInputOtherWindowsDo) {
    EnsureQtApp();
    QtUserInterface ui(std::make_unique<MemorySettingsStore>());
    RecordingHandler mainHandler;
    RecordingHandler medianHandler;
    RecordingHandler swapHandler;
    TemplateDialog& main = ui.BeginMainDialog(mainHandler);
    // The median dialog is modeless and is not an owner of the Swap run, so it keeps taking input.
    std::unique_ptr<DialogView> median = ui.CreateModelessDialog(kMedianTemplate, medianHandler);
    median->Show();
    // Runs inside the Swap run. The main dialog's click and Escape are swallowed, while Median's
    // OK and Swap's radio reach their handlers.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(main.Control(kIdLoadPicture), Qt::LeftButton);
        QTest::keyClick(&main, Qt::Key_Escape);
        QTest::mouseClick(ui.FindDialog(kMedianTemplate)->Control(kIdOk), Qt::LeftButton);
        QTest::mouseClick(ui.FindDialog(kSwapTemplate)->Control(kIdSwapRG), Qt::LeftButton);
        // The number passed to EndDialog becomes RunModalDialog's result.
        swapHandler.view->EndDialog(7);
    });
    EXPECT_EQ(ui.RunModalDialog(kSwapTemplate, swapHandler), 7);
    EXPECT_TRUE(mainHandler.events.empty());
    EXPECT_EQ(medianHandler.events, (std::vector<std::pair<char, int>>{{'C', kIdOk}}));
    EXPECT_EQ(swapHandler.events, (std::vector<std::pair<char, int>>{{'C', kIdSwapRG}}));
    // After the run the main dialog answers again.
    QTest::mouseClick(main.Control(kIdLoadPicture), Qt::LeftButton);
    EXPECT_EQ(mainHandler.events, (std::vector<std::pair<char, int>>{{'C', kIdLoadPicture}}));
    // The modeless dialog is released before the main dialog is ended.
    median.reset();
    ui.EndMainDialog();
}

}  // namespace

}  // namespace vellum
