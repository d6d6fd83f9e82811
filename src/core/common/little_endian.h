// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vellum {

// Little-endian integers in byte buffers, as the picture files and the
// clipboard's bitmap headers store them. The readers take a pointer the
// caller has checked to have the bytes.
inline std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

inline void SetLe16(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void SetLe32(std::uint8_t* p, std::uint32_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &value, 4);  // one store, where byte stores stay four
    } else {
        for (int i = 0; i < 4; ++i) {
            p[i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
}

// Appends to any byte container with push_back (std::vector, QByteArray).
template <class Bytes>
void AppendLe16(Bytes& out, std::uint16_t value) {
    // Not named Byte: zlib declares that name globally.
    using Element = typename Bytes::value_type;
    out.push_back(static_cast<Element>(value & 0xFF));
    out.push_back(static_cast<Element>(value >> 8));
}

template <class Bytes>
void AppendLe32(Bytes& out, std::uint32_t value) {
    AppendLe16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    AppendLe16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace vellum
