// SPDX-License-Identifier: MIT
// Save Project and Load Project through their dialogs.
#include <gtest/gtest.h>

#include <filesystem>

#include "logic/response/lumen_data_window.h"
#include "support/dialog_probe.h"
#include "support/dialog_session.h"

namespace vellum {

namespace {

using ProjectCommands = DialogSession;

std::string FileText(const std::string& path) {
    const auto bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST_F(ProjectCommands, SavesTheStartingSettingsAndTheFilterAsFourteenLines) {
    SelectFilter(WriteFilter("f.txt", "0.25\n0.5\n0.25\n"));
    const std::string project = m_dir.File("p.vlp");
    ClickWithFile(kIdSaveProject, project);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Project saved"}));
    const FileDialogRequest& request = m_ui.fileRequests.back();
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.initialName, "");
    EXPECT_EQ(request.defaultExtension, ".vlp");
    EXPECT_FALSE(request.askBeforeOverwrite);
    EXPECT_EQ(FileText(project),
              ";CM=1\n;CR=1\n;CG=1\n;CB=1\n;CY=1\n;CU=1\n;CV=1\n;CE=0\n;DH=1\n;MO=0.000000\n"
              ";MF=1.000000\n2.500000E-001\n5.000000E-001\n2.500000E-001\n");
    // Saving changes neither the project path nor the defaults.
    EXPECT_EQ(Probe(m_dialog).GetProjectPath(), "");
    EXPECT_EQ(Probe(m_dialog).GetDefaultProjectFileName(), "");
}

TEST_F(ProjectCommands, LoadRestoresControlsWeightsAndFilter) {
    // Save a changed setting, change everything back, load it again.
    SelectFilter(WriteFilter("f.txt", "0.25\n0.5\n0.25\n"));
    Click(kIdChannelR);  // while RGB is selected
    Click(kIdYuv);
    Click(kIdChannelV);
    Click(kIdEraseUnchecked);
    Click(kIdVertical);
    m_main.MoveTrack(kIdOriginalTrack, 1);
    m_main.MoveTrack(kIdFilteredTrack, -7);
    const std::string project = m_dir.File("p.vlp");
    ClickWithFile(kIdSaveProject, project);
    Messages();
    const float original = Probe(m_dialog).GetOriginalWeight();
    const float filtered = Probe(m_dialog).GetFilteredWeight();

    Click(kIdChannelV);
    Click(kIdRgb);
    Click(kIdChannelR);
    Click(kIdEraseUnchecked);
    Click(kIdHorizontal);
    Click(kIdDefaultWeights);
    Click(kIdClearFilter);
    Click(kIdDisplayFilter);

    ClickWithFile(kIdLoadProject, project);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(m_main.GetCheck(kIdYuv), 1);
    EXPECT_EQ(m_main.GetCheck(kIdRgb), 0);
    EXPECT_FALSE(m_main.IsEnabled(kIdChannelR));
    EXPECT_TRUE(m_main.IsEnabled(kIdChannelV));
    EXPECT_EQ(m_main.GetCheck(kIdChannelR), 0);
    EXPECT_EQ(m_main.GetCheck(kIdChannelV), 0);
    EXPECT_EQ(m_main.GetCheck(kIdEraseUnchecked), 1);
    EXPECT_EQ(m_main.GetCheck(kIdVertical), 1);
    EXPECT_EQ(Probe(m_dialog).GetOriginalWeight(), original);  // 0.050000 reads back the same float
    EXPECT_EQ(Probe(m_dialog).GetFilteredWeight(), filtered);
    // -0.35 in single precision times 20 is just above -7: truncated to -6.
    EXPECT_EQ(m_main.GetTrackPos(kIdFilteredTrack), -6);
    EXPECT_EQ(Label(kIdFilteredLabel), "-0.35");
    EXPECT_EQ(Label(kIdFilterLength), "3");
    EXPECT_EQ(Label(kIdFilterGain), "1.000000");
    EXPECT_EQ(m_dialog.GetFilterSpec().GetFileName(), project);
    EXPECT_EQ(Probe(m_dialog).GetProjectPath(), project);
    EXPECT_EQ(Probe(m_dialog).GetDefaultProjectFileName(), project);
    ASSERT_NE(Probe(m_dialog).GetFrequencyWnd(), nullptr);  // updated, since Display Filter is on
    EXPECT_EQ(m_ui.OpenPlotWindow()->paints, 2);

    // The next Save proposes the loaded project.
    ClickAndCancel(kIdSaveProject);
    EXPECT_EQ(m_ui.fileRequests.back().initialName, project);
}

TEST_F(ProjectCommands, SettingLinesAreAppliedAsTheyCome) {
    struct Case {
        const char* text;
        std::function<void(DialogSession&)> check;
    };
    const std::string project = m_dir.File("q.vlp");
    auto load = [&](const std::string& text) {
        m_dir.Write("q.vlp", text);
        ClickWithFile(kIdLoadProject, project);
        EXPECT_TRUE(Messages().empty()) << text;
    };
    load(";CM=0\n");
    EXPECT_EQ(m_main.GetCheck(kIdYuv), 1);
    EXPECT_FALSE(m_main.IsEnabled(kIdChannelR));
    load(";CMx1\n");
    EXPECT_EQ(m_main.GetCheck(kIdRgb), 1);
    load(";cm=0\n;C\n");
    EXPECT_EQ(m_main.GetCheck(kIdRgb), 1);
    load(";MF=12\n");
    EXPECT_EQ(Probe(m_dialog).GetFilteredWeight(), 12.0f);
    EXPECT_EQ(Label(kIdFilteredLabel), "12.00");
    EXPECT_EQ(m_main.GetTrackPos(kIdFilteredTrack), 200);
    load(";MF=0.37\n;MO=abc\n");
    EXPECT_EQ(m_main.GetTrackPos(kIdFilteredTrack), 7);
    EXPECT_EQ(Label(kIdFilteredLabel), "0.37");
    EXPECT_EQ(Probe(m_dialog).GetOriginalWeight(), 0.0f);
    // A weight beyond float's range is infinite; it never reaches the track
    // bar unclamped.
    load(";MF=1e999\n;MO=-1e999\n");
    EXPECT_EQ(m_main.GetTrackPos(kIdFilteredTrack), 200);
    EXPECT_EQ(m_main.GetTrackPos(kIdOriginalTrack), 0);
    // A plain filter file changes no control and loads its filter.
    Click(kIdYuv);
    load("0.25\n0.5\n0.25\n");
    EXPECT_EQ(m_main.GetCheck(kIdYuv), 1);
    EXPECT_EQ(Label(kIdFilterLength), "3");
    // Setting lines alone: an empty filter.
    load(";CM=1\n");
    EXPECT_EQ(Label(kIdFilterLength), "0");
    EXPECT_EQ(Label(kIdFilterName), "");
}

TEST_F(ProjectCommands, FileThatCannotBeOpenedEmptiesTheFilterAndKeepsTheRest) {
    SelectFilter(WriteFilter("f.txt", "0.25\n0.5\n0.25\n"));
    const std::string missing = m_dir.File("missing.vlp");
    ClickWithFile(kIdLoadProject, missing);
    // Its Open dialog lets a name that does not exist be typed; the filter's does not.
    EXPECT_FALSE(m_ui.fileRequests.back().fileMustExist);
    EXPECT_TRUE(m_ui.fileRequests.front().fileMustExist);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Invalid project specification"}));
    EXPECT_EQ(m_dialog.GetFilterSpec().GetLength(), 0);
    EXPECT_EQ(Label(kIdFilterLength), "3");
    EXPECT_EQ(Probe(m_dialog).GetProjectPath(), "");
    EXPECT_EQ(Probe(m_dialog).GetDefaultProjectFileName(), missing);
}

TEST_F(ProjectCommands, SaveFailuresSaySoAndLeaveAnOldFileWhole) {
    ClickWithFile(kIdSaveProject, m_dir.File("no/such/folder/p.vlp"));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Could not open File"}));

    // A folder where the file should be stays as it was.
    const std::string folder = m_dir.File("folder.vlp");
    std::filesystem::create_directory(folder);
    m_dir.Write("folder.vlp/inside.txt", "old contents");
    ClickWithFile(kIdSaveProject, folder);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Could not open File"}));
    EXPECT_EQ(FileText(folder + "/inside.txt"), "old contents");

    // A name as long as a folder allows is no failure.
    const std::string longName = std::string(251, 'x') + ".vlp";
    const std::string replaced = m_dir.Write(longName, "old contents");
    ClickWithFile(kIdSaveProject, replaced);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Project saved"}));
    EXPECT_EQ(FileText(replaced).rfind(";CM=1\n", 0), 0u);

    const std::string project = m_dir.Write("old.vlp", "old contents");
    ClickWithFile(kIdSaveProject, project);  // replaced without a question
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Project saved"}));
    EXPECT_EQ(FileText(project).rfind(";CM=1\n", 0), 0u);
}

}  // namespace vellum
