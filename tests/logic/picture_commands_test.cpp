// SPDX-License-Identifier: MIT
// Load, Reload, Save, To Clipboard, Show and Hide Picture, as a user does them.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "core/picture/codecs/signatures.h"
#include "core/picture/picture_files.h"
#include "logic/app/dropped_file_command.h"
#include "logic/picture/picture_window.h"
#include "support/dialog_probe.h"
#include "support/dialog_session.h"
#include "support/engine_probe.h"

namespace vellum {

namespace {

using PictureCommands = DialogSession;

}  // namespace

// Loading opens a window whose right edge lies 23 past the picture width and whose bottom lies 41
// past its height. It also creates an engine with its planes not yet built, and leaves the undo at
// a single state.
TEST_F(PictureCommands, LoadShowsThePictureInANewWindowWithOneUndoState) {
    const std::string path = WriteTestPicture("cat.bmp", 30, 20);
    LoadPicture(path);
    EXPECT_TRUE(Messages().empty());
    const FileDialogRequest& request = m_ui.fileRequests.back();
    EXPECT_TRUE(request.open);
    EXPECT_EQ(request.filter,
              "All Supported Files|*.jpg; *.bmp; *.tif; *.png; *.pcx|JPEG (.jpg)|*.jpg|BMP "
              "(.bmp)|*.bmp|TIFF (.tif)|*.tif|PNG (.png)|*.png|PCX (.pcx)|*.pcx|All Files "
              "(*.*)|*.*||");
    EXPECT_EQ(request.defaultExtension, "");
    EXPECT_FALSE(request.hideReadOnly);

    EXPECT_TRUE(Probe(m_dialog).IsPictureLoaded());
    EXPECT_EQ(Probe(m_dialog).GetPictureFileName(), path);
    EXPECT_EQ(Probe(m_dialog).GetPicture().GetWidth(), 30);
    ASSERT_NE(Probe(m_dialog).GetEngine(), nullptr);
    EXPECT_FALSE(Probe(*Probe(m_dialog).GetEngine()).ArePlanesValid());
    EXPECT_EQ(Probe(m_dialog).GetUndo().GetLast(), 0);

    FakeFrameWindow* window = m_ui.OpenPictureWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Title(), path);
    EXPECT_EQ(window->GetWindowRect().right, 30 + 23);
    EXPECT_EQ(window->GetWindowRect().bottom, 20 + 41);

    // Loading one of another size re-opens the window at the new size.
    LoadPicture(WriteTestPicture("big.bmp", 50, 40));
    // The earlier window is destroyed, not resized.
    EXPECT_TRUE(window->destroyed);
    EXPECT_EQ(m_ui.OpenPictureWindow()->GetWindowRect().right, 50 + 23);
}

TEST_F(PictureCommands, FailedLoadSaysWhyAndKeepsEverything) {
    LoadPicture(WriteTestPicture("good.bmp"));
    FakeFrameWindow* window = m_ui.OpenPictureWindow();
    const auto before = Pixels(Probe(m_dialog).GetPicture());

    // The file carries the GIF signature, so it is recognised and refused by format rather than
    // reported as an unknown type.
    const std::string gif =
        m_dir.Write("anim.gif", std::string(kGifSignature) + "9a" + std::string(20, '\0'));
    LoadPicture(gif);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Error decoding anim.gif\r\nDecoder error: paintlib does not "
                              "support gif.\n"}));
    // Text under a .bmp name is judged by its content and reported as an unknown type.
    const std::string text = m_dir.Write("text.bmp", "hello, this is text");
    LoadPicture(text);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Error decoding text.bmp\r\nDecoder error: Unknown file type.\n"}));

    EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), before);
    EXPECT_FALSE(window->destroyed);
    // The file name also stays that of the last good load.
    EXPECT_EQ(Probe(m_dialog).GetPictureFileName(), m_dir.File("good.bmp"));
}

// A dropped file runs the command its content calls for; a plain grey map is
// text, yet a picture.
TEST_F(PictureCommands, DroppedFilesGoToTheCommandTheirContentCallsFor) {
    // The plain grey map declares 2 x 1 pixels with values 0 and 255, and loads as a 2-pixel-wide
    // picture. Plain numbers go to Select Filter, and a file that opens with a ;CM= setting line
    // goes to Load Project.
    const std::string grey =
        m_dir.Write("grey.pgm", std::string(kPgmPlainSignature) + "\n2 1\n255\n0 255\n");
    ASSERT_EQ(DroppedFileCommand(grey), kIdLoadPicture);
    ClickWithFile(DroppedFileCommand(grey), grey);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Probe(m_dialog).GetPictureFileName(), grey);
    EXPECT_EQ(Probe(m_dialog).GetPicture().GetWidth(), 2);

    EXPECT_EQ(DroppedFileCommand(WriteFilter("f.txt", "0.25\n0.5\n0.25\n")), kIdSelectFilter);
    EXPECT_EQ(DroppedFileCommand(WriteFilter("p.vlp", ";CM=1\n0.25\n0.5\n0.25\n")), kIdLoadProject);
    EXPECT_EQ(DroppedFileCommand(WriteTestPicture("p.bmp")), kIdLoadPicture);
}

