// SPDX-License-Identifier: MIT
// The effect dialogs on their own, with the main dialog's operations recorded.
#include <gtest/gtest.h>

#include "logic/app/control_ids.h"
#include "logic/effects/effect_commands.h"
#include "logic/effects/effects_dlg.h"
#include "support/fake_ui.h"

namespace {

// Stands in for the main dialog's effect operations, recording each call as text so tests can
// compare order and arguments. Swap pairs appear as their integer values.
class RecordingCommands : public EffectCommands {
  public:
    void ApplyMedian(int length) override { calls.push_back("median " + std::to_string(length)); }
    void ApplySwap(SwapPair pair) override {
        calls.push_back("swap " + std::to_string(static_cast<int>(pair)));
    }
    void ApplyCoring(int ry, int gu, int bv) override {
        calls.push_back("coring " + std::to_string(ry) + " " + std::to_string(gu) + " " +
                        std::to_string(bv));
    }
    std::vector<std::string> calls;
};

class EffectDialogsTest : public ::testing::Test {
  protected:
    // `Create` builds the modeless hub, median and coring dialogs up front. The swap dialog exists
    // only while it runs modally.
    EffectDialogsTest() : m_effects(m_ui, m_commands) { m_effects.Create(); }

    FakeUi m_ui;
    RecordingCommands m_commands;
    CEffectsDlg m_effects;
};

}  // namespace

TEST_F(EffectDialogsTest, AllThreeModelessDialogsStartHidden) {
    EXPECT_FALSE(m_ui.Dialog(kEffectsTemplate).IsVisible());
    EXPECT_FALSE(m_ui.Dialog(kMedianTemplate).IsVisible());
    EXPECT_FALSE(m_ui.Dialog(kCoringTemplate).IsVisible());
    EXPECT_FALSE(m_ui.HasDialog(kSwapTemplate));
}

// The track runs from 1 to 16 and starts at 1, which shows length 3. The label and the applied
// length are 2 × position + 1, so 16 gives 33 and 2 gives 5.
TEST_F(EffectDialogsTest, MedianLengthFollowsTheTrackBar) {
    FakeDialog& median = m_ui.Dialog(kMedianTemplate);
    EXPECT_EQ(median.GetTrackMin(kIdMedianTrack), 1);
    EXPECT_EQ(median.GetTrackMax(kIdMedianTrack), 16);
    EXPECT_EQ(median.GetTrackPos(kIdMedianTrack), 1);
    EXPECT_EQ(median.GetLabelText(kIdMedianLabel), "3");

    // Apply without moving the track bar runs a 3-sample median.
    m_ui.Dialog(kEffectsTemplate).Click(kIdMedianFilter);
    EXPECT_TRUE(median.IsVisible());
    median.Click(kIdOk);
    median.MoveTrack(kIdMedianTrack, 16);
    EXPECT_EQ(median.GetLabelText(kIdMedianLabel), "33");
    median.Click(kIdOk);
    median.MoveTrack(kIdMedianTrack, 2);
    median.Click(kIdOk);
    EXPECT_EQ(m_commands.calls, (std::vector<std::string>{"median 3", "median 33", "median 5"}));
    EXPECT_TRUE(median.IsVisible());  // Apply never closes

    // Escape hides it; its length stays.
    median.Click(kIdCancel);
    EXPECT_FALSE(median.IsVisible());
    m_ui.Dialog(kEffectsTemplate).Click(kIdMedianFilter);
    median.Click(kIdOk);
    EXPECT_EQ(m_commands.calls.back(), "median 5");
}

