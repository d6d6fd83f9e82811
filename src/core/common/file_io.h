// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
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
// file but the existing file may be written, the bytes are written into the
// file itself. A failure then is still reported, but the file may be left
// incomplete.
bool WriteFileReplacing(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                        std::string& why);

template <typename Allocator>
bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t, Allocator>& bytes,
                        std::string& why) {
    return WriteFileReplacing(path, bytes.data(), bytes.size(), why);
}

}  // namespace vellum
