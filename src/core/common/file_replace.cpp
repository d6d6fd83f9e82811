// SPDX-License-Identifier: MIT
// Saving over a file as a careful editor does: the new content goes into a
// temporary file in the folder of the file it replaces and is renamed over
// it only when whole. A symbolic link is followed, so the file it points to
// gets the new content and the link stays a link; the new file takes over
// the old one's permission bits (and, where the process may, its owner and
// group). Where the folder allows no new file but the file itself may be
// written, the content goes straight into the file.
//
// The POSIX calls are what keeps mode, owner and group; elsewhere the
// standard library does what it can.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "core/common/file_io.h"

#if defined(__unix__) || defined(__APPLE__)
#define VELLUM_POSIX_FILES 1
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel allows
constexpr int kNameAttempts = 100;

// The file a save replaces: `path`, or the end of the chain of links that
// starts there. A dangling link gives the file it names, which is created.
bool FollowLinks(const std::string& path, fs::path& target, std::string& why) {
    target = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error))) {
            return true;
        }
        const fs::path next = fs::read_symlink(target, error);
        if (error) {
            why = "the file cannot be created: the link cannot be read";
            return false;
        }
        // A relative link is relative to the folder that holds it.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    why = "the file cannot be created: too many levels of links";
    return false;
}

// A short name in `folder`, whatever the length of the file's own name, so a
// name near the longest the folder allows still works.
fs::path TemporaryNameIn(const fs::path& folder, std::mt19937& random) {
    char name[32];
    std::snprintf(name, sizeof name, ".vellum-%08x", static_cast<unsigned>(random()));
    return folder / name;
}

std::mt19937 SeededRandom() {
    std::random_device device;
    return std::mt19937(device());
}

#if VELLUM_POSIX_FILES

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Creates a new file in `folder` (mode 0666 less the umask, as any new file);
// -1 with errno set when none can be.
int CreateTemporary(const fs::path& folder, fs::path& temporary) {
    std::mt19937 random = SeededRandom();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary = TemporaryNameIn(folder, random);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// The old file's owner and group where the process may give them (a user
// may still give the group when a member of it), then its permission bits.
// Failures here only lose what could not be kept anyway.
void TakeOverOwnerAndMode(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    (void)::fchmod(fd, old.st_mode & 07777);
}

// The folder allows no new file: write into the existing file itself. It is
// cut to the new length only after the content is in, so a shorter or equal
// content needs no more room than the file holds already.
bool WriteInPlace(const fs::path& target, const std::uint8_t* bytes, std::size_t size,
                  std::string& why) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        why = "the file cannot be created";
        return false;
    }
    const bool written = WriteAll(fd, bytes, size) &&
                         ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        why =
            "the file cannot be written (is the disk full?); it was written in place, since "
            "its folder allows no new file, and may be incomplete";
        return false;
    }
    return true;
}

bool Replace(const fs::path& target, const std::uint8_t* bytes, std::size_t size,
             std::string& why) {
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        why = S_ISDIR(old.st_mode) ? "a folder of that name exists"
                                   : "the file cannot be created: it is not a regular file";
        return false;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::path temporary;
    const int fd = CreateTemporary(folder, temporary);
    if (fd < 0) {
        if (exists && (errno == EACCES || errno == EPERM)) {
            return WriteInPlace(target, bytes, size, why);
        }
        why = "the file cannot be created";
        return false;
    }
    if (exists) {
        TakeOverOwnerAndMode(fd, old);
    }
    const bool written = WriteAll(fd, bytes, size) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        why = "the file cannot be written (is the disk full?)";
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        why = std::string("the file cannot be replaced: ") + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

#else  // the standard library only: no owner, group or direct write

bool Replace(const fs::path& target, const std::uint8_t* bytes, std::size_t size,
             std::string& why) {
    std::error_code error;
    if (fs::is_directory(target, error)) {
        why = "a folder of that name exists";
        return false;
    }
    const fs::file_status old = fs::status(target, error);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::mt19937 random = SeededRandom();
    fs::path temporary;
    std::FILE* file = nullptr;
    for (int attempt = 0; attempt < kNameAttempts && file == nullptr; ++attempt) {
        temporary = TemporaryNameIn(folder, random);
        file = std::fopen(temporary.string().c_str(), "wbx");
    }
    if (file == nullptr) {
        why = "the file cannot be created";
        return false;
    }
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        why = "the file cannot be written (is the disk full?)";
        fs::remove(temporary, error);
        return false;
    }
    if (fs::exists(old)) {
        fs::permissions(temporary, old.permissions(), error);
    }
    fs::rename(temporary, target, error);
    if (error) {
        why = "the file cannot be replaced: " + error.message();
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

#endif

}  // namespace

bool WriteFileReplacing(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                        std::string& why) {
    fs::path target;
    if (!FollowLinks(path, target, why)) {
        return false;
    }
    return Replace(target, bytes, size, why);
}
