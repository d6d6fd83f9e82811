// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// Little helpers that build picture files byte by byte in the tests.
using Bytes = std::vector<std::uint8_t>;

// Each int keeps only its low eight bits through the cast, so 256 appends 0 and -1 appends 0xFF.
inline void Append(Bytes& out, std::initializer_list<int> bytes) {
    for (int b : bytes) {
        out.push_back(static_cast<std::uint8_t>(b));
    }
}

inline void Append(Bytes& out, const Bytes& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Low byte first, and any bits above sixteen are dropped: 0x12345 appends 0x45, 0x23.
inline void PutLe16(Bytes& out, std::uint32_t v) {
    Append(out, {static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF)});
}

inline void PutLe32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// Overwrites bytes already present, so `at + 1` must be inside `out`; operator[] does no bounds
// check, and the same holds for `at + 3` below.
inline void SetLe16(Bytes& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void SetLe32(Bytes& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// One pixel as the Bitmap holds it.
struct Bgra {
    // Picture coordinates of the pixel the colour belongs to.
    int x, y;
    std::uint8_t b, g, r, a;
};
