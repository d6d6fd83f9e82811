// SPDX-License-Identifier: MIT
#include "core/common/file_io.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vellum {

namespace {

TEST(ReadWholeFile, ReadsARegularFileAndRefusesEverythingElse) {
    TempDir dir;
    const std::string path = dir.Write("a.txt", std::string("ab\0c", 4));
    FileBytes bytes;
    std::string why;
    ASSERT_TRUE(ReadWholeFile(path, 100, bytes, why));
    EXPECT_EQ(bytes, (FileBytes{'a', 'b', 0, 'c'}));

    // The limit is inclusive, and a file longer than one read step comes whole.
    ASSERT_TRUE(ReadWholeFile(path, 4, bytes, why));
    EXPECT_EQ(bytes.size(), 4u);
    EXPECT_FALSE(ReadWholeFile(path, 3, bytes, why));
    std::string large(300000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>(i * 7 + i / 251);
    }
    ASSERT_TRUE(ReadWholeFile(dir.Write("large.bin", large), large.size(), bytes, why));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), large);

    EXPECT_FALSE(ReadWholeFile(dir.File("missing"), 100, bytes, why));
    EXPECT_FALSE(ReadWholeFile(dir.Path().string(), 100, bytes, why));
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadWholeFile(fifo, 100, bytes, why));
    EXPECT_FALSE(ReadWholeFile("/dev/zero", 100, bytes, why));
}

TEST(ReadWholeFile, AReadOncePathKeepsWhatItsFirstReadGot) {
    TempDir dir;
    const std::string path = dir.Write("f.txt", "first");
    const std::string missing = dir.File("later.txt");
    ReadOnceFromNowOn(path);
    ReadOnceFromNowOn(missing);
    FileBytes bytes;
    std::string why;
    ASSERT_TRUE(ReadWholeFile(path, 100, bytes, why));
    EXPECT_FALSE(ReadWholeFile(missing, 100, bytes, why));
    EXPECT_EQ(why, "the file does not exist");

    // Changes on the disk after the first read are not seen.
    dir.Write("f.txt", "second");
    dir.Write("later.txt", "now here");
    ASSERT_TRUE(ReadWholeFile(path, 100, bytes, why));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "first");
    EXPECT_FALSE(ReadWholeFile(missing, 100, bytes, why));
    // Each caller's size limit still holds.
    EXPECT_FALSE(ReadWholeFile(path, 4, bytes, why));
    EXPECT_EQ(why, "the file is larger than 0 MiB");

    ForgetReadOnceFiles();
    ASSERT_TRUE(ReadWholeFile(path, 100, bytes, why));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second");
}

TEST(WriteFileReplacing, ReplacesWholeOrLeavesTheOldFile) {
    TempDir dir;
    const std::string path = dir.Write("out.bin", "old");
    std::string why;
    ASSERT_TRUE(WriteFileReplacing(path, std::vector<std::uint8_t>{'n', 'e', 'w'}, why));
    EXPECT_EQ(ReadBytes(path), (FileBytes{'n', 'e', 'w'}));

    // A target that is a folder; a folder that allows no new file, where a
    // writable file is written in place and a read-only one stays.
    std::filesystem::create_directory(dir.File("folder"));
    EXPECT_FALSE(WriteFileReplacing(dir.File("folder"), std::vector<std::uint8_t>{1}, why));
    if (geteuid() != 0) {
        std::filesystem::permissions(
            dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_TRUE(WriteFileReplacing(path, std::vector<std::uint8_t>{'i', 'n'}, why)) << why;
        EXPECT_EQ(ReadBytes(path), (FileBytes{'i', 'n'}));
        std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        EXPECT_FALSE(WriteFileReplacing(path, std::vector<std::uint8_t>{1}, why));
        EXPECT_EQ(ReadBytes(path), (FileBytes{'i', 'n'}));
    }
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

}  // namespace

}  // namespace vellum
