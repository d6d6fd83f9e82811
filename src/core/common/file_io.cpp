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

bool ReadFromDisk(const std::string& path, std::size_t maxBytes, FileBytes& bytes,
                  std::string& why) {
    InputFile file;
    bytes.clear();
    return file.Open(path, why) && file.ReadRest(bytes, maxBytes, why);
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

bool InputFile::Open(const std::string& path, std::string& why) {
    // Directories, FIFOs and devices are refused before they are opened, so
    // nothing blocks or reads forever.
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
    m_file.reset(std::fopen(path.c_str(), "rb"));
    if (!m_file) {
        why = "the file cannot be opened";
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, error);
    m_size = error ? 0 : size;
    return true;
}

bool InputFile::Read(std::uint8_t* into, std::size_t count, std::size_t& got, std::string& why) {
    got = std::fread(into, 1, count, m_file.get());
    if (std::ferror(m_file.get())) {
        why = "the file cannot be read";
        return false;
    }
    return true;
}

bool InputFile::ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t count,
                       std::size_t& got, std::string& why) {
    // One seek and read at a time; the reading threads' own work, decoding
    // what they read, is what runs side by side.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (offset > kMaxInputFileBytes ||
        std::fseek(m_file.get(), static_cast<long>(offset), SEEK_SET) != 0) {
        why = "the file cannot be read";
        return false;
    }
    return Read(into, count, got, why);
}

bool InputFile::ReadRest(FileBytes& bytes, std::size_t maxBytes, std::string& why) {
    // Read straight into a block of the size the file had when opened; the
    // loop still stops at the real end, should the file grow or shrink.
    std::size_t step = 1 << 16;
    if (m_size < maxBytes && m_size >= bytes.size()) {
        step = std::max<std::size_t>(step, static_cast<std::size_t>(m_size) + 1 - bytes.size());
    }
    for (;;) {
        if (bytes.size() > maxBytes) {
            why = TooLarge(maxBytes);
            bytes.clear();
            return false;
        }
        const std::size_t used = bytes.size();
        const std::size_t room = std::min(step, maxBytes + 1 - used);
        bytes.resize(used + room);
        std::size_t got = 0;
        const bool read = Read(bytes.data() + used, room, got, why);
        bytes.resize(used + got);
        if (!read) {
            bytes.clear();
            return false;
        }
        if (got < room) {
            return true;  // the end, within the limit
        }
        step = 1 << 16;
    }
}

bool ReadFileStart(const std::string& path, std::size_t maxBytes, FileBytes& bytes,
                   std::string& why) {
    InputFile file;
    if (!file.Open(path, why)) {
        return false;
    }
    bytes.resize(maxBytes);
    std::size_t got = 0;
    const bool read = file.Read(bytes.data(), maxBytes, got, why);
    bytes.resize(read ? got : 0);
    return read;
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

bool IsReadOnce(const std::string& path) {
    return FindKept(path) != nullptr;
}

void ForgetReadOnceFiles() {
    std::lock_guard<std::mutex> lock(g_keptMutex);
    g_kept.clear();
}

}  // namespace vellum
