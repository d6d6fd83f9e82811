// SPDX-License-Identifier: MIT
// Saving over a file as a careful editor does: the new content goes into a
// temporary file in the folder of the file it replaces and is renamed over
// it only when whole. A symbolic link is followed, so the file it points to
// gets the new content and the link stays a link; the new file takes over
// the old one's permission bits (and, where the process may, its owner and
// group). Where the folder allows no new file but the file itself may be
// written, the content goes straight into the file, its old content kept
// aside until the new one is in.
//
// The POSIX calls are what keeps mode, owner and group; elsewhere the
// standard library does what it can.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "core/common/file_io.h"
#include "core/common/interrupt_cleanup.h"

#if defined(__unix__) || defined(__APPLE__)
#define VELLUM_POSIX_FILES 1
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vellum {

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

// The system's own words for an error number, safe on any thread.
std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

bool WriteAllAt(int fd, const std::uint8_t* bytes, std::size_t size) {
    off_t offset = 0;
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, bytes, size, offset);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        offset += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadAllAt(int fd, std::uint8_t* bytes, std::size_t size) {
    off_t offset = 0;
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size, offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            errno = got == 0 ? EIO : errno;  // the file shrank under us
            return false;
        }
        bytes += got;
        offset += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// A file under a temporary name in `folder`, registered so that an
// interrupt removes it.
class TemporaryFile {
  public:
    ~TemporaryFile() { Remove(); }

    // Creates a new file (mode 0666 less the umask, as any new file); false
    // with errno set when none can be.
    bool Create(const fs::path& folder) {
        std::mt19937 random = SeededRandom();
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            m_path = TemporaryNameIn(folder, random);
            UninterruptedStretch stretch;
            m_slot = RegisterTemporaryFile(m_path.c_str());
            m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                m_created = true;
                return true;
            }
            const int error = errno;
            ForgetTemporaryFile(m_slot);
            m_slot = -1;
            errno = error;
            if (error != EEXIST) {
                return false;
            }
        }
        return false;
    }

    int Descriptor() const { return m_fd; }

    // Closes the file; false with errno set when that reports an error.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

    // Renames the file over `target`; false with errno set when it cannot.
    bool RenameOver(const fs::path& target) {
        UninterruptedStretch stretch;
        if (::rename(m_path.c_str(), target.c_str()) != 0) {
            return false;
        }
        m_created = false;
        ForgetTemporaryFile(m_slot);
        m_slot = -1;
        return true;
    }

  private:
    void Remove() {
        const int error = errno;
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        if (m_created) {
            UninterruptedStretch stretch;
            ::unlink(m_path.c_str());
            ForgetTemporaryFile(m_slot);
            m_slot = -1;
            m_created = false;
        }
        errno = error;
    }

    fs::path m_path;
    int m_fd = -1;
    int m_slot = -1;  // -1 also when every slot was taken
    bool m_created = false;
};

// The old file's owner and group where the process may give them (a user
// may still give the group when a member of it), then its permission bits.
// Failures here only lose what could not be kept anyway.
void TakeOverOwnerAndMode(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    (void)::fchmod(fd, old.st_mode & 07777);
}

// Puts the new content into the open file `fd`, which holds `old`. The room
// for the new content is reserved before its first byte goes in, and a
// write that fails all the same is undone with the old bytes, which fit in
// the room the file has; 0, or the error that stopped the write. `restored`
// tells whether the old content is back.
int OverwriteKeepingOld(int fd, const std::vector<std::uint8_t>& old, const std::uint8_t* bytes,
                        std::size_t size, bool& restored) {
    restored = true;
    if (size > 0) {
        const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
        if (error != 0) {
            // The content is untouched; a length the reservation added goes.
            (void)::ftruncate(fd, static_cast<off_t>(old.size()));
            return error;
        }
    }
    if (WriteAllAt(fd, bytes, size) && ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
        ::fsync(fd) == 0) {
        return 0;
    }
    const int error = errno;
    restored = WriteAllAt(fd, old.data(), old.size()) &&
               ::ftruncate(fd, static_cast<off_t>(old.size())) == 0 && ::fsync(fd) == 0;
    return error;
}

// The folder allows no new file: the content goes into the existing file,
// whose old content is read first so that a failure can put it back. The
// write runs to its end before an interrupt ends the program.
bool WriteInPlace(const fs::path& target, const std::uint8_t* bytes, std::size_t size,
                  std::string& why) {
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        why = "the file cannot be created: " + SystemReason(errno);
        return false;
    }
    struct stat status {};
    std::vector<std::uint8_t> old;
    int error = 0;
    try {
        if (::fstat(fd, &status) != 0) {
            error = errno;
        } else {
            old.resize(static_cast<std::size_t>(status.st_size));
            error = ReadAllAt(fd, old.data(), old.size()) ? 0 : errno;
        }
    } catch (const std::exception&) {  // no memory for the old content
        error = ENOMEM;
    }
    if (error != 0) {
        ::close(fd);
        why = "the old file cannot be kept while it is rewritten: " + SystemReason(error);
        return false;
    }
    bool restored = true;
    {
        UninterruptedStretch stretch;
        error = OverwriteKeepingOld(fd, old, bytes, size, restored);
    }
    const bool closed = ::close(fd) == 0;
    if (error == 0 && !closed) {
        error = errno;
        restored = false;
    }
    if (error != 0) {
        why = SystemReason(error);
        if (!restored) {
            why +=
                "; the file was written in place, since its folder allows no new file, and may "
                "be incomplete";
        }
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
    TemporaryFile temporary;
    if (!temporary.Create(folder)) {
        if (exists && (errno == EACCES || errno == EPERM)) {
            return WriteInPlace(target, bytes, size, why);
        }
        why = "the file cannot be created: " + SystemReason(errno);
        return false;
    }
    if (exists) {
        TakeOverOwnerAndMode(temporary.Descriptor(), old);
    }
    if (!WriteAllAt(temporary.Descriptor(), bytes, size) || ::fsync(temporary.Descriptor()) != 0 ||
        !temporary.Close()) {
        why = SystemReason(errno);
        return false;
    }
    if (!temporary.RenameOver(target)) {
        why = "the file cannot be replaced: " + SystemReason(errno);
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

}  // namespace vellum
