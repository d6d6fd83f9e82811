// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <tiffio.h>

namespace vellum {

// The largest single allocation libtiff may make for one file. A file that
// needs more (a strip of more than this many bytes, a tag array whose count
// claims gigabytes) is refused with libtiff's message instead of being
// allocated.
inline constexpr tmsize_t kMaxTiffSingleAllocation = tmsize_t{1} << 30;

// A TIFF handle over bytes in memory instead of a file. Every message of the
// library is caught for this handle: nothing is printed, and the first error
// becomes Reason(). The handle is closed when the object goes.
class TiffMemoryFile {
  public:
    // For reading `size` bytes at `data`, which must outlive the object.
    TiffMemoryFile(const std::uint8_t* data, std::size_t size);
    // For writing into a buffer that grows as libtiff writes.
    TiffMemoryFile();
    ~TiffMemoryFile();
    TiffMemoryFile(const TiffMemoryFile&) = delete;
    TiffMemoryFile& operator=(const TiffMemoryFile&) = delete;

    // Opens the handle; false with Reason() set when libtiff refuses.
    bool Open();
    TIFF* Handle() { return m_tiff; }
    // Flushes and closes; for writing, false when any write failed.
    bool Close();

    const std::string& Reason() const { return m_firstError; }
    bool HasError() const { return !m_firstError.empty(); }
    void SetReason(const std::string& reason);
    // The written file, complete after Close().
    std::vector<std::uint8_t>& Output() { return m_output; }

  private:
    static tmsize_t Read(thandle_t self, void* buffer, tmsize_t size);
    static tmsize_t Write(thandle_t self, void* buffer, tmsize_t size);
    static toff_t Seek(thandle_t self, toff_t offset, int whence);
    static int CloseStream(thandle_t self);
    static toff_t Size(thandle_t self);
    static int Map(thandle_t self, void** base, toff_t* size);
    static void Unmap(thandle_t self, void* base, toff_t size);
    static int OnError(TIFF* tiff, void* self, const char* module, const char* format,
                       va_list arguments);
    static int OnWarning(TIFF* tiff, void* self, const char* module, const char* format,
                         va_list arguments);

    std::size_t Length() const { return m_writing ? m_output.size() : m_size; }

    bool m_writing;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::vector<std::uint8_t> m_output;
    std::size_t m_position = 0;
    bool m_writeFailed = false;
    TIFF* m_tiff = nullptr;
    std::string m_firstError;
};

}  // namespace vellum
