// SPDX-License-Identifier: MIT
// Small rules of the main dialog: the filter name shortening, track bar
// positions for weights, the progress dialog's packed range, file names.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "logic/app/control_ids.h"
#include "logic/filter/filter_name.h"
#include "logic/filter/progress_dlg.h"
#include "logic/filter/track_position.h"
#include "logic/picture/path_names.h"
#include "support/fake_ui.h"

TEST(FilterName, ShortenedAtTheFirstSeparatorOfTheLastSixtyCharacters) {
    const std::string tail30 = "\\" + std::string(29, 'b');
    const std::string tail10 = "\\" + std::string(9, 'c');
    // 80 characters; separators begin the last 30 and the last 10.
    const std::string both = std::string(50, 'a') + tail30.substr(0, 20) + tail10;
    ASSERT_EQ(both.size(), 80u);
    EXPECT_EQ(ShortenFilterName(both), "..." + both.substr(50));
    // Only the last 10 begin with a separator: the last 60 characters.
    const std::string onlyShort = std::string(70, 'a') + tail10;
    EXPECT_EQ(ShortenFilterName(onlyShort), "..." + onlyShort.substr(20));
    // No separator at all.
    const std::string none(61, 'x');
    EXPECT_EQ(ShortenFilterName(none), "..." + none.substr(1));
    // 60 characters are shown whole.
    const std::string sixty(60, 'y');
    EXPECT_EQ(ShortenFilterName(sixty), sixty);
    // A forward slash is a separator as well.
    const std::string slashed = std::string(50, 'a') + "/" + std::string(29, 'b');
    EXPECT_EQ(ShortenFilterName(slashed), "..." + slashed.substr(50));
    EXPECT_EQ(ShortenFilterName(""), "");
}

// The same rule counted in characters: "é" is two bytes in UTF-8.
TEST(FilterName, CountsCharactersNotBytesAndNeverCutsOneInTwo) {
    const auto repeat = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) {
            text += piece;
        }
        return text;
    };
    const std::string e = "\xC3\xA9";
    // 60 characters in 120 bytes are shown whole.
    EXPECT_EQ(ShortenFilterName(repeat(e, 60)), repeat(e, 60));
    // 61 characters: the last 60, starting on a whole character.
    EXPECT_EQ(ShortenFilterName("a" + repeat(e, 60)), "..." + repeat(e, 60));
    // A separator beginning the last 25 characters (49 bytes) starts the label.
    const std::string tail = "/" + repeat(e, 24);
    EXPECT_EQ(ShortenFilterName(repeat(e, 50) + tail), "..." + tail);
    // One beginning the last 15 characters (29 bytes) is too short a tail.
    const std::string shortTail = "/" + repeat(e, 14);
    EXPECT_EQ(ShortenFilterName(repeat(e, 50) + shortTail), "..." + repeat(e, 45) + shortTail);
}

TEST(TrackPosition, TruncatesTheSinglePrecisionProductAndClampsWhatCannotConvert) {
    EXPECT_EQ(TrackPositionFor(0.35f), 6);  // 0.35f x 20 is just below 7
    EXPECT_EQ(TrackPositionFor(0.37f), 7);
    EXPECT_EQ(TrackPositionFor(-0.37f), -7);
    EXPECT_EQ(TrackPositionFor(12.5f), 250);
    EXPECT_EQ(TrackPositionFor(1.0f), 20);
    EXPECT_EQ(TrackPositionFor(3.0e38f), 1000000000);
    EXPECT_EQ(TrackPositionFor(-std::numeric_limits<float>::infinity()), -1000000000);
    EXPECT_EQ(TrackPositionFor(std::numeric_limits<float>::infinity()), 1000000000);
    EXPECT_EQ(TrackPositionFor(std::nanf("")), 0);
}

TEST(ProgressDialog, HandsTheRangeOverAsTwoSixteenBitHalves) {
    FakeUi ui;
    {
        ProgressDialogFactory factory(ui);
        std::unique_ptr<ProgressReceiver> progress = factory.CreateProgress();
        FakeDialog& dialog = ui.Dialog(kProgressTemplate);
        EXPECT_FALSE(dialog.IsVisible());
        progress->SetRange(0, 7);
        progress->Show();
        progress->SetPos(3);
        EXPECT_TRUE(dialog.IsVisible());
        EXPECT_EQ(dialog.GetProgressLow(kIdProgressBar), 0);
        EXPECT_EQ(dialog.GetProgressHigh(kIdProgressBar), 7);
        EXPECT_EQ(dialog.GetProgressPos(kIdProgressBar), 3);
        progress->SetRange(0, 70000);  // more than 16 bits: the high half wraps
        EXPECT_EQ(dialog.GetProgressHigh(kIdProgressBar), 70000 - 65536);
    }
    EXPECT_FALSE(ui.HasDialog(kProgressTemplate));  // destroyed with the pass
}

TEST(PathNames, NameWithoutFolderAndLowerCaseExtension) {
    EXPECT_EQ(FileNamePart("/home/u/cat.jpg"), "cat.jpg");
    EXPECT_EQ(FileNamePart("C:\\pics\\cat.jpg"), "cat.jpg");
    EXPECT_EQ(FileNamePart("cat"), "cat");
    EXPECT_EQ(LowerCaseExtension("/x/OUT.PNG"), "png");
    EXPECT_EQ(LowerCaseExtension("/x/out.jpeg"), "jpeg");
    EXPECT_EQ(LowerCaseExtension("/x.d/out"), "");
    EXPECT_EQ(LowerCaseExtension("/x/archive.tar.TIF"), "tif");
}
