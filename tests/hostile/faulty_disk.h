// SPDX-License-Identifier: MIT
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vellum {

// A small tmpfs mounted on a folder of the test, unmounted at the end.
class SmallFileSystem {
  public:
    SmallFileSystem(const std::filesystem::path& where, const char* options) : m_where(where) {
        std::filesystem::create_directories(where);
        m_mounted = mount("tmpfs", where.c_str(), "tmpfs", 0, options) == 0;
        if (!m_mounted) {
            m_error = std::strerror(errno);
        }
    }
    ~SmallFileSystem() {
        if (m_mounted) {
            umount2(m_where.c_str(), MNT_DETACH);
        }
    }
    bool Mounted() const { return m_mounted; }
    const std::string& Error() const { return m_error; }
    bool MakeReadOnly() {
        return mount("tmpfs", m_where.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

  private:
    std::filesystem::path m_where;
    bool m_mounted = false;
    std::string m_error;
};

// Fills the file system until a write fails.
inline void FillUp(const std::filesystem::path& folder) {
    std::FILE* filler = std::fopen((folder / "filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::vector<char> block(512, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
    // Single bytes take what the blocks could not.
    filler = std::fopen((folder / "filler").c_str(), "ab");
    while (std::fputc('x', filler) != EOF && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
}

}  // namespace vellum
