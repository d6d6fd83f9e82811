// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "core/common/little_endian.h"

// The content tests that recognise a picture file, and the marks they look
// for, in one place: the format table uses the tests, the codecs check the
// same marks, and the BMP writers write them. Each test looks only at the
// bytes the file has: a file too short for a test does not pass it.

inline constexpr std::string_view kBmpSignature = "BM";
inline constexpr std::string_view kTiffIntelSignature{"II\x2A\x00", 4};
inline constexpr std::string_view kTiffMotorolaSignature{"MM\x00\x2A", 4};
inline constexpr std::string_view kGifSignature = "GIF8";
// A Macintosh PICT file: past its 512-byte preamble and picture header, one
// of these version marks at byte 522.
inline constexpr std::size_t kPictMarkAt = 522;
inline constexpr std::string_view kPictMarks[] = {
    {"\x00\x11\x02\xFF", 4}, {"\x00\x11\x01", 3}, {"\x11\x01\x01\x00", 4}};
inline constexpr std::string_view kJpegSignature = "\xFF\xD8\xFF";
inline constexpr std::string_view kPngSignature = "\x89PNG";
inline constexpr std::string_view kEpsSignature = "\xC5\xD0\xD3\xC6";
inline constexpr std::string_view kEpsSwappedSignature = "\xC6\xD3\xD0\xC5";
// An EPS file's TIFF preview: its offset and length as 32-bit values here.
inline constexpr std::size_t kEpsTiffOffsetAt = 20;
inline constexpr std::size_t kEpsTiffLengthAt = 24;
// PCX: byte 0 names the maker, byte 2 the encoding (1, run-length coding).
inline constexpr std::uint8_t kPcxMaker = 0x0A;
inline constexpr std::uint8_t kPcxRunLengthEncoding = 1;
inline constexpr std::string_view kPgmPlainSignature = "P2";
inline constexpr std::string_view kPgmBinarySignature = "P5";

inline bool StartsWith(const std::uint8_t* data, std::size_t size, std::string_view bytes) {
    return size >= bytes.size() && std::memcmp(data, bytes.data(), bytes.size()) == 0;
}

inline bool IsBmpFile(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, kBmpSignature);
}

inline bool IsTgaFile(const std::uint8_t* d, std::size_t n) {
    if (n < 17) {
        return false;
    }
    auto oneOf = [](std::uint8_t value, std::initializer_list<int> allowed) {
        return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
    };
    return d[1] < 2 && oneOf(d[2], {0, 1, 2, 3, 9, 10, 11}) &&
           oneOf(d[7], {0, 8, 15, 16, 24, 32}) && oneOf(d[16], {8, 15, 16, 24, 32});
}

inline bool IsTiffFile(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, kTiffIntelSignature) || StartsWith(d, n, kTiffMotorolaSignature);
}

inline bool IsGifFile(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, kGifSignature);
}

inline bool IsPictFile(const std::uint8_t* d, std::size_t n) {
    if (n <= 540) {
        return false;
    }
    return std::any_of(std::begin(kPictMarks), std::end(kPictMarks), [&](std::string_view mark) {
        return StartsWith(d + kPictMarkAt, n - kPictMarkAt, mark);
    });
}

inline bool IsJpegFile(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, kJpegSignature);
}

inline bool IsPngFile(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, kPngSignature);
}

inline bool IsEpsWithTiffFile(const std::uint8_t* d, std::size_t n) {
    return (StartsWith(d, n, kEpsSignature) || StartsWith(d, n, kEpsSwappedSignature)) &&
           n >= kEpsTiffLengthAt + 4 && Le32(d + kEpsTiffOffsetAt) != 0 &&
           Le32(d + kEpsTiffLengthAt) != 0;
}

inline bool IsPcxFile(const std::uint8_t* d, std::size_t n) {
    return n >= 3 && d[0] == kPcxMaker && d[2] == kPcxRunLengthEncoding;
}

inline bool IsPgmFile(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, kPgmPlainSignature) || StartsWith(d, n, kPgmBinarySignature);
}
