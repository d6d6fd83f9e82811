// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace vellum {

// Splits the bytes of a filter file into lines the way a line read into a
// 2048-byte buffer does: each line runs up to and including the next line
// feed, but holds at most 2046 bytes, so a longer physical line comes as
// several pieces. Nothing is translated; carriage returns and NUL bytes are
// ordinary bytes of the line and count in its length.
class FilterFileLines {
  public:
    static constexpr std::size_t kMaxLineBytes = 2046;

    FilterFileLines(const char* data, std::size_t size) : m_next(data), m_end(data + size) {}

    // The next line; false at the end of the bytes.
    bool Next(const char*& begin, std::size_t& length);

  private:
    const char* m_next;
    const char* m_end;
};

// What the filter reader makes of one line.
enum class FilterLineKind { kComment, kShort, kCoefficient, kTooLong };

// A comment line begins with ';'; any other line of 3 bytes or fewer is
// skipped; a coefficient line may hold at most 25 bytes.
FilterLineKind ClassifyFilterLine(const char* begin, std::size_t length);

// The first line skipped as short that holds a digit (an integer tap such as
// "64" followed by its line end), counted from 1, and its text without the
// line end; false when there is none.
bool FindSkippedDigitLine(const char* data, std::size_t size, int& lineNumber, std::string& text);

}  // namespace vellum
