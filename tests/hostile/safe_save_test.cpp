// SPDX-License-Identifier: MIT
// Every saver under faults: a full disk, a file size limit, a read-only
// folder, a folder where the file should be. The old file must stay byte for
// byte as it was, and no half-written file may be left beside it.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
#include "core/picture/codecs/codec.h"
#include "core/picture/picture_files.h"
#include "core/picture/text_exception.h"
#include "core/project/project_file.h"
#include "faulty_disk.h"
#include "support/temp_dir.h"

namespace vellum {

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
             return Catching([&] { WritePictureFile(p, EncodeJpeg, b); });
         }},
        {"TIFF", "tif",
         [](const std::string& p, const Bitmap& b) {
             return Catching([&] { WritePictureFile(p, EncodeTiff, b); });
         }},
        {"PNG", "png",
         [](const std::string& p, const Bitmap& b) {
             return Catching([&] { WritePictureFile(p, EncodePng, b); });
         }},
        {"BMP", "bmp",
         [](const std::string& p, const Bitmap& b) {
             return Catching([&] { WritePictureFile(p, EncodeBmp, b); });
         }},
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

// Saving through a link replaces the file it points to, in that file's
// folder, and leaves the links as they were: a relative link to a file in
// another folder, and a link to that link.
TEST(SafeSave, LinksStayLinksAndTheirTargetIsReplaced) {
    TempDir dir;
    fs::create_directory(dir.Path() / "real");
    fs::create_directory(dir.Path() / "links");
    const Bitmap picture = Noise(8, 8);
    for (const Saver& saver : Savers()) {
        SCOPED_TRACE(saver.name);
        const std::string name = std::string("old.") + saver.extension;
        const fs::path real = dir.Path() / "real" / name;
        const fs::path link = dir.Path() / "links" / name;
        const fs::path linkToLink = dir.Path() / "links" / ("again-" + name);
        std::ofstream(real.string(), std::ios::binary) << kOldContent;
        fs::create_symlink(fs::path("..") / "real" / name, link);
        fs::create_symlink(link, linkToLink);
        const auto realBefore = Listing(dir.Path() / "real");
        const auto linksBefore = Listing(dir.Path() / "links");

        for (const fs::path& through : {link, linkToLink}) {
            std::ofstream(real.string(), std::ios::binary) << kOldContent;
            EXPECT_TRUE(saver.save(through.string(), picture));
            EXPECT_NE(Content(real.string()), kOldContent);
            EXPECT_EQ(fs::read_symlink(link), fs::path("..") / "real" / name);
            EXPECT_EQ(fs::read_symlink(linkToLink), link);
            EXPECT_EQ(Listing(dir.Path() / "real"), realBefore);
            EXPECT_EQ(Listing(dir.Path() / "links"), linksBefore);
        }
    }
    // A link to a file that does not exist yet creates that file.
    const fs::path dangling = dir.Path() / "links" / "new.png";
    fs::create_symlink(dir.Path() / "real" / "new.png", dangling);
    EXPECT_TRUE(Savers()[2].save(dangling.string(), picture));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dangling)));
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "real" / "new.png"));
}

// A private file stays private; as root, its owner and group stay as well.
// A new file gets the mode any new file gets.
TEST(SafeSave, ReplacedFileKeepsModeOwnerAndGroup) {
    TempDir dir;
    const bool root = geteuid() == 0;
    const Bitmap picture = Noise(8, 8);
    const mode_t mask = umask(0);
    umask(mask);
    for (const Saver& saver : Savers()) {
        SCOPED_TRACE(saver.name);
        for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}}) {
            const std::string target = dir.File(std::string("old.") + saver.extension);
            std::ofstream(target, std::ios::binary) << kOldContent;
            ASSERT_EQ(chmod(target.c_str(), mode), 0);
            if (root) {
                ASSERT_EQ(chown(target.c_str(), 12345, 54321), 0);
            }
            EXPECT_TRUE(saver.save(target, picture));
            struct stat after {};
            ASSERT_EQ(stat(target.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode & 07777, mode);
            if (root) {
                EXPECT_EQ(after.st_uid, 12345u);
                EXPECT_EQ(after.st_gid, 54321u);
            }
            fs::remove(target);
        }
        const std::string fresh = dir.File(std::string("new.") + saver.extension);
        EXPECT_TRUE(saver.save(fresh, picture));
        struct stat created {};
        ASSERT_EQ(stat(fresh.c_str(), &created), 0);
        EXPECT_EQ(created.st_mode & 07777, 0666 & ~mask);
        fs::remove(fresh);
    }
}

