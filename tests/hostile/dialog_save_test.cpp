// SPDX-License-Identifier: MIT
// Save Picture and Save Project under a full disk, a read-only folder and a
// folder in the file's place: the user is told, and the old file stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "faulty_disk.h"
#include "support/dialog_session.h"

namespace vellum {

namespace fs = std::filesystem;

namespace {

// Every old file is written with this text before a save, and checked against it afterwards byte
// for byte, so a save that truncated or replaced the file shows as a mismatch.
const std::string kOldContent = "the old file, which must survive\n";

// Reads the whole file in binary mode; a path that cannot be opened gives an empty string, which
// never equals kOldContent.
std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds on DialogSession's test folder m_dir and its UI m_ui; each test first runs StartWorking,
// then saves into a folder that refuses the write.
class FailingSaves : public DialogSession {
  protected:
    // A loaded picture with a filter applied gives both Save Picture and Save Project something to
    // write; the last Messages() call takes the messages these steps raise, so they do not show up
    // in the checks after a save.
    void StartWorking() {
        LoadPicture(WriteTestPicture("photo.bmp", 96, 96));
        SelectFilter(WriteFilter("lowpass.txt", "0.25\n0.5\n0.25\n"));
        Click(kIdApplyFilter);
        Messages();
    }

    // Saves over `folder/old.<ext>` for every format and the project; each
    // must fail with its message, the system's reason as its detail, and
    // keep the old file.
    void ExpectEverySaveFails(const fs::path& folder, const std::string& projectMessage,
                              const std::string& reason) {
        for (const char* ext : {"jpg", "tif", "png", "bmp"}) {
            const fs::path target = folder / (std::string("old.") + ext);
            SCOPED_TRACE(target.string());
            ClickWithFile(kIdSavePicture, target.string());
            // Exactly one message, naming only the file, not its folder.
            EXPECT_EQ(Messages(),
                      std::vector<std::string>{"Error saving " + target.filename().string()});
            // The detail is the system's reason as given, with nothing added before or after it.
            EXPECT_EQ(m_ui.TakeDetails(), std::vector<std::string>{reason});
            EXPECT_EQ(Content(target), kOldContent);
        }
        const fs::path project = folder / "old.vlp";
        ClickWithFile(kIdSaveProject, project.string());
        const std::vector<std::string> messages = Messages();
        // Asserted, not expected, because messages[0] is read on the next line.
        ASSERT_EQ(messages.size(), 1u);
        // rfind from position 0 matches only at the start, so the project message need only begin
        // with projectMessage; whatever follows it passes.
        EXPECT_EQ(messages[0].rfind(projectMessage, 0), 0u) << messages[0];
        EXPECT_EQ(Content(project), kOldContent);
    }

    // Must run before the folder is filled up or made read-only, since after that the old files
    // could not be written.
    void WriteOldFiles(const fs::path& folder) {
        for (const char* ext : {"jpg", "tif", "png", "bmp", "vlp"}) {
            std::ofstream(folder / (std::string("old.") + ext), std::ios::binary) << kOldContent;
        }
    }
};

}  // namespace

TEST_F(FailingSaves, FullDisk) {
    const fs::path folder = m_dir.Path() / "disk";
    // A 256 KiB tmpfs; mounting needs privileges, so without them the test is skipped rather than
    // failed.
    SmallFileSystem disk(folder, "size=256k");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.Error();
    }
    StartWorking();
    WriteOldFiles(folder);
    // The old files are written first, then every byte left is taken, so the saves fail for lack
    // of room while the old files exist.
    FillUp(folder);
    // Enough coefficients that the project cannot fit either.
    std::string taps;
    // 3000 lines of six bytes each: 18000 bytes of coefficients.
    for (int i = 0; i < 3000; ++i) {
        taps += "0.001\n";
    }
    SelectFilter(WriteFilter("long.txt", taps));
    // The project message puts the reason after a CRLF.
    ExpectEverySaveFails(folder, "Could not write File old.vlp\r\nNo space left on device",
                         "No space left on device");
}

TEST_F(FailingSaves, ReadOnlyFolder) {
    const fs::path folder = m_dir.Path() / "readonly";
    SmallFileSystem disk(folder, "size=1m");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.Error();
    }
    StartWorking();
    WriteOldFiles(folder);
    // If the remount failed the saves could succeed, so the test stops here.
    ASSERT_TRUE(disk.MakeReadOnly());
    // For the project only the start of the message is checked; the pictures get the system's
    // reason in their detail.
    ExpectEverySaveFails(folder, "Could not open File",
                         "the file cannot be created: Read-only file system");
}

TEST_F(FailingSaves, FolderInPlaceOfTheFile) {
    StartWorking();
    // Each target name is a folder holding inside.txt, so a save that removed or replaced the
    // folder would lose that file.
    for (const char* name : {"out.jpg", "out.tif", "out.png", "out.bmp", "out.vlp"}) {
        fs::create_directory(m_dir.File(name));
        m_dir.Write(std::string(name) + "/inside.txt", kOldContent);
    }
    for (const char* name : {"out.jpg", "out.tif", "out.png", "out.bmp"}) {
        ClickWithFile(kIdSavePicture, m_dir.File(name));
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Error saving ") + name});
        EXPECT_EQ(m_ui.TakeDetails(), std::vector<std::string>{"a folder of that name exists"});
    }
    ClickWithFile(kIdSaveProject, m_dir.File("out.vlp"));
    // The project save gives one fixed message; no detail is checked for it.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Could not open File"});
    for (const char* name : {"out.jpg", "out.tif", "out.png", "out.bmp", "out.vlp"}) {
        EXPECT_EQ(Content(m_dir.File(std::string(name) + "/inside.txt")), kOldContent);
    }
}

}  // namespace vellum