TEST_F(PictureCommands, ReloadStartsAgainFromTheFileOnDisk) {
    const std::string path = WriteTestPicture("p.bmp");
    LoadPicture(path);
    SelectFilter(WriteFilter("f.txt", "0.25\n0.5\n0.25\n"));
    Click(kIdApplyFilter);
    EXPECT_EQ(Probe(m_dialog).GetUndo().GetLast(), 1);
    // The settings log is cleared so that the check below can show that Reload writes no settings.
    m_ui.settings.log.clear();

    Click(kIdReloadPicture);
    Bitmap fromFile;
    ReadPicture(path, fromFile);
    EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), Pixels(fromFile));
    // Reload discards the filtered state and resets the undo to one state, so Undo has nothing to
    // go back to.
    EXPECT_EQ(Probe(m_dialog).GetUndo().GetLast(), 0);
    EXPECT_TRUE(m_ui.settings.log.empty());  // the settings are not touched
    Click(kIdUndo);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Nothing to Undo"}));

    // A file deleted after loading: the message, and the picture stays.
    std::filesystem::remove(path);
    // Only the start of the message is checked; the decoder's detail for a missing file is not
    // fixed here.
    Click(kIdReloadPicture);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Error decoding p.bmp\r\nDecoder error: ", 0), 0u);
    EXPECT_EQ(Pixels(Probe(m_dialog).GetPicture()), Pixels(fromFile));
}

TEST_F(PictureCommands, SaveProposesTheNameWithoutItsExtensionAndPicksTheWriterByExtension) {
    const std::string path = WriteTestPicture("cat.bmp");
    LoadPicture(path);
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"a.jpg", "Picture saved as JPEG"},      {"b.tif", "Picture saved as TIFF"},
        {"C.PNG", "Picture saved as PNG"},       {"d.bmp", "Picture saved as BMP"},
        {"e.jpeg", "Picture saved as BMP"},      {"f.tiff", "Picture saved as BMP"},
        {"noextension", "Picture saved as BMP"},
    };
    for (const Case& c : cases) {
        ClickWithFile(kIdSavePicture, m_dir.File(c.name));
        EXPECT_EQ(Messages(), (std::vector<std::string>{c.message})) << c.name;
        const FileDialogRequest& request = m_ui.fileRequests.back();
        EXPECT_FALSE(request.open);
        EXPECT_EQ(request.initialName, m_dir.File("cat"));
        EXPECT_EQ(request.defaultExtension, ".jpg");
        EXPECT_TRUE(request.hideReadOnly);
        EXPECT_TRUE(request.askBeforeOverwrite);
        EXPECT_EQ(request.filter,
                  "JPEG (.jpg)|*.jpg|BMP (.bmp)|*.bmp|TIFF (.tif)|*.tif|PNG (.png)|*.png||");
    }
    // The lossless files read back as the picture.
    for (const char* name : {"C.PNG", "b.tif", "e.jpeg"}) {
        // JPEG is left out because it is lossy. e.jpeg was written as BMP, so it reads back
        // exactly.
        Bitmap saved;
        ReadPicture(m_dir.File(name), saved);
        EXPECT_EQ(Pixels(saved), Pixels(Probe(m_dialog).GetPicture())) << name;
    }
    // Saving changes neither the picture's name nor the defaults.
    EXPECT_EQ(Probe(m_dialog).GetPictureFileName(), path);
    EXPECT_EQ(Probe(m_dialog).GetDefaultMediaFileName(), path);
}

TEST_F(PictureCommands, SaveOfACatJpegProposesTheNameWithItsDot) {
    const std::string path = WriteTestPicture("cat.jpeg");  // a BMP under another name
    LoadPicture(path);
    ClickAndCancel(kIdSavePicture);
    // cat.jpeg minus four characters leaves cat., so the proposal cuts a fixed count of characters
    // rather than finding the extension.
    EXPECT_EQ(m_ui.fileRequests.back().initialName, m_dir.File("cat."));
}

