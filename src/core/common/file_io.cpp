// SPDX-License-Identifier: MIT
#include "core/common/file_io.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                   std::string& why) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) {
        why = "the file does not exist";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        why = fs::is_directory(status) ? "it is a folder, not a file" : "it is not a regular file";
        return false;
    }
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        why = "the file cannot be opened";
        return false;
    }
    bytes.clear();
    // Reserve the size the file has now, so reading a large picture does not
    // copy it over and over; the loop below still stops at the real end.
    const std::uintmax_t expected = fs::file_size(path, error);
    if (!error && expected <= maxBytes) {
        bytes.reserve(static_cast<std::size_t>(expected));
    }
    std::uint8_t buffer[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        if (got > maxBytes - bytes.size()) {
            why = "the file is larger than " + std::to_string(maxBytes >> 20) + " MiB";
            bytes.clear();
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (got < sizeof buffer) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        why = "the file cannot be read";
        bytes.clear();
        return false;
    }
    return true;
}
