// SPDX-License-Identifier: MIT
// Every hostile file through the main dialog's commands, as a user meets it:
// the program's own message, and the picture, the undo history, the
// controls, the weights and every file on disk exactly as before.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "logic/app/dialog_templates.h"
#include "support/dialog_probe.h"
#include "support/dialog_session.h"
#include "support/hostile_files.h"

namespace vellum {

namespace fs = std::filesystem;

namespace {

// Everything a failed command must leave as it was.
struct DialogState {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    bool loaded = false;
    std::string pictureName, projectPath;
    // The position in the undo history and its end, so a refused command that pushed or dropped a
    // state shows here.
    int undoCurrent = 0, undoLast = 0;
    float original = 0, filtered = 0;
    // Control values keyed by id: the check state of check boxes and radio buttons, and track bar
    // positions.
    std::map<int, int> checks, tracks;
    std::map<int, bool> enabled;
    std::map<int, std::string> labels;
    // Every regular file under the test folder, found recursively, with its bytes.
    std::map<std::string, FileBytes> files;
    std::size_t pictureWindows = 0, plotWindows = 0;
};

class HostileDialog : public DialogSession {
  protected:
    // Each field is read through Probe or the main window. The control loop follows the main
    // template, so every templated control is covered.
    DialogState State() {
        DialogState s;
        const Bitmap& picture = Probe(m_dialog).GetPicture();
        s.width = picture.GetWidth();
        s.height = picture.GetHeight();
        s.pixels = Pixels(picture);
        s.loaded = Probe(m_dialog).IsPictureLoaded();
        s.pictureName = Probe(m_dialog).GetPictureFileName();
        s.projectPath = Probe(m_dialog).GetProjectPath();
        s.undoCurrent = Probe(m_dialog).GetUndo().GetCurrent();
        s.undoLast = Probe(m_dialog).GetUndo().GetLast();
        s.original = Probe(m_dialog).GetOriginalWeight();
        s.filtered = Probe(m_dialog).GetFilteredWeight();
        for (const ControlTemplate& control : m_main.Template().controls) {
            // Controls with kIdStatic are left out of every map.
            if (control.id == kIdStatic) {
                continue;
            }
            switch (control.kind) {
                case ControlKind::kCheckBox:
                case ControlKind::kRadioButton:
                    s.checks[control.id] = m_main.GetCheck(control.id);
                    break;
                case ControlKind::kTrackBar:
                    s.tracks[control.id] = m_main.GetTrackPos(control.id);
                    break;
                case ControlKind::kLabel:
                    s.labels[control.id] = m_main.GetLabelText(control.id);
                    break;
                default:
                    break;
            }
            // The enabled state is kept for every control read, including kinds whose value is not
            // recorded.
            s.enabled[control.id] = m_main.IsEnabled(control.id);
        }
        // This walk is recursive, so files inside created folders count too.
        for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path())) {
            if (entry.is_regular_file()) {
                s.files[entry.path().string()] = ReadBytes(entry.path().string());
            }
        }
        s.pictureWindows = m_ui.PictureWindows().size();
        s.plotWindows = m_ui.PlotWindows().size();
        return s;
    }

    // The state with the Filter group showing the empty filter.
    static DialogState WithEmptyFilter(DialogState s) {
        // A refused filter changes exactly these three labels: an empty name, length 0 and gain
        // 0.000000.
        s.labels[kIdFilterName] = "";
        s.labels[kIdFilterLength] = "0";
        s.labels[kIdFilterGain] = "0.000000";
        return s;
    }

    static void ExpectSame(const DialogState& a, const DialogState& b) {
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_TRUE(a.pixels == b.pixels) << "the picture changed";
        EXPECT_EQ(a.loaded, b.loaded);
        EXPECT_EQ(a.pictureName, b.pictureName);
        EXPECT_EQ(a.projectPath, b.projectPath);
        EXPECT_EQ(a.undoCurrent, b.undoCurrent);
        EXPECT_EQ(a.undoLast, b.undoLast);
        // Weights are compared exactly, since a failed command must leave the stored floats as
        // they were.
        EXPECT_EQ(a.original, b.original);
        EXPECT_EQ(a.filtered, b.filtered);
        EXPECT_EQ(a.checks, b.checks);
        EXPECT_EQ(a.tracks, b.tracks);
        EXPECT_EQ(a.enabled, b.enabled);
        EXPECT_EQ(a.labels, b.labels);
        EXPECT_TRUE(a.files == b.files) << "a file on disk changed";
        EXPECT_EQ(a.pictureWindows, b.pictureWindows) << "the picture window was re-opened";
        EXPECT_EQ(a.plotWindows, b.plotWindows);
    }

