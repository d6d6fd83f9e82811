// SPDX-License-Identifier: MIT
#include "core/common/utf8_text.h"

#include <cstdint>

namespace {

// A continuation byte has the bit pattern 10xxxxxx, so masking off its top two bits leaves 0x80.
bool IsContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed sequence at `at`, or 1 for a stray byte.
// Overlong forms, surrogates and values beyond U+10FFFF are stray bytes.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 1;
    std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Following UTF-8, E0 needs A0..BF next to rule out overlong forms and ED needs 80..9F to
        // rule out surrogates; below, F0 needs 90..BF against overlong forms and F4 needs 80..8F
        // to stay at or below U+10FFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 1;
    }
    // The length check comes before any byte after the lead is read, so nothing past the end is
    // touched; a truncated E2 82 at the end counts as two stray characters.
    if (text.size() - at < length || byte(1) < low || byte(1) > high) {
        return 1;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byte(i))) {
            return 1;
        }
    }
    return length;
}

}  // namespace

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    // Each step advances at least one byte, so the loop ends on any bytes at all.
    for (std::size_t at = 0; at < text.size(); at += SequenceLength(text, at)) {
        ++count;
    }
    return count;
}

std::size_t CharacterOffset(std::string_view text, std::size_t index) {
    std::size_t at = 0;
    for (; at < text.size() && index > 0; --index) {
        at += SequenceLength(text, at);
    }
    return at;
}

std::string FirstCharacters(std::string_view text, std::size_t count) {
    return std::string(text.substr(0, CharacterOffset(text, count)));
}

std::string WithoutFirstCharacters(std::string_view text, std::size_t count) {
    return std::string(text.substr(CharacterOffset(text, count)));
}
