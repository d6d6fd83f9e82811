// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/common/little_endian.h"

// Little helpers that build picture files byte by byte in the tests; the
// little-endian numbers come from the core's own helpers.
using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& out, std::initializer_list<int> bytes) {
    for (int b : bytes) {
        out.push_back(static_cast<std::uint8_t>(b));
    }
}

inline void Append(Bytes& out, const Bytes& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The marks a picture file starts with, from the core's signatures.h.
inline Bytes FromSignature(std::string_view signature) {
    return Bytes(signature.begin(), signature.end());
}

// One pixel as the Bitmap holds it.
struct Bgra {
    int x, y;
    std::uint8_t b, g, r, a;
};
