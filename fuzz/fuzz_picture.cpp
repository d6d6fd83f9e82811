// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the picture reader, which recognises the type by
// content and so reaches every decoder. A picture that loads is read whole
// once, so a row table entry that points outside the block shows. A BMP
// or PNG file, which is read from disk in a way of its own, is read from a
// file too and must come out the same.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/picture/bitmap.h"
#include "core/picture/picture_files.h"
#include "core/picture/picture_limits.h"
#include "core/picture/text_exception.h"

using namespace vellum;

namespace {

// The error text of the read, "" when it loaded.
std::string ReadFromMemory(const std::uint8_t* data, std::size_t size, Bitmap& bitmap) {
    try {
        PictureReader().ReadMemory(data, size, "fuzz", bitmap);
    } catch (const CTextException& error) {
        return error.GetText();
    }
    return "";
}

// The same bytes in a file in memory, read through its path.
std::string ReadFromFile(const std::uint8_t* data, std::size_t size, Bitmap& bitmap) {
    const int fd = memfd_create("fuzz", 0);
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    std::string text;
    try {
        PictureReader().ReadFile("/proc/self/fd/" + std::to_string(fd), bitmap);
    } catch (const CTextException& error) {
        text = error.GetText();
    }
    close(fd);
    return text;
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) {
        return false;
    }
    for (int y = 0; y < a.GetHeight(); ++y) {
        if (std::memcmp(a.GetRowTable()[y], b.GetRowTable()[y],
                        4 * static_cast<std::size_t>(a.GetWidth()))) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bitmap bitmap;
    const std::string error = ReadFromMemory(data, size, bitmap);
    // BMP and PNG files are read from disk in a way of their own.
    if ((size >= 2 && data[0] == 'B' && data[1] == 'M') ||
        (size >= 4 && std::memcmp(data, "\x89PNG", 4) == 0)) {
        Bitmap fromFile;
        if (ReadFromFile(data, size, fromFile) != error ||
            (error.empty() && !SamePixels(bitmap, fromFile))) {
            std::abort();
        }
    }
    if (!error.empty()) {
        if (error.rfind("Decoder error: ", 0) != 0) {
            std::abort();  // every reading failure names itself as such
        }
        return 0;
    }
    const int width = bitmap.GetWidth();
    const int height = bitmap.GetHeight();
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        bitmap.GetBitsPerPixel() != 32) {
        std::abort();
    }
    unsigned sum = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bitmap.GetRowTable()[y];
        for (int x = 0; x < 4 * width; ++x) {
            sum += row[x];
        }
    }
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}
