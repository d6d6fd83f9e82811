// SPDX-License-Identifier: MIT
// Stand-ins for the library-backed decoders until they are linked in; each
// names itself in its reason so the tests can see which one was chosen.
#include "core/picture/codecs/codec.h"

bool ReadJpeg(const std::uint8_t*, std::size_t, Bitmap&, std::string& why) {
    why = "stand-in JPEG decoder";
    return false;
}

bool ReadPng(const std::uint8_t*, std::size_t, Bitmap&, std::string& why) {
    why = "stand-in PNG decoder";
    return false;
}

bool ReadTiff(const std::uint8_t*, std::size_t size, Bitmap&, std::string& why) {
    why = "stand-in TIFF decoder given " + std::to_string(size) + " bytes";
    return false;
}
