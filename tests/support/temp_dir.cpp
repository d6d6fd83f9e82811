// SPDX-License-Identifier: MIT
#include "support/temp_dir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace vellum {

namespace fs = std::filesystem;

// Tries up to 100 random names. create_directory returns false for an existing path, so a folder
// that is already there is never taken over. Other filesystem failures throw straight from these
// calls.
TempDir::TempDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate =
            fs::temp_directory_path() / ("vellum-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code error;
    // Gives the owner full rights back first, so remove_all can clear a folder a test made
    // read-only. The error_code overloads keep the destructor from throwing.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(m_path, error);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
    // Views the string's bytes without copying them, so embedded zero bytes are written as well.
    return Write(name, std::span<const std::uint8_t>(
                           reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
}

std::string TempDir::Write(const std::string& name, std::span<const std::uint8_t> content) const {
    const std::string path = File(name);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(content.data()),
              static_cast<std::streamsize>(content.size()));
    return path;
}

FileBytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads every byte to end of file. A path that cannot be opened yields no bytes.
    return FileBytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vellum