// Names up to the longest a folder allows: the temporary name beside them is
// a short one of its own.
TEST(SafeSave, NamesUpToTheLongestAFolderAllows) {
    TempDir dir;
    const Bitmap picture = Noise(8, 8);
    for (const Saver& saver : Savers()) {
        SCOPED_TRACE(saver.name);
        for (const std::size_t length : {243, 250, 255}) {
            const std::string name = std::string(length - 4, 'n') + "." + saver.extension;
            ASSERT_EQ(name.size(), length);
            const std::string target = dir.File(name);
            std::ofstream(target, std::ios::binary) << kOldContent;
            EXPECT_TRUE(saver.save(target, picture)) << length;
            EXPECT_NE(Content(target), kOldContent);
            EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{name});
            fs::remove(target);
        }
    }
}

namespace {

// Runs `save` in a child process, as the user `uid` when that is not the
// current one and, when `limit` is set, with that file size limit. The
// result: 0 saved, 1 refused, 2 the user could not be taken on.
int SaveInChild(uid_t uid, rlim_t limit, const std::function<bool()>& save) {
    const pid_t child = fork();
    if (child == 0) {
        if (uid != geteuid() && (setgid(uid) != 0 || setuid(uid) != 0)) {
            _exit(2);
        }
        if (limit != 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit fileSize{limit, limit};
            setrlimit(RLIMIT_FSIZE, &fileSize);
        }
        _exit(save() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

}  // namespace

// A folder where no new file may be made, holding a file that may be
// written: the save writes into the file itself, and still says when that
// fails. Folder permissions do not stop root, so as root the saves run as
// another user, whom the folder does stop.
TEST(SafeSave, FolderThatForbidsNewFilesStillTakesAWritableFile) {
    TempDir dir;
    const uid_t user = geteuid() == 0 ? 65534 : geteuid();  // nobody, as root
    const fs::path folder = dir.Path() / "closed";
    fs::create_directory(folder);
    const Bitmap picture = Noise(96, 96);
    for (const Saver& saver : Savers()) {
        SCOPED_TRACE(saver.name);
        const std::string name = std::string("old.") + saver.extension;
        const std::string target = (folder / name).string();
        const std::string readOnly = (folder / ("readonly-" + name)).string();
        fs::permissions(folder, fs::perms::owner_all);
        for (const std::string& path : {target, readOnly}) {
            std::ofstream(path, std::ios::binary) << kOldContent;
            ASSERT_EQ(chown(path.c_str(), user, user), 0);
        }
        ASSERT_EQ(chmod(target.c_str(), 0644), 0);
        ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
        // What a save elsewhere writes.
        const std::string elsewhere = dir.File("elsewhere." + std::string(saver.extension));
        ASSERT_TRUE(saver.save(elsewhere, picture));
        const auto before = Listing(folder);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);

        const int saved = SaveInChild(user, 0, [&] { return saver.save(target, picture); });
        if (saved == 2) {
            GTEST_SKIP() << "running as root, and cannot become another user to whom the "
                            "folder's permissions apply";
        }
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(Content(target), Content(elsewhere));
        // A file that may not be written either, and a write that fails.
        EXPECT_EQ(SaveInChild(user, 0, [&] { return saver.save(readOnly, picture); }), 1);
        EXPECT_EQ(Content(readOnly), kOldContent);
        EXPECT_EQ(SaveInChild(user, 1024, [&] { return saver.save(target, picture); }), 1);
        EXPECT_EQ(Listing(folder), before);
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove(target);
        fs::remove(readOnly);
    }
}

// The same folder on a full disk: there is no room for the new content, and
// the file written in place is still byte for byte the old one.
TEST(SafeSave, InPlaceSaveOnAFullDiskKeepsTheOldFile) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to mount a small tmpfs and save as another user";
    }
    TempDir dir;
    const uid_t user = 65534;  // nobody
    const fs::path folder = dir.Path() / "closed";
    // Owned by root and closed to others, as the folder above.
    SmallFileSystem disk(folder, "size=256k,mode=755");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.Error();
    }
    const Bitmap picture = Noise(96, 96);
    for (const Saver& saver : Savers()) {
        SCOPED_TRACE(saver.name);
        const std::string target = (folder / (std::string("old.") + saver.extension)).string();
        std::ofstream(target, std::ios::binary) << kOldContent;
        ASSERT_EQ(chown(target.c_str(), user, user), 0);
        ASSERT_EQ(chmod(target.c_str(), 0666), 0);
        FillUp(folder);
        const auto before = Listing(folder);

        const int saved = SaveInChild(user, 0, [&] { return saver.save(target, picture); });
        if (saved == 2) {
            GTEST_SKIP() << "cannot become another user to whom the folder's permissions apply";
        }
        EXPECT_EQ(saved, 1) << "the save did not fail";
        EXPECT_EQ(Content(target), kOldContent);
        EXPECT_EQ(Listing(folder), before);
        fs::remove(folder / "filler");
        fs::remove(target);
    }
}

}  // namespace vellum
