// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/common/large_block.h"

namespace vellum {

// The largest file any reader takes into memory.
inline constexpr std::size_t kMaxInputFileBytes = std::size_t{1} << 30;

// Reads a whole regular file. Directories, FIFOs and devices are refused
// before they are opened, so nothing blocks or reads forever. On failure
// `why` says what went wrong and the result is false.
bool ReadWholeFile(const std::string& path, std::size_t maxBytes, FileBytes& bytes,
                   std::string& why);

// A regular file opened for reading in order, refused as ReadWholeFile
// refuses it. Readers that decode a large file piece by piece use it, so the
// whole file is never held in memory.
class InputFile {
  public:
    bool Open(const std::string& path, std::string& why);
    // The size when the file was opened; it may still grow or shrink.
    std::uint64_t SizeWhenOpened() const { return m_size; }
    // Reads up to `count` bytes at the current position. `got` is short only
    // at the end of the file; false when the file cannot be read.
    bool Read(std::uint8_t* into, std::size_t count, std::size_t& got, std::string& why);
    // Reads up to `count` bytes at `offset`, which is at most
    // kMaxInputFileBytes, as Read does; threads may call it at once. Leaves
    // the position for Read anywhere.
    bool ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t count, std::size_t& got,
                std::string& why);
    // Appends the rest of the file to `bytes`; false when the file cannot be
    // read or `bytes` would grow past `maxBytes`.
    bool ReadRest(FileBytes& bytes, std::size_t maxBytes, std::string& why);

  private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> m_file;
    std::uint64_t m_size = 0;
    std::mutex m_mutex;  // for ReadAt
};

// Reads at most the first `maxBytes` bytes of a regular file, refusing what
// ReadWholeFile refuses; a longer file is no error. Read-once paths do not
// apply: this always reads the disk.
bool ReadFileStart(const std::string& path, std::size_t maxBytes, FileBytes& bytes,
                   std::string& why);

// Marks a path whose content is fixed by its first read: that read keeps what
// it got (the bytes, or the failure), and every later ReadWholeFile of the
// same path, from any thread, gets the same without touching the disk. A run
// that applies the same files to many pictures reads each of them once.
// Paths are compared as given.
void ReadOnceFromNowOn(const std::string& path);
// Whether ReadOnceFromNowOn marked this path: its reads must go through
// ReadWholeFile.
bool IsReadOnce(const std::string& path);
// Drops every kept file; later reads go to the disk again.
void ForgetReadOnceFiles();

// Writes `bytes` to a new file beside `path` and renames it over `path` only
// when it is whole, so a failed save never leaves a truncated or empty file
// where the old one was. A symbolic link is followed: the file it points to
// is replaced, in that file's folder, and the link stays. The new file keeps
// the old one's permission bits, and its owner and group where the process
// may give them. On failure the old file is untouched, the new one is
// removed, `why` says what went wrong and the result is false.
//
// One exception, as careful editors make it: where the folder allows no new
// file but the existing file may be read and written, the bytes are written
// into the file itself, after its old content is read and room for the new
// one reserved; a write that fails all the same puts the old content back.
//
// `why` gives the system's reason (its text for the error number), after a
// few words on the step that failed where the reason alone would mislead.
// A temporary file is removed on SIGINT, SIGTERM or SIGHUP once the program
// has called CleanUpTemporaryFilesOnInterrupt (interrupt_cleanup.h).
bool WriteFileReplacing(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                        std::string& why);

template <typename Allocator>
bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t, Allocator>& bytes,
                        std::string& why) {
    return WriteFileReplacing(path, bytes.data(), bytes.size(), why);
}

}  // namespace vellum
