// SPDX-License-Identifier: MIT
// Why the PNG writer failed, in the words of what failed. libdeflate's
// compress call is stood in for by this program's own, which fails on
// demand; the dynamic linker gives the program's definition precedence.
#include <dlfcn.h>
#include <libdeflate.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "core/picture/codecs/codec.h"
#include "core/picture/picture_files.h"
#include "core/picture/text_exception.h"

namespace {

std::atomic<bool> g_compressFails{false};

}  // namespace

extern "C" size_t libdeflate_deflate_compress(libdeflate_compressor* compressor, const void* in,
                                              size_t size, void* out, size_t room) {
    using Compress = size_t (*)(libdeflate_compressor*, const void*, size_t, void*, size_t);
    static const auto real =
        reinterpret_cast<Compress>(dlsym(RTLD_NEXT, "libdeflate_deflate_compress"));
    return g_compressFails ? 0 : real(compressor, in, size, out, room);
}

namespace vellum {

namespace {

Bitmap Gradient(int width, int height) {
    Bitmap bitmap;
    bitmap.Create(width, height, 32, false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 4 * width; ++x) {
            bitmap.GetRowTable()[y][x] = static_cast<std::uint8_t>(x + 3 * y);
        }
    }
    return bitmap;
}

}  // namespace

TEST(PngWriterFailure, ACompressorThatFailsIsNamedNotTakenForMemory) {
    const Bitmap picture = Gradient(64, 48);
    FileBytes file;
    std::string why;
    ASSERT_TRUE(EncodePng(picture, file, why)) << why;

    g_compressFails = true;
    EXPECT_FALSE(EncodePng(picture, file, why));
    EXPECT_EQ(why,
              "encoding the PNG file failed: libdeflate could not compress rows 0 to 47 into the "
              "room it asked for");
    // The save passes the encoder's reason on.
    try {
        EncodePicture(EncodePng, picture);
        ADD_FAILURE() << "the encoding did not fail";
    } catch (const CTextException& error) {
        EXPECT_EQ(error.GetReason(), why);
    }
    g_compressFails = false;
}

}  // namespace vellum
