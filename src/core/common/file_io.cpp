// SPDX-License-Identifier: MIT
#include "core/common/file_io.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

namespace vellum {

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string TooLarge(std::size_t maxBytes) {
    return "the file is larger than " + std::to_string(maxBytes >> 20) + " MiB";
}

// What the first read of a read-once path got.
struct KeptFile {
    std::mutex mutex;  // held through the first read, so it happens once
    bool read = false;
    bool ok = false;
    bool tooLarge = false;
    FileBytes bytes;
    std::string why;
};

std::mutex g_keptMutex;
std::map<std::string, std::shared_ptr<KeptFile>> g_kept;

std::shared_ptr<KeptFile> FindKept(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_keptMutex);
    const auto found = g_kept.find(path);
    return found == g_kept.end() ? nullptr : found->second;
}

// Opens a regular file for reading. Directories, FIFOs and devices are
// refused before they are opened, so nothing blocks or reads forever.
FilePtr OpenRegularFile(const std::string& path, std::string& why) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) {
        why = "the file does not exist";
        return nullptr;
    }
    if (!fs::is_regular_file(status)) {
        why = fs::is_directory(status) ? "it is a folder, not a file" : "it is not a regular file";
        return nullptr;
    }
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        why = "the file cannot be opened";
    }
    return file;
}

bool ReadFromDisk(const std::string& path, std::size_t maxBytes, FileBytes& bytes,
                  std::string& why) {
    FilePtr file = OpenRegularFile(path, why);
    if (!file) {
        return false;
    }
    // Read straight into a block of the size the file has now; the loop
    // still stops at the real end, should the file grow or shrink meanwhile.
    std::error_code error;
    const std::uintmax_t expected = fs::file_size(path, error);
    std::size_t step = !error && expected < maxBytes ? static_cast<std::size_t>(expected) + 1 : 0;
    step = std::max<std::size_t>(step, 1 << 16);
    bytes.clear();
    for (;;) {
        const std::size_t used = bytes.size();
        const std::size_t room = std::min(step, maxBytes + 1 - used);
        bytes.resize(used + room);
        const std::size_t got = std::fread(bytes.data() + used, 1, room, file.get());
        bytes.resize(used + got);
        if (bytes.size() > maxBytes) {
            why = TooLarge(maxBytes);
            bytes.clear();
            return false;
        }
        if (got < room) {
            break;
        }
        step = 1 << 16;
    }
    if (std::ferror(file.get())) {
        why = "the file cannot be read";
        bytes.clear();
        return false;
    }
    return true;
}

bool ReadKept(KeptFile& kept, const std::string& path, std::size_t maxBytes, FileBytes& bytes,
              std::string& why) {
    std::lock_guard<std::mutex> lock(kept.mutex);
    if (!kept.read) {
        // Read with the largest limit; each caller's own limit applies below.
        kept.ok = ReadFromDisk(path, kMaxInputFileBytes, kept.bytes, kept.why);
        kept.tooLarge = !kept.ok && kept.why == TooLarge(kMaxInputFileBytes);
        kept.read = true;
    }
    if (kept.tooLarge || (kept.ok && kept.bytes.size() > maxBytes)) {
        why = TooLarge(maxBytes);
        return false;
    }
    if (!kept.ok) {
        why = kept.why;
        return false;
    }
    bytes = kept.bytes;
    return true;
}

}  // namespace

bool ReadFileStart(const std::string& path, std::size_t maxBytes, FileBytes& bytes,
                   std::string& why) {
    FilePtr file = OpenRegularFile(path, why);
    if (!file) {
        return false;
    }
    bytes.resize(maxBytes);
    bytes.resize(std::fread(bytes.data(), 1, maxBytes, file.get()));
    if (std::ferror(file.get())) {
        why = "the file cannot be read";
        bytes.clear();
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::size_t maxBytes, FileBytes& bytes,
                   std::string& why) {
    if (const std::shared_ptr<KeptFile> kept = FindKept(path)) {
        return ReadKept(*kept, path, maxBytes, bytes, why);
    }
    return ReadFromDisk(path, maxBytes, bytes, why);
}

void ReadOnceFromNowOn(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_keptMutex);
    std::shared_ptr<KeptFile>& kept = g_kept[path];
    if (!kept) {
        kept = std::make_shared<KeptFile>();
    }
}

void ForgetReadOnceFiles() {
    std::lock_guard<std::mutex> lock(g_keptMutex);
    g_kept.clear();
}

}  // namespace vellum
