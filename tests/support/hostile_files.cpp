// SPDX-License-Identifier: MIT
#include "support/hostile_files.h"

#include <jpeglib.h>
#include <zlib.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "core/common/little_endian.h"
#include "core/picture/bitmap.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/signatures.h"
#include "core/picture/picture_files.h"
#include "support/picture_bytes.h"

namespace vellum {

namespace {

// Most significant byte first. For example, 13 becomes 00 00 00 0D, which is the byte order PNG
// uses for chunk lengths and sizes.
void PutBig32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

Bytes Text(const std::string& text) {
    // The copy uses the string's length, so embedded NUL bytes are kept.
    return Bytes(text.begin(), text.end());
}

// A BMP header claiming a picture, with 6 bytes of pixels.
Bytes BmpClaim(std::int32_t width, std::int32_t height, std::uint16_t bits) {
    BmpFile bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bits = bits;
    // Whatever size is claimed, only 6 pixel bytes follow the headers.
    bmp.pixels = Bytes(6, 0x55);
    return bmp.Build();
}

BmpFile TwoByTwo(std::uint16_t bits) {
    BmpFile bmp;
    bmp.width = 2;
    bmp.height = 2;
    bmp.bits = bits;
    // Pixels are left empty here, and each caller fills them for its case.
    return bmp;
}

BmpFile TwoByTwo24() {
    BmpFile bmp = TwoByTwo(24);
    // Bottom row first: blue, white; then the top row: red, green. Rows pad to 8 bytes.
    bmp.pixels = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
    return bmp;
}

// A PCX file of two lines of four pixels at 8 bits, with the palette at the
// end: index 1, then index 2.
PcxFile FourByTwo8() {
    PcxFile pcx;
    // xMax and yMax are inclusive, so 0..3 by 0..1 gives 4 x 2. Each data pair starts with 0xC4, a
    // byte with its top two bits set, which is a run of 4 of the value that follows.
    pcx.xMax = 3;
    pcx.yMax = 1;
    pcx.bytesPerLine = 4;
    pcx.data = {0xC4, 0x01, 0xC4, 0x02};
    pcx.endPalette = true;
    return pcx;
}

Bitmap Gradient(int width, int height) {
    Bitmap bitmap;
    bitmap.Create(width, height, 32, false);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.GetRowTable()[y];
        for (int x = 0; x < width; ++x) {
            // For example, pixel (1, 2) gets blue 16, green 32 and red 24. At 16 x 16 no channel
            // goes past 240, so nothing wraps.
            row[4 * x + 0] = static_cast<std::uint8_t>(x * 16);
            row[4 * x + 1] = static_cast<std::uint8_t>(y * 16);
            row[4 * x + 2] = static_cast<std::uint8_t>((x + y) * 8);
            row[4 * x + 3] = 255;
        }
    }
    return bitmap;
}

}  // namespace

void PngChunk(Bytes& out, const char* type, const Bytes& body) {
    // The length counts only the body. The CRC covers the type and the body, so an empty chunk
    // such as IEND takes 12 bytes.
    PutBig32(out, static_cast<std::uint32_t>(body.size()));
    Bytes typed(type, type + 4);
    Append(typed, body);
    Append(out, typed);
    PutBig32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), typed.size())));
}

Bytes PlainPng(const PlainPngSpec& spec) {
    const std::size_t channels = spec.rgba ? 4 : 3;
    Bytes raw;
    for (int y = 0; y < spec.height; ++y) {
        // Every row starts with a filter byte. badFilterRow gets 9, outside the filter types 0 to
        // 4 that PNG defines. A filter of 5 means cycling through 0 to 4, with row y using y % 5.
        raw.push_back(static_cast<std::uint8_t>(y == spec.badFilterRow ? 9
                                                : spec.filter == 5     ? y % 5
                                                                       : spec.filter));
        for (std::size_t i = 0; i < channels * spec.width; ++i) {
            // Sample bytes vary with both i and y. For example, i = 2, y = 1 gives 27 ^ 0 = 27, so
            // rows differ and the filters have work to do.
            raw.push_back(static_cast<std::uint8_t>((i * 7 + y * 13) ^ (i * y >> 3)));
        }
    }
    uLongf packedSize = compressBound(raw.size());
    Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), raw.size(), 6);
    // The buffer is sized by compressBound and then cut to the length compress2 reports.
    packed.resize(packedSize);

    Bytes file = FromSignature(kPngSignature);
    // Four more bytes follow kPngSignature before the first chunk.
    Append(file, {'\r', '\n', 0x1A, '\n'});
    Bytes header;
    PutBig32(header, static_cast<std::uint32_t>(spec.width));
    PutBig32(header, static_cast<std::uint32_t>(spec.height));
    // Bit depth 8, colour type 6 (RGBA) or 2 (RGB), then compression, filter and interlace all 0.
    Append(header, {8, spec.rgba ? 6 : 2, 0, 0, 0});
    PngChunk(file, "IHDR", header);
    Append(file, spec.beforeData);
    // The compressed stream is cut into IDAT chunks of spec.split bytes, with the last one
    // shorter. For example, 50 bytes at split 20 give 20, 20 and 10.
    for (std::size_t at = 0; at < packed.size(); at += spec.split) {
        const std::size_t length = std::min(spec.split, packed.size() - at);
        PngChunk(file, "IDAT", Bytes(packed.begin() + at, packed.begin() + at + length));
    }
    Append(file, spec.beforeEnd);
    PngChunk(file, "IEND", {});
    return file;
}