    // A session in the middle of its work: a picture loaded, filtered,
    // the filtering undone and a median applied, with the filter shown.
    void StartWorking() {
        // This leaves a loaded picture, history entries to undo and redo, and an open filter plot.
        // Messages() then drains everything shown so far, so each test starts with none.
        m_good = WriteTestPicture("good.bmp");
        LoadPicture(m_good);
        // This filter uses \r\n line ends.
        SelectFilter(WriteFilter("lowpass.txt", "0.25\r\n0.5\r\n0.25\r\n"));
        Click(kIdApplyFilter);
        Click(kIdUndo);
        Click(kIdYuv);
        Click(kIdApplyFilter);
        Click(kIdDisplayFilter);
        Messages();
    }

    std::string m_good;
};

bool IsDecodingMessage(const std::string& message, const std::string& name) {
    // The name and the decoder line are separated by \r\n here, where the CLI uses a space.
    const std::string start = "Error decoding " + name + "\r\nDecoder error: ";
    // The message needs at least two characters after the prefix and must end in a newline.
    return message.rfind(start, 0) == 0 && message.size() > start.size() + 1 &&
           message.back() == '\n';
}

}  // namespace

TEST_F(HostileDialog, RefusedPicturesChangeNothing) {
    StartWorking();
    std::vector<HostileFile> refused;
    // The returned vector lives until the loop ends, so its files can be moved into refused.
    for (HostileFile& file : HostilePictureFiles()) {
        if (file.expect == Expect::kPictureRefused) {
            m_dir.Write(file.name, file.bytes);
            refused.push_back(std::move(file));
        }
    }
    for (const HostileFile& file : refused) {
        SCOPED_TRACE(file.name);
        // The state is taken anew for each file, after the previous file's checks.
        const DialogState before = State();
        LoadPicture(m_dir.File(file.name));
        const std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(IsDecodingMessage(messages[0], file.name)) << messages[0];
        ExpectSame(before, State());

        // The same bytes as a second picture to mix in.
        ClickWithFile(kIdLoadAndMix, m_dir.File(file.name));
        EXPECT_EQ(Messages(), messages);
        ExpectSame(before, State());
    }
    // The history still holds the states from before.
    Click(kIdUndo);
    Click(kIdRedo);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// The picture on disk turns hostile after it was loaded: Reload Picture
// reports it and keeps the picture.
TEST_F(HostileDialog, ReloadOfAFileTurnedHostileKeepsThePicture) {
    StartWorking();
    for (const HostileFile& file : HostilePictureFiles()) {
        if (file.expect != Expect::kPictureRefused) {
            continue;
        }
        SCOPED_TRACE(file.name);
        // The loaded picture's file is overwritten with hostile bytes before the snapshot, so the
        // check is that reloading writes nothing back.
        m_dir.Write("good.bmp", file.bytes);
        const DialogState before = State();
        Click(kIdReloadPicture);
        const std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        // The message names good.bmp, the file the picture was loaded from.
        EXPECT_TRUE(IsDecodingMessage(messages[0], "good.bmp")) << messages[0];
        ExpectSame(before, State());
    }
}

TEST_F(HostileDialog, FoldersFifosAndDevicesAreRefusedWithoutReading) {
    StartWorking();
    const std::string fifo = m_dir.File("pipe.bmp");
    // With no writer, a blocking open of this FIFO for reading would wait forever, so the test
    // only finishes if the path is refused before it is read.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(m_dir.File("folder.bmp"));
    // The paths are a FIFO, a folder with a picture's suffix, and a device whose reads never end.
    for (const std::string& path : {fifo, m_dir.File("folder.bmp"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        // The message uses only the file name, not the whole path.
        const std::string name = fs::path(path).filename().string();
        const DialogState before = State();
        LoadPicture(path);
        const std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(IsDecodingMessage(messages[0], name)) << messages[0];
        ExpectSame(before, State());

        SelectFilter(path);
        EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid filter specification"});
        // The refused filter empties the filter, so from here on the expected labels are those of
        // the empty filter.
        ExpectSame(WithEmptyFilter(before), State());

        ClickWithFile(kIdLoadProject, path);
        EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid project specification"});
        // A refused project also changes nothing, and the filter stays empty.
        ExpectSame(WithEmptyFilter(before), State());
        // Restores the lowpass filter so the next path starts from the same state.
        SelectFilter(m_dir.File("lowpass.txt"));
    }
}

// Pictures that careless readers refuse load as any other.
TEST_F(HostileDialog, UnusualPicturesLoad) {
    StartWorking();
    for (const HostileFile& file : HostilePictureFiles()) {
        if (file.expect != Expect::kPictureLoads) {
            continue;
        }
        SCOPED_TRACE(file.name);
        LoadPicture(m_dir.Write(file.name, file.bytes));
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        // The expected width and height come with each hostile file, so a size misread from an odd
        // header fails here.
        EXPECT_EQ(Probe(m_dialog).GetPicture().GetWidth(), file.width);
        EXPECT_EQ(Probe(m_dialog).GetPicture().GetHeight(), file.height);
        // The stored name is the full path given to the load.
        EXPECT_EQ(Probe(m_dialog).GetPictureFileName(), m_dir.File(file.name));
        Click(kIdApplyFilter);
        EXPECT_EQ(Messages(), std::vector<std::string>{});
    }
}

// A refused filter file empties the filter, as the reader's rules say; the
// labels show the empty filter and nothing else changes.
TEST_F(HostileDialog, FilterFilesWithAwkwardBytes) {
    StartWorking();
    for (const HostileFile& file : HostileTextFiles()) {
        // Only filter cases run here; the project cases belong to the test below.
        if (file.expect != Expect::kFilterRefused && file.expect != Expect::kFilterLoads) {
            continue;
        }
        SCOPED_TRACE(file.name);
        const std::string path = m_dir.Write(file.name, file.bytes);
        const DialogState before = State();
        SelectFilter(path);
        if (file.expect == Expect::kFilterRefused) {
            EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid filter specification"});
            EXPECT_EQ(m_dialog.GetFilterSpec().GetLength(), 0);
            ExpectSame(WithEmptyFilter(before), State());
        } else {
            EXPECT_EQ(Messages(), std::vector<std::string>{});
            EXPECT_EQ(m_dialog.GetFilterSpec().GetLength(), file.count);
            EXPECT_EQ(Label(kIdFilterLength), std::to_string(file.count));
            // Infinite coefficients filter and plot without harm, and the
            // history takes the result back.
            Click(kIdApplyFilter);
            Click(kIdUndo);
            EXPECT_EQ(Messages(), std::vector<std::string>{});
            // Undo brings back exactly the pixels from before Apply.
            EXPECT_TRUE(State().pixels == before.pixels);
        }
        // The three-tap lowpass is selected again, so each file starts from the same filter.
        SelectFilter(m_dir.File("lowpass.txt"));
    }
}

// Weights beyond any track bar are kept and shown; the bars stop at their ends.
TEST_F(HostileDialog, ProjectFilesWithAwkwardBytes) {
    StartWorking();
    for (const HostileFile& file : HostileTextFiles()) {
        if (file.expect != Expect::kProjectLoads) {
            continue;
        }
        SCOPED_TRACE(file.name);
        // The weights are set to known values first, so the values compared next must come from
        // the file.
        m_dialog.SetOriginalWeight(0.0f);
        m_dialog.SetFilteredWeight(1.0f);
        ClickWithFile(kIdLoadProject, m_dir.Write(file.name, file.bytes));
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        // Each weight must equal the file's number converted to float.
        EXPECT_EQ(Probe(m_dialog).GetOriginalWeight(), static_cast<float>(file.original));
        EXPECT_EQ(Probe(m_dialog).GetFilteredWeight(), static_cast<float>(file.filtered));
        for (int track : {kIdOriginalTrack, kIdFilteredTrack}) {
            const int position = m_main.GetTrackPos(track);
            // Even when a weight lies far beyond what a bar can show, the bar's position stays
            // within ±200.
            EXPECT_LE(std::abs(position), 200);
        }
        // Apply, mix in the good picture and undo, all with the loaded weights. The messages are
        // then drained without checking, so the next file starts with none.
        Click(kIdApplyFilter);
        ClickWithFile(kIdLoadAndMix, m_good);
        Click(kIdUndo);
        Messages();
    }
}

}  // namespace vellum
