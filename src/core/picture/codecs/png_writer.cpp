// SPDX-License-Identifier: MIT
// Writes 8-bit RGBA PNG files through libpng. As in the reader, libpng's
// fatal errors longjmp back to EncodePng across C frames and callbacks that
// hold no object with a destructor; the output grows in a malloc'd block.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "core/common/file_io.h"
#include "core/picture/image_files.h"
#include "core/picture/text_exception.h"

namespace {

constexpr std::size_t kReasonSize = 512;

struct PngEncodeSession {
    png_structp png;
    png_infop info;
    std::uint8_t* output;
    std::size_t used;
    std::size_t capacity;
    png_bytep row;  // one row in red, green, blue, alpha
    char reason[kReasonSize];
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* session = static_cast<PngEncodeSession*>(png_get_error_ptr(png));
    std::snprintf(session->reason, sizeof session->reason, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void WriteToMemory(png_structp png, png_bytep bytes, png_size_t length) {
    auto* session = static_cast<PngEncodeSession*>(png_get_io_ptr(png));
    if (length > session->capacity - session->used) {
        std::size_t capacity = session->capacity == 0 ? 64 * 1024 : session->capacity;
        while (capacity - session->used < length) {
            if (capacity > SIZE_MAX / 2) {
                png_error(png, "the PNG file is too large");
            }
            capacity *= 2;
        }
        auto* grown = static_cast<std::uint8_t*>(std::realloc(session->output, capacity));
        if (grown == nullptr) {
            png_error(png, "out of memory for the PNG file");
        }
        session->output = grown;
        session->capacity = capacity;
    }
    std::memcpy(session->output + session->used, bytes, length);
    session->used += length;
}

void FlushMemory(png_structp) {}

// All locals are trivially destructible: a longjmp back to the setjmp below
// skips nothing.
bool EncodePng(PngEncodeSession* session, const Bitmap* bitmap) {
    png_structp png = session->png;
    png_infop info = session->info;
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_write_fn(png, session, WriteToMemory, FlushMemory);
    const auto width = static_cast<png_uint_32>(bitmap->GetWidth());
    const auto height = static_cast<png_uint_32>(bitmap->GetHeight());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (bitmap->HasAlpha()) {
        png_color_8 significant = {};
        significant.red = significant.green = significant.blue = significant.alpha = 8;
        png_set_sBIT(png, info, &significant);
    }
    png_write_info(png, info);

    session->row = static_cast<png_bytep>(png_malloc(png, std::size_t{4} * width));
    const std::uint8_t* const* rows = bitmap->GetRowTable();
    // A picture without alpha is written opaque whatever its fourth byte
    // holds: a 32-bit BMP usually stores 0 there, which as alpha would make
    // the whole picture invisible.
    const bool keepAlpha = bitmap->HasAlpha();
    for (png_uint_32 y = 0; y < height; ++y) {
        const std::uint8_t* pixel = rows[y];
        png_bytep out = session->row;
        for (png_uint_32 x = 0; x < width; ++x, pixel += 4, out += 4) {
            out[0] = pixel[2];
            out[1] = pixel[1];
            out[2] = pixel[0];
            out[3] = keepAlpha ? pixel[3] : 0xFF;
        }
        png_write_row(png, session->row);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> PngWriter::Encode(const Bitmap& bitmap) {
    if (bitmap.GetBitsPerPixel() != 32) {
        throw CTextException(kErrorEncoding, "only 32-bit pictures can be written as PNG");
    }
    PngEncodeSession session;
    std::memset(&session, 0, sizeof session);
    session.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
    if (session.png != nullptr) {
        session.info = png_create_info_struct(session.png);
    }
    bool encoded = false;
    if (session.png != nullptr && session.info != nullptr) {
        encoded = EncodePng(&session, &bitmap);
        png_free(session.png, session.row);
    } else {
        std::snprintf(session.reason, sizeof session.reason, "out of memory for the PNG encoder");
    }
    png_destroy_write_struct(&session.png, &session.info);
    struct FreeOutput {
        std::uint8_t* buffer;
        ~FreeOutput() { std::free(buffer); }
    } output{session.output};
    if (!encoded) {
        throw CTextException(kErrorEncoding,
                             std::string("encoding the PNG file failed: ") + session.reason);
    }
    return std::vector<std::uint8_t>(output.buffer, output.buffer + session.used);
}

void PngWriter::WriteFile(const std::string& path, const Bitmap& bitmap) {
    const std::vector<std::uint8_t> bytes = Encode(bitmap);
    std::string why;
    if (!WriteFileReplacing(path, bytes, why)) {
        throw CTextException(kErrorFileAccess, why);
    }
}
