// SPDX-License-Identifier: MIT
#include "core/picture/codecs/tiff/tiff_memory_stream.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace vellum {

namespace {

// Messages that reach libtiff's process-wide handlers (those of code that
// has no handle at hand) would otherwise go to stderr.
void SilenceGlobalTiffMessages() {
    // A function-local static runs its initialiser once per process, even when first calls come
    // from several threads at once.
    static const bool silenced = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)silenced;
}

// Files larger than this cannot be addressed by toff_t arithmetic below.
constexpr std::size_t kMaxStreamBytes = std::size_t{std::numeric_limits<tmsize_t>::max()} / 2;

}  // namespace

// The bytes are not copied; Read and Map work directly on `data`.
TiffMemoryFile::TiffMemoryFile(const std::uint8_t* data, std::size_t size)
    : m_writing(false), m_data(data), m_size(size) {}

TiffMemoryFile::TiffMemoryFile() : m_writing(true) {}

// Releases the handle when Close was never called; Close sets m_tiff to null, so this never closes
// it twice.
TiffMemoryFile::~TiffMemoryFile() {
    if (m_tiff != nullptr) {
        TIFFClose(m_tiff);
    }
}

// The size test comes first; then options carrying the allocation cap and the handlers bound to
// `this` are built, and the static callbacks get `this` as their handle.
bool TiffMemoryFile::Open() {
    SilenceGlobalTiffMessages();
    if (!m_writing && m_size > kMaxStreamBytes) {
        SetReason("the TIFF file is too large");
        return false;
    }
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        SetReason("out of memory for the TIFF codec");
        return false;
    }
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, this);
    m_tiff = TIFFClientOpenExt("TIFF", m_writing ? "w" : "r", this, Read, Write, Seek, CloseStream,
                               Size, Map, Unmap, options);
    TIFFOpenOptionsFree(options);
    if (m_tiff == nullptr) {
        SetReason("the TIFF file cannot be opened");
        return false;
    }
    return true;
}

// Once the handle is closed, or if it was never opened, only failed writes count; otherwise the
// flush comes before TIFFClose so its failure is recorded.
bool TiffMemoryFile::Close() {
    if (m_tiff == nullptr) {
        return !m_writeFailed;
    }
    if (m_writing && TIFFFlush(m_tiff) != 1) {
        SetReason("the TIFF file cannot be completed");
    }
    TIFFClose(m_tiff);
    m_tiff = nullptr;
    // A recorded error fails Close whether it came while reading or while writing.
    return !m_writeFailed && !HasError();
}

void TiffMemoryFile::SetReason(const std::string& reason) {
    if (m_firstError.empty()) {
        m_firstError = reason;
    }
}

// Copies at most the bytes left after m_position and returns 0 at the end, for non-positive sizes,
// or in writing mode.
tmsize_t TiffMemoryFile::Read(thandle_t self, void* buffer, tmsize_t size) {
    auto* file = static_cast<TiffMemoryFile*>(self);
    if (file->m_writing || size <= 0 || file->m_position >= file->m_size) {
        return 0;
    }
    const std::size_t count =
        std::min(static_cast<std::size_t>(size), file->m_size - file->m_position);
    std::memcpy(buffer, file->m_data + file->m_position, count);
    file->m_position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t TiffMemoryFile::Write(thandle_t self, void* buffer, tmsize_t size) {
    auto* file = static_cast<TiffMemoryFile*>(self);
    if (!file->m_writing || size < 0) {
        return -1;
    }
    const auto count = static_cast<std::size_t>(size);
    // Subtracting from the limit instead of adding to m_position cannot overflow, because Seek and
    // this check keep m_position at or below kMaxStreamBytes.
    if (count > kMaxStreamBytes - file->m_position) {
        file->m_writeFailed = true;
        return -1;
    }
    try {
        // Writing past the end after a seek leaves zero bytes in the gap.
        if (file->m_position + count > file->m_output.size()) {
            file->m_output.resize(file->m_position + count);
        }
    } catch (const std::bad_alloc&) {
        file->m_writeFailed = true;
        return -1;
    }
    if (count > 0) {
        std::memcpy(file->m_output.data() + file->m_position, buffer, count);
    }
    file->m_position += count;
    return size;
}

toff_t TiffMemoryFile::Seek(thandle_t self, toff_t offset, int whence) {
    auto* file = static_cast<TiffMemoryFile*>(self);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR) {
        base = file->m_position;
    } else if (whence == SEEK_END) {
        base = file->Length();
    } else if (whence != SEEK_SET) {
        return static_cast<toff_t>(-1);
    }
    // libtiff passes negative offsets as their two's complement.
    const std::uint64_t target = base + offset;
    // A target that wrapped below zero is also huge, so it is refused here and m_position stays
    // where it was.
    if (target > kMaxStreamBytes) {
        return static_cast<toff_t>(-1);
    }
    file->m_position = static_cast<std::size_t>(target);
    return target;
}

// There is nothing to release; the object owns or borrows its bytes itself.
int TiffMemoryFile::CloseStream(thandle_t) {
    return 0;
}

toff_t TiffMemoryFile::Size(thandle_t self) {
    return static_cast<TiffMemoryFile*>(self)->Length();
}

// In reading mode libtiff gets the input bytes themselves as the mapping; in writing mode it
// returns 0, meaning no mapping.
int TiffMemoryFile::Map(thandle_t self, void** base, toff_t* size) {
    auto* file = static_cast<TiffMemoryFile*>(self);
    if (file->m_writing) {
        return 0;
    }
    *base = const_cast<std::uint8_t*>(file->m_data);
    *size = file->m_size;
    return 1;
}

// Map allocated nothing, so there is nothing to undo.
void TiffMemoryFile::Unmap(thandle_t, void*, toff_t) {}

// Formats into 512 bytes, truncating longer messages, and prefixes the module name when there is
// one; only the first error is kept, and the catch stops an allocation failure from leaving the
// callback.
int TiffMemoryFile::OnError(TIFF*, void* self, const char* module, const char* format,
                            va_list arguments) {
    auto* file = static_cast<TiffMemoryFile*>(self);
    if (file->m_firstError.empty()) {
        char message[512];
        std::vsnprintf(message, sizeof message, format, arguments);
        try {
            file->m_firstError = module != nullptr && module[0] != '\0'
                                     ? std::string(module) + ": " + message
                                     : std::string(message);
        } catch (...) {
        }
    }
    return 1;
}

// Warnings are accepted and dropped.
int TiffMemoryFile::OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

}  // namespace vellum
