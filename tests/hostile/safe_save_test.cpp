// SPDX-License-Identifier: MIT
// Every saver under faults: a full disk, a file size limit, a read-only
// folder, a folder where the file should be. The old file must stay byte for
// byte as it was, and no half-written file may be left beside it.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "core/picture/bitmap.h"
#include "core/picture/image_files.h"
#include "core/picture/text_exception.h"
#include "core/project/project_file.h"
#include "faulty_disk.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

Bitmap Noise(int width, int height) {
    Bitmap bitmap;
    bitmap.Create(width, height, 32, false);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.GetRowTable()[y];
        for (int x = 0; x < 4 * width; ++x) {
            state = state * 1103515245u + 12345u;
            row[x] = static_cast<std::uint8_t>(state >> 16);
        }
    }
    return bitmap;
}

// One way of saving: true when the file was written.
struct Saver {
    const char* name;
    const char* extension;
    std::function<bool(const std::string&, const Bitmap&)> save;
};

bool Catching(const std::function<void()>& save) {
    try {
        save();
    } catch (const CTextException&) {
        return false;
    }
    return true;
}

std::vector<Saver> Savers() {
    return {
        {"JPEG", "jpg",
         [](const std::string& p, const Bitmap& b) {
             return Catching([&] { JpegWriter().WriteFile(p, b); });
         }},
        {"TIFF", "tif",
         [](const std::string& p, const Bitmap& b) {
             return Catching([&] { TiffWriter().WriteFile(p, b); });
         }},
        {"PNG", "png",
         [](const std::string& p, const Bitmap& b) {
             return Catching([&] { PngWriter().WriteFile(p, b); });
         }},
        {"BMP", "bmp",
         [](const std::string& p, const Bitmap& b) { return Catching([&] { b.SaveAsBmp(p); }); }},
        {"project", "vlp",
         [](const std::string& p, const Bitmap& b) {
             // As many coefficients as the picture has bytes a row, so the
             // file is as large as the test needs.
             std::vector<double> taps(static_cast<std::size_t>(b.GetWidth()) * 40, 0.125);
             std::string why;
             return WriteProjectFile(p, ProjectSettings(), taps.data(),
                                     static_cast<int>(taps.size()), why);
         }},
    };
}

const std::string kOldContent = "the old file, which must survive\n";

std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(SafeSave, FullDiskKeepsTheOldFile) {
    TempDir dir;
    SmallFileSystem disk(dir.Path() / "disk", "size=256k");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.Error();
    }
    const Bitmap picture = Noise(96, 96);
    for (const Saver& saver : Savers()) {
        SCOPED_TRACE(saver.name);
        const fs::path folder = dir.Path() / "disk";
        fs::remove_all(folder / "filler");
        const std::string target = (folder / (std::string("old.") + saver.extension)).string();
        std::ofstream(target, std::ios::binary) << kOldContent;
        FillUp(folder);
        const auto before = Listing(folder);

        EXPECT_FALSE(saver.save(target, picture));
        EXPECT_EQ(Content(target), kOldContent);
        EXPECT_EQ(Listing(folder), before);
        fs::remove(target);
    }
}

// Without mounting: a file size limit makes every write past it fail, as a
// full disk does. Runs in a child, since the limit stays with the process.
TEST(SafeSave, FileSizeLimitKeepsTheOldFile) {
    TempDir dir;
    const Bitmap picture = Noise(96, 96);
    for (const Saver& saver : Savers()) {
        SCOPED_TRACE(saver.name);
        const std::string target = dir.File(std::string("old.") + saver.extension);
        std::ofstream(target, std::ios::binary) << kOldContent;
        const auto before = Listing(dir.Path());
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
            _exit(saver.save(target, picture) ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not fail";
        EXPECT_EQ(Content(target), kOldContent);
        EXPECT_EQ(Listing(dir.Path()), before);
    }
}

TEST(SafeSave, ReadOnlyFolderKeepsTheOldFile) {
    TempDir dir;
    const fs::path folder = dir.Path() / "readonly";
    SmallFileSystem disk(folder, "size=1m");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.Error();
    }
    for (const Saver& saver : Savers()) {
        std::ofstream((folder / (std::string("old.") + saver.extension)).string(), std::ios::binary)
            << kOldContent;
    }
    ASSERT_TRUE(disk.MakeReadOnly());
    const auto before = Listing(folder);
    const Bitmap picture = Noise(8, 8);
    for (const Saver& saver : Savers()) {
        SCOPED_TRACE(saver.name);
        const std::string target = (folder / (std::string("old.") + saver.extension)).string();
        EXPECT_FALSE(saver.save(target, picture));
        EXPECT_EQ(Content(target), kOldContent);
        EXPECT_FALSE(saver.save((folder / "new.file").string(), picture));
    }
    EXPECT_EQ(Listing(folder), before);
}

TEST(SafeSave, FolderInPlaceOfTheFileStays) {
    TempDir dir;
    const Bitmap picture = Noise(8, 8);
    for (const Saver& saver : Savers()) {
        SCOPED_TRACE(saver.name);
        const fs::path target = dir.Path() / (std::string("folder.") + saver.extension);
        fs::create_directory(target);
        std::ofstream((target / "inside.txt").string()) << kOldContent;
        EXPECT_FALSE(saver.save(target.string(), picture));
        EXPECT_TRUE(fs::is_directory(target));
        EXPECT_EQ(Content((target / "inside.txt").string()), kOldContent);
        EXPECT_EQ(Listing(target), std::set<std::string>{"inside.txt"});
    }
}

// The happy path replaces the old file whole, through the same rename.
TEST(SafeSave, SuccessReplacesTheOldFile) {
    TempDir dir;
    const Bitmap picture = Noise(8, 8);
    for (const Saver& saver : Savers()) {
        SCOPED_TRACE(saver.name);
        const std::string target = dir.File(std::string("old.") + saver.extension);
        std::ofstream(target, std::ios::binary) << kOldContent;
        EXPECT_TRUE(saver.save(target, picture));
        EXPECT_NE(Content(target), kOldContent);
    }
    EXPECT_EQ(Listing(dir.Path()).size(), Savers().size());
}
