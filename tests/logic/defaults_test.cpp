// SPDX-License-Identifier: MIT
// The three default file names: read right before each of the three Open
// dialogs, written right after the user confirms one.
#include <gtest/gtest.h>

#include "logic/app/registry_key.h"
#include "support/dialog_session.h"

namespace {

using DefaultNames = DialogSession;

// Returns the fake settings store's map for the defaults key by reference, and `operator[]`
// creates it if absent. Tests can therefore seed names before any click, and every later read sees
// what was written there.
std::map<std::string, std::string>& Values(FakeUi& ui) {
    return ui.settings.AllKeys()[kDefaultsKeyPath];
}

}  // namespace

// A first load starts with no key. The read finds nothing and proposes an empty name. The write
// then creates the key and stores all three names, and only the media name is filled in.
TEST_F(DefaultNames, FirstLoadCreatesTheKeyWithTheChosenPictureOnly) {
    const std::string picture = WriteTestPicture("first.bmp");
    LoadPicture(picture);
    EXPECT_EQ(m_ui.fileRequests.back().initialName, "");
    EXPECT_EQ(m_ui.settings.log,
              (std::vector<std::string>{
                  "open",                                         // read: no key, nothing proposed
                  "open", "create DefaultMediaFileName", "open",  // write: created, opened again
                  "write DefaultMediaFileName=" + picture,
                  "write DefaultFilterFileName=", "write DefaultProjectFileName="}));
    // The store itself now holds the chosen picture's full path and an empty filter name, matching
    // the write entries in the log.
    EXPECT_EQ(Values(m_ui)["DefaultMediaFileName"], picture);
    EXPECT_EQ(Values(m_ui)["DefaultFilterFileName"], "");
}

// Each Open button proposes its own stored name. Changing the store between clicks shows the name
// is read again on every click rather than kept from an earlier read.
TEST_F(DefaultNames, EachOpenDialogProposesItsOwnNameReadJustBefore) {
    Values(m_ui)["DefaultMediaFileName"] = "/p/media.png";
    Values(m_ui)["DefaultFilterFileName"] = "/p/filter.txt";
    Values(m_ui)["DefaultProjectFileName"] = "/p/project.vlp";
    ClickAndCancel(kIdLoadPicture);
    EXPECT_EQ(m_ui.fileRequests.back().initialName, "/p/media.png");
    ClickAndCancel(kIdSelectFilter);
    EXPECT_EQ(m_ui.fileRequests.back().initialName, "/p/filter.txt");
    ClickAndCancel(kIdLoadProject);
    EXPECT_EQ(m_ui.fileRequests.back().initialName, "/p/project.vlp");
    // Another copy of the program changes the value in between.
    Values(m_ui)["DefaultMediaFileName"] = "/other/copy.png";
    ClickAndCancel(kIdLoadPicture);
    EXPECT_EQ(m_ui.fileRequests.back().initialName, "/other/copy.png");
}

TEST_F(DefaultNames, CancelWritesNothing) {
    Values(m_ui)["DefaultMediaFileName"] = "/p/media.png";
    // The log is cleared on each pass, so each button is checked alone. Cancel yields one open and
    // all three reads, whichever dialog it was, and never a create or a write.
    for (int id : {kIdLoadPicture, kIdSelectFilter, kIdLoadProject}) {
        m_ui.settings.log.clear();
        ClickAndCancel(id);
        EXPECT_EQ(m_ui.settings.log, (std::vector<std::string>{"open", "read DefaultMediaFileName",
                                                               "read DefaultFilterFileName",
                                                               "read DefaultProjectFileName"}))
            << id;
    }
}

// The key already exists here, so there is no create. The read phase is followed by a second open
// and all three writes: the picture name carried over, the new filter name, and an empty project
// name.
TEST_F(DefaultNames, SelectFilterKeepsThePictureNameAndSetsTheFilterName) {
    const std::string picture = WriteTestPicture("p.bmp");
    LoadPicture(picture);
    const std::string filter = WriteFilter("f.txt", "0.25\n0.5\n0.25\n");
    m_ui.settings.log.clear();
    SelectFilter(filter);
    EXPECT_EQ(m_ui.settings.log,
              (std::vector<std::string>{
                  "open", "read DefaultMediaFileName", "read DefaultFilterFileName",
                  "read DefaultProjectFileName", "open", "write DefaultMediaFileName=" + picture,
                  "write DefaultFilterFileName=" + filter, "write DefaultProjectFileName="}));
}

// Counted in characters: accented letters take two bytes each in UTF-8.
TEST_F(DefaultNames, NamesOfTwoHundredFiftyFourCharactersOrMoreAreNotProposed) {
    // Builds "/" and 252 two-byte é: 253 characters in 1 + 504 = 505 bytes. The limit applies to
    // characters, so this name is still proposed.
    std::string accented = "/";
    for (int i = 0; i < 252; ++i) {
        accented += "\xC3\xA9";  // é
    }
    struct Case {
        std::string name;
        bool proposed;
    };
    const Case cases[] = {
        {"/" + std::string(252, 'a'), true},   // 253 characters
        {"/" + std::string(253, 'b'), false},  // 254
        {accented, true},                      // 253 characters in 505 bytes
        {accented + "x", false},
    };
    // Each case overwrites the stored name and reopens the picture dialog. A name of 254
    // characters or more is dropped entirely, giving an empty proposal rather than a shortened
    // one.
    for (const Case& c : cases) {
        Values(m_ui)["DefaultMediaFileName"] = c.name;
        ClickAndCancel(kIdLoadPicture);
        EXPECT_EQ(m_ui.fileRequests.back().initialName, c.proposed ? c.name : "") << c.name;
    }
}

// The name is stored even though loading fails with one message. The next picture dialog proposes
// it again.
TEST_F(DefaultNames, AFailedPictureIsStillProposedNextTime) {
    const std::string broken = m_dir.Write("broken.bmp", "not a picture at all");
    LoadPicture(broken);
    ASSERT_EQ(Messages().size(), 1u);
    ClickAndCancel(kIdLoadPicture);
    EXPECT_EQ(m_ui.fileRequests.back().initialName, broken);
}

// `failCreate` makes key creation fail. The failure is reported as a message, yet the filter is
// still read, so the length label shows its three coefficients.
TEST_F(DefaultNames, KeyThatCannotBeCreatedIsReportedAndTheFileStillRead) {
    m_ui.settings.failCreate = true;
    const std::string filter = WriteFilter("f.txt", "0.25\n0.5\n0.25\n");
    SelectFilter(filter);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Failure creating registry key"}));
    EXPECT_EQ(Label(kIdFilterLength), "3");
}
