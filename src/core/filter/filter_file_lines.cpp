// SPDX-License-Identifier: MIT
#include "core/filter/filter_file_lines.h"

#include <cstring>

namespace vellum {

// Hands out the next piece of the bytes, line feed included: memchr looks only within
// kMaxLineBytes, so a 5000-byte line with no feed comes as pieces of 2046, 2046 and 908 bytes.
bool FilterFileLines::Next(const char*& begin, std::size_t& length) {
    if (m_next >= m_end) {
        return false;
    }
    const std::size_t available = static_cast<std::size_t>(m_end - m_next);
    const std::size_t limit = available < kMaxLineBytes ? available : kMaxLineBytes;
    const void* feed = std::memchr(m_next, '\n', limit);
    // Without a feed inside the limit, the piece ends at the limit, or at the end of the bytes if
    // that comes first.
    const char* stop = feed ? static_cast<const char*>(feed) + 1 : m_next + limit;
    begin = m_next;
    length = static_cast<std::size_t>(stop - m_next);
    m_next = stop;
    return true;
}

FilterLineKind ClassifyFilterLine(const char* begin, std::size_t length) {
    if (length > 0 && begin[0] == ';') {
        return FilterLineKind::kComment;
    }
    // The line end counts here: "64\n" is 3 bytes and short, while "64\r\n" is 4 bytes and a
    // coefficient.
    if (length <= 3) {
        return FilterLineKind::kShort;
    }
    // A 26-byte line, its line end included, is too long.
    return length > 25 ? FilterLineKind::kTooLong : FilterLineKind::kCoefficient;
}

bool FindSkippedDigitLine(const char* data, std::size_t size, int& lineNumber, std::string& text) {
    FilterFileLines lines(data, size);
    const char* begin = nullptr;
    std::size_t length = 0;
    for (int number = 1; lines.Next(begin, length); ++number) {
        if (ClassifyFilterLine(begin, length) != FilterLineKind::kShort) {
            continue;
        }
        std::string line(begin, length);
        // Drops every trailing CR and LF, so "7\r\n" reports as "7".
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        if (line.find_first_of("0123456789") != std::string::npos) {
            lineNumber = number;
            text = line;
            return true;
        }
    }
    return false;
}

}  // namespace vellum