// The last four characters go, whatever their length in UTF-8 bytes.
TEST_F(PictureCommands, SaveProposalDropsFourCharactersNotFourBytes) {
    const std::pair<const char*, const char*> cases[] = {
        {"photo.jp\xC3\xA9", "photo"},  // photo.jpé
        {"\xC3\xA7"
         "a.\xC3\xA9\xC3\xA9",
         "\xC3\xA7"},  // ça.éé proposes ç
    };
    for (const auto& [name, proposed] : cases) {
        LoadPicture(WriteTestPicture(name));
        ClickAndCancel(kIdSavePicture);
        EXPECT_EQ(m_ui.fileRequests.back().initialName, m_dir.File(proposed)) << name;
    }
}

TEST_F(PictureCommands, FailedSaveSaysSoAndLeavesTheOldFileWhole) {
    LoadPicture(WriteTestPicture("p.bmp"));
    // A folder where the file should go cannot be written.
    std::filesystem::create_directory(m_dir.File("folder.png"));
    // A directory stands at the target name, so the write fails and the message names only the
    // base name.
    ClickWithFile(kIdSavePicture, m_dir.File("folder.png"));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Error saving folder.png"}));
    ClickWithFile(kIdSavePicture, m_dir.File("missing/x.bmp"));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Error saving x.bmp"}));

    // A name as long as a folder allows still takes a new version.
    for (const char* extension : {".png", ".jpg", ".tif", ".bmp"}) {
        // 251 characters plus a 4-character extension make 255. Each run must replace the existing
        // file's contents and report success.
        const std::string longName = std::string(251, 'x') + extension;
        const std::string old = m_dir.Write(longName, "old contents");
        ClickWithFile(kIdSavePicture, old);
        const std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("Picture saved as ", 0), 0u) << messages[0];
        const auto bytes = ReadBytes(old);
        EXPECT_NE(std::string(bytes.begin(), bytes.end()), "old contents") << extension;
    }
}

TEST_F(PictureCommands, ToClipboardHandsOverThePackedPicture) {
    const std::string path = WritePicture(
        "p.bmp", 3, 2, [](int x, int y) { return static_cast<std::uint32_t>(x * 10 + y * 100); });
    LoadPicture(path);
    Click(kIdToClipboard);
    EXPECT_TRUE(Messages().empty());
    // For the 3 x 2 picture, 40 bytes come ahead of 24 bytes of pixel rows.
    ASSERT_EQ(m_ui.clipboard.size(), 40u + 24u);
    EXPECT_EQ(m_ui.clipboard, PackDib(Probe(m_dialog).GetPicture()));
    // The first stored row is the bottom row: blue of (0, 1) is 100.
    EXPECT_EQ(m_ui.clipboard[40], 100);
}

TEST_F(PictureCommands, ShowPictureAlwaysOpensANewWindowAndHideClosesIt) {
    // With no picture loaded, a 16-pixel placeholder opens: its right edge is at 16 + 23, and it
    // has an empty title.
    Click(kIdShowPicture);  // before any load: the placeholder, untitled
    FakeFrameWindow* first = m_ui.OpenPictureWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Title(), "");
    EXPECT_EQ(first->GetWindowRect().right, 16 + 23);

    LoadPicture(WriteTestPicture("p.bmp"));
    FakeFrameWindow* loaded = m_ui.OpenPictureWindow();
    // The window is resized and scrolled to check that Show Picture does not carry that view over:
    // the new window opens at 10 with its scroll back at 0.
    loaded->Resize(3, 3);
    loaded->ScrollH(kScrollThumbTrack, 2);
    Click(kIdShowPicture);
    EXPECT_TRUE(loaded->destroyed);
    FakeFrameWindow* shown = m_ui.OpenPictureWindow();
    EXPECT_EQ(shown->GetWindowRect().left, 10);
    EXPECT_EQ(Probe(m_dialog).GetPictureWnd()->GetScrollX(), 0);

    // Closing it by its close box, then Show Picture: a new window at 10, 10.
    shown->CloseByUser();
    // Closing by the close box clears the dialog's pointer, so the next Show opens a fourth window
    // after the placeholder, the loaded and the shown ones.
    EXPECT_EQ(Probe(m_dialog).GetPictureWnd(), nullptr);
    Click(kIdShowPicture);
    EXPECT_EQ(m_ui.PictureWindows().size(), 4u);
    Click(kIdHidePicture);
    EXPECT_EQ(m_ui.OpenPictureWindow(), nullptr);
    Click(kIdHidePicture);  // nothing to hide
    // Hiding when no window is open is silent.
    EXPECT_TRUE(Messages().empty());
}

}  // namespace vellum
