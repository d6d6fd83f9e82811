// SPDX-License-Identifier: MIT
#include "core/project/dropped_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/picture/codecs/signatures.h"
#include "support/temp_dir.h"

namespace {

// Passes the string's bytes and full size, so heads holding NUL bytes are classified in full
// rather than cut at the first zero.
DroppedKind Classify(const std::string& head) {
    return ClassifyDroppedFile(reinterpret_cast<const std::uint8_t*>(head.data()), head.size());
}

// A head is a picture when it starts with a known picture signature. Numeric lines with only plain
// comments, blank lines or CR LF ends make a filter. Lines like ";CM=1" or ";MF=…" make a project.
// The unknown key ";XX=1" is treated as a comment, so its file stays a filter.
TEST(DroppedFile, TellsPicturesFiltersAndProjectsApart) {
    struct Case {
        std::string head;
        DroppedKind kind;
    };
    // Built as a list of chars so each constant goes in as a single byte beside the literal 5 and
    // 8.
    const std::string pcx = {static_cast<char>(kPcxMaker), 5,
                             static_cast<char>(kPcxRunLengthEncoding), 8};
    const Case cases[] = {
        {std::string(kJpegSignature) + "\xE0", DroppedKind::kPicture},
        {std::string(kPngSignature) + "\r\n", DroppedKind::kPicture},
        {std::string(kBmpSignature) + std::string("\x36\x00", 2), DroppedKind::kPicture},
        {std::string(kTiffIntelSignature), DroppedKind::kPicture},
        {pcx, DroppedKind::kPicture},
        {std::string("\x01\x02\x00\x7F", 4), DroppedKind::kPicture},
        // A plain grey map is text, but the picture reader reads it.
        {std::string(kPgmPlainSignature) + "\n2 1\n255\n0 255\n", DroppedKind::kPicture},
        {"; low-pass\n0.25\n0.5\n0.25\n", DroppedKind::kFilter},
        {"\n\n0.25\r\n0.5\r\n0.25\r\n", DroppedKind::kFilter},
        {";CM=1\n;CR=1\n2.500000E-001\n", DroppedKind::kProject},
        {"; comment\r\n;MF=1.000000\r\n", DroppedKind::kProject},
        {";XX=1\n0.1\n0.2\n0.3\n", DroppedKind::kFilter},
    };
    for (const Case& c : cases) {
        // Prints the head with any failure, so a mismatch shows which case broke.
        SCOPED_TRACE(c.head);
        EXPECT_EQ(Classify(c.head), c.kind);
    }
}

TEST(DroppedFile, JudgesAFileByItsFirstBytes) {
    TempDir dir;
    // A setting line after the first 4096 bytes is not looked at.
    const std::string late = std::string(kDroppedFileHeadBytes, '\n') + ";CM=1\n";
    // The first kDroppedFileHeadBytes are all line feeds, so the ";CM=1" after them is never seen
    // and the file falls back to a filter.
    EXPECT_EQ(ClassifyDroppedPath(dir.Write("late.vlp", late)), DroppedKind::kFilter);
    // A space rather than a line feed after the plain grey-map signature is still read as a
    // picture.
    EXPECT_EQ(
        ClassifyDroppedPath(dir.Write("grey.pgm", std::string(kPgmPlainSignature) + " 1 1 1\n1\n")),
        DroppedKind::kPicture);
    // What cannot be read goes to the picture reader, which says why.
    EXPECT_EQ(ClassifyDroppedPath(dir.File("missing.txt")), DroppedKind::kPicture);
    // A folder also goes to the picture reader, as a missing file does.
    EXPECT_EQ(ClassifyDroppedPath(dir.Path().string()), DroppedKind::kPicture);
}

}  // namespace
