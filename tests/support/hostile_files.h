// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/picture_bytes.h"

namespace vellum {

// What a file should do to the program when it is loaded.
enum class Expect {
    kPictureRefused,  // "Error decoding <name>\r\nDecoder error: <reason>\n"
    kPictureLoads,    // a picture of `width` x `height`, pixel (0, 0) = `topLeft` (0xAARRGGBB;
                      // the alpha byte is compared only when it is not 0)
    kPictureLoadsOrRefused,  // either, as long as nothing breaks and a refusal says why
    kFilterRefused,          // "Invalid filter specification"
    kFilterLoads,            // `count` coefficients, the first one `first`
    kProjectLoads,           // the weights `original` and `filtered` (NaN read as 0)
};

// One hostile or unusual file, built from a few bytes.
struct HostileFile {
    std::string name;  // file name, its extension telling the kind of file
    Bytes bytes;
    Expect expect;
    std::string reasonHas;  // a picture's reason contains this (lower case), when given
    int width = 0, height = 0;
    std::uint32_t topLeft = 0;
    int count = 0;
    double first = 0.0;
    double original = 0.0, filtered = 0.0;
};

// Every case: BMP, PCX, PNG, JPEG and TIFF files that must be refused or
// must load, and filter and project files with awkward bytes.
std::vector<HostileFile> HostilePictureFiles();
std::vector<HostileFile> HostileTextFiles();

// Well-formed small files the fuzzers start from.
Bytes SmallJpeg(bool progressive);
Bytes SmallPng();
Bytes SmallTiff();
Bytes SmallBmp24();
Bytes SmallPcx8();
// A small well-formed file of the format of that name in the format table
// (picture_formats.h); empty for a name it does not know.
Bytes SamplePictureFile(const std::string& formatName);
// A progressive JPEG whose first scan is repeated until the file holds
// `scans` scans.
Bytes JpegWithScans(int scans);
// A 1 x 1 grey TIFF whose one directory also holds `bogus` unknown tags.
Bytes TiffWithBogusTags(int bogus);

// A chunk of a PNG file: length, type, body and checksum.
void PngChunk(Bytes& out, const char* type, const Bytes& body);

// An 8-bit RGB or RGBA PNG file without interlacing, built by hand: made-up
// bytes under each row's filter, the zlib stream cut into image data chunks.
struct PlainPngSpec {
    int width = 13;
    int height = 9;
    bool rgba = false;
    int filter = 5;                            // 0 to 4; 5 takes them in turn
    std::size_t split = std::size_t{1} << 30;  // bytes of an image data chunk
    int badFilterRow = -1;                     // this row's filter byte is 9
    Bytes beforeData;                          // whole chunks between the header and the image data
    Bytes beforeEnd;                           // whole chunks before the end chunk
};
Bytes PlainPng(const PlainPngSpec& spec);

}  // namespace vellum
