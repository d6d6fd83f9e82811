// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vellum {

// The largest side of a rendered plot, in pixels.
inline constexpr int kMaxPlotSide = 8192;

// A whole decimal integer (digits only, no sign) from minimum to maximum.
bool ParseInteger(const std::string& text, int minimum, int maximum, int& value);
// A decimal number as the program writes and reads them (optional sign,
// digits with an optional point, optional exponent), the whole text, read
// without regard to the locale and stored as float. "inf", "nan" and
// hexadecimal forms are refused.
bool ParseWeight(const std::string& text, float& value);
// Letters among R G B Y U V (either case), or "-" for none: checked[i] for
// R, G, B, Y, U, V.
bool ParseChannels(const std::string& text, int checked[6]);
// "rb", "rg", "gb" or "none": the Swap dialog's radio button (0 for none).
bool ParseSwapPair(const std::string& text, int& radioId);
// "A,B,C" with integers 0 to 255.
bool ParseThresholds(const std::string& text, int thresholds[3]);

}  // namespace vellum
