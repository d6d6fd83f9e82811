// SPDX-License-Identifier: MIT
// The quick reader of plain 8-bit RGB and RGBA files, from memory and from
// disk, against libpng reading the same pixels; every file it must not take
// reaches libpng unchanged.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/picture/bitmap.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/picture_files.h"
#include "core/picture/text_exception.h"
#include "support/hostile_files.h"
#include "support/process_status.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

using ::testing::HasSubstr;

std::vector<std::uint8_t> AllPixels(const Bitmap& bitmap) {
    std::vector<std::uint8_t> all;
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        const std::uint8_t* row = bitmap.GetRowTable()[y];
        all.insert(all.end(), row, row + 4 * bitmap.GetWidth());
    }
    return all;
}

// Through the reader of files on disk: "" when it loads, else its message.
std::string ReadThroughFile(const Bytes& file, Bitmap& bitmap) {
    TempDir dir;
    try {
        PictureReader().ReadFile(dir.Write("picture.png", file), bitmap);
    } catch (const CTextException& error) {
        return error.GetText();
    }
    return "";
}

// A palette is allowed in RGB and RGBA files and changes no pixel, but the
// quick reader leaves every critical chunk to libpng: the same picture
// with one is read by libpng alone.
Bytes ThroughLibpng(PlainPngSpec spec) {
    PngChunk(spec.beforeData, "PLTE", {0, 0, 0});
    return PlainPng(spec);
}

TEST(PlainPngReader, ReadsEveryFilterAndChunkSplitAsLibpngDoes) {
    for (const bool rgba : {false, true}) {
        for (int filter = 0; filter <= 5; ++filter) {
            for (const std::size_t split :
                 {std::size_t{1} << 20, std::size_t{64}, std::size_t{1}}) {
                SCOPED_TRACE(std::to_string(rgba) + " filter " + std::to_string(filter) +
                             " split " + std::to_string(split));
                PlainPngSpec spec;
                spec.width = 21, spec.height = 11, spec.rgba = rgba, spec.filter = filter;
                spec.split = split;
                const Bytes plain = PlainPng(spec);
                const Bytes slow = ThroughLibpng(spec);
                Bitmap reference, fromMemory, fromFile;
                std::string why;
                ASSERT_TRUE(ReadPng(slow.data(), slow.size(), reference, why)) << why;
                ASSERT_TRUE(ReadPng(plain.data(), plain.size(), fromMemory, why)) << why;
                ASSERT_EQ(ReadThroughFile(plain, fromFile), "");
                EXPECT_EQ(fromMemory.HasAlpha(), rgba);
                EXPECT_EQ(AllPixels(fromMemory), AllPixels(reference));
                EXPECT_EQ(AllPixels(fromFile), AllPixels(reference));
            }
        }
    }
}

// What libpng refuses reaches it: its message is the one shown, from memory
// and from disk alike, where the chunks were joined in place first.
TEST(PlainPngReader, FilesLibpngRefusesGetItsMessage) {
    struct Case {
        const char* name;
        PlainPngSpec spec;
        const char* reason;
    };
    std::vector<Case> cases;
    Case badName{"chunk name a1b!", {}, "invalid chunk type"};
    PngChunk(badName.spec.beforeEnd, "a1b!", {1, 2});
    cases.push_back(badName);
    Case badFilter{"unknown filter in the last row", {}, "bad adaptive filter value"};
    badFilter.spec.badFilterRow = badFilter.spec.height - 1;
    badFilter.spec.split = 5;
    cases.push_back(badFilter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = PlainPng(c.spec);
        Bitmap bitmap;
        std::string why;
        EXPECT_FALSE(ReadPng(file.data(), file.size(), bitmap, why));
        EXPECT_THAT(why, HasSubstr(c.reason));
        EXPECT_THAT(ReadThroughFile(file, bitmap), HasSubstr(c.reason));
    }
}

// With room for the picture and a quarter more, a large plain file loads: the
// quick reader needs no second buffer of the picture's size, and when memory
// runs out it leaves the file to libpng instead of failing.
TEST(PlainPngReader, NeedsNoSecondPictureOfMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(VELLUM_SANITIZED)
    GTEST_SKIP() << "the sanitizer's own mappings need more room than the cap leaves";
#endif
    PlainPngSpec spec;
    spec.width = 2048, spec.height = 2048, spec.rgba = true, spec.filter = 2;
    const Bytes file = PlainPng(spec);
    const std::size_t pictureBytes = std::size_t{4} * spec.width * spec.height;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const rlim_t limit = ProcessStatusBytes("VmSize") + pictureBytes + pictureBytes / 4;
        const rlimit cap{limit, limit};
        setrlimit(RLIMIT_AS, &cap);
        Bitmap bitmap;
        std::string why;
        bool loaded = false;
        try {
            loaded = ReadPng(file.data(), file.size(), bitmap, why);
        } catch (...) {
            std::fprintf(stderr, "the reader threw\n");
        }
        if (!loaded) {
            std::fprintf(stderr, "not loaded: %s\n", why.c_str());
        }
        _exit(loaded && bitmap.GetWidth() == spec.width ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace

}  // namespace vellum