namespace {

// A PNG whose header claims width x height at 8-bit RGB, with one small
// compressed row.
Bytes PngClaim(std::uint32_t width, std::uint32_t height) {
    Bytes file = FromSignature(kPngSignature);
    Append(file, {'\r', '\n', 0x1A, '\n'});
    Bytes header;
    PutBig32(header, width);
    PutBig32(header, height);
    Append(header, {8, 2, 0, 0, 0});
    PngChunk(file, "IHDR", header);
    // Only 16 zero bytes are compressed, while one row of a 2000000-wide RGB picture needs 6000001
    // bytes including its filter byte.
    const Bytes raw(16, 0);
    uLongf packedSize = compressBound(raw.size());
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), raw.size());
    packed.resize(packedSize);
    PngChunk(file, "IDAT", packed);
    PngChunk(file, "IEND", {});
    return file;
}

// The search starts at 2, past the first marker of the stream. It throws std::runtime_error when
// the marker is absent.
std::size_t FindMarker(const Bytes& jpeg, std::uint8_t marker, std::size_t from = 2) {
    for (std::size_t i = from; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) {
            return i;
        }
    }
    throw std::runtime_error("marker not found");
}

}  // namespace

Bytes JpegWithScans(int scans) {
    // A progressive JPEG has several scans, and the first SOS found opens the first of them.
    const Bytes jpeg = SmallJpeg(true);
    const std::size_t sos = FindMarker(jpeg, 0xDA);
    std::size_t end = sos + 2;
    // The scan ends at the next 0xFF followed by a byte that is neither 0 (a stuffed byte inside
    // the data) nor a restart marker 0xD0..0xD7.
    while (!(jpeg[end] == 0xFF && jpeg[end + 1] != 0 &&
             !(jpeg[end + 1] >= 0xD0 && jpeg[end + 1] <= 0xD7))) {
        ++end;
    }
    const Bytes scan(jpeg.begin() + static_cast<std::ptrdiff_t>(sos),
                     jpeg.begin() + static_cast<std::ptrdiff_t>(end));
    // The kept part already holds one scan, so adding scans - 1 copies gives scans copies in all,
    // and FF D9 closes the file.
    Bytes file(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
    for (int i = 1; i < scans; ++i) {
        Append(file, scan);
    }
    Append(file, {0xFF, 0xD9});
    return file;
}

namespace {

// The small JPEG with its frame header claiming width x height.
Bytes JpegClaim(std::uint16_t width, std::uint16_t height) {
    Bytes jpeg = SmallJpeg(false);
    // In a SOF0 segment, two marker bytes and a two-byte length come first, then one byte of
    // precision. Height sits at +5 and width at +7, both big-endian, while the scan data still
    // covers 16 x 16.
    const std::size_t sof = FindMarker(jpeg, 0xC0);
    jpeg[sof + 5] = static_cast<std::uint8_t>(height >> 8);
    jpeg[sof + 6] = static_cast<std::uint8_t>(height);
    jpeg[sof + 7] = static_cast<std::uint8_t>(width >> 8);
    jpeg[sof + 8] = static_cast<std::uint8_t>(width);
    return jpeg;
}

}  // namespace

Bytes TiffWithBogusTags(int bogus) {
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    // These are the standard TIFF tags for width, length, bits per sample, compression,
    // photometric, strip offsets, samples per pixel, rows per strip and strip byte counts. They
    // describe one 8-bit grey pixel whose strip is at offset 8. Type 3 is SHORT and type 4 is
    // LONG.
    std::vector<Entry> entries = {{256, 4, 1, 1}, {257, 4, 1, 1}, {258, 3, 1, 8},
                                  {259, 3, 1, 1}, {262, 3, 1, 1}, {273, 4, 1, 8},
                                  {277, 3, 1, 1}, {278, 4, 1, 1}, {279, 4, 1, 1}};
    for (int i = 0; i < bogus; ++i) {
        // The extra tags are numbered from 60000 up, above every standard one, so the directory
        // stays in ascending tag order.
        entries.push_back(
            {static_cast<std::uint16_t>(60000 + i), 4, 1, static_cast<std::uint32_t>(i)});
    }
    Bytes file = FromSignature(kTiffIntelSignature);
    // The header ends at byte 8, the one pixel sits at 8 as tag 273 says, and three padding bytes
    // bring the directory to 12.
    AppendLe32(file, 12);           // the directory follows the pixel
    Append(file, {0x80, 0, 0, 0});  // the pixel and padding
    AppendLe16(file, static_cast<unsigned>(entries.size()));
    for (const Entry& entry : entries) {
        AppendLe16(file, entry.tag);
        AppendLe16(file, entry.type);
        AppendLe32(file, entry.count);
        // A SHORT value sits in the low 16 bits of the 4-byte field. In little-endian order that
        // puts it in the field's first two bytes.
        AppendLe32(file, entry.type == 3 ? entry.value & 0xFFFF : entry.value);
    }
    // A next-directory offset of 0 means this is the only directory.
    AppendLe32(file, 0);
    return file;
}

namespace {

HostileFile Refused(std::string name, Bytes bytes, std::string reasonHas = "") {
    HostileFile file;
    file.name = std::move(name);
    file.bytes = std::move(bytes);
    // A refusal keeps reasonHas as given, and it is empty by default.
    file.expect = Expect::kPictureRefused;
    file.reasonHas = std::move(reasonHas);
    return file;
}

HostileFile Loads(std::string name, Bytes bytes, int width, int height, std::uint32_t topLeft) {
    HostileFile file;
    file.name = std::move(name);
    file.bytes = std::move(bytes);
    file.expect = Expect::kPictureLoads;
    file.width = width;
    file.height = height;
    file.topLeft = topLeft;
    return file;
}

HostileFile Filter(std::string name, const std::string& text, int count, double first = 0.0) {
    HostileFile file;
    file.name = std::move(name);
    file.bytes = Text(text);
    // A count of 0 chooses a refused filter. Any other count expects that many entries, the first
    // of them equal to first.
    file.expect = count == 0 ? Expect::kFilterRefused : Expect::kFilterLoads;
    file.count = count;
    file.first = first;
    return file;
}

HostileFile Project(std::string name, const std::string& text, double original, double filtered) {
    HostileFile file;
    file.name = std::move(name);
    file.bytes = Text(text);
    file.expect = Expect::kProjectLoads;
    // Only the two weights are kept as the expected result of loading the project.
    file.original = original;
    file.filtered = filtered;
    return file;
}

}  // namespace

Bytes SmallJpeg(bool progressive) {
    // The picture is a 16 x 16 gradient. libjpeg's default settings give a baseline file, and
    // jpeg_simple_progression turns it into a multi-scan progressive one.
    const Bitmap bitmap = Gradient(16, 16);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest makes libjpeg allocate the output buffer and report its final size in size.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    std::uint8_t row[16 * 3];
    while (info.next_scanline < 16) {
        const std::uint8_t* in = bitmap.GetRowTable()[info.next_scanline];
        for (int x = 0; x < 16; ++x) {
            // The bitmap holds blue, green, red, so each row is reordered into the RGB that
            // JCS_RGB expects.
            row[3 * x + 0] = in[4 * x + 2];
            row[3 * x + 1] = in[4 * x + 1];
            row[3 * x + 2] = in[4 * x + 0];
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(buffer, buffer + size);
    // The buffer libjpeg allocated is copied into Bytes and then released with std::free.
    std::free(buffer);
    return bytes;
}

Bytes SmallPng() {
    // The 5 x 3 gradient is encoded by the program's own PNG writer, so the sample goes through
    // the same code as a saved picture.
    return EncodePicture(EncodePng, Gradient(5, 3));
}

Bytes SmallTiff() {
    return EncodePicture(EncodeTiff, Gradient(5, 3));
}

Bytes SmallBmp24() {
    return TwoByTwo24().Build();
}

Bytes SmallPcx8() {
    return FourByTwo8().Build();
}

Bytes SamplePictureFile(const std::string& formatName) {
    // An unknown format name returns empty Bytes.
    Bytes file;
    if (formatName == "BMP") {
        file = SmallBmp24();
    } else if (formatName == "TGA") {  // 2 x 1 at 24 bits
        TgaFile tga;
        tga.width = 2, tga.height = 1;
        tga.pixels = {1, 2, 3, 4, 5, 6};
        file = tga.Build();
    } else if (formatName == "TIFF") {
        file = SmallTiff();
    } else if (formatName == "GIF") {
        file = FromSignature(kGifSignature);
        // Two bytes follow kGifSignature, then width 1 and height 1 as little-endian 16-bit
        // values, with no colour table or image data after them.
        Append(file, {'9', 'a', 1, 0, 1, 0});
    } else if (formatName == "PICT") {
        // 600 zero bytes with the first of kPictMarks placed at kPictMarkAt.
        file.assign(600, 0);
        std::copy(kPictMarks[0].begin(), kPictMarks[0].end(), file.begin() + kPictMarkAt);
    } else if (formatName == "JPEG") {
        file = SmallJpeg(false);
    } else if (formatName == "PNG") {
        file = SmallPng();
    } else if (formatName == "EPS") {
        const Bytes tiff = SmallTiff();
        file = FromSignature(kEpsSignature);
        // The EPS header is padded to 32 bytes. Its TIFF offset field says 32 and its length field
        // gives the TIFF's size, and the TIFF is appended right at offset 32.
        file.resize(32, 0);
        SetLe32(file.data() + kEpsTiffOffsetAt, 32);
        SetLe32(file.data() + kEpsTiffLengthAt, static_cast<std::uint32_t>(tiff.size()));
        Append(file, tiff);
    } else if (formatName == "PCX") {
        file = SmallPcx8();
    } else if (formatName == "PGM") {
        file = FromSignature(kPgmBinarySignature);
        // The header gives width 2, height 1 and maximum 255, followed by the two grey bytes 0x10
        // and 0xF0.
        Append(file, Text(" 2 1 255\n\x10\xF0"));
    }
    return file;
}

std::vector<HostileFile> HostilePictureFiles() {
    std::vector<HostileFile> files;
    // Files are kept in the order added, so names and expectations keep a stable order.
    const auto add = [&](HostileFile file) { files.push_back(std::move(file)); };

    // BMP: sizes that overflow, or claim far more than the file holds.
    add(Refused("bmp_overflow_32768x32769.bmp", BmpClaim(32768, 32769, 32)));
    // Here 32768 * 32769 = 1073774592 pixels, and at 4 bytes each that is 4295098368 bytes, which
    // is past 2^32.
    add(Refused("bmp_claims_100000x100000.bmp", BmpClaim(100000, 100000, 24)));
    add(Refused("bmp_height_int_min.bmp", BmpClaim(2, INT32_MIN, 24), "height"));
    add(Refused("bmp_width_zero.bmp", BmpClaim(0, 2, 24), "width"));
    add(Refused("bmp_width_negative.bmp", BmpClaim(-3, 2, 24), "width"));
    add(Refused("bmp_height_zero.bmp", BmpClaim(2, 0, 24), "height"));
    // 0, 7 and 33 are not valid BMP bit depths.
    for (std::uint16_t bits : {0, 7, 33}) {
        add(Refused("bmp_bits_" + std::to_string(bits) + ".bmp", BmpClaim(2, 2, bits), "bits"));
    }
    {
        BmpFile spec = TwoByTwo24();
        spec.planes = 2;
        add(Refused("bmp_planes_2.bmp", spec.Build(), "plane"));
    }
    {
        BmpFile spec = TwoByTwo(24);
        spec.bits = 8;
        spec.colorsUsed = 2;
        spec.palette = {0x000000, 0xFFFFFF};
        spec.pixels = {0, 1, 0, 0, 5, 0, 0, 0};  // index 5 in the top row
        add(Refused("bmp_index_beyond_palette.bmp", spec.Build(), "palette"));
        spec.colorsUsed = 0x7FFFFFFF;
        // The pixel goes back to index 1, inside the palette, so only the huge colour count is
        // wrong.
        spec.pixels[4] = 1;
        add(Refused("bmp_colours_used_huge.bmp", spec.Build()));
    }
    const auto bitFields = [](std::vector<std::uint32_t> masks) {
        BmpFile spec = TwoByTwo(24);
        spec.bits = 32;
        // Compression 3 takes the colour masks from the file, and the 16 bytes are 2 rows of 8.
        spec.compression = 3;
        spec.masks = std::move(masks);
        spec.pixels = Bytes(16, 0x40);
        return spec.Build();
    };
    add(Refused("bmp_masks_zero.bmp", bitFields({0, 0, 0}), "mask"));
    add(Refused("bmp_masks_all_ones.bmp", bitFields({~0u, ~0u, ~0u}), "mask"));
    add(Refused("bmp_masks_overlap.bmp", bitFields({0x00FFFF00, 0x0000FFFF, 0x000000FF}), "mask"));
    {
        BmpFile spec = TwoByTwo(24);
        spec.width = 4;
        spec.bits = 8;
        spec.compression = 1;
        spec.palette = {0x000000, 0xFFFFFF};
        // RLE8 pairs are a count followed by a value. The second case is a run of 4, then the
        // delta escape 0 2 with dx 0 and dy 5 on a 2-row picture, then the end escape 0 1.
        spec.pixels = {10, 1, 0, 0, 0, 1};  // a run of 10 in a row of 4
        add(Refused("bmp_rle8_run_past_row.bmp", spec.Build(), "rle"));
        spec.pixels = {4, 1, 0, 2, 0, 5, 4, 1, 0, 1};  // a delta 5 rows down, past the top
        add(Refused("bmp_rle8_delta_past_last_row.bmp", spec.Build()));
        // Found by fuzzing: a huge RLE picture cut short was filled whole
        // before its data was found wanting.
        BmpFile huge = spec;
        // The picture claims 16000 * 11000 = 176000000 pixels, backed by four bytes of data.
        huge.width = 16000;
        huge.height = 11000;
        huge.pixels = {0, 5, 1, 0};  // an absolute run of 5 with 2 bytes left
        add(Refused("bmp_rle8_16000x11000_cut_short.bmp", huge.Build(), "rle"));
        spec.bits = 4;
        spec.compression = 2;
        // RLE4 is compression 2 with 4-bit pixels, so 0x11 gives nine pixels of index 1.
        spec.pixels = {9, 0x11, 0, 0, 0, 1};  // nine pixels in a row of four
        add(Refused("bmp_rle4_run_past_row.bmp", spec.Build(), "rle"));
    }
    {
        BmpFile spec = TwoByTwo(24);
        spec.width = 4;
        spec.height = 64;
        // A row of 4 pixels at 24 bits takes 12 bytes, so 36 bytes hold 3 rows while 64 rows need
        // 768.
        spec.pixels = Bytes(3 * 12, 0x33);  // 3 of 64 rows
        add(Refused("bmp_ends_after_3_rows.bmp", spec.Build(), "row"));
        spec = TwoByTwo24();
        spec.pixelOffset = 5000;
        add(Refused("bmp_offset_past_end.bmp", spec.Build(), "offset"));
        // Offset 20 is inside the file and info headers, before any pixel data can start.
        spec.pixelOffset = 20;
        add(Refused("bmp_offset_in_headers.bmp", spec.Build(), "offset"));
    }
    // None of these four values is one of the header sizes loaded elsewhere in this list (12, 40,
    // 52, 124).
    for (std::uint32_t size : {0u, 0xFFFFFFFFu, 41u, 100u}) {
        BmpFile spec = TwoByTwo24();
        spec.headerSize = size;
        add(Refused("bmp_header_size_" + std::to_string(size) + ".bmp", spec.Build(), "header"));
    }

    // BMP files that careless readers refuse.
    {
        BmpFile spec = TwoByTwo24();
        // Read top down, the first stored pixel, blue, becomes the top-left one, which is why
        // 0x0000FF is expected.
        spec.height = -2;  // top-down: the first stored row is the top one
        add(Loads("bmp_top_down.bmp", spec.Build(), 2, 2, 0x0000FF));
        spec = TwoByTwo(24);
        spec.headerSize = 12;
        spec.bits = 8;
        spec.palette = {0x000000, 0x123456};
        // Rows pad to 4 bytes. The top row is the second stored one, so its first index, 1, gives
        // 0x123456.
        spec.pixels = {0, 0, 0, 0, 1, 0, 0, 0};
        add(Loads("bmp_os2_header.bmp", spec.Build(), 2, 2, 0x123456));
        spec = TwoByTwo(24);
        spec.headerSize = 124;
        spec.bits = 32;
        spec.compression = 3;
        spec.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        spec.pixels = Bytes(16, 0);
        const Bytes topLeft = {0x33, 0x22, 0x11, 0x80};
        // Rows are stored bottom up at 8 bytes each, so bytes 8 to 11 are the top-left pixel. Read
        // little-endian, they give 0x80112233 under these masks.
        std::copy(topLeft.begin(), topLeft.end(), spec.pixels.begin() + 8);
        add(Loads("bmp_v5_alpha_mask.bmp", spec.Build(), 2, 2, 0x80112233));
        spec = TwoByTwo(24);
        spec.bits = 16;
        spec.compression = 3;
        spec.masks = {0xF800, 0x07E0, 0x001F};
        // Bytes 4 and 5 start the top row, and 00 F8 read little-endian is 0xF800, the full red
        // mask.
        spec.pixels = {0, 0, 0, 0, 0x00, 0xF8, 0, 0};  // top-left pure red
        add(Loads("bmp_565.bmp", spec.Build(), 2, 2, 0xFF0000));
        // Alpha bit fields in a 52-byte header, which has no room for the
        // alpha mask: the first pixel must not be taken for it.
        spec = TwoByTwo(24);
        spec.headerSize = 52;
        spec.bits = 32;
        spec.compression = 6;
        spec.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
        spec.pixels = Bytes(16, 0);
        spec.pixels[2] = 0xFF;  // the first stored pixel: 0x00FF0000
        // Byte 10 puts 0xFF in the red position of the first pixel of the top row, bytes 8 to 11,
        // giving the expected 0xFF0000.
        spec.pixels[10] = 0xFF;
        add(Loads("bmp_52_header_alpha_fields.bmp", spec.Build(), 2, 2, 0xFF0000));
        spec.pixels.clear();
        add(Refused("bmp_52_header_alpha_fields_no_pixels.bmp", spec.Build()));
    }

    // PCX.
    {
        PcxFile spec = FourByTwo8();
        spec.xMax = 99;
        // xMax 99 means a width of 100, beyond the 4 bytes each line holds.
        add(Refused("pcx_width_beyond_bytes_per_line.pcx", spec.Build()));
        spec = FourByTwo8();
        spec.xMin = 10;
        spec.xMax = 5;
        add(Refused("pcx_max_below_min.pcx", spec.Build()));
        spec = FourByTwo8();
        spec.xMax = 65534;
        spec.yMax = 65534;
        spec.bytesPerLine = 65535;
        add(Refused("pcx_65535x65535.pcx", spec.Build()));
        spec = FourByTwo8();
        spec.data = {0xC4, 0x01, 0xC3};  // the second line's run has no value byte
        spec.endPalette = false;
        spec.bits = 1;
        spec.bytesPerLine = 4;
        // At 1 bit and 32 pixels a line takes 4 bytes. The first line is one full run, and the
        // second starts a run of 3 whose value byte is missing.
        spec.xMax = 31;
        add(Refused("pcx_run_cut_by_file_end.pcx", spec.Build()));
        spec = FourByTwo8();
        spec.endPaletteMarker = 0x0B;
        add(Refused("pcx_no_palette_marker.pcx", spec.Build(), "palette"));
        spec = FourByTwo8();
        spec.endPaletteBytes = 100;
        add(Refused("pcx_short_palette.pcx", spec.Build(), "palette"));
        spec = FourByTwo8();
        spec.encoding = 2;
        add(Refused("pcx_encoding_2.pcx", spec.Build()));
        spec = FourByTwo8();
        spec.bits = 3;
        add(Refused("pcx_bits_3.pcx", spec.Build(), "bits"));
        for (std::uint8_t planes : {0, 5}) {
            spec = FourByTwo8();
            spec.planes = planes;
            add(Refused("pcx_planes_" + std::to_string(planes) + ".pcx", spec.Build(), "plane"));
        }
        spec = FourByTwo8();
        spec.data = {0xC8, 0x07};  // one run over both lines of index 7: red 7, green 248, blue 3
        add(Loads("pcx_run_across_line_end.pcx", spec.Build(), 4, 2, 0x07F803));
    }

    // PNG, JPEG, TIFF through their libraries.
    add(Refused("png_2000000_wide.png", PngClaim(2000000, 1)));
    {
        // Cut inside the pixel data, refused; without only the end marker or
        // the end chunk, whole pictures that load.
        const Bytes jpeg = SmallJpeg(false);
        add(Refused("jpeg_cut_short.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2),
                    "premature end of jpeg file"));
        for (bool progressive : {false, true}) {
            const Bytes whole = SmallJpeg(progressive);
            Bitmap decoded;
            // The expected top-left pixel is taken from decoding the whole file, so it follows the
            // decoder's colours and is packed as 0xRRGGBB.
            PictureReader().ReadMemory(whole.data(), whole.size(), "whole.jpg", decoded);
            const std::uint8_t* p = decoded.GetRowTable()[0];
            add(Loads(progressive ? "jpeg_progressive_without_end_marker.jpg"
                                  : "jpeg_without_end_marker.jpg",
                      Bytes(whole.begin(), whole.end() - 2), 16, 16,
                      std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]));
        }
        const Bytes png = SmallPng();
        // The last 12 bytes are the empty IEND chunk. The expected value keeps the gradient's
        // alpha of 255 in the top byte, and its colour at (0, 0) is 0.
        add(Loads("png_without_end_chunk.png", Bytes(png.begin(), png.end() - 12), 5, 3,
                  0xFF000000));
        add(Refused("png_cut_in_pixel_data.png", Bytes(png.begin(), png.end() - 20),
                    "ends before the picture is complete"));
    }
    // The file holds 5000 copies of the first scan.
    add(Refused("jpeg_5000_scans.jpg", JpegWithScans(5000), "scans"));
    add(Refused("jpeg_claims_65500x65500.jpg", JpegClaim(65500, 65500)));
    {
        // The expectation is widened after Loads builds it, so either outcome passes. The
        // directory has 9 + 4000 = 4009 entries.
        HostileFile tiff = Loads("tiff_bogus_tags.tif", TiffWithBogusTags(4000), 1, 1, 0x808080);
        tiff.expect = Expect::kPictureLoadsOrRefused;
        add(std::move(tiff));
    }

    // Any reader.
    add(Refused("empty.bmp", {}));
    // Plain text under a picture name has no signature of any format.
    add(Refused("text_named.bmp", Text("just some text, no picture\n"), "unknown file type"));
    return files;
}

std::vector<HostileFile> HostileTextFiles() {
    using namespace std::string_literals;
    // 1e400 is beyond the largest double, about 1.8e308, and inf is the value expected for it.
    const double inf = std::numeric_limits<double>::infinity();
    // Literals with the s suffix keep their embedded NUL bytes. Without it, each string would stop
    // at its first NUL.
    return {
        // Lengths count bytes, NULs included.
        Filter("filter_nul_line.txt", "0.25\n\0\0\0\0\n0.5\n"s, 3, 0.25),
        Filter("filter_nul_too_long.txt", "0.25\n0.5"s + std::string(30, '\0') + "\n0.25\n", 0),
        Filter("filter_bom.txt",
               "\xEF\xBB\xBF"
               "0.25\n0.5\n0.25\n",
               3, 0.0),
        Filter("filter_cr_only.txt", "0.25\r0.5\r0.25\r", 0),
        Filter("filter_overflow.txt", "1e400\n-1e400\nnan\ninf\n", 4, inf),
        Filter("filter_comma.txt", "0,5\n0.25\n0.25\n", 3, 0.0),
        Filter("filter_binary.txt", std::string(kPngSignature) + "\r\n\x1A\n\0\0\0\rIHDR"s, 0),
        Project("project_huge_weights.vlp", ";MF=1e308\n;MO=-1e308\n0.25\n0.5\n0.25\n", -inf, inf),
        Project("project_nan_weight.vlp", ";MF=nan\n;MO=1e400\n0.25\n0.5\n0.25\n", inf, 0.0),
        Project("project_nul_bytes.vlp", ";MO=0.5\0\0\n;MF=\0.75\n"s, 0.5, 0.0),
        Project("project_cr_only.vlp", ";MO=0.5\r;MF=0.75\r", 0.5, 1.0),
    };
}

}  // namespace vellum
