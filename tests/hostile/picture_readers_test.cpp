// SPDX-License-Identifier: MIT
// Every hostile file straight through the core's readers: a picture file is
// refused with the reader's own reason or loads as it should, a filter or
// project file reads by the byte rules whatever its bytes.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>

#include "core/filter/filter_spec.h"
#include "core/picture/bitmap.h"
#include "core/picture/picture_files.h"
#include "core/picture/text_exception.h"
#include "core/project/project_file.h"
#include "support/hostile_files.h"
#include "support/process_status.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

// The cast to unsigned char keeps tolower defined for bytes above 127; reasons are then compared
// without regard to case.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The reason of a refusal, or "" when the file loaded.
std::string ReadPicture(const std::string& path, Bitmap& bitmap) {
    // Only CTextException is caught; any other exception leaves the test body and fails the test.
    try {
        PictureReader().ReadFile(path, bitmap);
    } catch (const CTextException& error) {
        return error.GetText();
    }
    return "";
}

// Checks a refusal's form: the "Decoder error: " prefix, a trailing newline, and reasonHas
// anywhere in any case; an empty reasonHas matches every text, since find("") returns 0.
void ExpectDecoderError(const std::string& text, const std::string& reasonHas) {
    const std::string prefix = "Decoder error: ";
    // The prefix has 15 characters, so the text needs at least 17: one character of reason and the
    // newline. "Decoder error: \n" has 16 and fails. This also keeps back() off an empty string.
    ASSERT_GT(text.size(), prefix.size() + 1) << text;
    EXPECT_EQ(text.substr(0, prefix.size()), prefix) << text;
    EXPECT_EQ(text.back(), '\n') << text;
    EXPECT_NE(Lower(text).find(reasonHas), std::string::npos) << text;
}

// Takes four bytes a pixel from the row table and packs them with the fourth byte highest and the
// first lowest.
std::uint32_t PixelArgb(const Bitmap& bitmap, int x, int y) {
    const std::uint8_t* p = bitmap.GetRowTable()[y] + 4 * x;
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

void ExpectPicture(const Bitmap& bitmap, const HostileFile& file) {
    ASSERT_EQ(bitmap.GetWidth(), file.width);
    ASSERT_EQ(bitmap.GetHeight(), file.height);
    // An expected value with a zero top byte compares only the low 24 bits, so the top byte may
    // hold anything; 0x00FF0000 ignores it, while 0x80FF0000 compares all 32 bits.
    const std::uint32_t mask = (file.topLeft >> 24) != 0 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    EXPECT_EQ(PixelArgb(bitmap, 0, 0) & mask, file.topLeft) << std::hex << PixelArgb(bitmap, 0, 0);
}

}  // namespace

// The ASSERTs inside the helpers return only from the helper, so one bad file does not stop the
// loop; the ASSERT_EQ below returns from the whole test.
TEST(HostilePictureFiles, ReaderRefusesOrLoadsEachAsItShould) {
    TempDir dir;
    for (const HostileFile& file : HostilePictureFiles()) {
        SCOPED_TRACE(file.name);
        Bitmap bitmap;
        const std::string error = ReadPicture(dir.Write(file.name, file.bytes), bitmap);
        switch (file.expect) {
            case Expect::kPictureRefused:
                ExpectDecoderError(error, file.reasonHas);
                break;
            case Expect::kPictureLoads:
                ASSERT_EQ(error, "");
                ExpectPicture(bitmap, file);
                break;
            // Either outcome passes, but a refusal must still have the prefix and the newline.
            case Expect::kPictureLoadsOrRefused:
                if (!error.empty()) {
                    ExpectDecoderError(error, "");
                } else {
                    ExpectPicture(bitmap, file);
                }
                break;
            // Any other expectation belongs to the text files, so a file with one here fails.
            default:
                FAIL();
        }
    }
}

