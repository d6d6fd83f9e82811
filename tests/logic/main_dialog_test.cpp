// SPDX-License-Identifier: MIT
// The main dialog's initial state, its routing, About, Help, Effects and Quit.
#include <gtest/gtest.h>

#include "logic/app/dialog_templates.h"
#include "logic/picture/picture_window.h"
#include "logic/response/lumen_data_window.h"
#include "support/dialog_probe.h"
#include "support/dialog_session.h"

namespace vellum {

namespace {

using MainDialog = DialogSession;

}  // namespace

TEST_F(MainDialog, OpensWithEveryControlInItsInitialState) {
    for (int id : {kIdRgb, kIdChannelR, kIdChannelG, kIdChannelB, kIdChannelY, kIdChannelU,
                   kIdChannelV, kIdHorizontal}) {
        // The RGB group and all six channel boxes start checked, although Y, U and V are greyed
        // until YUV is chosen.
        EXPECT_EQ(m_main.GetCheck(id), 1) << id;
    }
    for (int id : {kIdYuv, kIdVertical, kIdDisplayFilter, kIdEraseUnchecked}) {
        EXPECT_EQ(m_main.GetCheck(id), 0) << id;
    }
    for (int id : {kIdChannelY, kIdChannelU, kIdChannelV}) {
        EXPECT_FALSE(m_main.IsEnabled(id)) << id;
    }
    EXPECT_TRUE(m_main.IsEnabled(kIdChannelR));
    EXPECT_EQ(m_main.GetTrackMin(kIdOriginalTrack), 0);
    // Position 0 of 0..200 gives "0.00". Position 20 of -200..200 gives "1.00" and weight 1.0, the
    // same 0.05 per step used elsewhere.
    EXPECT_EQ(m_main.GetTrackMax(kIdOriginalTrack), 200);
    EXPECT_EQ(m_main.GetTrackPos(kIdOriginalTrack), 0);
    EXPECT_EQ(m_main.GetTrackMin(kIdFilteredTrack), -200);
    EXPECT_EQ(m_main.GetTrackMax(kIdFilteredTrack), 200);
    EXPECT_EQ(m_main.GetTrackPos(kIdFilteredTrack), 20);
    EXPECT_EQ(Label(kIdOriginalLabel), "0.00");
    EXPECT_EQ(Label(kIdFilteredLabel), "1.00");
    EXPECT_EQ(Label(kIdFilterName), "");
    EXPECT_EQ(Probe(m_dialog).GetOriginalWeight(), 0.0f);
    EXPECT_EQ(Probe(m_dialog).GetFilteredWeight(), 1.0f);
    EXPECT_FALSE(Probe(m_dialog).IsPictureLoaded());
    EXPECT_EQ(Probe(m_dialog).GetEngine(), nullptr);
    EXPECT_EQ(Probe(m_dialog).GetUndo().GetCapacity(), 5);
    EXPECT_TRUE(Probe(m_dialog).HasResponseBuffers());
    // The Effects dialog and its two children exist, hidden; no window is open.
    EXPECT_FALSE(m_ui.Dialog(kEffectsTemplate).IsVisible());
    EXPECT_FALSE(m_ui.Dialog(kMedianTemplate).IsVisible());
    EXPECT_FALSE(m_ui.Dialog(kCoringTemplate).IsVisible());
    EXPECT_TRUE(m_ui.PictureWindows().empty());
    EXPECT_TRUE(m_ui.PlotWindows().empty());
    // Nothing was read from the settings at start.
    EXPECT_TRUE(m_ui.settings.log.empty());
}

TEST_F(MainDialog, EveryButtonReachesItsCommand) {
    // Before any picture: each command's own refusal, dialog or effect.
    struct Case {
        int id;
        const char* message;  // expected message, or "" for none
    };
    // Before a picture is loaded, each of these commands shows exactly one message.
    const Case cases[] = {
        {kIdApplyFilter, "No valid picture file loaded"},
        {kIdSavePicture, "No Picture to save"},
        {kIdReloadPicture, "Nothing loaded yet"},
        {kIdToClipboard, "No valid picture file loaded"},
        {kIdLoadAndMix, "No valid picture file loaded"},
        {kIdUndo, "Nothing to Undo"},
        {kIdRedo, "Nothing to Redo"},
    };
    for (const Case& c : cases) {
        Click(c.id);
        EXPECT_EQ(Messages(), (std::vector<std::string>{c.message})) << c.id;
    }

    // The file commands ask with their own filters.
    const std::pair<int, const char*> dialogs[] = {
        {kIdLoadPicture, "All Supported Files|"},
        {kIdSelectFilter, "Filter Logfiles (*.txt;*.log)|*.txt; *.log|All Files (*.*)|*.*||"},
        {kIdSaveProject, "Vellum Project (*.vlp)|*.vlp||"},
        {kIdLoadProject, "Vellum Project (*.vlp)|*.vlp||"},
    };
    for (const auto& [id, filter] : dialogs) {
        ClickAndCancel(id);
        ASSERT_FALSE(m_ui.fileRequests.empty());
        // rfind(filter, 0) == 0 means the requested filter string starts with the expected text.
        // The picture filter is checked only up to "All Supported Files|".
        EXPECT_EQ(m_ui.fileRequests.back().filter.rfind(filter, 0), 0u) << id;
    }
    EXPECT_TRUE(Messages().empty());

    Click(kIdClearFilter);
    EXPECT_EQ(Label(kIdFilterLength), "0");
    Click(kIdShowPicture);
    EXPECT_NE(m_ui.OpenPictureWindow(), nullptr);
    Click(kIdHidePicture);
    EXPECT_EQ(m_ui.OpenPictureWindow(), nullptr);
    Click(kIdDisplayFilter);
    EXPECT_NE(m_ui.OpenPlotWindow(), nullptr);
    Click(kIdEffects);
    EXPECT_TRUE(m_ui.Dialog(kEffectsTemplate).IsVisible());
    Click(kIdHelp);
    // The main dialog's help opens at kHelpMain.
    EXPECT_EQ(m_ui.helpContexts, (std::vector<int>{kHelpMain}));
    Click(kIdYuv);
    EXPECT_EQ(m_main.GetCheck(kIdRgb), 0);
    Click(kIdVertical);
    EXPECT_EQ(m_main.GetCheck(kIdHorizontal), 0);
    // The channel boxes and Erase Unchecked only change their own state.
    Click(kIdChannelY);
    Click(kIdEraseUnchecked);
    EXPECT_EQ(m_main.GetCheck(kIdChannelY), 0);
    EXPECT_EQ(m_main.GetCheck(kIdEraseUnchecked), 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MainDialog, AboutBoxRunsModallyFromTheSystemMenu) {
    bool shown = false;
    m_ui.OnModal(kAboutTemplate, [&](FakeDialog& about) {
        shown = true;
        about.Click(kIdOk);
        EXPECT_TRUE(about.HasEnded());
    });
    EXPECT_TRUE(m_dialog.OnSysCommand(kIdmAboutBox));
    EXPECT_TRUE(shown);
    // The low four bits are masked off, so the ID OR'd with 0x3 still opens About. 0xF060 returns
    // false, leaving it to the front end.
    EXPECT_TRUE(m_dialog.OnSysCommand(kIdmAboutBox | 0x3));  // low four bits ignored
    EXPECT_EQ(m_ui.modalRuns, (std::vector<int>{kAboutTemplate, kAboutTemplate}));
    EXPECT_FALSE(m_dialog.OnSysCommand(0xF060));  // close: the front end's
    EXPECT_EQ(std::string(kAboutMenuText), "&About Vellum...");
}

TEST_F(MainDialog, HelpThatCannotBeShownSaysSoAndClosesWithTheDialog) {
    m_ui.helpWorks = false;
    Click(kIdHelp);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Failed to launch help."}));
    // Help that failed to launch is still closed once when the dialog is destroyed.
    m_dialog.OnDestroy();
    EXPECT_EQ(m_ui.helpCloses, 1);
}

TEST_F(MainDialog, EffectsClickedTwiceShowsTheSameDialog) {
    Click(kIdEffects);
    Click(kIdEffects);
    // Dialog() would throw if a second Effects dialog had been created.
    EXPECT_TRUE(m_ui.Dialog(kEffectsTemplate).IsVisible());  // one live dialog only
}

TEST_F(MainDialog, QuitClosesThePlotThenThePictureThenEnds) {
    LoadPicture(WriteTestPicture("a.bmp"));
    Click(kIdDisplayFilter);
    ASSERT_NE(m_ui.OpenPictureWindow(), nullptr);
    ASSERT_NE(m_ui.OpenPlotWindow(), nullptr);
    // The log is cleared so that only Quit's destroys are compared, plot first, then picture.
    m_ui.events.clear();
    FakeFrameWindow* plot = m_ui.OpenPlotWindow();
    FakeFrameWindow* picture = m_ui.OpenPictureWindow();

    Click(kIdQuit);
    EXPECT_EQ(m_ui.events,
              (std::vector<std::string>{"destroy plot window", "destroy picture window"}));
    EXPECT_TRUE(plot->destroyed);
    EXPECT_TRUE(picture->destroyed);
    EXPECT_EQ(Probe(m_dialog).GetFrequencyWnd(), nullptr);
    EXPECT_EQ(Probe(m_dialog).GetPictureWnd(), nullptr);
    EXPECT_EQ(Probe(m_dialog).GetEngine(), nullptr);
    EXPECT_FALSE(Probe(m_dialog).HasResponseBuffers());
    EXPECT_TRUE(m_main.HasEnded());
    // Quit ends with kIdOk, which separates it from Escape's kIdCancel below.
    EXPECT_EQ(m_main.GetResult(), kIdOk);
}

TEST_F(MainDialog, EscapeEndsWithoutTheQuitSteps) {
    LoadPicture(WriteTestPicture("a.bmp"));
    Click(kIdCancel);
    EXPECT_TRUE(m_main.HasEnded());
    EXPECT_EQ(m_main.GetResult(), kIdCancel);
    // Escape skips the Quit steps, so the picture window and engine are still held.
    EXPECT_NE(Probe(m_dialog).GetPictureWnd(), nullptr);  // goes with the program
    EXPECT_NE(Probe(m_dialog).GetEngine(), nullptr);
}

TEST_F(MainDialog, NoOtherCommandStartsWhileAPassRuns) {
    const std::string picture = WriteTestPicture("a.bmp", 40, 30);
    LoadPicture(picture);
    SelectFilter(WriteFilter("f.txt", "0.25\n0.5\n0.25\n"));
    Click(kIdEffects);
    FakeDialog& effects = m_ui.Dialog(kEffectsTemplate);
    FakeDialog& median = m_ui.Dialog(kMedianTemplate);
    FakeDialog& coring = m_ui.Dialog(kCoringTemplate);

    // What the window events let through while a pass shows its progress.
    const std::vector<std::pair<const char*, std::function<void()>>> attempts = {
        {"load picture", [&] { ClickWithFile(kIdLoadPicture, picture); }},
        {"select filter", [&] { ClickWithFile(kIdSelectFilter, picture); }},
        {"load project", [&] { ClickWithFile(kIdLoadProject, picture); }},
        {"load and mix", [&] { ClickWithFile(kIdLoadAndMix, picture); }},
        {"reload", [&] { Click(kIdReloadPicture); }},
        {"undo", [&] { Click(kIdUndo); }},
        {"clear filter", [&] { Click(kIdClearFilter); }},
        {"apply filter", [&] { Click(kIdApplyFilter); }},
        {"help", [&] { Click(kIdHelp); }},
        {"quit", [&] { Click(kIdQuit); }},
        {"close box", [&] { Click(kIdCancel); }},
        {"about", [&] { EXPECT_TRUE(m_dialog.OnSysCommand(kIdmAboutBox)); }},
        {"median", [&] { median.Click(kIdOk); }},
        {"coring", [&] { coring.Click(kIdOk); }},
        {"swap", [&] { effects.Click(kIdSwapBands); }},
        {"effects help", [&] { effects.Click(kIdHelp); }},
    };
    // Both kinds of long pass report progress, which lets the hook below try every attempt
    // mid-pass.
    const std::pair<const char*, std::function<void()>> passes[] = {
        {"filter pass", [&] { Click(kIdApplyFilter); }},
        {"median pass", [&] { median.Click(kIdOk); }},
    };
    for (const auto& [passName, startPass] : passes) {
        // These snapshots must be the same after each attempt, showing that no command replaced
        // the engine or the filter or opened a file dialog.
        const FilterEngine* engine = Probe(m_dialog).GetEngine();
        const double* coefficients = m_dialog.GetFilterSpec().GetCoefficients();
        const std::size_t requests = m_ui.fileRequests.size();
        int steps = 0;
        m_ui.onProgress = [&] {
            // Only the first progress step runs the attempts, so each pass tries them once.
            if (steps++ > 0) {
                return;
            }
            for (const auto& [name, attempt] : attempts) {
                attempt();
                EXPECT_EQ(Probe(m_dialog).GetEngine(), engine) << passName << ": " << name;
                EXPECT_EQ(m_dialog.GetFilterSpec().GetCoefficients(), coefficients) << name;
                EXPECT_EQ(m_ui.fileRequests.size(), requests) << passName << ": " << name;
            }
            EXPECT_FALSE(m_dialog.AcceptsCommands());
            EXPECT_EQ(m_dialog.GetPreviewEngine(), nullptr);  // no preview reads it meanwhile
        };
        startPass();
        // The hook is cleared before the later clicks, so they cannot trigger it.
        m_ui.onProgress = nullptr;
        EXPECT_GT(steps, 0) << passName;
        EXPECT_TRUE(m_dialog.AcceptsCommands());
        // No blocked attempt left a trace: no modal, no help, no message, and the main dialog did
        // not end.
        EXPECT_TRUE(m_ui.modalRuns.empty()) << passName;
        EXPECT_TRUE(m_ui.helpContexts.empty()) << passName;
        EXPECT_TRUE(Messages().empty()) << passName;
        EXPECT_FALSE(m_main.HasEnded()) << passName;
        // The answers queued by the blocked file attempts were never taken, because no file dialog
        // opened. Clearing them keeps them from answering a later dialog.
        m_ui.fileAnswers.clear();
    }
    // Once the passes are over, commands run again.
    Click(kIdClearFilter);
    // After both passes, commands are accepted again and Clear Filter takes effect.
    EXPECT_EQ(Label(kIdFilterLength), "0");
}

}  // namespace vellum
