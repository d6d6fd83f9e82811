// SPDX-License-Identifier: MIT
// PNG files through libpng. libpng reports a fatal error by calling our error
// function, which records the message and longjmps back to DecodePng; every
// frame in between is libpng's C code or a callback holding no object with a
// destructor.
//
// What comes out: every colour type and depth as blue, green, red, alpha.
// Palette and grey samples are expanded; 16-bit samples keep their high byte;
// the alpha of colour types 4 and 6, and the transparency a tRNS chunk gives
// the other types, become byte 3 with has alpha set. Without either, byte 3
// is 255 and has alpha is clear.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>

#include <png.h>

#include "core/common/file_io.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/png/png_private.h"
#include "core/picture/picture_limits.h"

namespace vellum {

namespace {

// Ancillary chunks (text, profiles) are read into memory whole: cap each.
constexpr png_alloc_size_t kMaxPngChunkBytes = 16 * 1024 * 1024;

constexpr std::size_t kReasonSize = 512;

constexpr png_uint_32 kImageDataChunk = 0x49444154;  // "IDAT"

struct PngSession {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    png_structp png;
    png_infop info;
    char reason[kReasonSize];
    char firstWarning[kReasonSize];
    bool rowsDone;        // every row has been decoded
    bool endedAfterRows;  // the file ended after its image data was whole
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* session = static_cast<PngSession*>(png_get_error_ptr(png));
    // libpng explains a refused header in a warning just before its error.
    if (std::strcmp(message, "Invalid IHDR data") == 0 && session->firstWarning[0] != '\0') {
        std::snprintf(session->reason, sizeof session->reason, "%.200s (%.200s)", message,
                      session->firstWarning);
    } else {
        std::snprintf(session->reason, sizeof session->reason, "%s", message);
    }
    png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp message) {
    auto* session = static_cast<PngSession*>(png_get_error_ptr(png));
    if (session->firstWarning[0] == '\0') {
        std::snprintf(session->firstWarning, sizeof session->firstWarning, "%s", message);
    }
}

// True when the file may end at this read: every row is decoded and libpng
// wants the next chunk's header or a chunk after the image data, so every
// image data chunk was read whole with its checksum. Only the trailer (the
// end chunk, text) is missing, and no pixel with it.
bool MayEndHere(png_structp png, const PngSession& session) {
    if (!session.rowsDone) {
        return false;
    }
    const png_uint_32 where = png_get_io_state(png) & PNG_IO_MASK_LOC;
    return where == PNG_IO_CHUNK_HDR || png_get_io_chunk_type(png) != kImageDataChunk;
}

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* session = static_cast<PngSession*>(png_get_io_ptr(png));
    if (length > session->size - session->position) {
        if (MayEndHere(png, *session)) {
            session->endedAfterRows = true;
            png_error(png, "the PNG file lacks its end chunk");
        }
        png_error(png, "the PNG file ends before the picture is complete");
    }
    std::memcpy(out, session->data + session->position, length);
    session->position += length;
}

// Creates the 32-bit bitmap; false with the reason in the session. Every C++
// object lives and dies inside this call.
bool CreatePicture(PngSession* session, Bitmap* bitmap, png_uint_32 width, png_uint_32 height,
                   bool hasAlpha) noexcept {
    try {
        std::string why;
        if (!PictureSizeAllowed(width, height, why)) {
            std::snprintf(session->reason, sizeof session->reason, "%s", why.c_str());
            return false;
        }
        if (bitmap->TryCreate(static_cast<int>(width), static_cast<int>(height), 32, hasAlpha,
                              why)) {
            return true;
        }
        std::snprintf(session->reason, sizeof session->reason, "%s", why.c_str());
    } catch (...) {  // no memory for the reason's text
        std::snprintf(session->reason, sizeof session->reason, "out of memory");
    }
    return false;
}

// All locals are trivially destructible: a longjmp back to the setjmp below
// skips nothing.
bool DecodePng(PngSession* session, Bitmap* bitmap) {
    png_structp png = session->png;
    png_infop info = session->info;
    if (setjmp(png_jmpbuf(png)) != 0) {
        return session->endedAfterRows;
    }
    png_set_read_fn(png, session, ReadFromMemory);
#ifdef VELLUM_FUZZING
    // Changed bytes would mostly end at a checksum; let them reach the decoding.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    // Only grey with alpha and RGBA carry an alpha channel; a tRNS chunk in
    // the other types is ignored, and their pixels are opaque.
    const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    if (!CreatePicture(session, bitmap, width, height, hasAlpha)) {
        return false;
    }

    // Palette to RGB, grey below 8 bits to 8. libpng expands a tRNS chunk
    // into an alpha channel on the way, which is stripped again.
    png_set_palette_to_rgb(png);
    if (!hasAlpha && png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
        png_set_strip_alpha(png);
    }
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!hasAlpha) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{4} * width) {
        std::snprintf(session->reason, sizeof session->reason,
                      "the PNG decoder delivered an unexpected row size");
        return false;
    }
    png_read_image(png, const_cast<png_bytepp>(bitmap->GetRowTable()));
    session->rowsDone = true;
    png_read_end(png, nullptr);
    return true;
}

// Every file with a fault ends here: libpng says what is wrong.
bool ReadPngWithLibpng(const std::uint8_t* data, std::size_t size, Bitmap& bitmap,
                       std::string& why) {
    PngSession session;
    std::memset(&session, 0, sizeof session);
    session.data = data;
    session.size = size;
    session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
    if (session.png != nullptr) {
        session.info = png_create_info_struct(session.png);
    }
    if (session.png == nullptr || session.info == nullptr) {
        png_destroy_read_struct(&session.png, &session.info, nullptr);
        why = "out of memory for the PNG decoder";
        return false;
    }
    const bool decoded = DecodePng(&session, &bitmap);
    png_destroy_read_struct(&session.png, &session.info, nullptr);
    if (!decoded) {
        why = session.reason[0] != '\0' ? session.reason : "the PNG file cannot be decoded";
        return false;
    }
    return true;
}

}  // namespace

// The common files take the quick way; the rest go through libpng.
bool ReadPng(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why) {
    return ReadPlainPng(data, size, bitmap) || ReadPngWithLibpng(data, size, bitmap, why);
}

bool ReadPngFile(InputFile& file, FileBytes& start, Bitmap& bitmap, std::string& why) {
    if (!file.ReadRest(start, kMaxInputFileBytes, why)) {
        return false;
    }
    return ReadPlainPngInPlace(start.data(), start.size(), bitmap) ||
           ReadPngWithLibpng(start.data(), start.size(), bitmap, why);
}

}  // namespace vellum
