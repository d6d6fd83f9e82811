// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/picture_bytes.h"

// One file for a format's reader: it loads at `width` x `height` with these
// pixels, or it is refused with exactly `reason`.
struct DecoderCase {
    std::string name;
    Bytes file;
    int width = 0, height = 0;
    std::vector<Bgra> pixels;
    bool hasAlpha = false;
    std::string reason;  // empty when the file loads
};

inline DecoderCase Loads(std::string name, Bytes file, int width, int height,
                         std::vector<Bgra> pixels, bool hasAlpha = false) {
    return {std::move(name), std::move(file), width, height, std::move(pixels), hasAlpha, ""};
}

inline DecoderCase Refused(std::string name, Bytes file, std::string reason) {
    return {std::move(name), std::move(file), 0, 0, {}, false, std::move(reason)};
}

// The cases of each format the program reads without a library.
std::vector<DecoderCase> BmpCases();
std::vector<DecoderCase> PcxCases();
std::vector<DecoderCase> TgaCases();
std::vector<DecoderCase> PgmCases();
