// SPDX-License-Identifier: MIT
// Converts between JPEG or PNG and binary PPM through the program's codecs,
// so the whole process can be timed beside djpeg, cjpeg, pngtopnm and
// pamtopng doing the same:
//   vellum_picture_file_tool in.jpg out.ppm    decode (any file the program reads)
//   vellum_picture_file_tool in.ppm out.jpg    encode (out.png: PNG)
// The PPM side is plain stdio a row at a time, as the other programs do it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/file_io.h"
#include "core/picture/bitmap.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/picture_files.h"
#include "core/picture/text_exception.h"

using namespace vellum;

namespace {

bool EndsWith(const std::string& text, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// "P6 width height 255" and rows of red, green, blue, read a row at a time.
bool ReadPpm(const std::string& path, Bitmap& picture) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    int width = 0, height = 0, maximum = 0;
    bool read = std::fscanf(file, "P6 %d %d %d", &width, &height, &maximum) == 3 &&
                maximum == 255 && width > 0 && height > 0 && std::fgetc(file) != EOF;
    if (read) {
        picture.Create(width, height, 32, false);
        std::vector<std::uint8_t> row(std::size_t(width) * 3);
        for (int y = 0; read && y < height; ++y) {
            read = std::fread(row.data(), 1, row.size(), file) == row.size();
            const std::uint8_t* in = row.data();
            std::uint8_t* out = picture.GetRowTable()[y];
            for (int x = 0; x < width; ++x, in += 3, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = 255;
            }
        }
    }
    std::fclose(file);
    return read;
}

// The same, written a row at a time.
bool WritePpm(const Bitmap& picture, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const int width = picture.GetWidth();
    bool written = std::fprintf(file, "P6\n%d %d\n255\n", width, picture.GetHeight()) > 0;
    std::vector<std::uint8_t> row(std::size_t(width) * 3);
    for (int y = 0; written && y < picture.GetHeight(); ++y) {
        const std::uint8_t* in = picture.GetRowTable()[y];
        std::uint8_t* out = row.data();
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        written = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s in.jpg out.ppm | in.ppm out.jpg\n", argv[0]);
        return 2;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];
    try {
        Bitmap picture;
        if (EndsWith(input, ".ppm")) {
            if (!ReadPpm(input, picture)) {
                std::fprintf(stderr, "%s is not a binary PPM of 8-bit samples\n", input.c_str());
                return 1;
            }
            if (EndsWith(output, ".png")) {
                WritePictureFile(output, EncodePng, picture);
            } else {
                WritePictureFile(output, EncodeJpeg, picture);
            }
            return 0;
        }
        // As the program reads a file: PNG and BMP files have ways of their own.
        PictureReader().ReadFile(input, picture);
        if (!WritePpm(picture, output)) {
            std::fprintf(stderr, "%s cannot be written\n", output.c_str());
            return 1;
        }
    } catch (const CTextException& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