// Folders, FIFOs and devices are refused before anything reads from them, so
// none of these blocks.
TEST(HostilePictureFiles, OnlyRegularFilesAreRead) {
    TempDir dir;
    // A FIFO with no writer would block a reader that opened it, so this test ends only if the
    // readers refuse it first.
    const std::string fifo = dir.File("pipe.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.File("folder.png");
    std::filesystem::create_directory(folder);
    const std::string link = dir.File("zero.jpg");
    // The link gives /dev/zero, an endless source, a picture file name.
    std::filesystem::create_symlink("/dev/zero", link);
    // A missing file is listed too; the filter and project readers must also refuse each path, and
    // a failed project read leaves originalWeight unset.
    for (const std::string& path :
         {fifo, folder, link, std::string("/dev/zero"), dir.File("missing.bmp")}) {
        SCOPED_TRACE(path);
        Bitmap bitmap;
        ExpectDecoderError(ReadPicture(path, bitmap), "");
        FilterSpec spec;
        EXPECT_FALSE(spec.Read(path));
        ProjectSettingsRead settings;
        EXPECT_FALSE(ReadProjectFile(path, settings));
        EXPECT_FALSE(settings.originalWeight.has_value());
    }
}

// Root reads any file, so the read runs in a child that has given up root.
TEST(HostilePictureFiles, UnreadableFileIsRefused) {
    TempDir dir;
    const std::string path = dir.Write("locked.bmp", SmallBmp24());
    // Mode 0 takes every permission away; root reads the file anyway, hence the child below.
    chmod(path.c_str(), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The group is set before the user, since after setuid the process may no longer change
        // its group; exit 2 reports that it could not drop root, which the parent counts as a
        // failure.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(2);
        }
        Bitmap bitmap;
        // _exit ends the child without running the test framework's teardown; the parent learns
        // the result only from the exit status.
        _exit(ReadPicture(path, bitmap).rfind("Decoder error: ", 0) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A claim of a huge picture is refused from the header alone: run in a child
// whose address space cannot hold the picture, any attempt to allocate it
// would fail and show as a reason about memory.
TEST(HostilePictureFiles, HugeClaimsNeedNoLargeAllocation) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
#endif
    TempDir dir;
    std::vector<std::string> paths;
    for (const HostileFile& file : HostilePictureFiles()) {
        // Picks the huge-claim files by numbers in their names; the count check below catches a
        // file whose name no longer matches.
        if (file.name.find("100000") != std::string::npos ||
            file.name.find("65500") != std::string::npos ||
            file.name.find("65535") != std::string::npos ||
            file.name.find("2000000") != std::string::npos ||
            file.name.find("16000") != std::string::npos) {
            paths.push_back(dir.Write(file.name, file.bytes));
        }
    }
    ASSERT_EQ(paths.size(), 5u);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The present size plus 128 MiB: far below the 4 GB and more claimed.
        const rlim_t limit = ProcessStatusBytes("VmSize") + (rlim_t{128} << 20);
        // Soft and hard limits are both set, so the child cannot raise them again.
        const rlimit cap{limit, limit};
        setrlimit(RLIMIT_AS, &cap);
        int failures = 0;
        for (const std::string& path : paths) {
            Bitmap bitmap;
            const std::string error = ReadPicture(path, bitmap);
            // A file counts as a failure when it loaded (the empty text has no prefix) or when the
            // reason mentions memory, which shows an allocation was tried.
            if (error.rfind("Decoder error: ", 0) != 0 ||
                Lower(error).find("memory") != std::string::npos) {
                // The child's test assertions never reach the parent, so each failing path is
                // printed to stderr instead.
                std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
                ++failures;
            }
        }
        _exit(failures == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(HostileTextFiles, FilterAndProjectReadersFollowTheByteRules) {
    for (const HostileFile& file : HostileTextFiles()) {
        SCOPED_TRACE(file.name);
        FilterSpec spec;
        const bool valid = spec.ReadMemory(file.bytes.data(), file.bytes.size(), file.name);
        if (file.expect == Expect::kFilterRefused) {
            EXPECT_FALSE(valid);
            EXPECT_EQ(spec.GetLength(), 0);
        } else if (file.expect == Expect::kFilterLoads) {
            ASSERT_TRUE(valid);
            EXPECT_EQ(spec.GetLength(), file.count);
            EXPECT_EQ(spec.GetCoefficients()[0], file.first);
        } else {
            ProjectSettingsRead read;
            ParseProjectSettings(reinterpret_cast<const char*>(file.bytes.data()),
                                 file.bytes.size(), read);
            EXPECT_EQ(read.originalWeight.value_or(0.0f), static_cast<float>(file.original));
            EXPECT_EQ(read.filteredWeight.value_or(1.0f), static_cast<float>(file.filtered));
        }
    }
}

// Numbers are read and written the same way whatever the C locale says.
TEST(HostileTextFiles, GermanLocaleChangesNothing) {
    // Copied into a string, because the pointer setlocale returns may be overwritten by the next
    // call.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8")) {
        GTEST_SKIP() << "no German locale installed";
    }
    FilterSpec spec;
    // Under the German locale "0,5" must not read as one half; the expected value is 0.0, and
    // 1.5e1 is 15.
    const std::string text = "0.25\n0,5\n1.5e1\n";
    ASSERT_TRUE(
        spec.ReadMemory(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), "de.txt"));
    const double expected[] = {0.25, 0.0, 15.0};
    ProjectSettings settings;
    settings.originalWeight = 0.25f;
    const std::string project = FormatProjectFile(settings, spec.GetCoefficients(), 3);
    ProjectSettingsRead read;
    ParseProjectSettings(project.data(), project.size(), read);
    // The old locale comes back as soon as the reading and writing are done; the checks below use
    // only the results already taken.
    std::setlocale(LC_ALL, old.c_str());

    // The three values are exact in binary, so exact comparison is sound.
    EXPECT_TRUE(std::equal(expected, expected + 3, spec.GetCoefficients()));
    EXPECT_NE(project.find(";MO=0.250000\n"), std::string::npos) << project;
    // A coefficient of 15 is written with six decimals, a point and a three-digit exponent.
    EXPECT_NE(project.find("\n1.500000E+001\n"), std::string::npos) << project;
    EXPECT_EQ(read.originalWeight, 0.25f);
}

}  // namespace vellum
