// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace vellum {

// Tap files for other tools:
// - txt: one value a line (doubles as a filter file holds them, so the file
//   is also a filter file);
// - csv: one line, the values separated by commas;
// - c: a C header with NAME_TAPS, NAME_SHIFT for integers, and the array
//   NAME of the smallest of int8_t, int16_t and int32_t that holds them, or
//   of double;
// - coe: "radix=10;" and "coefdata=...;" as FPGA tools read it.
// Doubles are written with 17 significant digits, so they read back exactly.
enum class TapFormat { kText, kCsv, kC, kCoe };

struct TapExportFormat {
    TapFormat format = TapFormat::kText;
    // "c:8": each tap x 2^8 written as an integer.
    bool integers = false;
    int fraction = 0;
};

// "txt", "csv", "c" or "coe", optionally followed by ":F" (F from 0 to 30).
bool ParseTapExportFormat(const std::string& text, TapExportFormat& format, std::string& why);

// The file name without its folder and last extension, made a C identifier:
// every byte other than a letter, digit or "_" becomes "_"; a name that is
// empty or starts with a digit or "_" gets "taps_" in front, and a C keyword
// gets "_taps" behind.
std::string CIdentifierFor(const std::string& path);

// The file's text. False with `why` when a tap is not finite or, for
// integers, when tap x 2^F is not a whole number that fits in 32 bits.
bool FormatTapExport(const std::vector<double>& taps, const TapExportFormat& format,
                     const std::string& name, std::string& text, std::string& why);

}  // namespace vellum
