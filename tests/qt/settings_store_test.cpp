// SPDX-License-Identifier: MIT
// The default file names over QSettings, shared by copies of the program
// that run at the same time.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "logic/app/registry_key.h"
#include "qt/gui/qsettings_store.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

struct Names {
    std::string media, filter, project;
    bool operator==(const Names&) const = default;
};

void PrintTo(const Names& names, std::ostream* out) {
    *out << '{' << names.media << ", " << names.filter << ", " << names.project << '}';
}

// What the main dialog does before an Open dialog, and after one.
Names ReadNames(SettingsStore& store) {
    RegistryKey key(store);
    Names names;
    if (key.Open(RegistryRoot::kCurrentUser, kDefaultsKeyPath)) {
        key.QueryString(kDefaultMediaValue, names.media, kDefaultNameBufferSize);
        key.QueryString(kDefaultFilterValue, names.filter, kDefaultNameBufferSize);
        key.QueryString(kDefaultProjectValue, names.project, kDefaultNameBufferSize);
    }
    return names;
}

void WriteNames(SettingsStore& store, const Names& names) {
    RegistryKey key(store);
    ASSERT_TRUE(key.Open(RegistryRoot::kCurrentUser, kDefaultsKeyPath));
    key.SetString(kDefaultMediaValue, names.media);
    key.SetString(kDefaultFilterValue, names.filter);
    key.SetString(kDefaultProjectValue, names.project);
}

}  // namespace

// Two copies of the program: QSettings shares one cache among the stores of
// one process that name the same path, so the second copy reaches the file
// through another path (a link to its folder), as another process would.
TEST(SettingsStoreTest, TwoCopiesSeeEachOthersNamesAndLoseNone) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "settings");
    std::filesystem::create_directory_symlink(dir.Path() / "settings", dir.Path() / "alias");
    QSettingsStore desktop(dir.File("settings/Vellum.conf"));
    QSettingsStore script(dir.File("alias/Vellum.conf"));

    WriteNames(desktop, {"/p/one.png", "/f/one.txt", "/j/one.vlp"});
    EXPECT_EQ(ReadNames(desktop), (Names{"/p/one.png", "/f/one.txt", "/j/one.vlp"}));

    // The script chooses a filter...
    Names seen = ReadNames(script);
    EXPECT_EQ(seen, (Names{"/p/one.png", "/f/one.txt", "/j/one.vlp"}));
    seen.filter = "/f/two.txt";
    WriteNames(script, seen);

    // ...the desktop program proposes it, then chooses a picture, and the
    // script's filter stays.
    seen = ReadNames(desktop);
    EXPECT_EQ(seen, (Names{"/p/one.png", "/f/two.txt", "/j/one.vlp"}));
    seen.media = "/p/two.png";
    WriteNames(desktop, seen);
    EXPECT_EQ(ReadNames(script), (Names{"/p/two.png", "/f/two.txt", "/j/one.vlp"}));
    QSettingsStore later(dir.File("settings/Vellum.conf"));
    EXPECT_EQ(ReadNames(later), ReadNames(script));
}

// The settings file is saved as any file the user chose is: through a link
// to the file it points to, keeping its permission bits.
TEST(SettingsStoreTest, WritingKeepsALinkedPrivateSettingsFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "dotfiles");
    const std::string real = dir.Write("dotfiles/Vellum.conf", "[General]\n");
    std::filesystem::permissions(
        real, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(real, dir.Path() / "Vellum.conf");
    {
        QSettingsStore store(dir.File("Vellum.conf"));
        WriteNames(store, {"/p/one.png", "", ""});
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "Vellum.conf"));
    EXPECT_EQ(std::filesystem::status(real).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    QSettingsStore reread(real);
    EXPECT_EQ(ReadNames(reread).media, "/p/one.png");
}

}  // namespace vellum
