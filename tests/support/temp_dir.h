// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/common/large_block.h"

namespace vellum {

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The full path of a file in the folder.
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    // Writes a file and returns its full path.
    std::string Write(const std::string& name, const std::string& content) const;
    std::string Write(const std::string& name, std::span<const std::uint8_t> content) const;

  private:
    std::filesystem::path m_path;
};

FileBytes ReadBytes(const std::string& path);

}  // namespace vellum
