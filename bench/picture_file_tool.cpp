// SPDX-License-Identifier: MIT
// Converts between JPEG and binary PPM through the program's JPEG codec, so
// the whole process can be timed beside djpeg and cjpeg doing the same:
//   vellum_picture_file_tool in.jpg out.ppm    decode
//   vellum_picture_file_tool in.ppm out.jpg    encode
// The PPM side is plain I/O kept as simple as the other programs' own.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/file_io.h"
#include "core/picture/bitmap.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/image_files.h"
#include "core/picture/text_exception.h"

namespace {

bool EndsWith(const std::string& text, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// "P6 width height 255" and rows of red, green, blue.
bool ReadPpm(const std::vector<std::uint8_t>& bytes, Bitmap& picture) {
    int width = 0, height = 0, maximum = 0, used = 0;
    const std::string head(bytes.begin(), bytes.begin() + (bytes.size() < 64 ? bytes.size() : 64));
    if (std::sscanf(head.c_str(), "P6 %d %d %d%n", &width, &height, &maximum, &used) != 3 ||
        maximum != 255 || width <= 0 || height <= 0) {
        return false;
    }
    const std::size_t start = static_cast<std::size_t>(used) + 1;
    if (bytes.size() < start + std::size_t(width) * height * 3) {
        return false;
    }
    picture.Create(width, height, 32, false);
    const std::uint8_t* in = bytes.data() + start;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = picture.GetRowTable()[y];
        for (int x = 0; x < width; ++x, in += 3, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    return true;
}

std::vector<std::uint8_t> WritePpm(const Bitmap& picture) {
    const std::string head = "P6\n" + std::to_string(picture.GetWidth()) + " " +
                             std::to_string(picture.GetHeight()) + "\n255\n";
    std::vector<std::uint8_t> bytes(head.begin(), head.end());
    bytes.reserve(bytes.size() + std::size_t(picture.GetWidth()) * picture.GetHeight() * 3);
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const std::uint8_t* in = picture.GetRowTable()[y];
        for (int x = 0; x < picture.GetWidth(); ++x, in += 4) {
            bytes.push_back(in[2]);
            bytes.push_back(in[1]);
            bytes.push_back(in[0]);
        }
    }
    return bytes;
}

// The whole file in one read into a block of its size.
bool ReadFileAtOnce(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    bool read = std::fseek(file, 0, SEEK_END) == 0;
    const long size = read ? std::ftell(file) : -1;
    read = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (read) {
        bytes.resize(static_cast<std::size_t>(size));
        read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return read;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s in.jpg out.ppm | in.ppm out.jpg\n", argv[0]);
        return 2;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!ReadFileAtOnce(input, bytes)) {
        std::fprintf(stderr, "%s cannot be read\n", input.c_str());
        return 1;
    }
    try {
        Bitmap picture;
        if (EndsWith(input, ".ppm")) {
            if (!ReadPpm(bytes, picture)) {
                std::fprintf(stderr, "not a binary PPM of 8-bit samples\n");
                return 1;
            }
            JpegWriter().WriteFile(output, picture);
        } else {
            if (!ReadJpeg(bytes.data(), bytes.size(), picture, why)) {
                std::fprintf(stderr, "%s\n", why.c_str());
                return 1;
            }
            if (!WriteFileReplacing(output, WritePpm(picture), why)) {
                std::fprintf(stderr, "%s\n", why.c_str());
                return 1;
            }
        }
    } catch (const CTextException& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