// Each track runs from 0 to 255 and starts at 255. A threshold is 255 minus its position: 215
// gives 40, 0 gives 255, and 250 gives 5. Calls pass R/Y, G/U, B/V in that order, whatever order
// the tracks moved in.
TEST_F(EffectDialogsTest, CoringThresholdsGrowUpwardsAndSurviveClosing) {
    FakeDialog& coring = m_ui.Dialog(kCoringTemplate);
    for (int id : {kIdCoringTrackRY, kIdCoringTrackGU, kIdCoringTrackBV}) {
        EXPECT_EQ(coring.GetTrackMin(id), 0);
        EXPECT_EQ(coring.GetTrackMax(id), 255);
        EXPECT_EQ(coring.GetTrackPos(id), 255);
    }
    m_ui.Dialog(kEffectsTemplate).Click(kIdCoring);
    coring.MoveTrack(kIdCoringTrackRY, 215);
    EXPECT_EQ(coring.GetLabelText(kIdCoringLabelRY), "40");
    coring.MoveTrack(kIdCoringTrackBV, 0);
    EXPECT_EQ(coring.GetLabelText(kIdCoringLabelBV), "255");
    coring.MoveTrack(kIdCoringTrackGU, 250);
    EXPECT_EQ(coring.GetLabelText(kIdCoringLabelGU), "5");
    coring.Click(kIdOk);
    EXPECT_EQ(m_commands.calls.back(), "coring 40 5 255");

    // Hiding and reopening keeps the moved position and its label, so the same thresholds are
    // applied again.
    coring.Click(kIdCancel);
    m_ui.Dialog(kEffectsTemplate).Click(kIdCoring);
    EXPECT_EQ(coring.GetTrackPos(kIdCoringTrackRY), 215);
    EXPECT_EQ(coring.GetLabelText(kIdCoringLabelRY), "40");
    coring.Click(kIdOk);
    EXPECT_EQ(m_commands.calls.back(), "coring 40 5 255");
}

// Two handlers are queued and used one per Swap Bands click. Within one run, OK applies each
// choice without ending the dialog: nothing selected, then RB, RG and GB, recorded as 0, 3, 2 and
// 1.
TEST_F(EffectDialogsTest, SwapDialogStartsEmptyEveryTime) {
    m_ui.OnModal(kSwapTemplate, [](FakeDialog& swap) {
        swap.Click(kIdOk);  // nothing selected
        swap.Click(kIdSwapRB);
        swap.Click(kIdOk);
        swap.Click(kIdSwapRG);
        swap.Click(kIdOk);
        swap.Click(kIdSwapGB);
        swap.Click(kIdOk);
        swap.Click(kIdCancel);
    });
    // The second run finds no radio checked, so its OK again records 0. Afterwards no swap dialog
    // is left behind.
    m_ui.OnModal(kSwapTemplate, [](FakeDialog& swap) {
        EXPECT_EQ(swap.GetCheck(kIdSwapRB), 0);
        swap.Click(kIdOk);
    });
    m_ui.Dialog(kEffectsTemplate).Click(kIdSwapBands);
    m_ui.Dialog(kEffectsTemplate).Click(kIdSwapBands);
    EXPECT_EQ(m_commands.calls,
              (std::vector<std::string>{"swap 0", "swap 3", "swap 2", "swap 1", "swap 0"}));
    EXPECT_EQ(m_ui.modalRuns, (std::vector<int>{kSwapTemplate, kSwapTemplate}));
    EXPECT_FALSE(m_ui.HasDialog(kSwapTemplate));
}

// OK on the hub hides only the hub. The median and coring dialogs it opened stay visible, and
// Cancel ends the hub the same way.
TEST_F(EffectDialogsTest, OkHidesTheHubButLeavesItsChildrenOpen) {
    FakeDialog& hub = m_ui.Dialog(kEffectsTemplate);
    hub.Show();
    hub.Click(kIdMedianFilter);
    hub.Click(kIdCoring);
    hub.Click(kIdOk);
    EXPECT_FALSE(hub.IsVisible());
    EXPECT_TRUE(m_ui.Dialog(kMedianTemplate).IsVisible());
    EXPECT_TRUE(m_ui.Dialog(kCoringTemplate).IsVisible());
    hub.Show();
    hub.Click(kIdCancel);  // Escape ends it like OK
    EXPECT_FALSE(hub.IsVisible());
}

// Effects, Median, Swap and Coring open help contexts 80, 81, 82 and 83, in click order. When help
// cannot start, the dialog shows a message instead.
TEST_F(EffectDialogsTest, HelpButtonsOpenTheirContextsAndReportFailure) {
    m_ui.Dialog(kEffectsTemplate).Click(kIdHelp);
    m_ui.Dialog(kMedianTemplate).Click(kIdHelp);
    m_ui.OnModal(kSwapTemplate, [](FakeDialog& swap) { swap.Click(kIdHelp); });
    m_ui.Dialog(kEffectsTemplate).Click(kIdSwapBands);
    m_ui.Dialog(kCoringTemplate).Click(kIdHelp);
    EXPECT_EQ(m_ui.helpContexts, (std::vector<int>{80, 81, 82, 83}));
    EXPECT_TRUE(m_ui.messages.empty());

    m_ui.helpWorks = false;
    m_ui.Dialog(kCoringTemplate).Click(kIdHelp);
    EXPECT_EQ(m_ui.TakeMessages(), (std::vector<std::string>{"Failed to launch help."}));
}
