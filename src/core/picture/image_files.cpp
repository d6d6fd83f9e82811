// SPDX-License-Identifier: MIT
#include "core/picture/image_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/common/file_io.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/text_exception.h"

namespace {

using Decoder = bool (*)(const std::uint8_t*, std::size_t, Bitmap&, std::string&);

// Also the refusal text for metafile names, for content that matches no rule, and for the PICT
// rule.
constexpr char kUnknownFileType[] = "Unknown file type.";

std::uint32_t Le32(const std::uint8_t* p) {
    // Little-endian: p[0] is the lowest byte. The caller must have 4 bytes at p.
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* bytes, std::size_t count) {
    // Data shorter than count never matches, so memcmp never reads past the file.
    return size >= count && std::memcmp(data, bytes, count) == 0;
}

// Each test looks only at the bytes the file has: a file too short for a
// rule does not match it.
bool IsBmp(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, "BM", 2);
}

bool IsTga(const std::uint8_t* d, std::size_t n) {
    // Byte 16 is tested, so 17 bytes are needed. Bytes 1, 2, 7 and 16 must each lie in a fixed
    // set. The rule comes after BMP, so a file starting with "BM" never reaches it.
    if (n < 17) {
        return false;
    }
    auto oneOf = [](std::uint8_t value, std::initializer_list<int> allowed) {
        return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
    };
    return d[1] < 2 && oneOf(d[2], {0, 1, 2, 3, 9, 10, 11}) &&
           oneOf(d[7], {0, 8, 15, 16, 24, 32}) && oneOf(d[16], {8, 15, 16, 24, 32});
}

bool IsTiff(const std::uint8_t* d, std::size_t n) {
    // The first four bytes must equal one of two fixed signatures.
    return StartsWith(d, n, "\x49\x49\x2A\x00", 4) || StartsWith(d, n, "\x4D\x4D\x00\x2A", 4);
}

bool IsGif(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, "GIF8", 4);
}

bool IsPict(const std::uint8_t* d, std::size_t n) {
    // More than 540 bytes are required. Then one of three byte patterns must appear at offset 522.
    // A match is refused, not decoded.
    if (n <= 540) {
        return false;
    }
    const std::uint8_t* p = d + 522;
    return std::memcmp(p, "\x00\x11\x02\xFF", 4) == 0 || std::memcmp(p, "\x00\x11\x01", 3) == 0 ||
           std::memcmp(p, "\x11\x01\x01\x00", 4) == 0;
}

bool IsJpeg(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, "\xFF\xD8\xFF", 3);
}

bool IsPng(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, "\x89\x50\x4E\x47", 4);
}

bool IsEpsWithTiff(const std::uint8_t* d, std::size_t n) {
    // Besides the signature, the little-endian values at bytes 20 and 24 must both be nonzero. The
    // n >= 28 test comes before Le32 reads them.
    return (StartsWith(d, n, "\xC5\xD0\xD3\xC6", 4) || StartsWith(d, n, "\xC6\xD3\xD0\xC5", 4)) &&
           n >= 28 && Le32(d + 20) != 0 && Le32(d + 24) != 0;
}

bool IsPcx(const std::uint8_t* d, std::size_t n) {
    return n >= 3 && d[0] == 0x0A && d[2] == 0x01;
}

bool IsPgm(const std::uint8_t* d, std::size_t n) {
    return n >= 2 && d[0] == 'P' && (d[1] == '2' || d[1] == '5');
}

// The TIFF preview of an EPS file: offset at byte 20, length at byte 24.
bool ReadEpsTiffPreview(const std::uint8_t* data, std::size_t size, Bitmap& bitmap,
                        std::string& why) {
    const std::uint32_t offset = Le32(data + 20);
    const std::uint32_t length = Le32(data + 24);
    // Compares without adding offset and length, so the check cannot wrap. Size 1000, offset 900
    // and length 200 fail because 200 > 1000 - 900.
    if (offset > size || length > size - offset) {
        why = "the TIFF preview (" + std::to_string(length) + " bytes at " +
              std::to_string(offset) + ") lies outside the file";
        return false;
    }
    // The preview's bytes are decoded as a TIFF file of their own.
    return ReadTiff(data + offset, length, bitmap, why);
}

// The recognition order: the first rule that matches decides. A rule with no
// decoder names a type we recognise but do not read.
struct TypeRule {
    bool (*matches)(const std::uint8_t*, std::size_t);
    Decoder decode;
    const char* refusal;
};

// A file that passes several rules takes the first one, so the order of entries decides.
const TypeRule kTypeRules[] = {
    {IsBmp, ReadBmp, nullptr},           {IsTga, ReadTga, nullptr},
    {IsTiff, ReadTiff, nullptr},         {IsGif, nullptr, "paintlib does not support gif."},
    {IsPict, nullptr, kUnknownFileType}, {IsJpeg, ReadJpeg, nullptr},
    {IsPng, ReadPng, nullptr},           {IsEpsWithTiff, ReadEpsTiffPreview, nullptr},
    {IsPcx, ReadPcx, nullptr},           {IsPgm, ReadPgm, nullptr},
};

[[noreturn]] void ThrowDecoderError(int code, const std::string& reason) {
    throw CTextException(code, "Decoder error: " + reason + "\n");
}

// The metafile test looks at the file's own name, not at the folders above it.
bool NamesMetafile(const std::string& path) {
    // Takes the part after the last slash or backslash and upper-cases it, so "pic.wmf" matches.
    // The text is found anywhere in that part, so "a.wmf.png" matches too, while "x.wmf/a.png"
    // does not.
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name.find(".WMF") != std::string::npos || name.find(".EMF") != std::string::npos;
}

}  // namespace

void PictureReader::ReadFile(const std::string& path, Bitmap& bitmap) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    // The file is read whole up to kMaxInputFileBytes. On failure only the path reaches the
    // message.
    if (!ReadWholeFile(path, kMaxInputFileBytes, bytes, why)) {
        ThrowDecoderError(kErrorFileAccess, "Opening " + path + " failed");
    }
    // The path itself serves as the name for the metafile test.
    ReadMemory(bytes.data(), bytes.size(), path, bitmap);
}

void PictureReader::ReadMemory(const std::uint8_t* data, std::size_t size, const std::string& name,
                               Bitmap& bitmap) {
    // A metafile name is refused before the content is looked at, even if the content would match
    // a rule.
    if (NamesMetafile(name)) {
        ThrowDecoderError(kErrorUnknownFileType, kUnknownFileType);
    }
    for (const TypeRule& rule : kTypeRules) {
        if (!rule.matches(data, size)) {
            continue;
        }
        if (!rule.decode) {
            // A recognised type without a decoder throws its own refusal text.
            ThrowDecoderError(kErrorUnknownFileType, rule.refusal);
        }
        std::string why;
        bool decoded = false;
        try {
            // The first matching rule ends the search, whether its decoder succeeds or not.
            decoded = rule.decode(data, size, bitmap, why);
        } catch (const CTextException& error) {  // the bitmap's block could not be had
            // Keeps the code and wraps the text in the same "Decoder error: " form as every other
            // failure.
            ThrowDecoderError(error.GetCode(), error.GetText());
        }
        if (!decoded) {
            ThrowDecoderError(kErrorDecoding, why);
        }
        return;
    }
    // No rule matched the content.
    ThrowDecoderError(kErrorUnknownFileType, kUnknownFileType);
}
