// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vellum {

// Files of taps larger than this are refused before they are read: a
// thousand numbers in any of the forms below take a few tens of kilobytes.
inline constexpr std::size_t kMaxTapFileBytes = std::size_t{1} << 20;

// Reads the numbers of a tap list as other tools write them:
// - a COE file: the list after "coefdata=" up to its ";" (radix 10 only);
// - a C source: the initializer list between the first "{" and its "}";
// - anything else: numbers separated by commas, blanks and line ends, where
//   ";", "#" and "//" start a comment that runs to the end of the line.
// False with `why` naming the line and the token when a token is not a
// number, when the list holds fewer than 3 numbers or more than
// kMaxDesignTaps, or when a number is too large for a double.
bool ParseTapList(const char* data, std::size_t size, std::vector<double>& taps, std::string& why);

// Reads the file and divides its numbers by their sum (`bySum`) or by
// 2^fraction. `why` starts with the file's name.
bool ImportTaps(const std::string& path, bool bySum, int fraction, std::vector<double>& taps,
                std::string& why);

}  // namespace vellum
